/*
 * Turns a prompt and a list of image sources into one vision chat request and returns the model's
 * answer as a JSON object with a single text field. run drives the flow: it decodes the input,
 * trims the prompt, resolves the sources, builds the request, sends it and decodes the reply. The
 * input is checked before anything is sent, so a rejected call costs no model request. The client,
 * project folder and spec are set in the constructor and only read afterwards.
 */
#include "Agent/Tools/ImageUnderstanding/ImageUnderstandingTool.hpp"

#include "Agent/AgentError.hpp"
#include "Agent/AgentImageSourceNormalizer.hpp"
#include "Agent/AgentToolCoding.hpp"
#include "Agent/ContractSchemaText.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/Unicode.hpp"

namespace tolvin {

namespace {

constexpr std::string_view responseSchemaName = "image_understanding_result";
// Backs up the response schema in words, since the reply is decoded as structured data rather than
// passed on as prose.
constexpr std::string_view systemPrompt = "You are an image understanding assistant. Return ONLY JSON matching the schema.";

ImageUnderstandingResponse decodeAnswer(const LLMChatClient& client, const ChatResponse& response)
{
    return client.decodeStructured<ImageUnderstandingResponse>(response);
}

} // namespace

AnyCodableValue ImageUnderstandingRequest::toJSON() const
{
    return JsonKeyedWriter().encode("prompt", prompt).encode("image_urls", imageUrls).encodeIfPresent("max_tokens", maxTokens).finish();
}

// The two decode calls match the required list in inputSchema, and max_tokens is the one optional
// key. A key renamed here has to change in toJSON and in the schema too.
ImageUnderstandingRequest ImageUnderstandingRequest::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return {
        .prompt = reader.decode<std::string>("prompt"),
        .imageUrls = reader.decode<std::vector<std::string>>("image_urls"),
        .maxTokens = reader.decodeIfPresent<int64_t>("max_tokens"),
    };
}

AnyCodableValue ImageUnderstandingResponse::toJSON() const
{
    return JsonKeyedWriter().encode("text", text).finish();
}

ImageUnderstandingResponse ImageUnderstandingResponse::fromJSON(const AnyCodableValue& json)
{
    return { .text = JsonKeyedReader(json).decode<std::string>("text") };
}

ImageUnderstandingTool::ImageUnderstandingTool(std::shared_ptr<const LLMChatClient> client, std::optional<std::filesystem::path> projectURL)
    : m_client(std::move(client))
    , m_projectURL(projectURL ? std::optional(FileSystem::standardized(*projectURL)) : std::nullopt)
{
    // Parallel execution fits because run works on locals and writes no member.
    m_spec = AgentToolSpec {
        .name = "analyze_image",
        .summary = "Analyze one or more images and return a response.",
        .inputSchema = inputSchema(),
        .outputSchema = outputSchema(),
        .mediaOutputPaths = std::nullopt,
        .examples = JsonArray {
            JsonObject { { "prompt", "Describe the scene and any text in the image." }, { "image_urls", JsonArray { "https://docs.example.com/images/street.jpg" } } },
            JsonObject { { "prompt", "Extract all visible text." }, { "image_urls", JsonArray { "/Users/me/Desktop/screenshot.png" } } },
        },
        .notes = "Provide image sources as HTTP(S) URLs, data URIs, absolute local paths, file:// URLs, or board-local sources (`resources/...`, "
                 "`tolvin-resource://resources/...`) when project context is available. Use for visual analysis requests.",
        .execution = AgentToolExecutionMode::parallel,
    };
}

AnyCodableValue ImageUnderstandingTool::run(const AnyCodableValue& input, const AgentToolContext& context, std::stop_token stopToken)
{
    const auto request = decode<ImageUnderstandingRequest>(input);
    // The trimmed copy is both checked and sent: "  Read the sign " goes out as "Read the sign",
    // while a prompt of spaces alone is refused.
    const std::string prompt = unicode::trimmingWhitespace(request.prompt);
    if (prompt.empty())
        throw AgentError::invalidPlan("analyze_image requires a non-empty prompt.");
    std::vector<std::string> sources;
    // A source the normalizer gives no value for is dropped silently, and the rest keep their
    // order. With three sources and one dropped, the model sees two images and the caller gets no
    // error; only when none is left does the call fail.
    for (const auto& source : request.imageUrls) {
        if (auto normalized = AgentImageSourceNormalizer::normalize(source, m_projectURL))
            sources.push_back(std::move(*normalized));
    }
    if (sources.empty())
        throw AgentError::invalidPlan("analyze_image requires at least one image URL.");

    const ChatRequest chatRequest = makeChatRequest(prompt, sources, request.maxTokens.value_or(defaultMaxTokens));
    // Without a thinking handler there is nothing to show while waiting, so one plain request is
    // made and a decoding failure goes straight to the caller.
    if (!context.thinkingHandler)
        return fromEncodable(decodeAnswer(*m_client, m_client->sendChat(chatRequest, stopToken)));

    // Passes on non-empty thinking chunks only. Answer chunks are ignored here because the answer
    // is decoded from the response that sendChatStream returns.
    const auto forwardThinking = [&](const LLMStreamChunk& chunk) {
        if (chunk.kind == LLMStreamChunk::Kind::thinking && !chunk.text.empty())
            context.thinkingHandler(chunk.text);
    };
    const ChatResponse streamed = m_client->sendChatStream(chatRequest, forwardThinking, stopToken);
    // The try covers decoding alone. An error thrown by the streaming call itself leaves run
    // without a second request, so one call makes at most two.
    try {
        return fromEncodable(decodeAnswer(*m_client, streamed));
    } catch (const std::exception&) {
    }
    // A streamed answer can arrive cut or wrapped; the whole answer once more usually decodes.
    return fromEncodable(decodeAnswer(*m_client, m_client->sendChat(chatRequest, stopToken)));
}

// Images come first in source order, then the prompt as the last part of the same user message.
// Two sources therefore give three parts.
ChatRequest ImageUnderstandingTool::makeChatRequest(const std::string& prompt, const std::vector<std::string>& sources, int64_t maxTokens)
{
    std::vector<ChatMessage::Part> parts;
    for (const auto& source : sources)
        parts.emplace_back(ChatMessage::ImageURLPart { source });
    parts.emplace_back(ChatMessage::TextPart { prompt });
    return ChatRequest {
        .messages = { ChatMessage(ChatMessage::Role::system, std::string(systemPrompt)), ChatMessage(ChatMessage::Role::user, std::move(parts)) },
        .temperature = 0.2,
        .maxTokens = maxTokens,
        .stream = false,
        .responseFormat = ChatRequest::ResponseFormat::jsonSchema(std::string(responseSchemaName), responseSchema(), true),
        .responseTools = {},
        .promptCacheKey = "agent-image-understanding-v1",
        .apiType = std::nullopt,
        .reasoningEffort = "low",
        .reasoningSummary = "auto",
        .timeoutInterval = std::nullopt,
    };
}

AnyCodableValue ImageUnderstandingTool::inputSchema()
{
    return ContractSchemaText::parse(R"({
        "type": "object",
        "properties": {
            "prompt": {"type": "string", "description": "Instruction for how to analyze the image(s)."},
            "image_urls": {
                "type": "array",
                "items": {"type": "string"},
                "description": "Image sources: HTTP(S) URLs, data URIs, absolute local paths, file:// URLs, or board-local sources (`resources/...`, `tolvin-resource://resources/...`) when project context is available."
            },
            "max_tokens": {"type": "integer", "description": "Max tokens for the response."}
        },
        "required": ["prompt", "image_urls"]
    })");
}

AnyCodableValue ImageUnderstandingTool::outputSchema()
{
    return ContractSchemaText::parse(R"({"type": "object", "properties": {"text": {"type": "string"}}, "required": ["text"]})");
}

JsonObject ImageUnderstandingTool::responseSchema()
{
    // The properties match what ImageUnderstandingResponse::fromJSON reads. Unlike outputSchema,
    // this one forbids extra keys. The parsed value is dereferenced unchecked, so the literal must
    // stay a JSON object at its top level.
    return *ContractSchemaText::parse(R"({
        "type": "object",
        "additionalProperties": false,
        "properties": {"text": {"type": "string"}},
        "required": ["text"]
    })")
                .objectValue();
}

} // namespace tolvin
