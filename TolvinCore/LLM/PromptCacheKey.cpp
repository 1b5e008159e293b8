#include "LLM/PromptCacheKey.hpp"

#include "Platform/CodingError.hpp"
#include "Platform/Unicode.hpp"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace tolvin {

namespace {

std::string toolSignatureList(const std::vector<ChatRequest::Tool>& tools)
{
    std::vector<std::string_view> signatures;
    for (const auto tool : tools)
        signatures.push_back(cacheToolSignature(tool));
    std::sort(signatures.begin(), signatures.end());
    std::string list;
    for (const auto signature : signatures) {
        if (!list.empty())
            list += ',';
        list += signature;
    }
    return list;
}

} // namespace

std::optional<std::string> resolvedPromptCacheKey(const ChatRequest& request, LLMConfiguration::APIType configuredAPIType)
{
    if (request.promptCacheKey) {
        std::string trimmed = unicode::trimmingWhitespace(*request.promptCacheKey);
        if (!trimmed.empty())
            return trimmed;
    }
    return inferredPromptCacheKey(request, configuredAPIType);
}

std::optional<std::string> inferredPromptCacheKey(const ChatRequest& request, LLMConfiguration::APIType configuredAPIType)
{
    if (request.promptCacheKey || request.messages.empty())
        return std::nullopt;
    const ChatMessage& first = request.messages.front();
    if (first.role != ChatMessage::Role::system)
        return std::nullopt;
    const std::string system = unicode::trimmingWhitespace(first.content);
    if (system.empty())
        return std::nullopt;
    const std::string keyText = "v2\napi=" + std::string(rawValue(request.apiType.value_or(configuredAPIType))) + "\nformat="
        + cacheResponseFormatSignature(request.responseFormat) + "\ntools=" + toolSignatureList(request.responseTools) + "\nsystem=" + system;
    return "sys-v2-" + stableCacheKeyComponent(keyText);
}

std::string cacheResponseFormatSignature(const std::optional<ChatRequest::ResponseFormat>& format)
{
    if (!format)
        return "default";
    const auto* schema = format->schema();
    if (!schema)
        return "text";
    return "json_schema:" + schema->name + ":strict=" + (schema->strict ? "true" : "false") + ":" + canonicalJSONString(schema->schema);
}

std::string_view cacheToolSignature(ChatRequest::Tool tool)
{
    switch (tool) {
    case ChatRequest::Tool::webSearchPreview:
        return "web_search_preview";
    case ChatRequest::Tool::webSearch:
        return "web_search";
    case ChatRequest::Tool::urlContext:
        return "url_context";
    }
    return {};
}

std::string canonicalJSONString(const JsonObject& object)
{
    try {
        return AnyCodableValue(object).serialized(JsonWriteOptions::canonical());
    } catch (const EncodingError&) {
        return "{}";
    }
}

std::string stableCacheKeyComponent(std::string_view text)
{
    return text.empty() ? "default" : fnv1a64Hex(text);
}

std::string fnv1a64Hex(std::string_view bytes)
{
    uint64_t hash = 0xcbf29ce484222325ULL;
    for (const unsigned char byte : bytes) {
        hash ^= byte;
        hash *= 0x100000001b3ULL;
    }
    static constexpr char digits[] = "0123456789abcdef";
    std::string hex(16, '0');
    for (int i = 15; i >= 0; --i, hash >>= 4)
        hex[static_cast<size_t>(i)] = digits[hash & 0xF];
    return hex;
}

} // namespace tolvin
