/*
 * Runs LLMClient against a loopback server and checks both ends: what the server was sent, and
 * which answer, chunks, error or log lines the caller gets. Requests take one of three roads, to a
 * local server, directly to a provider, or through a proxy that wraps the provider's body in an
 * envelope. Tests usually register a reply, make a client from a fixture configuration, send, then
 * look at the recorded request. Further tests cover streaming, cancelling, time-outs and the reuse
 * of Gemini cached content, and a few exercise the transport's helpers and the cache store without
 * a server.
 */
#include "LLM/BackendProxyAuthorization.hpp"
#include "LLM/LLMClient.hpp"
#include "LLM/LLMClientError.hpp"
#include "LLM/LLMTransport.hpp"
#include "Platform/SecretSafeNetworking.hpp"
#include "support/LogCapture.hpp"

#include "LLMClientTestSupport.hpp"

#include <gtest/gtest.h>

#include <limits>

using namespace tolvin;
using namespace tolvin::testing;

namespace {

using APIType = LLMConfiguration::APIType;
using Role = ChatMessage::Role;

// Each test gets its own server and log capture, so counts of requests and searches of the log see
// only that test's traffic. The configuration helpers all point at this server.
class LLMClientTest : public ::testing::Test {
protected:
    LogCapture log;
    RecordingServer server;

    // Every call makes a new client. Tests that depend on state kept between requests, such as the
    // Gemini cache, must hold on to one client instead.
    LLMClient client(LLMConfiguration configuration) const { return LLMClient(std::move(configuration), directSession()); }
    // The default key has blanks around it on purpose: a test that expects "Bearer sk-test"
    // thereby also checks the trimming.
    LLMConfiguration direct(APIType apiType, std::optional<std::string> key = " sk-test\n") const
    {
        return remoteConfiguration(server.url("/v1"), apiType, std::move(key));
    }
    // Secret, route key and profile carry blanks, and the profile capitals, so the proxy tests see
    // them cleaned up: "proxy-secret", "openai.responses" and "web_fast".
    LLMConfiguration proxy(APIType apiType) const
    {
        auto configuration = remoteConfiguration(server.url("/api/llm/proxy"), apiType, "  proxy-secret ", "gpt-x");
        configuration.proxyRouteKey = " openai.responses ";
        configuration.proxyRoutingProfile = " Web_Fast ";
        return configuration;
    }
    // A key is set although the local road must not send it, which gives the missing Authorization
    // header and the log check in TearDown something to prove.
    LLMConfiguration local(std::string path) const
    {
        return LLMConfiguration(LLMProvider::local, "llama", url(server.url(path)), "sk-local-unused", APIType::responses);
    }

    // GoogleTest calls this after each test body, even one that ended early at a failed assertion.
    // A new secret used in a test has to be added to the list to be covered.
    void TearDown() override
    {
        // Keys and secrets never reach a log line, whatever happened.
        for (const auto* secret : { "sk-test", "proxy-secret", "sk-local-unused", "sk-gemini" })
            EXPECT_FALSE(log.contains(secret)) << log.joined();
    }
};

} // namespace

TEST_F(LLMClientTest, LocalRoadSendsOnlyTextToTheChatCompletionsOfTheServer)
{
    server.reply("/v1/chat/completions", chatCompletionsReply("local answer"));
    // Several settings here must not reach a local server: the image part, the JSON schema and the
    // Gemini API type. The configuration's own API type is a different one again, and the request
    // still goes out as chat completions.
    ChatRequest request {
        .messages = { ChatMessage(Role::system, "sys"), ChatMessage(Role::user, std::vector<ChatMessage::Part> { ChatMessage::TextPart { "look" }, ChatMessage::ImageURLPart { "data:image/png;base64,AA" } }) },
        .temperature = 0.5,
        .maxTokens = 10,
        .stream = true,
        .responseFormat = ChatRequest::ResponseFormat::jsonSchema("s", {}, true),
        .apiType = APIType::geminiGenerateContent,
    };
    // A base that already ends in "v1" is not given a second one.
    const auto answer = client(local("/v1/")).sendChat(request);
    EXPECT_EQ(answer.rawText, "local answer");
    EXPECT_EQ(answer.finishReason, "stop");
    const auto sent = server.lastRequest();
    EXPECT_EQ(sent.path, "/v1/chat/completions");
    EXPECT_FALSE(sent.hasHeader("Authorization"));
    // The whole body is compared, so an extra field fails the test as well: no response_format, no
    // image, and the mixed message reduced to the plain string "look".
    EXPECT_EQ(sent.json(), AnyCodableValue(JsonObject {
                               { "model", "llama" },
                               { "messages", JsonArray { JsonObject { { "role", "system" }, { "content", "sys" } }, JsonObject { { "role", "user" }, { "content", "look" } } } },
                               { "stream", true },
                               { "temperature", 0.5 },
                               { "max_tokens", 10 },
                           }));
    EXPECT_TRUE(log.contains("[LLMClient] Skipping json_schema response_format for local provider; using free-form output."));

    server.reply("/base/v1/chat/completions", chatCompletionsReply("x"));
    // Unlike a JSON schema, the plain text format is passed on to the local server. The base
    // "/base" lacks the version segment and gets "/v1/chat/completions" appended.
    request.responseFormat = ChatRequest::ResponseFormat::text();
    client(local("/base")).sendChat(request);
    EXPECT_EQ(server.lastRequest().path, "/base/v1/chat/completions");
    EXPECT_EQ(*server.lastRequest().json()["response_format"], AnyCodableValue(JsonObject { { "type", "text" } }));

    server.reply("/down/v1/chat/completions", "{}", "application/json", 503);
    // On the local road an error status gives invalidResponse; the direct road reports
    // responseIncomplete with the status and the provider's message.
    EXPECT_EQ(clientError([&] { client(local("/down")).sendChat(request); }).kind(), LLMClientError::Kind::invalidResponse);
    EXPECT_TRUE(log.contains("[LLMClient] Local completion failed status=503"));
}

TEST_F(LLMClientTest, DirectRoadSendsTheProviderHeadersAndBodyForTheRequestsAPIType)
{
    server.reply("/v1/responses", R"({"status":"completed","output":[{"content":[{"text":"from responses"}]}]})");
    const auto answer = client(direct(APIType::responses)).sendChat(userRequest("q"));
    EXPECT_EQ(answer.rawText, "from responses");
    auto sent = server.lastRequest();
    EXPECT_EQ(sent.header("Authorization"), "Bearer sk-test");
    EXPECT_EQ(sent.header("Content-Type"), "application/json");
    // Both cache headers are added by default, to keep intermediaries from storing prompts or
    // answers.
    EXPECT_EQ(sent.header("Cache-Control"), "no-store");
    EXPECT_EQ(sent.header("Pragma"), "no-cache");
    EXPECT_TRUE(sent.json()["input"]);

    // The request's API type wins over the configuration's: address, body and parser.
    server.reply("/v1/chat/completions", R"({"choices":[{"message":{"content":"from chat"}}],"status":"failed"})");
    ChatRequest request = userRequest("q");
    request.apiType = APIType::chatCompletions;
    // The text is returned despite the top-level "failed" status in the reply, which the chat
    // completions parser does not act on.
    EXPECT_EQ(client(direct(APIType::responses)).sendChat(request).rawText, "from chat");
    sent = server.lastRequest();
    EXPECT_EQ(sent.path, "/v1/chat/completions");
    EXPECT_TRUE(sent.json()["messages"]);

    // A body JSON cannot carry is refused before anything is sent.
    const size_t before = server.requests().size();
    ChatRequest unwritable = userRequest("q");
    // NaN has no JSON form, so building the body fails. The unchanged request count below shows
    // that it failed before sending.
    unwritable.temperature = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(clientError([&] { client(direct(APIType::responses)).sendChat(unwritable); }).kind(), LLMClientError::Kind::requestEncodingFailed);
    EXPECT_EQ(server.requests().size(), before);
}

TEST_F(LLMClientTest, FailedRepliesCarryTheProvidersMessage)
{
    // An empty error body leaves no message to extract, so the details fall back to a fixed text.
    server.reply("/v1/responses", "", "text/plain", 401);
    auto error = clientError([&] { client(direct(APIType::responses)).sendChat(userRequest("q")); });
    EXPECT_EQ(error.kind(), LLMClientError::Kind::responseIncomplete);
    EXPECT_EQ(error.status(), "401");
    EXPECT_EQ(error.details(), "Unknown error");

    // The provider's raw upstream text is appended to the message, since the message does not
    // contain it already.
    server.reply("/v1/responses", R"({"error":{"message":"Rate limited","metadata":{"raw":"upstream busy"}}})", "application/json", 429);
    error = clientError([&] { client(direct(APIType::responses)).sendChat(userRequest("q")); });
    EXPECT_STREQ(error.what(), "LLM response incomplete (429): Rate limited: upstream busy");
    EXPECT_TRUE(log.contains("[LLMClient] OpenAI response failed status=429 error=Rate limited: upstream busy"));

    // A provider that echoes the key it was sent: the error keeps its words, the log does not.
    server.reply("/v1/responses", R"({"error":{"message":"Incorrect API key provided: sk-test"}})", "application/json", 401);
    error = clientError([&] { client(direct(APIType::responses)).sendChat(userRequest("q")); });
    EXPECT_EQ(error.details(), "Incorrect API key provided: sk-test");
    EXPECT_TRUE(log.contains("error=Incorrect API key provided: <redacted>"));
    // The error body is labelled as an event stream, yet the status decides: it is read whole as
    // an error and not fed to the stream parser.
    server.on("/v1/chat/completions", [](const httplib::Request&, httplib::Response& response) {
        response.status = 401;
        response.set_content(R"({"error":{"message":"Bad key sk-test"}})", "text/event-stream");
    });
    error = clientError([&] { client(direct(APIType::chatCompletions)).sendChatStream(userRequest("q"), [](const LLMStreamChunk&) { }); });
    EXPECT_EQ(error.details(), "Bad key sk-test");
    EXPECT_TRUE(log.contains("[LLMClient] Stream response failed status=401 error=Bad key <redacted>"));

    server.reply("/v1/responses", "<html>", "text/html", 200);
    // A body that is not JSON at all lets the DecodingError through as it is. The "[]" below is
    // valid JSON but no object, and becomes invalidResponse.
    EXPECT_THROW(client(direct(APIType::responses)).sendChat(userRequest("q")), DecodingError);
    server.reply("/v1/responses", "[]", "application/json", 200);
    EXPECT_EQ(clientError([&] { client(direct(APIType::responses)).sendChat(userRequest("q")); }).kind(), LLMClientError::Kind::invalidResponse);
}

TEST(LLMTransportTest, ErrorMessagesComeFromTheBodysBestField)
{
    struct Case {
        std::string body;
        std::optional<std::string> message;
    };
    // Fields are tried from specific to general: the error's message, its code if that is a
    // string, the top-level message, then the description. The raw text is not repeated when the
    // message contains it in some casing, as "BUSY" does "busy". An object with none of these is
    // printed whole with sorted keys and escaped slashes; other text is returned as it came,
    // unless it is not valid UTF-8.
    const Case cases[] = {
        { "", std::nullopt },
        { R"({"error":{"message":"Bad key","code":"invalid"}})", "Bad key" },
        { R"({"error":{"message":"Upstream: BUSY now","metadata":{"raw":"busy"}}})", "Upstream: BUSY now" },
        { R"({"error":{"code":"quota","metadata":{"raw":"x"}}})", "quota" },
        { R"({"error":{"code":429},"message":"top"})", "top" },
        { R"({"description":"described"})", "described" },
        { R"({"error":"plain","z":1,"a":"/"})", R"({"a":"\/","error":"plain","z":1})" },
        { "Service Unavailable", "Service Unavailable" },
        { "[1]", "[1]" },
        { std::string("\xFF\xFE", 2), std::nullopt },
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(extractErrorMessage(testCase.body), testCase.message) << testCase.body;
}

TEST_F(LLMClientTest, CallerHeadersReplaceTheTransportsOwn)
{
    server.reply("/echo", "{}");
    const LLMTransport transport(directSession(), "m", "");
    const HttpResponse reply = transport.performRequest(url(server.url("/echo")), JsonObject { { "a", 1 } },
        HttpHeaders { { "content-type", "text/plain" }, { "Cache-Control", "max-age=5" } }, std::nullopt, {});
    EXPECT_EQ(reply.statusCode, 200);
    const auto sent = server.lastRequest();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.header("Content-Type"), "text/plain");
    EXPECT_EQ(sent.header("Cache-Control"), "max-age=5");
    EXPECT_EQ(sent.header("Pragma"), "no-cache");
    // The caller's content type changes only the header; the body is still written as compact
    // JSON.
    EXPECT_EQ(sent.body, "{\"a\":1}");
}

TEST_F(LLMClientTest, ADirectRequestWithoutAKeySendsNothingButTheProxyNeedsNone)
{
    // A key of blanks alone counts as missing, just like no key. The check comes before any
    // traffic for whole and streamed requests alike, hence the empty request list.
    EXPECT_EQ(clientError([&] { client(direct(APIType::responses, " \n")).sendChat(userRequest("q")); }).kind(), LLMClientError::Kind::missingAPIKey);
    EXPECT_EQ(clientError([&] { client(direct(APIType::responses, std::nullopt)).sendChatStream(userRequest("q"), [](const LLMStreamChunk&) { }); }).kind(),
        LLMClientError::Kind::missingAPIKey);
    EXPECT_TRUE(server.requests().empty());

    server.reply("/api/llm/proxy", R"({"output_text":"proxied"})");
    auto configuration = proxy(APIType::responses);
    // The proxy secret is optional: when blank, its header is left out and the request is still
    // sent.
    configuration.apiKey = " \n";
    EXPECT_EQ(client(configuration).sendChat(userRequest("q")).rawText, "proxied");
    EXPECT_FALSE(server.lastRequest().hasHeader("x-llm-proxy-key"));
}

TEST_F(LLMClientTest, ProxyRoadWrapsTheProviderBodyInAnEnvelope)
{
    // The blanks around the provider name are deliberate; the routing line in the log must show it
    // trimmed.
    server.on("/api/llm/proxy", [](const httplib::Request&, httplib::Response& response) {
        response.set_header("X-LLM-Provider", " gemini ");
        response.set_content(R"({"candidates":[{"content":{"parts":[{"text":"routed"}]}}]})", "application/json");
    });
    // The leading system message matters: sent directly to Gemini, such a request first creates
    // cached content. The single recorded request below shows that the proxy road skips this step.
    ChatRequest request { .messages = { ChatMessage(Role::system, "Long system prompt"), ChatMessage(Role::user, "q") } };
    EXPECT_EQ(client(proxy(APIType::geminiGenerateContent)).sendChat(request).rawText, "routed");
    const auto sent = server.lastRequest();
    EXPECT_EQ(sent.header("x-llm-proxy-key"), "proxy-secret");
    EXPECT_EQ(sent.header("x-tolvin-llm-profile"), "web_fast");
    const auto envelope = sent.json();
    EXPECT_EQ(*envelope["route_key"], AnyCodableValue("openai.responses"));
    EXPECT_EQ(*envelope["model"], AnyCodableValue("gpt-x"));
    // For a request that is not streamed, the envelope omits the key altogether instead of sending
    // false.
    EXPECT_FALSE(envelope["stream"]);
    // The proxy road uses no Gemini cached content.
    EXPECT_TRUE((*envelope["payload"])["system_instruction"]);
    EXPECT_EQ(server.requests().size(), 1u);
    // Routing details that the reply's headers do not give are logged as "-".
    EXPECT_TRUE(log.contains("[LLMClient] Proxy routing (request) profile=- requested_route_key=- route_key=- provider=gemini configured_model=gpt-x routed_model=-"));

    // An OpenAI payload keeps its own "stream" value inside an envelope without one.
    server.reply("/api/llm/proxy", R"({"output_text":"ok"})");
    ChatRequest streamFlagged = userRequest("q");
    streamFlagged.stream = true;
    client(proxy(APIType::responses)).sendChat(streamFlagged);
    EXPECT_FALSE(server.lastRequest().json()["stream"]);
    EXPECT_EQ(*(*server.lastRequest().json()["payload"])["stream"], AnyCodableValue(true));
    // This reply had no routing headers, so no routing line is expected. The line logged earlier
    // names gemini as its provider and therefore does not match.
    EXPECT_FALSE(log.contains("Proxy routing (request) profile=- requested_route_key=- route_key=- provider=- "));

    server.reply("/api/llm/proxy", R"({"error":{"message":"no route"}})", "application/json", 502);
    const auto failed = clientError([&] { client(proxy(APIType::responses)).sendChat(userRequest("q")); });
    EXPECT_EQ(failed.status(), "502");
    EXPECT_EQ(failed.details(), "no route");

    auto unrouted = proxy(APIType::responses);
    // A blank route key counts as missing, and without one no envelope can be built. The request
    // is refused locally, as the unchanged count shows.
    unrouted.proxyRouteKey = "  ";
    const size_t before = server.requests().size();
    EXPECT_EQ(clientError([&] { client(unrouted).sendChat(userRequest("q")); }).kind(), LLMClientError::Kind::requestEncodingFailed);
    EXPECT_EQ(server.requests().size(), before);
    EXPECT_TRUE(log.contains("[LLMClient] Missing proxy_route_key for proxy request."));
}

TEST(BackendProxyAuthorizationTest, HeadersCarryTheTrimmedSecretAndTheLowerCasedProfile)
{
    // Only the profile is lower-cased; the secret keeps its casing. A value that is absent or
    // blank after trimming gives no header at all, as the two lines below show.
    EXPECT_EQ(BackendProxyAuthorization::proxyRequestHeaders(" s3cret\n", "  Deep_Web "),
        (HttpHeaders { { "x-llm-proxy-key", "s3cret" }, { "x-tolvin-llm-profile", "deep_web" } }));
    EXPECT_EQ(BackendProxyAuthorization::proxyRequestHeaders(" \n", std::nullopt), HttpHeaders {});
    EXPECT_EQ(BackendProxyAuthorization::proxyRequestHeaders(std::nullopt, " "), HttpHeaders {});
}

TEST_F(LLMClientTest, StreamedAnswersArriveAsChunks)
{
    // The second event is split in the middle of its JSON across two writes, so the reader has to
    // buffer until the blank line that ends an event. The content type has unusual casing and a
    // charset parameter, and must still be recognised as a stream.
    server.on("/v1/chat/completions",
        eventStream({ "data: {\"choices\":[{\"delta\":{\"reasoning_content\":\"hm\",\"content\":\"Hel\"}}]}\n\n", "data: {\"choices\":[{\"delta\":{\"content\":\"lo\"},",
                        "\"finish_reason\":\"stop\"}]}\n\ndata: [DONE]\n\n" },
            "Text/Event-Stream; charset=utf-8"));
    ChunkRecorder recorder;
    const auto answer = client(direct(APIType::chatCompletions)).sendChatStream(userRequest("q"), recorder.handler());
    // One event can yield two chunks, the reasoning ahead of the text. The finish reason and the
    // closing [DONE] together give a single done chunk.
    EXPECT_EQ(recorder.summary(), (std::vector<std::string> { "thinking:hm", "response:Hel", "response:lo", "done:stop" }));
    // Only response text is gathered, "Hel" and "lo"; the reasoning "hm" stays out of the answer.
    EXPECT_EQ(answer.rawText, "Hello");
    // The request left its own stream flag alone; calling sendChatStream is what sets it in the
    // body.
    EXPECT_EQ(*server.lastRequest().json()["stream"], AnyCodableValue(true));

    // A JSON reply to a streamed request is read whole and reports nothing.
    server.reply("/v1/chat/completions", chatCompletionsReply("whole"));
    ChunkRecorder none;
    EXPECT_EQ(client(direct(APIType::chatCompletions)).sendChatStream(userRequest("q"), none.handler()).rawText, "whole");
    EXPECT_TRUE(none.chunks.empty());

    server.reply("/v1/chat/completions", "", "text/event-stream", 500);
    // An error status on a streamed request is thrown, and the handler hears nothing of it.
    const auto failed = clientError([&] { client(direct(APIType::chatCompletions)).sendChatStream(userRequest("q"), none.handler()); });
    EXPECT_STREQ(failed.what(), "LLM response incomplete (500): Unknown error");
    EXPECT_TRUE(none.chunks.empty());
    EXPECT_TRUE(log.contains("[LLMClient] Stream response failed status=500 error=Unknown error"));

    // Streamed through the proxy: the envelope asks for a stream and the routing is logged.
    server.on("/api/llm/proxy", [](const httplib::Request&, httplib::Response& response) {
        response.set_header("X-LLM-Route-Key", "openai.responses");
        response.set_content("data: {\"type\":\"response.output_text.delta\",\"delta\":\"p\"}\n\n", "text/event-stream");
    });
    // The stream stops without a completion event, and the text received so far is still returned.
    // The recorder named none does get a chunk here, so checks that it is empty belong above this
    // line.
    EXPECT_EQ(client(proxy(APIType::responses)).sendChatStream(userRequest("q"), none.handler()).rawText, "p");
    EXPECT_EQ(*server.lastRequest().json()["stream"], AnyCodableValue(true));
    EXPECT_TRUE(log.contains("[LLMClient] Proxy routing (stream) profile=- requested_route_key=- route_key=openai.responses"));
}

TEST_F(LLMClientTest, CancellingMidStreamStopsTheTransfer)
{
    server.on("/v1/chat/completions", [this](const httplib::Request&, httplib::Response& response) {
        // httplib calls the provider again for more data with a growing offset. The first call
        // sends one event; the second blocks until the server shuts down, so the stream stays open
        // and silent.
        response.set_chunked_content_provider("text/event-stream", [this](size_t offset, httplib::DataSink& sink) {
            if (offset == 0) {
                const std::string event = "data: {\"choices\":[{\"delta\":{\"content\":\"first\"}}]}\n\n";
                sink.write(event.data(), event.size());
                return true;
            }
            server.server().holdUntilShutdown();
            // Returning false ends the transfer, once the server is shutting down.
            return false;
        });
    });
    std::stop_source stop;
    ChunkRecorder recorder;
    ChatRequest request = userRequest("q");
    // Far longer than the test may take: only the stop request can end the wait.
    request.timeoutInterval = 60;
    EXPECT_THROW(client(direct(APIType::chatCompletions))
                     .sendChatStream(
                         request,
                         [&](const LLMStreamChunk& chunk) {
                             // Records by hand instead of through handler(), because the same
                             // callback must also request the stop. The stop therefore comes from
                             // inside the first chunk's delivery, while the transfer is still
                             // running.
                             recorder.chunks.push_back(chunk);
                             stop.request_stop();
                         },
                         stop.get_token()),
        CancellationError);
    // A cancelled stream reports no done chunk, so a caller learns of the end from the exception
    // alone.
    EXPECT_EQ(recorder.summary(), (std::vector<std::string> { "response:first" }));
}

TEST_F(LLMClientTest, SilenceBeyondTheIdleTimeoutEndsTheExchange)
{
    // Blocks before a status or header is set, so the client waits for a reply that does not
    // start. Holding until shutdown instead of sleeping lets the handler go as soon as the server
    // is torn down.
    server.on("/v1/chat/completions", [this](const httplib::Request&, httplib::Response&) { server.server().holdUntilShutdown(); });
    ChatRequest request = userRequest("q");
    request.timeoutInterval = 0.1;
    EXPECT_EQ(clientError([&] { client(direct(APIType::chatCompletions)).sendChat(request); }).kind(), LLMClientError::Kind::transportFailed);
    EXPECT_TRUE(log.contains("[LLMClient] transport failed: The request timed out."));
    // The two calls report the same time-out differently: sendChat turns it into transportFailed,
    // while sendChatStream lets the HttpError out, with its kind still readable.
    try {
        client(direct(APIType::chatCompletions)).sendChatStream(request, [](const LLMStreamChunk&) { });
        FAIL() << "expected a time-out";
    } catch (const HttpError& error) {
        EXPECT_EQ(error.kind(), HttpError::Kind::timedOut);
    }
}

TEST_F(LLMClientTest, GeminiReusesItsCachedSystemInstructionUntilItExpires)
{
    // The handler below captures this by reference, so assigning a new value later changes the
    // expiry of the next entries. That is done only between calls, when no request is being
    // served. The six-digit fraction must be readable too.
    std::string expiry = "2999-01-01T00:00:00.123456Z";
    server.on("/v1beta/cachedContents", [&](const httplib::Request&, httplib::Response& response) {
        response.set_content(R"({"name":"cachedContents/abc","expireTime":")" + expiry + "\"}", "application/json");
    });
    server.reply("/v1beta/models/gemini-x:generateContent", R"({"candidates":[{"content":{"parts":[{"text":"g"}]},"finishReason":"STOP"}]})");
    const LLMClient gemini(remoteConfiguration(server.url("/v1beta/"), APIType::geminiGenerateContent, "sk-gemini", "gemini-x"), directSession());
    // A system message in first place is enough for caching: no promptCacheKey is set, and the
    // client makes up a key of its own.
    const ChatRequest request { .messages = { ChatMessage(Role::system, "Long instruction"), ChatMessage(Role::user, "q") } };

    EXPECT_EQ(gemini.sendChat(request).rawText, "g");
    const auto requests = server.requests();
    // Has to stop the test on failure, because both elements are indexed below. The creation must
    // come first, since the generate request uses the name it returns.
    ASSERT_EQ(requests.size(), 2u);
    const auto& create = requests[0];
    EXPECT_EQ(create.path, "/v1beta/cachedContents");
    EXPECT_EQ(create.header("x-goog-api-key"), "sk-gemini");
    // The API key travels in a header and must not show up in the address.
    EXPECT_EQ(create.query, "");
    const AnyCodableValue createBody = create.json();
    EXPECT_EQ(*createBody["model"], AnyCodableValue("models/gemini-x"));
    EXPECT_EQ(*createBody["ttl"], AnyCodableValue("3600s"));
    EXPECT_TRUE(createBody["displayName"]->stringValue()->starts_with("tolvin-sys-v2-"));
    EXPECT_EQ(*createBody["systemInstruction"], AnyCodableValue(JsonObject { { "parts", JsonArray { JsonObject { { "text", "Long instruction" } } } } }));
    const AnyCodableValue generate = requests[1].json();
    // The cached name takes the place of the instruction; the body must not carry both.
    EXPECT_EQ(*generate["cachedContent"], AnyCodableValue("cachedContents/abc"));
    EXPECT_FALSE(generate["system_instruction"]);
    EXPECT_EQ(requests[1].header("x-goog-api-key"), "sk-gemini");

    // Within its lifetime the entry is reused without a second creation.
    gemini.sendChat(request);
    EXPECT_EQ(server.requestCount("/v1beta/cachedContents"), 1u);
    // A copy shares the store; a new client does not.
    LLMClient(gemini).sendChat(request);
    EXPECT_EQ(server.requestCount("/v1beta/cachedContents"), 1u);
    // Even with an equal configuration, a separately built client starts with an empty store and
    // makes its own entry.
    LLMClient(gemini.configuration(), directSession()).sendChat(request);
    EXPECT_EQ(server.requestCount("/v1beta/cachedContents"), 2u);

    // An entry already expired is dropped at its next lookup and made again.
    const LLMClient expiring(gemini.configuration(), directSession());
    // From here on the server hands out entries whose expiry has already passed.
    expiry = "2001-01-01T00:00:00Z";
    expiring.sendChat(request);
    expiring.sendChat(request);
    // One creation by the first client, one by the separate client, and two by this one, since its
    // first entry had expired at the second call.
    EXPECT_EQ(server.requestCount("/v1beta/cachedContents"), 4u);
    // A name that was just created is used for the request that made it, even though its expiry
    // lies in the past.
    EXPECT_TRUE(server.lastRequest().json()["cachedContent"]);
}

TEST_F(LLMClientTest, GeminiWithoutACachedContentSendsItsInstructionInline)
{
    // Creation is refused for the whole test, so every request has to manage without a cached
    // name. The caller must get a normal answer and see no error; the failure appears only in the
    // log.
    server.reply("/v1beta/cachedContents", R"({"error":{"message":"model not cacheable"}})", "application/json", 400);
    server.reply("/v1beta/models/gemini-x:generateContent", R"({"candidates":[{"text":"inline"}]})");
    server.on("/v1beta/models/gemini-x:streamGenerateContent", eventStream({ "data: {\"candidates\":[{\"content\":{\"parts\":[{\"text\":\"s\"}]},\"finishReason\":\"STOP\"}]}\n\n" }));
    const LLMClient gemini(remoteConfiguration(server.url("/v1beta"), APIType::geminiGenerateContent, "sk-gemini", "gemini-x"), directSession());

    const ChatRequest withSystem { .messages = { ChatMessage(Role::system, "Instruction"), ChatMessage(Role::user, "q") } };
    EXPECT_EQ(gemini.sendChat(withSystem).rawText, "inline");
    EXPECT_TRUE(server.lastRequest().json()["system_instruction"]);
    EXPECT_TRUE(log.contains("[LLMClient] Gemini cachedContents.create failed status=400 error=model not cacheable"));

    // No key, no system text: no creation at all.
    const size_t creations = server.requestCount("/v1beta/cachedContents");
    // The same two messages as before, but with the user's first: a system message further down
    // does not lead to a key.
    const ChatRequest userFirst { .messages = { ChatMessage(Role::user, "q"), ChatMessage(Role::system, "Instruction") } };
    gemini.sendChat(userFirst);
    ChatRequest blankKey = withSystem;
    // A blank key is not replaced by a made-up one, so it turns caching off for a request that
    // would otherwise use it.
    blankKey.promptCacheKey = "  ";
    gemini.sendChat(blankKey);
    ChatRequest keyWithoutSystem = userRequest("q");
    // Here a key exists but there is no instruction to store, so nothing is created either.
    keyWithoutSystem.promptCacheKey = "mine";
    gemini.sendChat(keyWithoutSystem);
    EXPECT_EQ(server.requestCount("/v1beta/cachedContents"), creations);

    ChunkRecorder recorder;
    EXPECT_EQ(gemini.sendChatStream(userRequest("q"), recorder.handler()).rawText, "s");
    EXPECT_EQ(server.lastRequest().path, "/v1beta/models/gemini-x:streamGenerateContent");
    // Gemini streams because of the method in the path and this parameter, which asks for
    // server-sent events. The body therefore has no stream field.
    EXPECT_EQ(server.lastRequest().query, "alt=sse");
    EXPECT_FALSE(server.lastRequest().json()["stream"]);
}

TEST_F(LLMClientTest, AFailedStructuredDecodeIsLoggedWithTheModel)
{
    // Without a session of its own a client sends on the process-wide secret-safe one.
    const LLMClient remote(direct(APIType::responses));
    // Compares the shared session itself. Nothing is sent through this client, as decodeStructured
    // works on the response it is given.
    EXPECT_EQ(remote.session(), SecretSafeNetworking::nonPersistentSession());
    EXPECT_THROW(remote.decodeStructured<std::vector<int>>(ChatResponse { "not a list" }), DecodingError);
    EXPECT_TRUE(log.contains("[LLMClient] Structured decode failed reason="));
    // The line names the provider and the model and includes the raw answer, so a failed decode
    // can be understood from the log alone.
    EXPECT_TRUE(log.contains("provider=remote configured_model=test-model raw=not a list"));

    // An array inside prose is not picked out. The scan looks for an object, and {"ignored": true}
    // is no list of integers, so the decode fails.
    server.reply("/v1/responses", R"({"output_text":"numbers: [1, 2] {\"ignored\": true}"})");
    const LLMClient sessioned = client(direct(APIType::responses));
    EXPECT_THROW(sessioned.sendStructured<std::vector<int>>(userRequest("q"), decodeJSON<std::vector<int>>, {}), DecodingError);
    server.reply("/v1/responses", R"({"output_text":"[3, 4]"})");
    // Leaving out the decoder and the stop token gives the default decoding for the type, which
    // accepts an answer that is a bare list.
    EXPECT_EQ(sessioned.sendStructured<std::vector<int>>(userRequest("q")), (std::vector<int> { 3, 4 }));
}

TEST(GeminiPromptCacheStoreTest, EntriesExpireAtTheirExpiryInstant)
{
    GeminiPromptCacheStore store;
    // Fixed instants are passed in as the current time, so the test does not depend on the clock.
    const Date expiry = DateTime::referenceDate + std::chrono::hours(1);
    store.store("k", { "name-1", expiry });
    store.store("forever", { "name-2" });
    // An entry is valid strictly before its expiry: one nanosecond earlier it is found, at the
    // instant itself it is gone.
    EXPECT_EQ(store.cachedContentName("k", expiry - std::chrono::nanoseconds(1)), "name-1");
    EXPECT_EQ(store.cachedContentName("k", expiry), std::nullopt);
    // The time asked for lies before the expiry, yet nothing is found: the lookup above removed
    // the expired entry from the store.
    EXPECT_EQ(store.cachedContentName("k", DateTime::referenceDate), std::nullopt);
    // An entry stored without an expiry is still returned long after the other one has run out.
    EXPECT_EQ(store.cachedContentName("forever", expiry + std::chrono::hours(1000)), "name-2");
    EXPECT_EQ(store.cachedContentName("missing", expiry), std::nullopt);
}
