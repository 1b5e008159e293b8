/*
 * Covers the pure functions behind Gemini's cached system instructions, without a server. They
 * turn a configured base address and model into the cachedContents address and resource name,
 * collect the system text of a request, build the creation body from it, and read the reply into
 * an entry with a name and perhaps an expiry.
 */
#include "LLM/GeminiContextCache.hpp"

#include "LLMClientTestSupport.hpp"

#include <gtest/gtest.h>

using namespace tolvin;
using tolvin::testing::remoteConfiguration;

namespace {

using APIType = LLMConfiguration::APIType;
using Role = ChatMessage::Role;

LLMConfiguration gemini(std::string base, std::string model = "gemini-x")
{
    return remoteConfiguration(std::move(base), APIType::geminiGenerateContent, "sk", std::move(model));
}

} // namespace

TEST(GeminiContextCacheTest, AddressesAndModelNames)
{
    // A trailing slash, a full generateContent address with a query, and a bare models collection
    // all lead to the same address. "MODELS" shows that the segment is matched without regard to
    // case.
    const std::pair<const char*, const char*> urls[] = {
        { "https://g.example.com/v1beta/", "https://g.example.com/v1beta/cachedContents" },
        { "https://g.example.com/v1beta/MODELS/m:generateContent?x=1", "https://g.example.com/v1beta/cachedContents" },
        { "https://g.example.com/v1beta/models", "https://g.example.com/v1beta/cachedContents" },
    };
    for (const auto& [base, expected] : urls)
        EXPECT_EQ(geminiCachedContentsURL(gemini(base)).string(), expected) << base;

    // Surrounding blanks go, and "models/" is added unless the name already starts with it in some
    // casing, which is then kept as written. "tunedModels/x" does not start with it and so gets
    // the prefix.
    const std::pair<const char*, const char*> models[] = {
        { " gemini-2.5-pro\n", "models/gemini-2.5-pro" },
        { "Models/gemini-x", "Models/gemini-x" },
        { "tunedModels/x", "models/tunedModels/x" },
    };
    for (const auto& [model, expected] : models)
        EXPECT_EQ(geminiModelResourceName(gemini("https://g.example.com", model)), expected) << model;
}

TEST(GeminiContextCacheTest, TheInstructionGathersEverySystemText)
{
    // The user message, the empty system text and the image contribute nothing. The two texts left
    // are joined by a blank line, with the outer blanks removed.
    const ChatRequest request { .messages = {
                                    ChatMessage(Role::user, "q"),
                                    ChatMessage(Role::system, "  first"),
                                    ChatMessage(Role::system, ""),
                                    ChatMessage(Role::system, std::vector<ChatMessage::Part> { ChatMessage::ImageURLPart { "x" }, ChatMessage::TextPart { "second \n" } }),
                                } };
    EXPECT_EQ(geminiSystemInstructionText(request), "first\n\nsecond");
    EXPECT_EQ(geminiSystemInstructionText({ .messages = { ChatMessage(Role::system, " \n") } }), "");

    // The key "sys-v2-0123" gets the prefix "tolvin-" in displayName, and the lifetime 3600 is
    // sent as the string "3600s".
    const AnyCodableValue body = makeGeminiCachedContentRequest(gemini("https://g.example.com", "m"), "sys-v2-0123", "Be brief.", 3600);
    EXPECT_EQ(body, AnyCodableValue(JsonObject {
                        { "model", "models/m" },
                        { "displayName", "tolvin-sys-v2-0123" },
                        { "systemInstruction", JsonObject { { "parts", JsonArray { JsonObject { { "text", "Be brief." } } } } } },
                        { "ttl", "3600s" },
                    }));
}

TEST(GeminiContextCacheTest, CreateRepliesGiveANameAndAnOptionalExpiry)
{
    const Date expiry = *DateTime::parseISO8601("2030-01-02T03:04:05Z");
    struct Case {
        const char* body;
        std::optional<GeminiCachedContentEntry> entry;
    };
    // The name is kept with its blanks, though a name of blanks alone gives no entry. An
    // expireTime that is not a string falls back to expirationTime, and an unreadable date still
    // leaves an entry, without expiry. A name of the wrong type, a body that is no object and text
    // that is no JSON give nothing.
    const Case cases[] = {
        { R"({"name":" cachedContents/a ","expireTime":"2030-01-02T03:04:05Z"})", GeminiCachedContentEntry { " cachedContents/a ", expiry } },
        { R"({"name":"c","expireTime":"2030-01-02T03:04:05.250Z"})", GeminiCachedContentEntry { "c", expiry + std::chrono::milliseconds(250) } },
        { R"({"name":"c","expireTime":7,"expirationTime":"2030-01-02T03:04:05Z"})", GeminiCachedContentEntry { "c", expiry } },
        { R"({"name":"c","expireTime":"tomorrow"})", GeminiCachedContentEntry { "c" } },
        { R"({"name":"c"})", GeminiCachedContentEntry { "c" } },
        { R"({"name":"  "})", std::nullopt },
        { R"({"name":1})", std::nullopt },
        { R"(["name"])", std::nullopt },
        { "not json", std::nullopt },
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(parseGeminiCachedContentEntry(testCase.body), testCase.entry) << testCase.body;
}
