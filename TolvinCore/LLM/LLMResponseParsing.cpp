/*
 * Turns a complete reply document into a ChatResponse. The bytes are parsed, the root object's
 * keys choose one of three parsers, and that parser fills in what it finds of the text, the JSON
 * and the finish reason. The parsers walk the tree through non-owning pointers from stringMember,
 * objectMember and arrayOfObjects, where null stands for a missing member or a wrong type. The
 * parsed document therefore has to outlive the walk, and results are copied out of it.
 */
#include "LLM/LLMResponseParsing.hpp"

#include "LLM/LLMClientError.hpp"
#include "LLM/LLMClientLog.hpp"
#include "LLM/LLMTextHelpers.hpp"
#include "Platform/CodingError.hpp"
#include "Platform/Unicode.hpp"

#include <algorithm>
#include <vector>

namespace tolvin {

namespace {

using APIType = LLMConfiguration::APIType;

// The first element of a non-empty array of objects.
const JsonObject* firstObjectOf(const JsonObject& root, std::string_view key)
{
    // arrayOfObjects gives null for a missing key, a non-array and an array with a non-object
    // element, so [{}, 1] is refused as a whole although its first element is an object. What is
    // returned below is not null, and callers dereference it unchecked.
    const JsonArray* array = arrayOfObjects(root.find(key));
    if (!array || array->empty())
        throw LLMClientError::invalidResponse();
    return array->front().objectValue();
}

std::string joined(const std::vector<std::string>& texts, std::string_view separator)
{
    std::string result;
    for (size_t i = 0; i < texts.size(); ++i) {
        if (i > 0)
            result += separator;
        result += texts[i];
    }
    return result;
}

void appendText(ResponsesContentExtraction& extraction, std::vector<std::string>& texts, std::string text)
{
    // The search has to come before the move below, which gives the text away. Each text is
    // searched on its own, and the first object found is kept.
    if (!extraction.jsonText)
        extraction.jsonText = extractFirstJSONObject(text);
    texts.push_back(std::move(text));
}

// "output_text" as a non-empty list of strings, joined with "\n".
std::optional<std::string> joinedStringList(const AnyCodableValue* value)
{
    const JsonArray* array = value ? value->arrayValue() : nullptr;
    if (!array || array->empty())
        return std::nullopt;
    std::vector<std::string> texts;
    for (const auto& element : *array) {
        // One element of another type discards the whole list: ["a", 1] gives nothing rather than
        // "a".
        if (!element.isString())
            return std::nullopt;
        texts.push_back(*element.stringValue());
    }
    return joined(texts, "\n");
}

} // namespace

AnyCodableValue parseJSONDocument(std::string_view bytes)
{
    AnyCodableValue value = AnyCodableValue::parse(bytes);
    // Scalars such as 42 stop here. A top-level array passes, and callers that need an object turn
    // it down themselves with invalidResponse.
    if (!value.isObject() && !value.isArray())
        throw DecodingError::dataCorrupted("JSON text did not start with array or object and option to allow fragments not set.");
    return value;
}

ChatResponse parsePayloadAutoDetected(const JsonObject& root, APIType preferredAPIType)
{
    // Presence of the key decides, not its type, so a "choices" that is not an array still goes to
    // the chat parser and throws there. The order matters when keys mix: a document with both
    // "choices" and "status" is read as chat completions.
    if (root.contains("choices"))
        return parseChatCompletions(root);
    if (root.contains("candidates"))
        return parseGeminiGenerateContent(root);
    if (looksLikeResponsesPayload(root))
        return parseResponses(root);
    switch (preferredAPIType) {
    case APIType::responses:
        return parseResponses(root);
    case APIType::chatCompletions:
        return parseChatCompletions(root);
    case APIType::geminiGenerateContent:
        break;
    }
    return parseGeminiGenerateContent(root);
}

ChatResponse parsePayloadAutoDetectedData(std::string_view data, APIType preferredAPIType)
{
    // `document` owns the tree that `root` points into, so it has to stay alive until the parser
    // returns.
    const AnyCodableValue document = parseJSONDocument(data);
    const JsonObject* root = document.objectValue();
    if (!root)
        throw LLMClientError::invalidResponse();
    return parsePayloadAutoDetected(*root, preferredAPIType);
}

ChatResponse parseChatCompletionsPayload(std::string_view data)
{
    // No shape detection happens here: a body without "choices" throws even if another parser
    // could read it.
    const AnyCodableValue document = parseJSONDocument(data);
    const JsonObject* root = document.objectValue();
    if (!root)
        throw LLMClientError::invalidResponse();
    return parseChatCompletions(*root);
}

ChatResponse parseChatCompletions(const JsonObject& root)
{
    // Only the first choice is read; further ones are ignored.
    const JsonObject& choice = *firstObjectOf(root, "choices");
    ChatResponse response;
    if (const auto* reason = stringMember(choice, "finish_reason"))
        response.finishReason = *reason;
    const JsonObject* message = objectMember(choice, "message");
    const AnyCodableValue* content = message ? message->find("content") : nullptr;
    if (content && content->isString()) {
        response.rawText = *content->stringValue();
    } else if (content) {
        // Only the answer half of non-string content is kept; the thinking half is dropped.
        response.rawText = extractChatContentPartitions(*content).response;
        if (const JsonArray* parts = arrayOfObjects(content)) {
            // The first part with a "parsed" member wins. Its value is kept whatever its type, but
            // serializeJSON writes only objects and arrays, so a scalar leaves jsonText absent and
            // the text search at the end of the method still runs.
            const auto withParsed = std::find_if(parts->begin(), parts->end(), [](const AnyCodableValue& part) { return part.objectValue()->contains("parsed"); });
            if (withParsed != parts->end()) {
                response.parsedObject = *withParsed->objectValue()->find("parsed");
                response.jsonText = serializeJSON(*response.parsedObject);
            }
        }
    }
    // The choice's own "text" is a fallback for a message that is missing or gave no text.
    if (response.rawText.empty()) {
        if (const auto* text = stringMember(choice, "text"))
            response.rawText = *text;
    }
    if (!response.jsonText)
        response.jsonText = extractFirstJSONObject(response.rawText);
    return response;
}

ChatResponse parseGeminiGenerateContent(const JsonObject& root)
{
    const JsonObject& candidate = *firstObjectOf(root, "candidates");
    ChatResponse response;
    if (const auto* reason = stringMember(candidate, "finishReason"))
        response.finishReason = *reason;
    else if (const auto* reason = stringMember(candidate, "finish_reason"))
        response.finishReason = *reason;
    const JsonObject* content = objectMember(candidate, "content");
    // Part texts are joined without a separator, so "Hel" and "lo" give "Hello". A single part
    // that is not an object makes arrayOfObjects return null, which skips all the parts and leaves
    // the candidate's own "text" as the fallback.
    if (const JsonArray* parts = content ? arrayOfObjects(content->find("parts")) : nullptr) {
        for (const auto& part : *parts) {
            if (const auto* text = stringMember(*part.objectValue(), "text"))
                response.rawText += *text;
        }
    }
    if (response.rawText.empty()) {
        if (const auto* text = stringMember(candidate, "text"))
            response.rawText = *text;
    }
    response.jsonText = extractFirstJSONObject(response.rawText);
    return response;
}

ChatResponse parseResponses(const JsonObject& root)
{
    const std::string* status = stringMember(root, "status");
    // A missing or non-string status is let through. Any string other than "completed" ends the
    // reading before text is extracted.
    if (status && unicode::lowercased(*status) != "completed") {
        const std::string lowered = unicode::lowercased(*status);
        const auto details = incompleteDetailsDescription(root);
        llmClientLog().error("responses_incomplete", { { "message", "[LLMClient] Responses status=" + lowered + " details=" + details.value_or("-") } });
        throw LLMClientError::responseIncomplete(lowered, details);
    }
    ResponsesContentExtraction extraction = extractResponsesContent(root);
    ChatResponse response { std::move(extraction.rawText), std::move(extraction.jsonText), std::move(extraction.parsedObject) };
    // The finish reason keeps the document's spelling, so "Completed" is passed on as it came,
    // unlike the lower-cased status in the error.
    if (status)
        response.finishReason = *status;
    return response;
}

bool looksLikeResponsesPayload(const JsonObject& root)
{
    static constexpr std::string_view keys[] = { "output", "output_text", "status", "incomplete_details", "response" };
    return std::any_of(std::begin(keys), std::end(keys), [&](std::string_view key) { return root.contains(key); });
}

ChatContentPartitions extractChatContentPartitions(const AnyCodableValue& value)
{
    if (const auto* text = value.stringValue())
        return { *text, {} };
    if (const auto* array = value.arrayValue()) {
        ChatContentPartitions partitions;
        // Elements may be strings, objects or further arrays; the recursion handles each, and both
        // halves keep document order.
        for (const auto& element : *array) {
            auto part = extractChatContentPartitions(element);
            partitions.response += part.response;
            partitions.thinking += part.thinking;
        }
        return partitions;
    }
    const JsonObject* object = value.objectValue();
    if (!object)
        return {};
    if (const auto* text = stringMember(*object, "text")) {
        // The type is matched by substring in lower case: "reasoning_text" and "Thinking" both go
        // to the thinking half, while a missing type counts as answer text.
        const auto* type = stringMember(*object, "type");
        const std::string loweredType = type ? unicode::lowercased(*type) : std::string();
        const bool isThinking = loweredType.find("reason") != std::string::npos || loweredType.find("think") != std::string::npos;
        return isThinking ? ChatContentPartitions { {}, *text } : ChatContentPartitions { *text, {} };
    }
    if (const auto* content = object->find("content"))
        return extractChatContentPartitions(*content);
    if (const auto* delta = object->find("delta"))
        return extractChatContentPartitions(*delta);
    return {};
}

ResponsesContentExtraction extractResponsesContent(const JsonObject& root)
{
    ResponsesContentExtraction extraction;
    std::vector<std::string> texts;
    if (const JsonArray* items = arrayOfObjects(root.find("output"))) {
        for (const auto& item : *items) {
            const JsonArray* parts = arrayOfObjects(item.objectValue()->find("content"));
            // An item without a usable "content" array contributes nothing. The conditional yields
            // a temporary array, a copy of the parts when there are some. The loop keeps it alive,
            // but a pointer into it must not be kept past the loop.
            for (const auto& partValue : parts ? *parts : JsonArray {}) {
                const JsonObject& part = *partValue.objectValue();
                if (const auto* text = stringMember(part, "text"))
                    appendText(extraction, texts, *text);
                const AnyCodableValue* parsed = part.find("parsed");
                // The first parsed value is kept. The part's own text was searched just above, so
                // with the text {"a": 1} beside a parsed object, jsonText keeps the text's
                // spelling. The serialized form is used only when no text so far held an object.
                if (parsed && !extraction.parsedObject) {
                    extraction.parsedObject = *parsed;
                    if (!extraction.jsonText)
                        extraction.jsonText = serializeJSON(*parsed);
                }
            }
        }
    }
    if (auto list = joinedStringList(root.find("output_text"))) {
        appendText(extraction, texts, std::move(*list));
    } else if (const auto* outputText = stringMember(root, "output_text")) {
        // A string of nothing but whitespace adds no entry, and so no separator either.
        if (std::string trimmed = unicode::trimmingWhitespace(*outputText); !trimmed.empty())
            appendText(extraction, texts, std::move(trimmed));
    }
    extraction.rawText = unicode::trimmingWhitespace(joined(texts, "\n"));
    return extraction;
}

std::optional<std::string> incompleteDetailsDescription(const JsonObject& root)
{
    const AnyCodableValue* value = root.find("incomplete_details");
    if (!value)
        value = root.find("error");
    if (!value)
        return std::nullopt;
    // serializeJSON is absent for a scalar, which plainText then writes; a string such as
    // "max_tokens" comes out without quotes.
    if (auto serialized = serializeJSON(*value))
        return serialized;
    return plainText(*value);
}

std::optional<std::string> serializeJSON(const AnyCodableValue& value)
{
    if (!value.isObject() && !value.isArray())
        return std::nullopt;
    // A value that cannot be written counts as absent, so callers move on to their next source
    // instead of failing.
    try {
        return value.serialized(JsonWriteOptions::canonical());
    } catch (const EncodingError&) {
        return std::nullopt;
    }
}

const std::string* stringMember(const JsonObject& object, std::string_view key)
{
    // The pointer leads into `object` and is valid only while that object lives unchanged.
    const AnyCodableValue* value = object.find(key);
    return value ? value->stringValue() : nullptr;
}

const JsonObject* objectMember(const JsonObject& object, std::string_view key)
{
    const AnyCodableValue* value = object.find(key);
    return value ? value->objectValue() : nullptr;
}

const JsonArray* arrayOfObjects(const AnyCodableValue* value)
{
    const JsonArray* array = value ? value->arrayValue() : nullptr;
    // all_of holds for an empty array, so a caller that needs an element has to check for
    // emptiness itself. A non-null result means objectValue() of every element can be
    // dereferenced, which the loops over these arrays rely on.
    if (!array || !std::all_of(array->begin(), array->end(), [](const AnyCodableValue& element) { return element.isObject(); }))
        return nullptr;
    return array;
}

std::string plainText(const AnyCodableValue& value)
{
    if (const auto* text = value.stringValue())
        return *text;
    try {
        return value.serialized();
    } catch (const EncodingError&) {
        return "<unwritable>";
    }
}

} // namespace tolvin
