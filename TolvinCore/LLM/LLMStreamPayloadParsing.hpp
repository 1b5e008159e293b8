// Reads one server-sent event object of a streamed chat-completions, Gemini or Responses
// answer: what answer and thinking text it adds, a finish reason and a JSON candidate.
#pragma once

#include "LLM/LLMConfiguration.hpp"
#include "Platform/AnyCodableValue.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace tolvin {

struct StreamParseResult {
    std::optional<std::string> responseDelta {};
    std::optional<std::string> thinkingDelta {};
    std::optional<std::string> finishReason {};
    // A JSON object text found in this event's answer text.
    std::optional<std::string> jsonCandidate {};
    // `responseDelta` is the whole answer so far, not a delta.
    bool responseIsFull = false;

    bool operator==(const StreamParseResult&) const = default;
};

// "choices" → chat completions, "candidates" → Gemini, "type"/"output_text"/"response" →
// Responses, else the parser of `apiType`.
StreamParseResult parseStreamPayload(const JsonObject& event, LLMConfiguration::APIType apiType);
StreamParseResult parseChatCompletionsStream(const JsonObject& event);
StreamParseResult parseGeminiGenerateContentStream(const JsonObject& event);
StreamParseResult parseResponsesStream(const JsonObject& event);

// Merges a fragment that may be a delta, a repetition or a cumulative text into `text`,
// comparing user-perceived characters: a fragment the text already ends with adds
// nothing, a fragment that starts with the whole text adds its tail, and otherwise the
// fragment is appended less its longest overlap with the text's end. The text only grows.
void appendIncrementalStreamText(std::optional<std::string>& text, std::string_view fragment);

// "text", else "summary", else "content" as a string or as objects' "text" joined.
std::optional<std::string> extractReasoningText(const JsonObject& object);
// As extractReasoningText, with "summary" tried before "text".
std::optional<std::string> extractSummaryText(const JsonObject& object);

} // namespace tolvin
