/*
 * These tests pin how a prompt cache key is derived from a chat request. An explicit key wins
 * after trimming; otherwise a readable text is built from the API type, response format, tools and
 * leading system message, and its FNV-1a hash becomes the key. The tests go through keyOf, which
 * passes the configured API type along, and they compare keys with each other or with a text
 * written out by hand.
 */
#include "LLM/PromptCacheKey.hpp"

#include <gtest/gtest.h>

#include <set>

using namespace tolvin;

namespace {

using APIType = LLMConfiguration::APIType;
using Tool = ChatRequest::Tool;

ChatRequest withSystem(std::string system)
{
    return { .messages = { ChatMessage(ChatMessage::Role::system, std::move(system)), ChatMessage(ChatMessage::Role::user, "q") } };
}

std::optional<std::string> keyOf(const ChatRequest& request, APIType configured = APIType::responses)
{
    return resolvedPromptCacheKey(request, configured);
}

} // namespace

TEST(PromptCacheKeyTest, DerivedKeyIsTheHashOfTheKeyText)
{
    ChatRequest request = withSystem("  You are terse.\n");
    request.responseFormat = ChatRequest::ResponseFormat::jsonSchema("answer", JsonObject { { "b", 1 }, { "a", "x/y" } }, true);
    request.responseTools = { Tool::webSearch, Tool::urlContext, Tool::webSearchPreview };
    // The schema went in as b, a and comes out with sorted keys and an escaped slash. The tools
    // are sorted by name too, and the system text loses its outer white space. A change to this
    // layout changes the derived keys.
    const std::string keyText = "v2\napi=responses\nformat=json_schema:answer:strict=true:{\"a\":\"x\\/y\",\"b\":1}\n"
                                "tools=url_context,web_search,web_search_preview\nsystem=You are terse.";
    EXPECT_EQ(keyOf(request), "sys-v2-" + fnv1a64Hex(keyText));
    // FNV-1a reference values; a small hash keeps its leading zeros.
    EXPECT_EQ(fnv1a64Hex(""), "cbf29ce484222325");
    EXPECT_EQ(fnv1a64Hex("a"), "af63dc4c8601ec8c");
    EXPECT_EQ(fnv1a64Hex("foobar"), "85944171f73967e8");
    EXPECT_EQ(stableCacheKeyComponent(""), "default");
    for (const auto& key : { *keyOf(request), *keyOf(withSystem("x")) }) {
        // The prefix "sys-v2-" takes 7 characters and the 64-bit hash 16 hex digits, which gives
        // 23; the search below starts at 7 to skip the prefix.
        ASSERT_EQ(key.size(), 23u);
        EXPECT_EQ(key.find_first_not_of("0123456789abcdef", 7), std::string::npos) << key;
    }
}

TEST(PromptCacheKeyTest, ExplicitKeysAreTrimmedAndBlankOnesGiveNone)
{
    ChatRequest request = withSystem("system");
    request.promptCacheKey = "  mine \n";
    EXPECT_EQ(keyOf(request), "mine");
    // A blank explicit key switches caching keys off: it does not fall back to the key derived
    // from the system message.
    request.promptCacheKey = " \n ";
    EXPECT_EQ(keyOf(request), std::nullopt);
}

TEST(PromptCacheKeyTest, OnlyALeadingSystemMessageWithTextGivesAKey)
{
    ChatRequest userFirst { .messages = { ChatMessage(ChatMessage::Role::user, "q"), ChatMessage(ChatMessage::Role::system, "s") } };
    EXPECT_EQ(keyOf(userFirst), std::nullopt);
    EXPECT_EQ(keyOf(ChatRequest {}), std::nullopt);
    // Parts are not consulted: blank content gives no key even with text parts.
    ChatRequest partsOnly { .messages = { ChatMessage(ChatMessage::Role::system, std::vector<ChatMessage::Part> { ChatMessage::TextPart { "text" } }) } };
    partsOnly.messages[0].content = " ";
    EXPECT_EQ(keyOf(partsOnly), std::nullopt);
}

TEST(PromptCacheKeyTest, KeysChangeWithWhatShapesThePromptsUse)
{
    // The optional is dereferenced unchecked, so a change passed in here must leave a request that
    // still yields a key.
    const auto variant = [](auto change) {
        ChatRequest request = withSystem("same prompt");
        change(request);
        return *keyOf(request);
    };
    const JsonObject schema { { "type", "object" } };
    std::set<std::string> keys {
        variant([](ChatRequest&) { }),
        variant([](ChatRequest& r) { r.apiType = APIType::geminiGenerateContent; }),
        variant([](ChatRequest& r) { r.responseFormat = ChatRequest::ResponseFormat::text(); }),
        variant([&](ChatRequest& r) { r.responseFormat = ChatRequest::ResponseFormat::jsonSchema("s", schema, true); }),
        variant([&](ChatRequest& r) { r.responseFormat = ChatRequest::ResponseFormat::jsonSchema("s", schema, false); }),
        variant([](ChatRequest& r) { r.responseTools = { Tool::webSearch }; }),
        variant([](ChatRequest& r) { r.responseTools = { Tool::webSearch, Tool::webSearch }; }),
    };
    // A set drops equal keys, so a size of 7 means that no two variants collide. The last two
    // differ by a repeated tool, so duplicates are kept in the key text.
    EXPECT_EQ(keys.size(), 7u);
    EXPECT_EQ(variant([](ChatRequest& r) { r.responseTools = { Tool::webSearch, Tool::urlContext }; }),
        variant([](ChatRequest& r) { r.responseTools = { Tool::urlContext, Tool::webSearch }; }));
    // Equal content in another order must share a key, for tools above and for schema members
    // here.
    EXPECT_EQ(variant([](ChatRequest& r) { r.responseFormat = ChatRequest::ResponseFormat::jsonSchema("s", JsonObject { { "a", 1 }, { "b", 2 } }, true); }),
        variant([](ChatRequest& r) { r.responseFormat = ChatRequest::ResponseFormat::jsonSchema("s", JsonObject { { "b", 2 }, { "a", 1 } }, true); }));
    // The request's API type wins over the configured one.
    ChatRequest request = withSystem("same prompt");
    // With no API type on the request the configured one enters the key, so these differ; once the
    // request sets its own, the configured one no longer matters.
    EXPECT_NE(keyOf(request, APIType::responses), keyOf(request, APIType::chatCompletions));
    request.apiType = APIType::responses;
    EXPECT_EQ(keyOf(request, APIType::responses), keyOf(request, APIType::chatCompletions));
}
