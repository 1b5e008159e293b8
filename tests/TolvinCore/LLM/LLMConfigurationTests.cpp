#include "LLM/BackendProxyEndpoint.hpp"
#include "LLM/LLMConfiguration.hpp"
#include "LLM/LogSafeURL.hpp"

#include "LLMTestSupport.hpp"

#include <gtest/gtest.h>

namespace tolvin {
namespace {

using testing::url;
using APIType = LLMConfiguration::APIType;

TEST(LLMConfiguration, AbsentAPITypeTakesTheProviderKindsDefaultAndAGivenOneStays)
{
    EXPECT_EQ(LLMConfiguration(LLMProvider::local, "m", url("http://127.0.0.1:1234")).apiType, APIType::chatCompletions);
    EXPECT_EQ(LLMConfiguration(LLMProvider::remote, "m", url("https://api.example.com")).apiType, APIType::responses);
    EXPECT_EQ(LLMConfiguration(LLMProvider::local, "m", url("http://127.0.0.1:1234"), std::nullopt, APIType::responses).apiType,
        APIType::responses);
}

TEST(LLMConfiguration, RawValuesAreExactAndCaseSensitive)
{
    EXPECT_EQ(fromRawValue<APIType>("chat_completions"), APIType::chatCompletions);
    EXPECT_EQ(fromRawValue<APIType>("gemini_generate_content"), APIType::geminiGenerateContent);
    for (const char* text : { "Responses", "chat-completions", "" })
        EXPECT_FALSE(fromRawValue<APIType>(text)) << text;
    EXPECT_EQ(fromRawValue<LLMFeature>("webSearch"), LLMFeature::webSearch);
    EXPECT_FALSE(fromRawValue<LLMFeature>("web_search"));
    EXPECT_EQ(fromRawValue<LLMProvider>("local"), LLMProvider::local);
    EXPECT_EQ(fromRawValue<LLMConfiguration::ImageGenerationModel>("pro"), LLMConfiguration::ImageGenerationModel::pro);
    EXPECT_EQ(allCases<LLMFeature>(),
        (std::array { LLMFeature::reasoning, LLMFeature::webSearch, LLMFeature::structuredOutput, LLMFeature::vision, LLMFeature::longContext }));
}

TEST(LLMConfiguration, MatchesEndpointIsASuffixTestOnTheTrimmedLowerCasedPath)
{
    const struct {
        APIType apiType;
        const char* url;
        bool matches;
    } cases[] = {
        { APIType::responses, "https://h/api/responses/", true },
        { APIType::responses, "https://h/openai/Responses/", true },
        { APIType::responses, "https://h/api/myresponses", true },
        { APIType::responses, "https://h/api", false },
        { APIType::responses, "https://h", false },
        { APIType::responses, "https://h///", false },
        { APIType::responses, "https://h/api?x=responses", false },
        { APIType::chatCompletions, "https://h/api/Chat/Completions", true },
        { APIType::chatCompletions, "https://h/api/xchat/completions", true },
        { APIType::chatCompletions, "https://h/api/completions", false },
        { APIType::chatCompletions, "https://h/api/chat", false },
        { APIType::geminiGenerateContent, "https://h/v1beta/models/m:generateContent", true },
        { APIType::geminiGenerateContent, "https://h/v1beta/models/m:GENERATECONTENT", true },
        { APIType::geminiGenerateContent, "https://h/v1beta/models/m:streamGenerateContent", false },
        { APIType::geminiGenerateContent, "https://h/v1beta/models/generateContent", false },
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(matchesEndpoint(testCase.apiType, url(testCase.url)), testCase.matches) << rawValue(testCase.apiType) << " " << testCase.url;
}

TEST(LLMConfiguration, AppendingPathComponentsAddsTheEndpointWhateverThePathEndsWith)
{
    const struct {
        APIType apiType;
        const char* base;
        const char* expected;
    } cases[] = {
        { APIType::chatCompletions, "https://h/api", "https://h/api/chat/completions" },
        { APIType::chatCompletions, "http://127.0.0.1:1234", "http://127.0.0.1:1234/chat/completions" },
        { APIType::responses, "https://h/v1/", "https://h/v1/responses" },
        { APIType::responses, "https://h/api/responses", "https://h/api/responses/responses" },
        { APIType::responses, "https://h/v1?tenant=a", "https://h/v1/responses?tenant=a" },
        { APIType::geminiGenerateContent, "https://h/v1beta", "https://h/v1beta" },
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(appendingPathComponents(testCase.apiType, url(testCase.base)).string(), testCase.expected) << testCase.base;
}

TEST(BackendProxyEndpoint, TrustsTheProxyPathOnDeploymentHostsOverHTTPSAndLoopbackOverEither)
{
    const struct {
        const char* url;
        bool trusted;
    } cases[] = {
        { "https://llm.tolvin.app/api/llm/proxy", true },
        { "https://LLM.Tolvin.app/API/LLM/Proxy/", true },
        { "https://llm.tolvin.app:8443/api/llm/proxy?x=1#f", true },
        { "http://llm.tolvin.app/api/llm/proxy", false },
        { "https://llm.tolvin.app/api/llm", false },
        { "https://llm.tolvin.app/api/llm/proxy/extra", false },
        { "https://llm.tolvin.app/v1/responses", false },
        { "https://pr-12-llm-preview.tolvin.app/api/llm/proxy", true },
        { "http://pr-12-llm-preview.tolvin.app/api/llm/proxy", false },
        { "https://evil-llm.tolvin.app.example.com/api/llm/proxy", false },
        { "https://tolvin.app/api/llm/proxy", false },
        { "http://localhost:8787/api/llm/proxy", true },
        { "https://127.0.0.1/api/llm/proxy", true },
        { "http://[::1]:9000/api/llm/proxy", true },
        { "ftp://localhost/api/llm/proxy", false },
        { "/api/llm/proxy", false },
        { "https://api.openai.com/api/llm/proxy", false },
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(BackendProxyEndpoint::isTrustedProxyURL(url(testCase.url)), testCase.trusted) << testCase.url;
    EXPECT_TRUE(BackendProxyEndpoint::isTrustedProxyURL(BackendProxyEndpoint::productionProxyURL()));
}

TEST(LogSafeURL, KeepsOnlySchemeHostPortAndPath)
{
    EXPECT_EQ(logSafeURL(url("https://user:secret@host:8443/p/q?key=1#frag")), "https://host:8443/p/q");
    EXPECT_EQ(logSafeURL(url("http://127.0.0.1:1234")), "http://127.0.0.1:1234");
    EXPECT_EQ(logSafeURL(url("https://host/p#only-fragment")), "https://host/p");
}

} // namespace
} // namespace tolvin
