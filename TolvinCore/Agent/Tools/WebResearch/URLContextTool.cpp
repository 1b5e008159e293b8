/*
 * Asks a language model to read a list of URLs and returns its answer as checked JSON. The input
 * is decoded and cleaned, turned into one user message and sent with a strict response schema. The
 * presence of a thinking handler decides between a streamed and a plain request, and both paths
 * end in the same decoding step. The request and response records here define the JSON keys, which
 * must stay in step with the schemas below.
 */
#include "Agent/Tools/WebResearch/URLContextTool.hpp"

#include "Agent/AgentError.hpp"
#include "Agent/AgentToolCoding.hpp"
#include "Agent/Tools/WebResearch/WebResearchSupport.hpp"
#include "Platform/Unicode.hpp"

namespace tolvin {

namespace {

struct URLContextRequest {
    std::string prompt {};
    std::vector<std::string> urls {};
    std::optional<int64_t> maxTokens {};

    AnyCodableValue toJSON() const
    {
        return JsonKeyedWriter().encode("prompt", prompt).encode("urls", urls).encodeIfPresent("max_tokens", maxTokens).finish();
    }
    static URLContextRequest fromJSON(const AnyCodableValue& value)
    {
        // The values are matched to the fields by position, so their order must follow the
        // declarations above. Braces evaluate from left to right, so when several keys are bad,
        // the prompt is reported before the URLs.
        const JsonKeyedReader reader(value);
        return { reader.decode<std::string>("prompt"), reader.decode<std::vector<std::string>>("urls"), reader.decodeIfPresent<int64_t>("max_tokens") };
    }
};

// Describes the model's answer and the tool's output alike, so a change to its fields touches both
// the output schema and `responseSchema`.
struct URLContextResponse {
    std::string text {};
    std::vector<std::string> urls {};

    AnyCodableValue toJSON() const { return JsonKeyedWriter().encode("text", text).encode("urls", urls).finish(); }
    static URLContextResponse fromJSON(const AnyCodableValue& value)
    {
        const JsonKeyedReader reader(value);
        return { reader.decode<std::string>("text"), reader.decode<std::vector<std::string>>("urls") };
    }
};

// Decoding into the record and encoding it again checks the model's answer and passes on just the
// two known fields.
AnyCodableValue decodedAnswer(const LLMChatClient& client, const ChatResponse& response)
{
    return fromEncodable(client.decodeStructured<URLContextResponse>(response));
}

} // namespace

URLContextTool::URLContextTool(std::shared_ptr<const LLMChatClient> client)
    : m_spec {
        .name = "url_context",
        .summary = "Analyze the content of provided URLs using the model's URL context tool.",
        .inputSchema = AnyCodableValue::parse(R"({
            "type": "object",
            "properties": {
                "prompt": { "type": "string", "description": "Instruction for how to use the URLs." },
                "urls": { "type": "array", "items": { "type": "string" }, "description": "List of URLs to read." },
                "max_tokens": { "type": "integer", "description": "Max tokens for the response." }
            },
            "required": ["prompt", "urls"]
        })"),
        .outputSchema = AnyCodableValue::parse(R"({
            "type": "object",
            "properties": {
                "text": { "type": "string" },
                "urls": { "type": "array", "items": { "type": "string" } }
            },
            "required": ["text", "urls"]
        })"),
        .examples = JsonArray { JsonObject {
            { "prompt", "Compare the key differences between these two pages." },
            { "urls", JsonArray { "https://example.com/page-a", "https://example.com/page-b" } },
        } },
        .notes = "Use when fetch_url fails",
        .execution = AgentToolExecutionMode::parallel,
    }
    , m_client(std::move(client))
{
}

JsonObject URLContextTool::responseSchema()
{
    // Parsed on the first call and then reused; initialisation of a local static is thread-safe,
    // which matters because calls may overlap.
    static const AnyCodableValue schema = AnyCodableValue::parse(R"({
        "type": "object",
        "additionalProperties": false,
        "properties": {
            "text": { "type": "string" },
            "urls": { "type": "array", "items": { "type": "string" } }
        },
        "required": ["text", "urls"]
    })");
    // The dereference relies on the literal above having an object at its root. Returning by value
    // leaves the static untouched by callers.
    return *schema.objectValue();
}

AnyCodableValue URLContextTool::run(const AnyCodableValue& input, const AgentToolContext& context, std::stop_token stopToken)
{
    const auto request = decode<URLContextRequest>(input);
    const std::string prompt = unicode::trimmingWhitespace(request.prompt);
    // Checked after trimming, so a prompt of spaces is refused before any request is made.
    if (prompt.empty())
        throw AgentError::invalidPlan("url_context requires a non-empty prompt.");
    std::string userText = "Task: " + prompt + "\nURLs:";
    bool hasURL = false;
    for (const auto& url : request.urls) {
        // Blank entries are skipped rather than refused: the list " ", " a " adds the single line
        // "- a". The flag is needed because a non-empty list may still hold no usable URL.
        if (const auto trimmed = webresearch::normalizedOptional(url)) {
            userText += "\n- " + *trimmed;
            hasURL = true;
        }
    }
    if (!hasURL)
        throw AgentError::invalidPlan("url_context requires at least one URL.");

    const ChatRequest chatRequest {
        .messages = {
            ChatMessage(ChatMessage::Role::system, "Use the url_context tool to read the provided URLs. Return ONLY JSON that matches the schema."),
            ChatMessage(ChatMessage::Role::user, userText),
        },
        .temperature = 0.2,
        .maxTokens = request.maxTokens.value_or(4096),
        .stream = false,
        .responseFormat = ChatRequest::ResponseFormat::jsonSchema("url_context_result", responseSchema(), true),
        .responseTools = { ChatRequest::Tool::urlContext },
        .promptCacheKey = "agent-url-context-v1",
        .reasoningEffort = "low",
        .reasoningSummary = "auto",
    };
    // Without a listener for the model's thinking there is nothing to stream, so one plain request
    // is enough and its decoding errors go straight to the caller.
    if (!context.thinkingHandler)
        return decodedAnswer(*m_client, m_client->sendChat(chatRequest, stopToken));

    // Stands outside the `try` below, so a failed or stopped stream is reported at once and does
    // not lead to a second request.
    const auto streamed = m_client->sendChatStream(
        chatRequest,
        [&](const LLMStreamChunk& chunk) {
            // Passes on non-empty thinking pieces only; the answer itself is taken from the
            // returned response, not gathered from chunks.
            if (chunk.kind == LLMStreamChunk::Kind::thinking && !chunk.text.empty())
                context.thinkingHandler(chunk.text);
        },
        stopToken);
    try {
        return decodedAnswer(*m_client, streamed);
    } catch (const std::exception&) {
        // One plain retry; its failure is the one reported.
    }
    return decodedAnswer(*m_client, m_client->sendChat(chatRequest, stopToken));
}

} // namespace tolvin
