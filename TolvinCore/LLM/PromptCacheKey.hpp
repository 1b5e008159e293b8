// The prompt cache key of a request: the caller's own, or one derived from the leading
// system message and everything that shapes how it is used. Responses bodies send it as
// "prompt_cache_key"; it also names the client's Gemini cached contents.
#pragma once

#include "LLM/ChatRequest.hpp"
#include "LLM/LLMConfiguration.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace tolvin {

// The request's own key trimmed, when it is not blank; else the derived key.
std::optional<std::string> resolvedPromptCacheKey(const ChatRequest& request, LLMConfiguration::APIType configuredAPIType);

// "sys-v2-" + the hash of the key text, for a request without a key of its own whose
// first message is a system message with text; absent otherwise. A blank key of the
// caller's own also gives none.
std::optional<std::string> inferredPromptCacheKey(const ChatRequest& request, LLMConfiguration::APIType configuredAPIType);

// "default", "text", or "json_schema:" + name + ":strict=" + true/false + ":" + the
// schema's canonical JSON.
std::string cacheResponseFormatSignature(const std::optional<ChatRequest::ResponseFormat>& format);
std::string_view cacheToolSignature(ChatRequest::Tool tool);
// Compact with sorted keys; "{}" when the object cannot be written.
std::string canonicalJSONString(const JsonObject& object);
// "default" for the empty text, else fnv1a64Hex of it.
std::string stableCacheKeyComponent(std::string_view text);
// 64-bit FNV-1a of the bytes as 16 lower-case hexadecimal digits.
std::string fnv1a64Hex(std::string_view bytes);

} // namespace tolvin
