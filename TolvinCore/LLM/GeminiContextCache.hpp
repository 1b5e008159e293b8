// The pieces of the Gemini context cache that need no network: the cachedContents
// address, the model's resource name, the system instruction a cached content holds,
// the create body and the reading of its reply.
#pragma once

#include "LLM/ChatRequest.hpp"
#include "LLM/GeminiPromptCacheStore.hpp"
#include "LLM/LLMConfiguration.hpp"
#include "Platform/AnyCodableValue.hpp"
#include "Platform/DateTime.hpp"
#include "Platform/Url.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tolvin {

// The texts of all system messages that have one, joined with "\n\n", then trimmed.
std::string geminiSystemInstructionText(const ChatRequest& request);

// The base URL cut before its first "/models" (in any case) + "/cachedContents", else the
// whole base + "/cachedContents"; the base itself when neither parses.
Url geminiCachedContentsURL(const LLMConfiguration& configuration);

// The trimmed model ID, with "models/" put in front unless it starts with it in any case.
std::string geminiModelResourceName(const LLMConfiguration& configuration);

// {"model", "displayName": "tolvin-" + key, "systemInstruction", "ttl": seconds + "s"}.
JsonObject makeGeminiCachedContentRequest(const LLMConfiguration& configuration, std::string_view cacheKey, std::string_view systemInstruction,
    int64_t ttlSeconds);

// A JSON object with a non-blank "name"; the expiry from "expireTime", else
// "expirationTime". Absent for anything else.
std::optional<GeminiCachedContentEntry> parseGeminiCachedContentEntry(std::string_view body);

// RFC 3339 with fractional seconds, else without.
std::optional<Date> parseGeminiTimestamp(std::string_view text);

} // namespace tolvin
