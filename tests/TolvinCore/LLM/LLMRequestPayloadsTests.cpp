/*
 * Builds chat requests in memory and checks the JSON bodies and endpoint URLs derived from them
 * for the Chat Completions, Responses and Gemini formats. One request with many fields set is
 * compared with stored golden bodies, while smaller requests pin single rules with expected values
 * written inline. The format of a body follows from the builder called, not from the
 * configuration's API type, so one configuration helper serves both OpenAI formats. The Gemini
 * builder takes no configuration: its model ID goes into the URL instead, which the last test
 * covers.
 */
#include "LLM/LLMRequestPayloads.hpp"
#include "Platform/FileSystem.hpp"

#include "LLMClientTestSupport.hpp"

#include <gtest/gtest.h>

using namespace tolvin;
using tolvin::testing::remoteConfiguration;
using tolvin::testing::url;

namespace {

using APIType = LLMConfiguration::APIType;
using Role = ChatMessage::Role;
using Tool = ChatRequest::Tool;

// Parsing the fixture makes the comparison one of JSON values, so indentation and line breaks in
// the stored file don't matter.
AnyCodableValue goldenBody(const std::string& name)
{
    return AnyCodableValue::parse(FileSystem::readFile(std::string(TOLVIN_FIXTURES_DIR) + "/LLM/bodies/" + name));
}

// Places system messages both first and last, with an image part and an assistant turn between
// them, so the golden bodies show how each format treats system text that isn't at the start. A
// change here needs matching changes in all three golden files.
ChatRequest richRequest()
{
    ChatRequest request {
        .messages = {
            ChatMessage(Role::system, "Be brief."),
            ChatMessage(Role::user, std::vector<ChatMessage::Part> { ChatMessage::TextPart { "Describe" }, ChatMessage::ImageURLPart { "data:image/png;base64,AAAA" } }),
            ChatMessage(Role::assistant, "Earlier answer"),
            ChatMessage(Role::system, "Second system"),
        },
        .temperature = 0.2,
        .maxTokens = 256,
    };
    request.responseFormat = ChatRequest::ResponseFormat::jsonSchema("answer",
        JsonObject { { "type", "object" }, { "properties", JsonObject { { "verdict", JsonObject { { "type", "string" } } } } } }, true);
    // The formats differ on this list: a URL context tool has no entry in the OpenAI bodies, and
    // Gemini folds the web search kinds into one.
    request.responseTools = { Tool::webSearchPreview, Tool::urlContext, Tool::webSearch };
    request.reasoningSummary = "auto";
    return request;
}

LLMConfiguration configuration(std::string model = "gpt-4.1", std::string base = "https://api.example.com/v1")
{
    return remoteConfiguration(std::move(base), APIType::responses, "sk", std::move(model));
}

// A missing key yields a marker string, so the comparison fails with readable output instead of
// dereferencing null. The value is copied out because callers pass temporary bodies.
AnyCodableValue member(const JsonObject& body, std::string_view key)
{
    const auto* value = body.find(key);
    return value ? *value : AnyCodableValue(std::string("<absent>"));
}

} // namespace

TEST(LLMRequestPayloadsTest, BodiesMatchTheGoldenFilesOfEachAPI)
{
    const ChatRequest request = richRequest();
    EXPECT_EQ(AnyCodableValue(makeChatCompletionsPayload(configuration(), request)), goldenBody("chat-completions.json"));
    EXPECT_EQ(AnyCodableValue(makeResponsesPayload(configuration(), request)), goldenBody("responses.json"));
    EXPECT_EQ(AnyCodableValue(makeGeminiGenerateContentPayload(request)), goldenBody("gemini-generate-content.json"));
}

// Unset options must leave no key behind, not even a null or an empty object. The message list is
// the exception: it stays as an empty array, and the OpenAI formats also keep the model and an
// explicit false for streaming.
TEST(LLMRequestPayloadsTest, EmptyRequestsKeepTheirRequiredMembersOnly)
{
    const ChatRequest empty;
    EXPECT_EQ(AnyCodableValue(makeChatCompletionsPayload(configuration(), empty)), AnyCodableValue(JsonObject { { "model", "gpt-4.1" }, { "messages", JsonArray {} }, { "stream", false } }));
    EXPECT_EQ(AnyCodableValue(makeResponsesPayload(configuration(), empty)), AnyCodableValue(JsonObject { { "model", "gpt-4.1" }, { "input", JsonArray {} }, { "stream", false } }));
    EXPECT_EQ(AnyCodableValue(makeGeminiGenerateContentPayload(empty)), AnyCodableValue(JsonObject { { "contents", JsonArray {} } }));

    // An empty parts list sends the message's content in every format.
    ChatMessage message(Role::user, std::vector<ChatMessage::Part> {});
    // Set after construction because the constructor used here takes parts, not text. A builder
    // that looked just at whether a parts list exists would send an empty array and lose this
    // text.
    message.content = "plain";
    EXPECT_EQ(makeChatCompletionsContent(message), AnyCodableValue("plain"));
    EXPECT_EQ(makeResponsesContentPayload(message), AnyCodableValue("plain"));
    EXPECT_EQ(AnyCodableValue(makeGeminiGenerateContentPayload({ .messages = { message } })["contents"]),
        AnyCodableValue(JsonArray { JsonObject { { "role", "user" }, { "parts", JsonArray { JsonObject { { "text", "plain" } } } } } }));
}

TEST(LLMRequestPayloadsTest, TemperatureIsLeftOutForReasoningModelsInOpenAIFormatsOnly)
{
    // The mixed-case name shows that the model check ignores case. Gemini keeps the temperature
    // for the same request, since its builder is never told the model.
    for (const std::string model : { "gpt-5.4", "GPT-5-mini", "o1-preview", "o3" }) {
        const ChatRequest request { .temperature = 0.7 };
        EXPECT_FALSE(makeChatCompletionsPayload(configuration(model), request).contains("temperature")) << model;
        EXPECT_FALSE(makeResponsesPayload(configuration(model), request).contains("temperature")) << model;
        const AnyCodableValue gemini = makeGeminiGenerateContentPayload(request);
        EXPECT_EQ(*(*gemini["generationConfig"])["temperature"], AnyCodableValue(0.7));
    }
    EXPECT_EQ(member(makeChatCompletionsPayload(configuration("gpt-4o"), { .temperature = 0.7 }), "temperature"), AnyCodableValue(0.7));
    EXPECT_TRUE(remoteModelSupportsTemperature("o4-mini"));
}

TEST(LLMRequestPayloadsTest, ToolsReasoningAndTextFormatsPerAPI)
{
    ChatRequest request { .responseTools = { Tool::urlContext } };
    // With no tool left after filtering, the key itself must be absent rather than hold an empty
    // array.
    EXPECT_FALSE(makeChatCompletionsPayload(configuration(), request).contains("tools"));
    EXPECT_FALSE(makeResponsesPayload(configuration(), request).contains("tools"));
    EXPECT_EQ(member(makeGeminiGenerateContentPayload(request), "tools"), AnyCodableValue(JsonArray { JsonObject { { "url_context", JsonObject {} } } }));

    request.responseTools = { Tool::webSearch, Tool::webSearchPreview, Tool::webSearch };
    // Three web search entries collapse into a single google_search object here, while the Chat
    // Completions body keeps all three, the repeated one included.
    EXPECT_EQ(member(makeGeminiGenerateContentPayload(request), "tools"), AnyCodableValue(JsonArray { JsonObject { { "google_search", JsonObject {} } } }));
    EXPECT_EQ(member(makeChatCompletionsPayload(configuration(), request), "tools").arrayValue()->size(), 3u);

    ChatRequest effort { .reasoningEffort = "high" };
    EXPECT_EQ(member(makeResponsesPayload(configuration(), effort), "reasoning"), AnyCodableValue(JsonObject { { "effort", "high" } }));
    EXPECT_EQ(member(makeChatCompletionsPayload(configuration(), effort), "reasoning"), AnyCodableValue(JsonObject { { "effort", "high" } }));

    // An explicit plain text format is written in three ways: Chat Completions names it, Responses
    // omits its text member, and Gemini turns it into a MIME type.
    ChatRequest text { .responseFormat = ChatRequest::ResponseFormat::text() };
    EXPECT_EQ(member(makeChatCompletionsPayload(configuration(), text), "response_format"), AnyCodableValue(JsonObject { { "type", "text" } }));
    EXPECT_FALSE(makeResponsesPayload(configuration(), text).contains("text"));
    EXPECT_EQ(member(makeGeminiGenerateContentPayload(text), "generationConfig"), AnyCodableValue(JsonObject { { "responseMimeType", "text/plain" } }));
}

TEST(LLMRequestPayloadsTest, GeminiGathersSystemTextsAndInlinesOnlyBase64DataURIs)
{
    // Of the three system messages, the empty one is skipped and the image part of the last adds
    // nothing. "one" and "two" remain and are joined by a blank line, giving "one\n\ntwo".
    const ChatRequest request { .messages = {
                                    ChatMessage(Role::user, "hi"),
                                    ChatMessage(Role::system, ""),
                                    ChatMessage(Role::system, "one"),
                                    ChatMessage(Role::system, std::vector<ChatMessage::Part> { ChatMessage::TextPart { "two" }, ChatMessage::ImageURLPart { "x" } }),
                                } };
    EXPECT_EQ(member(makeGeminiGenerateContentPayload(request), "system_instruction"),
        AnyCodableValue(JsonObject { { "parts", JsonArray { JsonObject { { "text", "one\n\ntwo" } } } } }));
    // When the system texts are all empty, no instruction object may be sent at all.
    EXPECT_FALSE(makeGeminiGenerateContentPayload({ .messages = { ChatMessage(Role::user, "hi"), ChatMessage(Role::system, "") } }).contains("system_instruction"));

    struct Case {
        const char* image;
        // Empty when the image must not be inlined.
        std::optional<AnyCodableValue> inlineData;
    };
    const auto inlineData = [](const char* mime, const char* data) {
        return AnyCodableValue(JsonObject { { "inline_data", JsonObject { { "mime_type", mime }, { "data", data } } } });
    };
    // Surrounding whitespace is trimmed, and the scheme and the base64 marker match in any case.
    // The data starts after the first comma, so "iVBO,RW" keeps its own comma. Parameters such as
    // charset=x are dropped from the MIME type. Without a base64 marker, without a comma or with a
    // web address, there is nothing to inline.
    const Case cases[] = {
        { " data:image/png;base64,iVBO,RW \n", inlineData("image/png", "iVBO,RW") },
        { "DATA:image/jpeg;charset=x;BASE64,/9j/", inlineData("image/jpeg", "/9j/") },
        { "data:base64,AAAA", inlineData("base64", "AAAA") },
        { "data:image/png,raw", std::nullopt },
        { "data:image/png;base64", std::nullopt },
        { "data:;base64,AAAA", inlineData("base64", "AAAA") },
        { "https://example.com/a.png", std::nullopt },
    };
    for (const auto& testCase : cases) {
        const auto result = geminiInlineData(testCase.image);
        EXPECT_EQ(result ? std::optional<AnyCodableValue>(*result) : std::nullopt, testCase.inlineData) << testCase.image;
    }
    // An image that can't be inlined isn't dropped: its address is sent as a text part.
    const ChatMessage web(Role::user, std::vector<ChatMessage::Part> { ChatMessage::ImageURLPart { "https://example.com/a.png" } });
    EXPECT_EQ(AnyCodableValue(makeGeminiParts(web)), AnyCodableValue(JsonArray { JsonObject { { "text", "https://example.com/a.png" } } }));
}

TEST(LLMRequestPayloadsTest, EndpointURLs)
{
    struct Case {
        const char* base;
        APIType apiType;
        bool streaming;
        const char* expected;
    };
    // A trailing slash on the base must not double up, and a base that already ends in the
    // endpoint path, in any case, comes back unchanged. For Gemini, "/models" is added when
    // absent, and a full method URL keeps its own model "m" over the configured one. Streaming
    // swaps the method name and adds alt=sse, joined with "&" after an existing query such as x=1
    // and not repeated when already there.
    const Case cases[] = {
        { "https://api.example.com/v1", APIType::responses, true, "https://api.example.com/v1/responses" },
        { "https://api.example.com/v1/", APIType::chatCompletions, false, "https://api.example.com/v1/chat/completions" },
        { "https://api.example.com/openai/Responses/", APIType::responses, false, "https://api.example.com/openai/Responses/" },
        { "https://g.example.com/v1beta/", APIType::geminiGenerateContent, false, "https://g.example.com/v1beta/models/gemini-x:generateContent" },
        { "https://g.example.com/v1beta", APIType::geminiGenerateContent, true, "https://g.example.com/v1beta/models/gemini-x:streamGenerateContent?alt=sse" },
        { "https://g.example.com/v1beta/models", APIType::geminiGenerateContent, false, "https://g.example.com/v1beta/models/gemini-x:generateContent" },
        { "https://g.example.com/v1/models/m:generateContent?x=1", APIType::geminiGenerateContent, false, "https://g.example.com/v1/models/m:generateContent?x=1" },
        { "https://g.example.com/v1/models/m:generateContent?x=1", APIType::geminiGenerateContent, true,
            "https://g.example.com/v1/models/m:streamGenerateContent?x=1&alt=sse" },
        { "https://g.example.com/v1/models/m:streamGenerateContent?alt=sse", APIType::geminiGenerateContent, true,
            "https://g.example.com/v1/models/m:streamGenerateContent?alt=sse" },
    };
    for (const auto& testCase : cases) {
        // The configuration says Responses for all rows, so the Gemini and chat rows pass only if
        // the API type argument decides.
        const auto config = remoteConfiguration(testCase.base, APIType::responses, "sk", "gemini-x");
        EXPECT_EQ(endpointURL(config, testCase.apiType, testCase.streaming).string(), testCase.expected) << testCase.base;
    }
    // A model ID that cannot stand in a URL falls back to the configured base.
    const auto spaced = remoteConfiguration("https://g.example.com/v1beta", APIType::geminiGenerateContent, "sk", "bad model");
    EXPECT_EQ(geminiGenerateContentURL(spaced, false).string(), "https://g.example.com/v1beta");
}
