// Turns a chat request into the JSON body of each provider API (chat completions,
// Responses, Gemini generateContent) and gives the URL a direct request is posted to.
// Pure: they read the request and the configuration's model and base URL only.
#pragma once

#include "LLM/ChatRequest.hpp"
#include "LLM/LLMConfiguration.hpp"
#include "Platform/AnyCodableValue.hpp"
#include "Platform/Url.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace tolvin {

// Gemini: geminiGenerateContentURL. The OpenAI formats ignore `streaming`: the base URL
// when it already names the endpoint, else the base with the endpoint's path appended.
Url endpointURL(const LLMConfiguration& configuration, LLMConfiguration::APIType apiType, bool streaming);

// The base URL as it stands when it already names a generate method (switched to
// ":streamGenerateContent" with "alt=sse" for streaming), else
// base[/models]/MODEL:generateContent or :streamGenerateContent?alt=sse. The configured
// base URL when the result does not parse.
Url geminiGenerateContentURL(const LLMConfiguration& configuration, bool streaming);

JsonObject makeChatCompletionsPayload(const LLMConfiguration& configuration, const ChatRequest& request);
JsonObject makeResponsesPayload(const LLMConfiguration& configuration, const ChatRequest& request);
// No "model" and no "stream": the URL carries both.
JsonObject makeGeminiGenerateContentPayload(const ChatRequest& request);

// The message's text, or one content object per part when it has parts.
AnyCodableValue makeChatCompletionsContent(const ChatMessage& message);
AnyCodableValue makeResponsesContentPayload(const ChatMessage& message);
// The chat-completions "response_format" object.
JsonObject makeResponseFormatPayload(const ChatRequest::ResponseFormat& format);
// The Responses "text" object; absent for the text format.
std::optional<JsonObject> makeResponsesTextConfig(const ChatRequest::ResponseFormat& format);
JsonArray makeGeminiParts(const ChatMessage& message);
// {"inline_data": {"mime_type", "data"}} for a Base64 data URI; absent for anything else.
std::optional<JsonObject> geminiInlineData(std::string_view image);
// The text parts joined with "\n" when the message has parts, else its content.
std::string geminiMessageText(const ChatMessage& message);
// False for models whose lower-cased ID begins with "gpt-5", "o1" or "o3".
bool remoteModelSupportsTemperature(std::string_view modelID);

} // namespace tolvin
