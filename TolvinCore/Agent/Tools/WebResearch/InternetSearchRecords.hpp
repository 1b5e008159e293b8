// The JSON contract of the LLM-backed web searches (`agentic_web_search`,
// `agentic_web_deep_search`): input, result and per-tool settings, the rules that accept
// or refuse an input, and the three schemas.
#pragma once

#include "LLM/ChatRequest.hpp"
#include "Platform/AnyCodableValue.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tolvin {

// Every field optional; null counts as absent.
struct InternetSearchRequest {
    std::optional<std::string> query {};
    std::optional<std::vector<std::string>> queries {};
    std::optional<int64_t> recencyDays {};
    std::optional<int64_t> expansionLevel {};
    std::optional<std::vector<std::string>> imageUrls {};

    AnyCodableValue toJSON() const;
    static InternetSearchRequest fromJSON(const AnyCodableValue& value);
};

// One hit, in the model's words; `query` is the batch query that found it.
struct InternetSearchItem {
    std::string title {};
    std::string url {};
    std::string snippet {};
    std::optional<std::string> source {};
    std::optional<std::string> query {};

    bool operator==(const InternetSearchItem&) const = default;
    AnyCodableValue toJSON() const;
    static InternetSearchItem fromJSON(const AnyCodableValue& value);
};

// One failure; `message` starts with the tool's name, `code` is snake_case.
struct InternetSearchError {
    std::string message {};
    std::optional<std::string> code {};
    std::optional<std::string> reason {};
    std::optional<std::string> query {};

    bool operator==(const InternetSearchError&) const = default;
    AnyCodableValue toJSON() const;
    static InternetSearchError fromJSON(const AnyCodableValue& value);
};

// The tools' result and the shape the model's answer is read in ("errors" defaults to
// empty when reading and is always written).
struct InternetSearchResponse {
    std::vector<InternetSearchItem> results {};
    std::vector<InternetSearchError> errors {};
    std::optional<std::vector<std::string>> queries {};

    AnyCodableValue toJSON() const;
    static InternetSearchResponse fromJSON(const AnyCodableValue& value);
};

// The fixed settings of one of the two tools.
struct InternetSearchConfig {
    std::string toolName;
    ChatRequest::Tool toolChoice = ChatRequest::Tool::webSearch;
    std::string systemPrompt;
    std::string promptCacheKey;
    std::string reasoningEffort;
    int64_t baseTopK = 0;
    int64_t maxTopK = 0;
    int64_t maxTokens = 0;

    static InternetSearchConfig fast();
    static InternetSearchConfig deep();
};

// Any decoding failure is refused with the tool's generic input message.
InternetSearchRequest decodeInternetSearchRequest(const AnyCodableValue& input, const std::string& toolName);
// The one to eight queries to run, trimmed and without repeats; throws
// AgentError::invalidPlan with the tool's name in front of the refusal.
std::vector<std::string> normalizedInternetSearchQueries(const InternetSearchRequest& request, const std::string& toolName);
// Each source normalised against the project, blanks dropped, repeats dropped (the first
// kept), in order.
std::vector<std::string> cleanedImageURLs(const std::optional<std::vector<std::string>>& sources,
    const std::optional<std::filesystem::path>& projectURL);

struct InternetSearchSchemas {
    InternetSearchSchemas() = delete;

    static AnyCodableValue inputSchema();
    static AnyCodableValue outputSchema();
    // The strict structured-output schema of every model request: results only.
    static JsonObject responseSchema();
};

} // namespace tolvin
