#include "LLM/LLMConfigurationError.hpp"
#include "LLM/LLMConfigurationLoader.hpp"
#include "LLM/LLMConfigFileLoader.hpp"
#include "LLM/LLMProviderConfigLoader.hpp"
#include "support/LogCapture.hpp"

#include "LLMTestSupport.hpp"

#include <functional>
#include <gtest/gtest.h>

namespace tolvin {
namespace {

using testing::LogCapture;
using testing::catalogOf;
using testing::makeProvider;
using testing::url;

TEST(LLMConfigurationLoader, AnEmptyCatalogueHasNoProvidersForEitherRole)
{
    const std::string message
        = "No LLM providers configured. Provide runtime LLM environment values or legacy Tolvin_LLM_MODEL/Tolvin_LLM_URL overrides.";
    const LLMProviderCatalog empty;
    const std::function<void()> attempts[] = { [&] { LLMConfigurationLoader::load(empty); }, [&] { LLMConfigurationLoader::loadAgent(empty); } };
    for (const auto& attempt : attempts) {
        try {
            attempt();
            ADD_FAILURE() << "expected LLMConfigurationError";
        } catch (const LLMConfigurationError& error) {
            EXPECT_EQ(error.kind(), LLMConfigurationError::Kind::noProvidersConfigured);
            EXPECT_EQ(error.what(), message);
        }
    }
}

TEST(LLMConfigurationLoader, TheAgentRoleFallsBackToThePrimaryProviderWithItsOwnProfile)
{
    auto primary = makeProvider("p");
    primary.proxyRouteKey = "openai.responses";
    primary.imageGenerationModel = LLMConfiguration::ImageGenerationModel::pro;
    const auto catalog = catalogOf({ primary, makeProvider("q") }, { .primary = "p" });

    const LLMConfiguration expected(LLMProvider::remote, "p-model", url("https://api.example.com/v1"), "sk-p",
        LLMConfiguration::APIType::responses, LLMConfiguration::ImageGenerationModel::pro, "primary", "openai.responses");
    EXPECT_EQ(LLMConfigurationLoader::load(catalog), expected);
    auto agent = expected;
    agent.proxyRoutingProfile = "agent";
    EXPECT_EQ(LLMConfigurationLoader::loadAgent(catalog), agent);

    const auto withAgent = catalogOf({ primary, makeProvider("q") }, { .primary = "p", .agent = "q" });
    EXPECT_EQ(LLMConfigurationLoader::loadAgent(withAgent).modelID, "q-model");
}

TEST(LLMConfigurationLoader, ProvidersThatCannotBeUsedAreRefusedInCheckOrder)
{
    const auto proxy = url(testing::proxyURLText());
    const struct {
        const char* name;
        LLMProvider kind;
        Url baseURL;
        std::optional<std::string> apiKey;
        std::optional<std::string> apiKeyEnv;
        std::optional<std::string> routeKey;
        std::optional<std::string> message;
    } cases[] = {
        { "direct without key, variable named", LLMProvider::remote, url("https://api.example.com"), std::nullopt, "OPENAI_API_KEY", "openai.responses",
            "Missing API key for provider 'p'. Set OPENAI_API_KEY." },
        { "direct with empty key, blank variable", LLMProvider::remote, url("https://api.example.com"), "", "", std::nullopt,
            "Missing API key for provider 'p'. Set api_key or api_key_env in config." },
        { "direct with key", LLMProvider::remote, url("https://api.example.com"), "k", std::nullopt, std::nullopt, std::nullopt },
        { "proxy without key, with route", LLMProvider::remote, proxy, std::nullopt, std::nullopt, "groq.chat.completions", std::nullopt },
        { "proxy with blank route", LLMProvider::remote, proxy, "k", std::nullopt, " \n ",
            "Missing proxy_route_key for provider 'p'. Update the built-in provider defaults or runtime configuration." },
        { "proxy without route", LLMProvider::remote, proxy, std::nullopt, std::nullopt, std::nullopt,
            "Missing proxy_route_key for provider 'p'. Update the built-in provider defaults or runtime configuration." },
        { "local at the proxy URL", LLMProvider::local, proxy, std::nullopt, std::nullopt, std::nullopt, std::nullopt },
        { "local", LLMProvider::local, url("http://127.0.0.1:1234"), std::nullopt, std::nullopt, std::nullopt, std::nullopt },
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        auto provider = makeProvider("p");
        provider.provider = testCase.kind;
        provider.baseURL = testCase.baseURL;
        provider.apiKey = testCase.apiKey;
        provider.apiKeyEnv = testCase.apiKeyEnv;
        provider.proxyRouteKey = testCase.routeKey;
        const auto catalog = catalogOf({ provider });
        if (!testCase.message) {
            EXPECT_NO_THROW(LLMConfigurationLoader::load(catalog));
            continue;
        }
        try {
            LLMConfigurationLoader::load(catalog);
            ADD_FAILURE() << "expected LLMConfigurationError";
        } catch (const LLMConfigurationError& error) {
            EXPECT_EQ(error.what(), *testCase.message);
            EXPECT_EQ(error.providerKey(), "p");
        }
    }
}

TEST(LLMConfigurationLoader, LogsTheChosenProviderWithoutItsKeyOrURLSecrets)
{
    const LogCapture log;
    auto provider = makeProvider("p");
    provider.apiKey = "sk-VERY-SECRET";
    provider.baseURL = url("https://user:pw@api.example.com/v1?token=abc");
    LLMConfigurationLoader::loadAgent(catalogOf({ provider }));

    ASSERT_EQ(log.count("info llm_configuration_selected"), 1U) << log.joined();
    EXPECT_TRUE(log.contains("label=agent provider_name=p provider=remote configured_model=p-model "
                             "url=https://api.example.com/v1 api_type=responses proxy_route=-"))
        << log.joined();
    for (const char* secret : { "sk-VERY-SECRET", "pw", "abc" })
        EXPECT_FALSE(log.contains(secret)) << secret;
}

TEST(LLMConfigurationLoader, LoadsTheBuiltInPrimaryFromTheEnvironment)
{
    LLMConfigFileLoader::invalidateCaches();
    const auto catalog = LLMProviderConfigLoader::loadCatalog(EnvironmentMap { { "Tolvin_LLM_PROXY_KEY", "pk" } });
    const auto configuration = LLMConfigurationLoader::load(catalog);
    EXPECT_EQ(configuration.modelID, "openai/gpt-oss-120b");
    EXPECT_EQ(configuration.apiKey, "pk");
    EXPECT_EQ(configuration.proxyRoutingProfile, "primary");
    EXPECT_EQ(configuration.proxyRouteKey, "groq.chat.completions");
    EXPECT_EQ(LLMConfigurationLoader::loadAgent(catalog).modelID, "gpt-5.4");
}

} // namespace
} // namespace tolvin
