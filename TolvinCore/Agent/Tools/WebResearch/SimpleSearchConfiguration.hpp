// Where `fast_web_query` finds the Brave Search API and its key: the merged LLM settings
// (built-in defaults, settings file, secrets file, environment).
#pragma once

#include "Platform/Environment.hpp"
#include "Platform/Url.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace tolvin {

struct SimpleSearchConfiguration {
    // The API root; the endpoint paths are resolved against it.
    Url baseURL;
    // Sent with every request; never empty.
    std::string apiKey;

    bool operator==(const SimpleSearchConfiguration&) const = default;
};

// Keeps nothing between calls; never throws; never logs the key.
struct SimpleSearchConfigurationLoader {
    SimpleSearchConfigurationLoader() = delete;

    static constexpr std::string_view baseURLKey = "Tolvin_SIMPLE_SEARCH_BASE_URL";
    static constexpr std::string_view apiKeyKey = "Tolvin_SIMPLE_SEARCH_API_KEY";
    static constexpr std::string_view defaultBaseURL = "https://api.search.brave.com/res/v1";

    // From LLMConfigFileLoader::mergedEnvironment().
    static std::optional<SimpleSearchConfiguration> load();
    // Absent when the key is unset, blank or a placeholder (it holds "REPLACE_WITH" or
    // "SET_ME" in any case), or when the base URL does not parse (logged at error level).
    static std::optional<SimpleSearchConfiguration> load(const EnvironmentMap& mergedConfiguration);

    // The trimmed value, absent when missing, blank or a placeholder.
    static std::optional<std::string> normalizedValue(std::string_view key, const EnvironmentMap& configuration);
};

} // namespace tolvin
