/*
 * Picks the simple search's base URL and key out of the merged settings, reading both through
 * normalizedValue so that blanks and placeholders count as unset.
 */
#include "Agent/Tools/WebResearch/SimpleSearchConfiguration.hpp"

#include "LLM/LLMConfigFileLoader.hpp"
#include "Platform/Log.hpp"
#include "Platform/Unicode.hpp"

namespace tolvin {

namespace {

const Logger configLog { "com.Tolvin.agent", "simple-search-config" };

} // namespace

std::optional<std::string> SimpleSearchConfigurationLoader::normalizedValue(std::string_view key, const EnvironmentMap& configuration)
{
    const auto found = configuration.find(key);
    if (found == configuration.end())
        return std::nullopt;
    std::string value = unicode::trimmingWhitespace(found->second);
    if (value.empty())
        return std::nullopt;
    // Upper-cased only for the comparison: "set_me_later" is refused, while an accepted value
    // keeps its own case.
    const std::string upper = unicode::uppercased(value);
    if (upper.find("REPLACE_WITH") != std::string::npos || upper.find("SET_ME") != std::string::npos)
        return std::nullopt;
    return value;
}

std::optional<SimpleSearchConfiguration> SimpleSearchConfigurationLoader::load()
{
    return load(LLMConfigFileLoader::mergedEnvironment());
}

std::optional<SimpleSearchConfiguration> SimpleSearchConfigurationLoader::load(const EnvironmentMap& mergedConfiguration)
{
    // An unset or placeholder base URL falls back to the default instead of failing.
    const std::string baseText = normalizedValue(baseURLKey, mergedConfiguration).value_or(std::string(defaultBaseURL));
    const auto baseURL = Url::parse(baseText);
    // Checked before the key, so a malformed URL is logged even when no key is set; a missing key
    // returns quietly.
    if (!baseURL) {
        configLog.error("invalid_base_url",
            { { "message", "Invalid simple search base URL in " + std::string(baseURLKey) + ": " + baseText } });
        return std::nullopt;
    }
    auto apiKey = normalizedValue(apiKeyKey, mergedConfiguration);
    if (!apiKey)
        return std::nullopt;
    return SimpleSearchConfiguration { *baseURL, std::move(*apiKey) };
}

} // namespace tolvin
