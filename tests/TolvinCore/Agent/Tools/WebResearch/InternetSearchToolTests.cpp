// The LLM-backed web searches: input refusals, the model request, batches in input order,
// streamed thinking with its one plain fallback, and the real client on recorded answers.
#include "WebResearchTestSupport.hpp"

#include "Agent/Tools/WebResearch/InternetSearchTool.hpp"
#include "LLM/LLMClient.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/Http.hpp"
#include "support/GoldenFile.hpp"
#include "support/LoopbackServer.hpp"

#include <atomic>

namespace tolvin::testing {
namespace {

// ScriptedChatClient answers model requests from a lambda and records what was sent, so these
// tests can check both the request a tool builds and how it reads the reply. A run goes from input
// checks to one request per distinct query, then decodes the raw text into results and errors.
// With a thinking handler in the context the request is streamed first, and a reply that cannot be
// decoded leads to one plain request. The last test replaces the script with the real LLMClient
// and a loopback provider that serves recorded files. This answer is the usual good reply.
const std::string twoResults = R"({"results":[{"title":"A","url":"https://a.example/1","snippet":"first","source":"A site"},)"
                               R"({"title":"B","url":"https://b.example/2","snippet":"second","source":null}]})";

// The title goes into the JSON unescaped, so it must contain no quotes or backslashes. It appears
// in the URL too, which shows which query a merged result came from.
std::string answerFor(const std::string& title)
{
    return R"({"results":[{"title":")" + title + R"(","url":"https://e.example/)" + title + R"(","snippet":"s","source":null}]})";
}

// The query line of a request's user text.
std::string queryOf(const ChatRequest& request)
{
    const std::string text = ScriptedChatClient::userText(request);
    // Skips the seven characters of "Query: " and stops at the line end. For "Query: first" the
    // newline is at index 12, so 12 - 7 = 5 characters are taken.
    return text.substr(7, text.find('\n') - 7);
}

TEST(InternetSearchTool, RefusesInvalidInputBeforeAnyRequest)
{
    // The script would answer properly, so a refusal cannot be mistaken for a failed request.
    const auto client = std::make_shared<ScriptedChatClient>([](const ChatRequest&, bool, int) { return ScriptedChatClient::Reply { .rawText = twoResults }; });
    InternetSearchFastTool tool(client, std::nullopt);
    // Nine distinct entries, one over the limit of eight even after repeats are removed.
    JsonArray nine;
    for (int index = 0; index < 9; ++index)
        nine.push_back("query " + std::to_string(index));
    // A null queries counts as not given, whereas an empty array gets its own message. Values of
    // the wrong type, or input that is no object, get a message that shows the expected shape.
    const struct {
        AnyCodableValue input;
        const char* message;
    } cases[] = {
        { JsonObject { { "query", "   " } }, "agentic_web_search requires either `query` or `queries`." },
        { JsonObject { { "query", "a" }, { "queries", JsonArray { "b" } } }, "agentic_web_search accepts either `query` or `queries`, not both." },
        { JsonObject { { "queries", JsonArray {} } }, "agentic_web_search `queries` must include at least one non-empty string." },
        { JsonObject { { "queries", AnyCodableValue() } }, "agentic_web_search requires either `query` or `queries`." },
        { JsonObject { { "queries", nine } }, "agentic_web_search supports up to 8 queries per call." },
        { JsonObject { { "query", 5 } }, R"(agentic_web_search expects input like {"query":"..."} or {"queries":["...","..."]}.)" },
        { JsonArray { "query" }, R"(agentic_web_search expects input like {"query":"..."} or {"queries":["...","..."]}.)" },
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(invalidPlanMessage([&] { tool.run(testCase.input, AgentToolContext::forIsolatedCall(), {}); }), testCase.message) << testCase.message;
    EXPECT_TRUE(client->sent().empty());

    // Blank entries never count as a second source; repeats after trimming run once; case counts.
    tool.run(JsonObject { { "query", "  " }, { "queries", JsonArray { " real " } } }, AgentToolContext::forIsolatedCall(), {});
    // The reverse case: a real query beside a list of blanks is accepted as a single query.
    tool.run(JsonObject { { "query", "single" }, { "queries", JsonArray { " ", "" } } }, AgentToolContext::forIsolatedCall(), {});
    EXPECT_EQ(client->sent().size(), 2u);
    // Nine entries, but " a " repeats "a" once trimmed, which leaves eight. Repeats must therefore
    // be removed before the limit is applied, or this call would be refused.
    JsonArray repeated { "a", " a ", "A", "b", "c", "d", "e", "f", "g" };
    const auto batch = tool.run(JsonObject { { "queries", repeated } }, AgentToolContext::forIsolatedCall(), {});
    EXPECT_EQ(*batch["queries"], AnyCodableValue(JsonArray { "a", "A", "b", "c", "d", "e", "f", "g" }));
    // Two requests from the single calls plus one for each of the eight distinct queries.
    EXPECT_EQ(client->sent().size(), 10u);
}

TEST(InternetSearchTool, AsksTheModelForResultsWithTheToolsSettings)
{
    const auto client = std::make_shared<ScriptedChatClient>([](const ChatRequest&, bool, int) { return ScriptedChatClient::Reply { .rawText = twoResults }; });
    // Both tools share one client and run in turn, so the last two recorded requests are the fast
    // one followed by the deep one.
    InternetSearchFastTool fast(client, std::nullopt);
    InternetSearchDeepTool deep(client, std::nullopt);
    // The level is added to a base of 5 or 8 and the sum is capped at 8 or 12: level 2 gives 7 and
    // 10, level 10 gives 8 and 12. Negative levels count as zero. INT64_MAX must land on the cap
    // as well, although adding the base to it directly would overflow.
    const struct {
        AnyCodableValue level;
        int fastCount;
        int deepCount;
    } levels[] = { { AnyCodableValue(), 5, 8 }, { 2, 7, 10 }, { 10, 8, 12 }, { -3, 5, 8 }, { INT64_MAX, 8, 12 } };
    for (const auto& level : levels) {
        JsonObject input { { "query", " latest release " } };
        if (!level.level.isNull())
            input.set("expansion_level", level.level);
        fast.run(input, AgentToolContext::forIsolatedCall(), {});
        deep.run(input, AgentToolContext::forIsolatedCall(), {});
        const auto sent = client->sent();
        // Compared in full, since this text is the model's whole view of the query and its
        // settings. The query arrives trimmed.
        EXPECT_EQ(ScriptedChatClient::userText(sent[sent.size() - 2].request),
            "Query: latest release\nTopK: " + std::to_string(level.fastCount)
                + "\nRecencyDays: none\nImageCount: 0\nIf images are provided, use them for visual/entity disambiguation while searching.");
        EXPECT_TRUE(ScriptedChatClient::userText(sent.back().request).starts_with("Query: latest release\nTopK: " + std::to_string(level.deepCount) + "\n"));
    }

    // Picks the pair from the last level. The fields checked below do not come from the level.
    const auto sent = client->sent();
    const ChatRequest& fastRequest = sent[sent.size() - 2].request;
    const ChatRequest& deepRequest = sent.back().request;
    EXPECT_EQ(fastRequest.messages.front().content,
        "You are a web search assistant. Use the web_search tool to find relevant sources quickly.\n"
        "If input images are attached, use them to disambiguate entities and match visible text/logos before searching.\n"
        "Return ONLY JSON matching the schema. Prefer recent and authoritative sources.");
    // The two prompts name different search tools, and each must agree with the tool offered in
    // responseTools, checked below.
    EXPECT_TRUE(deepRequest.messages.front().content.starts_with("You are a web search assistant. Use the web_search_preview tool to find comprehensive sources.\n"));
    EXPECT_EQ(fastRequest.temperature, 0.5);
    EXPECT_EQ(fastRequest.maxTokens, 24576);
    EXPECT_FALSE(fastRequest.stream);
    EXPECT_EQ(fastRequest.responseFormat, ChatRequest::ResponseFormat::jsonSchema("search_online_results", InternetSearchSchemas::responseSchema(), true));
    EXPECT_EQ(fastRequest.responseTools, std::vector { ChatRequest::Tool::webSearch });
    EXPECT_EQ(deepRequest.responseTools, std::vector { ChatRequest::Tool::webSearchPreview });
    // The two tools use separate cache keys, in line with their different system prompts.
    EXPECT_EQ(fastRequest.promptCacheKey, "agent-agentic-web-search-v1");
    EXPECT_EQ(deepRequest.promptCacheKey, "agent-agentic-web-deep-search-v1");
    EXPECT_EQ(fastRequest.reasoningEffort, "medium");
    EXPECT_EQ(deepRequest.reasoningEffort, "low");
    EXPECT_EQ(fastRequest.reasoningSummary, "auto");
    // Both stay unset, which leaves the API type and the timeout to be decided outside the
    // request.
    EXPECT_FALSE(fastRequest.apiType || fastRequest.timeoutInterval);
    // Without images the user message is plain text and has no parts list.
    EXPECT_FALSE(fastRequest.messages.back().parts);

    // Images go first, once each; the recency is passed on as written.
    fast.run(JsonObject { { "query", "logo" }, { "recency_days", -4 },
                 { "image_urls", JsonArray { "https://e.example/a.png", " ", "data:image/png;base64,AA", "https://e.example/a.png" } } },
        AgentToolContext::forIsolatedCall(), {});
    // Copied out of the recorded request, so the checks below do not depend on what sent()
    // returned staying alive.
    const ChatMessage user = client->sent().back().request.messages.back();
    ASSERT_TRUE(user.parts);
    // Of the four addresses the blank and the repeat are dropped, which leaves two images and one
    // further part.
    ASSERT_EQ(user.parts->size(), 3u);
    EXPECT_EQ(std::get<ChatMessage::ImageURLPart>((*user.parts)[0]).url, "https://e.example/a.png");
    EXPECT_EQ(std::get<ChatMessage::ImageURLPart>((*user.parts)[1]).url, "data:image/png;base64,AA");
    // ImageCount gives the two images that were kept, not the four entries in the input, and the
    // negative recency is neither clamped nor refused.
    EXPECT_EQ(user.content, "Query: logo\nTopK: 5\nRecencyDays: -4\nImageCount: 2\nIf images are provided, use them for visual/entity disambiguation while searching.");
}

TEST(InternetSearchTool, OneQueryReturnsTheModelsAnswerAsDecoded)
{
    const auto client = std::make_shared<ScriptedChatClient>([](const ChatRequest&, bool, int) {
        // Prose on both sides of the object shows that the decoder has to find the JSON inside the
        // reply instead of parsing the reply as a whole.
        return ScriptedChatClient::Reply { .rawText = "Here you go: " + twoResults + " (3 of 8 asked)" };
    });
    const auto result = InternetSearchFastTool(client, std::nullopt).run(JsonObject { { "query", "q" } }, AgentToolContext::forIsolatedCall(), {});
    // A null source is dropped from its result, and errors is present even when empty. A single
    // query adds neither a queries list nor a query tag on the results.
    EXPECT_EQ(result, AnyCodableValue::parse(R"({"results":[{"title":"A","url":"https://a.example/1","snippet":"first","source":"A site"},)"
                                             R"({"title":"B","url":"https://b.example/2","snippet":"second"}],"errors":[]})"));
}

TEST(InternetSearchTool, BatchesMergeInInputOrderWhateverFinishesFirst)
{
    // Holds back the first answer until the third query has reached the script. This needs the
    // queries to run concurrently: run one after another, the first would wait forever.
    Gate lastAnswered;
    const auto client = std::make_shared<ScriptedChatClient>([&](const ChatRequest& request, bool, int) {
        const std::string query = queryOf(request);
        if (query == "first")
            lastAnswered.wait();
        // The failure is a callable, so the exception is thrown when the client plays the reply
        // and not while the script builds it.
        if (query == "second")
            return ScriptedChatClient::Reply { .failure = [] { throw std::runtime_error("provider refused"); } };
        if (query == "third")
            lastAnswered.open();
        return ScriptedChatClient::Reply { .rawText = answerFor(query) };
    });
    const auto result = InternetSearchFastTool(client, std::nullopt)
                            .run(JsonObject { { "queries", JsonArray { "first", "second", "third" } } }, AgentToolContext::forIsolatedCall(), {});
    // One failed query does not sink the batch: its error is listed under its query, the other
    // results keep input order, and queries still names all three.
    EXPECT_EQ(result, AnyCodableValue::parse(R"({
        "results": [
            {"title":"first","url":"https://e.example/first","snippet":"s","query":"first"},
            {"title":"third","url":"https://e.example/third","snippet":"s","query":"third"}
        ],
        "errors": [
            {"message":"agentic_web_search request failed: provider refused","code":"request_failed","reason":"provider refused","query":"second"}
        ],
        "queries": ["first", "second", "third"]
    })"));
}

TEST(InternetSearchTool, StreamedThinkingReachesTheHandlerAndAnUndecodableStreamGetsOnePlainRetry)
{
    std::vector<std::string> thinking;
    const auto context = contextWithThinking([&](const std::string& text) { thinking.push_back(text); });
    // Builds a new client and tool for each script, so the recorded requests belong to that run
    // alone. The context is shared, so thinking would gather text from all runs.
    const auto run = [&](ScriptedChatClient::Script script) {
        auto client = std::make_shared<ScriptedChatClient>(std::move(script));
        auto result = InternetSearchDeepTool(client, std::nullopt).run(JsonObject { { "query", "q" } }, context, {});
        return std::pair { result, client->sent() };
    };

    // The streamed reply breaks off in the middle of the JSON, while the plain one is complete, so
    // results can only come from the second request.
    auto [recovered, recoveredSent] = run([](const ChatRequest&, bool streamed, int) {
        return streamed ? ScriptedChatClient::Reply { .thinking = { "looking", "", "found" }, .rawText = R"({"results":[{"title")" }
                        : ScriptedChatClient::Reply { .rawText = twoResults };
    });
    // The empty piece between the two texts is not passed to the handler.
    EXPECT_EQ(thinking, (std::vector<std::string> { "looking", "found" }));
    // Asserted, because the checks below index both requests.
    ASSERT_EQ(recoveredSent.size(), 2u);
    EXPECT_TRUE(recoveredSent[0].streamed);
    EXPECT_FALSE(recoveredSent[1].streamed);
    // The retry asks the same question and differs in not being streamed.
    EXPECT_EQ(ScriptedChatClient::userText(recoveredSent[1].request), ScriptedChatClient::userText(recoveredSent[0].request));
    EXPECT_EQ((*recovered["results"]).arrayValue()->size(), 2u);

    // Both replies are unreadable. The run stops after the second request and reports a decode
    // error that mentions the fallback.
    auto [undecodable, undecodableSent] = run([](const ChatRequest&, bool, int) { return ScriptedChatClient::Reply { .rawText = "no json here" }; });
    EXPECT_EQ(undecodableSent.size(), 2u);
    EXPECT_EQ(*firstError(undecodable)["code"], AnyCodableValue("decode_failed"));
    EXPECT_TRUE((*firstError(undecodable)["message"]).stringValue()->starts_with("agentic_web_deep_search structured decode failed after fallback: "));

    // Here the retry itself fails. It gets a code of its own, so a caller can tell it from a retry
    // that answered with unreadable text.
    auto [fallbackFailed, fallbackSent] = run([](const ChatRequest&, bool streamed, int) {
        if (streamed)
            return ScriptedChatClient::Reply { .rawText = "{" };
        return ScriptedChatClient::Reply { .failure = [] { throw std::runtime_error("offline"); } };
    });
    EXPECT_EQ(fallbackSent.size(), 2u);
    EXPECT_EQ(*firstError(fallbackFailed)["message"], AnyCodableValue("agentic_web_deep_search fallback request failed: offline"));
    EXPECT_EQ(*firstError(fallbackFailed)["code"], AnyCodableValue("fallback_request_failed"));

    auto [streamFailed, streamSent] = run([](const ChatRequest&, bool, int) {
        return ScriptedChatClient::Reply { .failure = [] { throw std::runtime_error("reset"); } };
    });
    // The fallback is for replies that arrive but cannot be decoded. A stream that throws is
    // reported at once, without a second request.
    EXPECT_EQ(streamSent.size(), 1u);
    EXPECT_EQ(streamFailed, AnyCodableValue::parse(R"({"results":[],"errors":[{"message":"agentic_web_deep_search stream call failed: reset","code":"stream_failed","reason":"reset"}]})"));

    // Without a handler exactly one request is made, even when it does not decode.
    auto client = std::make_shared<ScriptedChatClient>([](const ChatRequest&, bool, int) { return ScriptedChatClient::Reply { .rawText = "[]" }; });
    const auto plain = InternetSearchDeepTool(client, std::nullopt).run(JsonObject { { "query", "q" } }, AgentToolContext::forIsolatedCall(), {});
    EXPECT_EQ(client->sent().size(), 1u);
    // The wording lacks "after fallback", which tells this case from the one where a second
    // request was made.
    EXPECT_TRUE((*firstError(plain)["message"]).stringValue()->starts_with("agentic_web_deep_search structured decode failed: "));
}

TEST(InternetSearchTool, ABatchCallsTheThinkingHandlerOneAtATime)
{
    // Counts the threads currently in the handler. They are atomic because queries in a batch may
    // run on different threads.
    std::atomic<int> inside = 0;
    std::atomic<bool> overlapped = false;
    std::atomic<int> calls = 0;
    const auto context = contextWithThinking([&](const std::string&) {
        // If a second caller enters before the first has left, its increment returns 2 and the
        // overlap is recorded.
        if (++inside > 1)
            overlapped = true;
        ++calls;
        --inside;
    });
    const auto client = std::make_shared<ScriptedChatClient>([](const ChatRequest& request, bool, int) {
        // Many short pieces per query make an overlap likely to show if calls were not kept apart.
        return ScriptedChatClient::Reply { .thinking = std::vector<std::string>(200, "step"), .rawText = answerFor(queryOf(request)) };
    });
    InternetSearchFastTool(client, std::nullopt).run(JsonObject { { "queries", JsonArray { "a", "b", "c", "d" } } }, context, {});
    // Four queries with 200 pieces each make 800 calls, so keeping the calls apart must not lose
    // any.
    EXPECT_EQ(calls, 800);
    EXPECT_FALSE(overlapped);
}

TEST(InternetSearchTool, SchemasMatchTheirGoldenFiles)
{
    // A null client is enough, because these tools are asked for their specs and never run.
    InternetSearchFastTool fast(nullptr, std::nullopt);
    InternetSearchDeepTool deep(nullptr, std::nullopt);
    expectMatchesGolden(*fast.spec().toJSON().jsonString(), "Agent/WebResearch/agentic_web_search.spec.json");
    expectMatchesGolden(*deep.spec().toJSON().jsonString(), "Agent/WebResearch/agentic_web_deep_search.spec.json");
    // This is the same schema that the model request carries as its response format.
    expectMatchesGolden(*AnyCodableValue(InternetSearchSchemas::responseSchema()).jsonString(), "Agent/WebResearch/search_online_results.schema.json");
}

// The production client against a loopback provider speaking the Responses API.
class RecordedResponsesProvider {
public:
    RecordedResponsesProvider()
        : m_server([this](httplib::Server& routes) {
            routes.Post("/v1/responses", [this](const httplib::Request& request, httplib::Response& response) {
                const bool streamed = *AnyCodableValue::parse(request.body)["stream"] == AnyCodableValue(true);
                {
                    // The lock covers just the list, in a scope of its own, so it is released
                    // before the fixture file is read.
                    const std::lock_guard lock(m_mutex);
                    m_streamed.push_back(streamed);
                }
                // The choice follows the stream flag in the request body, so the client's own
                // request decides which recording it must read.
                const char* file = streamed ? "responses-search-stream.txt" : "responses-search-answer.json";
                response.set_content(FileSystem::readFile(fixturePath("Agent/WebResearch") / file), streamed ? "text/event-stream" : "application/json");
            });
        })
    {
    }

    std::shared_ptr<const LLMClient> client() const
    {
        HttpClient::Options options;
        options.proxy = "";
        // The base address ends in /v1, and the client adds the responses path that the route
        // above listens on.
        const LLMConfiguration configuration(LLMProvider::remote, "test-model", *Url::parse(m_server.url("/v1")), "sk-test",
            LLMConfiguration::APIType::responses);
        return std::make_shared<LLMClient>(configuration, std::make_shared<const HttpClient>(options));
    }
    std::vector<bool> streamed() const
    {
        // Returns a copy made under the lock, since a handler may be appending on a server thread.
        const std::lock_guard lock(m_mutex);
        return m_streamed;
    }

private:
    // Mutable, so that the const accessor can lock it.
    mutable std::mutex m_mutex;
    std::vector<bool> m_streamed;
    // Declared last, so it is built after the mutex and the list and destroyed before them. Its
    // handlers use both, and another order would let a late request touch members that are already
    // gone.
    LoopbackServer m_server;
};

TEST(InternetSearchTool, RealClientReadsARecordedAnswerAndFallsBackOnceFromARecordedStream)
{
    const RecordedResponsesProvider provider;
    InternetSearchFastTool tool(provider.client(), std::nullopt);
    const auto expected = AnyCodableValue::parse(R"({"results":[
        {"title":"Tolvin 2.0 released","url":"https://example.com/news/tolvin-2","snippet":"The board app ships a new canvas.","source":"Example News"},
        {"title":"Tolvin on GitHub","url":"https://example.org/tolvin","snippet":"Source code and issues."}],"errors":[]})");
    EXPECT_EQ(tool.run(JsonObject { { "query", "tolvin release" } }, AgentToolContext::forIsolatedCall(), {}), expected);
    // Without a thinking handler the tool goes straight to a plain request.
    EXPECT_EQ(provider.streamed(), std::vector<bool> { false });

    std::string thinking;
    // The expected result is the same although a stream came first, because the plain answer that
    // follows it supplies the results.
    EXPECT_EQ(tool.run(JsonObject { { "query", "tolvin release" } }, contextWithThinking([&](const std::string& text) { thinking += text; }), {}), expected);
    // The pieces are joined before comparing, so the test does not depend on how the recording
    // splits the text.
    EXPECT_EQ(thinking, "Searching for recent release notes.");
    // The list covers both runs: the first false is from the plain run, then come the stream and
    // its single fallback.
    EXPECT_EQ(provider.streamed(), (std::vector<bool> { false, true, false }));
}

} // namespace
} // namespace tolvin::testing
