/*
 * Turns the merged settings into a configuration for `twitter_search`, or into nothing when they
 * cannot support a request. load() fetches the settings and hands them to the overload taking a
 * map, which passes each value through normalizedValue.
 */
#include "Agent/Tools/XSearch/TwitterSearchConfiguration.hpp"

#include "LLM/LLMConfigFileLoader.hpp"
#include "Platform/Log.hpp"
#include "Platform/Unicode.hpp"

namespace tolvin {

namespace {

const Logger configLog { "com.Tolvin.agent", "twitter-search-config" };

} // namespace

std::optional<std::string> TwitterSearchConfigurationLoader::normalizedValue(std::string_view key, const EnvironmentMap& configuration)
{
    const auto found = configuration.find(key);
    if (found == configuration.end())
        return std::nullopt;
    std::string value = unicode::trimmingWhitespace(found->second);
    if (value.empty())
        return std::nullopt;
    return value;
}

std::optional<TwitterSearchConfiguration> TwitterSearchConfigurationLoader::load()
{
    return load(LLMConfigFileLoader::mergedEnvironment());
}

std::optional<TwitterSearchConfiguration> TwitterSearchConfigurationLoader::load(const EnvironmentMap& mergedConfiguration)
{
    // A blank setting falls back to the default just as a missing one does; only non-blank text
    // that fails to parse is an error.
    const std::string baseText = normalizedValue(baseURLKey, mergedConfiguration).value_or(std::string(defaultBaseURL));
    const auto baseURL = Url::parse(baseText);
    if (!baseURL) {
        configLog.error("invalid_base_url", { { "message", "Invalid Twitter/X base URL in " + std::string(baseURLKey) + ": " + baseText } });
        return std::nullopt;
    }
    // Checked after the URL, so a bad URL is logged even when no token is set. A missing token
    // returns silently.
    auto bearerToken = normalizedValue(bearerTokenKey, mergedConfiguration);
    if (!bearerToken)
        return std::nullopt;
    return TwitterSearchConfiguration {
        .baseURL = *baseURL,
        .consumerKey = normalizedValue(consumerKeyKey, mergedConfiguration),
        .secretKey = normalizedValue(secretKeyKey, mergedConfiguration),
        .bearerToken = std::move(*bearerToken),
    };
}

} // namespace tolvin
