/*
 * Builds the request that stores a system instruction with Gemini as cached content, and reads the
 * reply into an entry with a name and an optional expiry. The functions keep no state: LLMClient
 * collects the instruction, posts the body to the address built here and stores the parsed entry.
 * A reply that cannot be read comes back as absent, not as an exception.
 */
#include "LLM/GeminiContextCache.hpp"

#include "LLM/LLMRequestPayloads.hpp"
#include "LLM/LLMResponseParsing.hpp"
#include "Platform/Unicode.hpp"

namespace tolvin {

std::string geminiSystemInstructionText(const ChatRequest& request)
{
    std::string joined;
    for (const auto& message : request.messages) {
        if (message.role != ChatMessage::Role::system)
            continue;
        const std::string text = geminiMessageText(message);
        // Skipping empty texts keeps them from adding a separator: "A", "", "B" gives "A\n\nB".
        if (text.empty())
            continue;
        if (!joined.empty())
            joined += "\n\n";
        joined += text;
    }
    return unicode::trimmingWhitespace(joined);
}

Url geminiCachedContentsURL(const LLMConfiguration& configuration)
{
    std::string base = unicode::trimmingWhitespace(configuration.baseURL.string());
    if (base.ends_with('/'))
        base.pop_back();
    // A base ending in /v1beta/Models/x is cut to /v1beta before /cachedContents is added.
    if (const size_t models = unicode::lowercased(base).find("/models"); models != std::string::npos) {
        if (auto url = Url::parse(base.substr(0, models) + "/cachedContents"))
            return *url;
    }
    if (auto url = Url::parse(base + "/cachedContents"))
        return *url;
    return configuration.baseURL;
}

std::string geminiModelResourceName(const LLMConfiguration& configuration)
{
    std::string model = unicode::trimmingWhitespace(configuration.modelID);
    // Only the comparison ignores case: "Models/x" is returned with its capital, while "x" becomes
    // "models/x".
    if (unicode::lowercased(model).starts_with("models/"))
        return model;
    return "models/" + model;
}

JsonObject makeGeminiCachedContentRequest(const LLMConfiguration& configuration, std::string_view cacheKey, std::string_view systemInstruction,
    int64_t ttlSeconds)
{
    // A lifetime of 3600 is sent as the string "3600s".
    return {
        { "model", geminiModelResourceName(configuration) },
        { "displayName", "tolvin-" + std::string(cacheKey) },
        { "systemInstruction", JsonObject { { "parts", JsonArray { JsonObject { { "text", systemInstruction } } } } } },
        { "ttl", std::to_string(ttlSeconds) + "s" },
    };
}

std::optional<GeminiCachedContentEntry> parseGeminiCachedContentEntry(std::string_view body)
{
    std::optional<AnyCodableValue> document;
    try {
        document = parseJSONDocument(body);
    } catch (const Error&) {
        return std::nullopt;
    }
    const JsonObject* root = document->objectValue();
    const std::string* name = root ? stringMember(*root, "name") : nullptr;
    if (!name || unicode::trimmingWhitespace(*name).empty())
        return std::nullopt;
    // A name was found, so root cannot be null here.
    const std::string* expiry = stringMember(*root, "expireTime");
    if (!expiry)
        expiry = stringMember(*root, "expirationTime");
    return GeminiCachedContentEntry { *name, expiry ? parseGeminiTimestamp(*expiry) : std::nullopt };
}

std::optional<Date> parseGeminiTimestamp(std::string_view text)
{
    if (auto date = DateTime::parseISO8601Fractional(text))
        return date;
    return DateTime::parseISO8601(text);
}

} // namespace tolvin
