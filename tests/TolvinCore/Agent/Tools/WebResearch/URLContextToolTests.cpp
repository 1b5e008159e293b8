// `url_context`: the request it sends, its refusals and its single plain retry.
#include "WebResearchTestSupport.hpp"

#include "Agent/Tools/WebResearch/URLContextTool.hpp"
#include "support/GoldenFile.hpp"

namespace tolvin::testing {
namespace {

// The `extra` key is outside the expected result: decoding must tolerate it, and the tool must not
// pass it on.
const std::string answer = R"({"text":"A differs from B.","urls":["https://example.com/page-a"],"extra":1})";

TEST(URLContextTool, AsksTheModelToReadTheTrimmedURLs)
{
    const auto client = std::make_shared<ScriptedChatClient>([](const ChatRequest&, bool, int) { return ScriptedChatClient::Reply { .rawText = answer }; });
    URLContextTool tool(client);
    // The prompt and each URL are trimmed and the blank entry is dropped. "b" stays, so the tool
    // does not insist on absolute URLs.
    const auto result = tool.run(JsonObject { { "prompt", "  Compare them. " }, { "urls", JsonArray { " https://example.com/page-a ", " ", "b" } } },
        AgentToolContext::forIsolatedCall(), {});
    EXPECT_EQ(result, AnyCodableValue::parse(R"({"text":"A differs from B.","urls":["https://example.com/page-a"]})"));

    const ChatRequest sent = client->sent().at(0).request;
    EXPECT_EQ(sent.messages.front().content, "Use the url_context tool to read the provided URLs. Return ONLY JSON that matches the schema.");
    EXPECT_EQ(sent.messages.back().content, "Task: Compare them.\nURLs:\n- https://example.com/page-a\n- b");
    EXPECT_EQ(sent.temperature, 0.2);
    // The default when the input has no `max_tokens`; an explicit 0 further down must reach the
    // request unchanged instead of falling back to this.
    EXPECT_EQ(sent.maxTokens, 4096);
    EXPECT_EQ(sent.responseTools, std::vector { ChatRequest::Tool::urlContext });
    EXPECT_EQ(sent.responseFormat, ChatRequest::ResponseFormat::jsonSchema("url_context_result", URLContextTool::responseSchema(), true));
    EXPECT_EQ(sent.promptCacheKey, "agent-url-context-v1");
    EXPECT_EQ(sent.reasoningEffort, "low");
    EXPECT_EQ(sent.reasoningSummary, "auto");

    tool.run(JsonObject { { "prompt", "p" }, { "urls", JsonArray { "u" } }, { "max_tokens", 0 } }, AgentToolContext::forIsolatedCall(), {});
    EXPECT_EQ(client->sent().back().request.maxTokens, 0);

    EXPECT_EQ(invalidPlanMessage([&] { tool.run(JsonObject { { "prompt", " " }, { "urls", JsonArray { "u" } } }, AgentToolContext::forIsolatedCall(), {}); }),
        "url_context requires a non-empty prompt.");
    EXPECT_EQ(invalidPlanMessage([&] { tool.run(JsonObject { { "prompt", "p" }, { "urls", JsonArray { " ", "" } } }, AgentToolContext::forIsolatedCall(), {}); }),
        "url_context requires at least one URL.");
    // A missing `urls` key fails in decoding, whereas a list of blanks decodes and is then refused
    // as an invalid plan.
    EXPECT_THROW(tool.run(JsonObject { { "prompt", "p" } }, AgentToolContext::forIsolatedCall(), {}), DecodingError);
    // Still the two successful runs: none of the three refused inputs reached the model.
    EXPECT_EQ(client->sent().size(), 2u);
}

TEST(URLContextTool, AStreamedAnswerThatDoesNotDecodeGetsOnePlainRetry)
{
    std::vector<std::string> thinking;
    // The thinking handler is what makes the tool stream here; the last run below has none.
    const auto context = contextWithThinking([&](const std::string& text) { thinking.push_back(text); });
    // The streamed reply is cut off at "{" and the plain one is valid, so success proves that the
    // second request was not streamed.
    const auto recovering = std::make_shared<ScriptedChatClient>([](const ChatRequest&, bool streamed, int) {
        return ScriptedChatClient::Reply { .thinking = { "", "reading" }, .rawText = streamed ? "{" : answer };
    });
    URLContextTool(recovering).run(JsonObject { { "prompt", "p" }, { "urls", JsonArray { "u" } } }, context, {});
    // The empty chunk is filtered out. The text appears once, because the scripted client reports
    // thinking on streamed requests alone.
    EXPECT_EQ(thinking, std::vector<std::string> { "reading" });
    EXPECT_EQ(recovering->sent().size(), 2u);

    const auto failing = std::make_shared<ScriptedChatClient>([](const ChatRequest&, bool, int) { return ScriptedChatClient::Reply { .rawText = "nope" }; });
    EXPECT_ANY_THROW(URLContextTool(failing).run(JsonObject { { "prompt", "p" }, { "urls", JsonArray { "u" } } }, context, {}));
    // One streamed attempt plus one plain retry; when the retry fails too, the error reaches the
    // caller.
    EXPECT_EQ(failing->sent().size(), 2u);
    EXPECT_ANY_THROW(URLContextTool(failing).run(JsonObject { { "prompt", "p" }, { "urls", JsonArray { "u" } } }, AgentToolContext::forIsolatedCall(), {}));
    // Without a handler the first request is already plain, so its failure adds one request and no
    // retry: 2 + 1 = 3.
    EXPECT_EQ(failing->sent().size(), 3u);
}

TEST(URLContextTool, SpecMatchesItsGoldenFile)
{
    // Building the spec needs no client, so a null one is enough here; `run` would need a real
    // one.
    expectMatchesGolden(*URLContextTool(nullptr).spec().toJSON().jsonString(), "Agent/WebResearch/url_context.spec.json");
}

} // namespace
} // namespace tolvin::testing
