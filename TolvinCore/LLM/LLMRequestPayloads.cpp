/*
 * Builds request bodies and URLs and sends nothing. The two OpenAI formats share the helpers for
 * messages, tools and temperature, and differ in the content builder they pass in and in their
 * field names. Gemini takes its own path, which lifts system messages out of the conversation and
 * turns Base64 images into inline data. Optional settings follow one pattern: a helper returns
 * nothing when it has nothing to send, and the payload builder then leaves the key out. No state
 * is kept between calls.
 */
#include "LLM/LLMRequestPayloads.hpp"

#include "LLM/PromptCacheKey.hpp"
#include "Platform/Unicode.hpp"

#include <algorithm>
#include <array>
#include <vector>

namespace tolvin {

namespace {

using APIType = LLMConfiguration::APIType;

bool contains(std::string_view text, std::string_view part)
{
    return text.find(part) != std::string_view::npos;
}

// The search resumes after the inserted text, so a replacement that contains `from` is not
// replaced again. `from` must not be empty, since an empty string matches at every position.
std::string replacingAll(std::string text, std::string_view from, std::string_view to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// For example, "BASE/m:generateContent?v=1" becomes "BASE/m:streamGenerateContent?v=1&alt=sse". A
// URL that already streams and has "alt=sse" comes back unchanged.
std::string streamingVariant(const std::string& base)
{
    std::string url = base;
    if (contains(unicode::lowercased(base), ":generatecontent"))
        url = replacingAll(url, ":generateContent", ":streamGenerateContent");
    // The separator depends on whether a query has already begun; a second "?" would not start a
    // new parameter.
    if (!contains(unicode::lowercased(url), "alt=sse"))
        url += contains(url, "?") ? "&alt=sse" : "?alt=sse";
    return url;
}

std::string_view openAIRoleName(ChatMessage::Role role)
{
    return rawValue(role);
}

// Both OpenAI formats send the same tool objects; URL context has none there.
std::optional<JsonArray> openAITools(const std::vector<ChatRequest::Tool>& tools)
{
    // A tool with no branch below is skipped, so a request for URL context alone ends with no
    // entries.
    JsonArray entries;
    for (const auto tool : tools) {
        if (tool == ChatRequest::Tool::webSearchPreview)
            entries.push_back(JsonObject { { "type", "web_search_preview" } });
        else if (tool == ChatRequest::Tool::webSearch)
            entries.push_back(JsonObject { { "type", "web_search" } });
    }
    // Absent rather than an empty array, so that the callers omit "tools" altogether.
    if (entries.empty())
        return std::nullopt;
    return entries;
}

std::optional<JsonArray> geminiTools(const std::vector<ChatRequest::Tool>& tools)
{
    // Testing for presence instead of looping over the list means that both web search kinds, or
    // repeated ones, yield a single "google_search" entry.
    const auto has = [&](ChatRequest::Tool tool) { return std::find(tools.begin(), tools.end(), tool) != tools.end(); };
    JsonArray entries;
    if (has(ChatRequest::Tool::webSearch) || has(ChatRequest::Tool::webSearchPreview))
        entries.push_back(JsonObject { { "google_search", JsonObject {} } });
    if (has(ChatRequest::Tool::urlContext))
        entries.push_back(JsonObject { { "url_context", JsonObject {} } });
    if (entries.empty())
        return std::nullopt;
    return entries;
}

// A temperature the model does not support is dropped silently; the request still goes ahead. Only
// the two OpenAI payloads use this check.
void setTemperatureIfSupported(JsonObject& body, const LLMConfiguration& configuration, const ChatRequest& request)
{
    if (request.temperature && remoteModelSupportsTemperature(configuration.modelID))
        body.set("temperature", *request.temperature);
}

// `makeContent` supplies the format's own content shape for each message. System messages stay in
// their place in the list, unlike in the Gemini payload.
template<typename MakeContent>
JsonArray openAIMessages(const ChatRequest& request, MakeContent makeContent)
{
    JsonArray messages;
    for (const auto& message : request.messages)
        messages.push_back(JsonObject { { "role", openAIRoleName(message.role) }, { "content", makeContent(message) } });
    return messages;
}

std::optional<JsonObject> geminiGenerationConfig(const ChatRequest& request)
{
    JsonObject config;
    if (request.temperature)
        config.set("temperature", *request.temperature);
    if (request.maxTokens)
        config.set("maxOutputTokens", *request.maxTokens);
    // With no format given, neither response key is set; an explicit text format does set
    // "text/plain".
    if (request.responseFormat) {
        if (const auto* schema = request.responseFormat->schema()) {
            config.set("responseMimeType", "application/json");
            config.set("responseJsonSchema", schema->schema);
        } else {
            config.set("responseMimeType", "text/plain");
        }
    }
    // Neither the effort nor the summary value is passed on: having either one only asks for
    // thoughts to be included.
    if (request.reasoningEffort || request.reasoningSummary)
        config.set("thinkingConfig", JsonObject { { "includeThoughts", true } });
    if (config.empty())
        return std::nullopt;
    return config;
}

} // namespace

Url endpointURL(const LLMConfiguration& configuration, APIType apiType, bool streaming)
{
    // Gemini is handled first because its URL depends on the model and on streaming, which the
    // path logic below does not take into account.
    if (apiType == APIType::geminiGenerateContent)
        return geminiGenerateContentURL(configuration, streaming);
    // Without this test, a base URL that already names the endpoint would get the path appended a
    // second time.
    if (matchesEndpoint(apiType, configuration.baseURL))
        return configuration.baseURL;
    return appendingPathComponents(apiType, configuration.baseURL);
}

Url geminiGenerateContentURL(const LLMConfiguration& configuration, bool streaming)
{
    std::string base = unicode::trimmingWhitespace(configuration.baseURL.string());
    if (base.ends_with('/'))
        base.pop_back();
    // The lower-cased copy serves only for the tests; the URL is built from `base`, which keeps
    // its letter case.
    const std::string lowered = unicode::lowercased(base);
    std::string url;
    if (contains(lowered, ":streamgeneratecontent") || contains(lowered, ":generatecontent")) {
        url = streaming ? streamingVariant(base) : base;
    } else {
        // With model "m", both "BASE/v1/" and "BASE/v1/models" lead to
        // "BASE/v1/models/m:generateContent".
        if (!lowered.ends_with("/models"))
            base += "/models";
        url = base + "/" + configuration.modelID + (streaming ? ":streamGenerateContent?alt=sse" : ":generateContent");
    }
    auto parsed = Url::parse(url);
    return parsed ? *parsed : configuration.baseURL;
}

JsonObject makeChatCompletionsPayload(const LLMConfiguration& configuration, const ChatRequest& request)
{
    JsonObject body {
        { "model", configuration.modelID },
        { "messages", openAIMessages(request, makeChatCompletionsContent) },
        { "stream", request.stream },
    };
    // Either setting is enough to create the object, so "reasoning" is never sent empty, and
    // "include_reasoning" always goes with it.
    if (request.reasoningEffort || request.reasoningSummary) {
        JsonObject reasoning;
        if (request.reasoningEffort)
            reasoning.set("effort", *request.reasoningEffort);
        if (request.reasoningSummary)
            reasoning.set("summary", *request.reasoningSummary);
        body.set("reasoning", std::move(reasoning));
        body.set("include_reasoning", true);
    }
    setTemperatureIfSupported(body, configuration, request);
    if (request.maxTokens)
        body.set("max_tokens", *request.maxTokens);
    // A text format is sent explicitly as {"type": "text"} here, whereas the Responses payload
    // leaves it out.
    if (request.responseFormat)
        body.set("response_format", makeResponseFormatPayload(*request.responseFormat));
    if (auto tools = openAITools(request.responseTools))
        body.set("tools", std::move(*tools));
    return body;
}

JsonObject makeResponsesPayload(const LLMConfiguration& configuration, const ChatRequest& request)
{
    JsonObject body {
        { "model", configuration.modelID },
        { "input", openAIMessages(request, makeResponsesContentPayload) },
        { "stream", request.stream },
    };
    // A summary without an effort falls back to "low", so a reasoning object always carries an
    // effort. A summary of "auto" alone gives {"effort": "low", "summary": "auto"}; with neither
    // setting, no reasoning is sent.
    const std::optional<std::string> effort = request.reasoningEffort ? request.reasoningEffort
        : request.reasoningSummary                                     ? std::optional<std::string>("low")
                                                                       : std::nullopt;
    if (effort) {
        JsonObject reasoning { { "effort", *effort } };
        if (request.reasoningSummary)
            reasoning.set("summary", *request.reasoningSummary);
        body.set("reasoning", std::move(reasoning));
    }
    setTemperatureIfSupported(body, configuration, request);
    if (request.maxTokens)
        body.set("max_output_tokens", *request.maxTokens);
    if (auto key = resolvedPromptCacheKey(request, configuration.apiType))
        body.set("prompt_cache_key", std::move(*key));
    // A missing format is treated as text, for which the helper returns nothing, so "text" appears
    // only with a schema.
    if (auto text = makeResponsesTextConfig(request.responseFormat.value_or(ChatRequest::ResponseFormat::text())))
        body.set("text", std::move(*text));
    if (auto tools = openAITools(request.responseTools))
        body.set("tools", std::move(*tools));
    return body;
}

// Splits the messages in two: system texts are collected wherever they stand in the conversation,
// and the others become "contents" in their original order.
JsonObject makeGeminiGenerateContentPayload(const ChatRequest& request)
{
    JsonArray contents;
    std::vector<std::string> systemTexts;
    for (const auto& message : request.messages) {
        if (message.role == ChatMessage::Role::system) {
            // Empty system texts are dropped, so they add no stray blank lines to the joined
            // instruction and cannot create one on their own.
            if (std::string text = geminiMessageText(message); !text.empty())
                systemTexts.push_back(std::move(text));
            continue;
        }
        JsonArray parts = message.nonEmptyParts() ? makeGeminiParts(message) : JsonArray { JsonObject { { "text", message.content } } };
        // Every role other than user is sent as "model"; system messages have already been skipped
        // above.
        contents.push_back(JsonObject { { "role", message.role == ChatMessage::Role::user ? "user" : "model" }, { "parts", std::move(parts) } });
    }
    JsonObject body { { "contents", std::move(contents) } };
    if (!systemTexts.empty()) {
        // `joined` is empty only before the first text, so the separator falls strictly between
        // texts: "A" and "B" give "A\n\nB".
        std::string joined;
        for (const auto& text : systemTexts)
            joined += (joined.empty() ? "" : "\n\n") + text;
        body.set("system_instruction", JsonObject { { "parts", JsonArray { JsonObject { { "text", joined } } } } });
    }
    if (auto config = geminiGenerationConfig(request))
        body.set("generationConfig", std::move(*config));
    if (auto tools = geminiTools(request.responseTools))
        body.set("tools", std::move(*tools));
    return body;
}

// Content is a plain string for a message without parts and an array otherwise, so the result can
// hold either JSON type.
AnyCodableValue makeChatCompletionsContent(const ChatMessage& message)
{
    const auto* parts = message.nonEmptyParts();
    if (!parts)
        return message.content;
    JsonArray content;
    // Whatever is not text is taken to be an image: std::get throws for any other alternative, so
    // a new kind of part needs its own branch here and in the other part loops.
    for (const auto& part : *parts) {
        if (const auto* text = std::get_if<ChatMessage::TextPart>(&part))
            content.push_back(JsonObject { { "type", "text" }, { "text", text->text } });
        else
            content.push_back(JsonObject { { "type", "image_url" }, { "image_url", JsonObject { { "url", std::get<ChatMessage::ImageURLPart>(part).url } } } });
    }
    return content;
}

// Differs from the chat completions content in its type names and in giving the image URL as a
// direct string instead of a nested object.
AnyCodableValue makeResponsesContentPayload(const ChatMessage& message)
{
    const auto* parts = message.nonEmptyParts();
    if (!parts)
        return message.content;
    JsonArray content;
    for (const auto& part : *parts) {
        if (const auto* text = std::get_if<ChatMessage::TextPart>(&part))
            content.push_back(JsonObject { { "type", "input_text" }, { "text", text->text } });
        else
            content.push_back(JsonObject { { "type", "input_image" }, { "image_url", std::get<ChatMessage::ImageURLPart>(part).url } });
    }
    return content;
}

JsonObject makeResponseFormatPayload(const ChatRequest::ResponseFormat& format)
{
    const auto* schema = format.schema();
    if (!schema)
        return { { "type", "text" } };
    return {
        { "type", "json_schema" },
        { "json_schema", JsonObject { { "name", schema->name }, { "schema", schema->schema }, { "strict", schema->strict } } },
    };
}

// The same schema fields as in makeResponseFormatPayload, but placed flat beside "type" rather
// than nested under "json_schema".
std::optional<JsonObject> makeResponsesTextConfig(const ChatRequest::ResponseFormat& format)
{
    const auto* schema = format.schema();
    if (!schema)
        return std::nullopt;
    return JsonObject {
        { "format", JsonObject { { "type", "json_schema" }, { "name", schema->name }, { "strict", schema->strict }, { "schema", schema->schema } } },
    };
}

// Keeps the order of the parts. A message without parts gives an empty array, so the payload
// builder calls this only when there are some and otherwise wraps the content itself.
JsonArray makeGeminiParts(const ChatMessage& message)
{
    JsonArray parts;
    for (const auto& part : message.parts.value_or(std::vector<ChatMessage::Part> {})) {
        if (const auto* text = std::get_if<ChatMessage::TextPart>(&part)) {
            parts.push_back(JsonObject { { "text", text->text } });
            continue;
        }
        const std::string& image = std::get<ChatMessage::ImageURLPart>(part).url;
        // An image that cannot be sent inline, such as an ordinary web URL, is passed on as text
        // so that the model still receives the address.
        if (auto inlineData = geminiInlineData(image))
            parts.push_back(std::move(*inlineData));
        else
            parts.push_back(JsonObject { { "text", image } });
    }
    return parts;
}

// For example, "data:image/png;base64,AAAA" has its comma at index 21, so the header is the 16
// characters "image/png;base64" and the data is "AAAA".
std::optional<JsonObject> geminiInlineData(std::string_view image)
{
    const std::string trimmed = unicode::trimmingWhitespace(image);
    if (!unicode::lowercased(trimmed).starts_with("data:"))
        return std::nullopt;
    const size_t comma = trimmed.find(',');
    if (comma == std::string::npos)
        return std::nullopt;
    // The prefix "data:" contains no comma, so `comma` is at least 5 and the subtraction cannot
    // wrap. Both views point into `trimmed`, which must outlive them.
    const std::string_view header = std::string_view(trimmed).substr(5, comma - 5);
    const std::string_view data = std::string_view(trimmed).substr(comma + 1);
    std::vector<std::string_view> pieces;
    for (size_t start = 0; start <= header.size();) {
        // When no ";" is left, find gives npos and min turns it into the header's end; `start`
        // then moves past the size and the loop stops. Empty pieces are skipped.
        const size_t end = std::min(header.find(';', start), header.size());
        if (end > start)
            pieces.push_back(header.substr(start, end - start));
        start = end + 1;
    }
    if (pieces.empty())
        return std::nullopt;
    // The marker may stand anywhere in the header and in any letter case. Data URIs without it are
    // refused, since their data is not Base64.
    const bool isBase64 = std::any_of(pieces.begin(), pieces.end(), [](std::string_view piece) { return unicode::lowercased(piece) == "base64"; });
    if (!isBase64)
        return std::nullopt;
    return JsonObject { { "inline_data", JsonObject { { "mime_type", pieces.front() }, { "data", data } } } };
}

// Used for system messages, whose image parts therefore do not reach the Gemini body.
std::string geminiMessageText(const ChatMessage& message)
{
    const auto* parts = message.nonEmptyParts();
    return parts ? joinedTextParts(*parts) : message.content;
}

// Only the start of the ID counts: "GPT-5-mini" gives false, while "gpt-4o" gives true.
bool remoteModelSupportsTemperature(std::string_view modelID)
{
    static constexpr std::array<std::string_view, 3> prefixes { "gpt-5", "o1", "o3" };
    const std::string lowered = unicode::lowercased(modelID);
    return std::none_of(prefixes.begin(), prefixes.end(), [&](std::string_view prefix) { return lowered.starts_with(prefix); });
}

} // namespace tolvin
