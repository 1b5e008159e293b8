// Reads the whole reply document of a chat-completions, Responses or Gemini
// generateContent request into a ChatResponse, recognising the shape from the document
// and falling back to the configured API type.
#pragma once

#include "LLM/ChatResponse.hpp"
#include "LLM/LLMConfiguration.hpp"
#include "Platform/AnyCodableValue.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace tolvin {

// The answer and reasoning texts of a content value, each concatenated in order.
struct ChatContentPartitions {
    std::string response;
    std::string thinking;
};

// What one Responses document yields.
struct ResponsesContentExtraction {
    std::string rawText;
    std::optional<std::string> jsonText {};
    std::optional<AnyCodableValue> parsedObject {};
};

// A reply body as a JSON reader that wants an object or an array at the top reads it.
// Throws DecodingError (or AnyCodableValueError for bytes that are not UTF-8).
AnyCodableValue parseJSONDocument(std::string_view bytes);

// "choices" → chat completions, "candidates" → Gemini, Responses-looking → Responses,
// else the parser of `preferredAPIType`.
ChatResponse parsePayloadAutoDetected(const JsonObject& root, LLMConfiguration::APIType preferredAPIType);
// The body read as JSON first; a top level that is not an object throws
// LLMClientError::invalidResponse.
ChatResponse parsePayloadAutoDetectedData(std::string_view data, LLMConfiguration::APIType preferredAPIType);
ChatResponse parseChatCompletionsPayload(std::string_view data);

// Throws LLMClientError::invalidResponse without a non-empty "choices" array of objects.
ChatResponse parseChatCompletions(const JsonObject& root);
// Throws LLMClientError::invalidResponse without a non-empty "candidates" array of objects.
ChatResponse parseGeminiGenerateContent(const JsonObject& root);
// A string "status" other than "completed" (in any case) is logged and thrown as
// LLMClientError::responseIncomplete with the lower-cased status.
ChatResponse parseResponses(const JsonObject& root);

bool looksLikeResponsesPayload(const JsonObject& root);
// Text parts typed as reasoning or thinking go to `thinking`, the rest to `response`.
ChatContentPartitions extractChatContentPartitions(const AnyCodableValue& value);
ResponsesContentExtraction extractResponsesContent(const JsonObject& root);
// "incomplete_details", else "error", as sorted compact JSON or plain text.
std::optional<std::string> incompleteDetailsDescription(const JsonObject& root);
// Compact JSON with sorted keys for an object or an array; absent for anything else.
std::optional<std::string> serializeJSON(const AnyCodableValue& value);

// Strict type tests shared with the stream parsers.
const std::string* stringMember(const JsonObject& object, std::string_view key);
const JsonObject* objectMember(const JsonObject& object, std::string_view key);
// The array when every element is an object (an empty array included).
const JsonArray* arrayOfObjects(const AnyCodableValue* value);
// A scalar's plain text: a string as it is, anything else as compact JSON.
std::string plainText(const AnyCodableValue& value);

} // namespace tolvin
