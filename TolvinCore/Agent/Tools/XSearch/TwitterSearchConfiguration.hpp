// Where `twitter_search` finds the X API v2 and its bearer token: the merged LLM settings
// (built-in defaults, settings file, secrets file, environment).
#pragma once

#include "Platform/Environment.hpp"
#include "Platform/Url.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace tolvin {

struct TwitterSearchConfiguration {
    // The API root; endpoint paths are appended to it.
    Url baseURL;
    // Kept and compared, never sent.
    std::optional<std::string> consumerKey;
    std::optional<std::string> secretKey;
    // Sent with every request, exactly as configured after trimming; never empty.
    std::string bearerToken;

    bool operator==(const TwitterSearchConfiguration&) const = default;
};

// Keeps nothing between calls; never throws; never logs a key or the token.
struct TwitterSearchConfigurationLoader {
    TwitterSearchConfigurationLoader() = delete;

    static constexpr std::string_view baseURLKey = "Tolvin_TWITTER_API_BASE_URL";
    static constexpr std::string_view consumerKeyKey = "Tolvin_TWITTER_CONSUMER_KEY";
    static constexpr std::string_view secretKeyKey = "Tolvin_TWITTER_SECRET_KEY";
    static constexpr std::string_view bearerTokenKey = "Tolvin_TWITTER_BEARER_TOKEN";
    static constexpr std::string_view defaultBaseURL = "https://api.x.com";

    // From LLMConfigFileLoader::mergedEnvironment().
    static std::optional<TwitterSearchConfiguration> load();
    // Absent when the token is unset or blank, or when the base URL does not parse
    // (logged at error level). Any other non-blank value counts as set.
    static std::optional<TwitterSearchConfiguration> load(const EnvironmentMap& mergedConfiguration);

    // The trimmed value; absent when missing or blank.
    static std::optional<std::string> normalizedValue(std::string_view key, const EnvironmentMap& configuration);
};

} // namespace tolvin
