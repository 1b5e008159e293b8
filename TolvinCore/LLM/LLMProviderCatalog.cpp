/*
 * Answers each lookup with a copy of a provider, or nothing, and leaves the catalogue unchanged.
 * Named roles are looked up in the map, while fallbacks and feature searches walk the ordered
 * list, so the two must hold the same providers for the answers to agree.
 */
#include "LLM/LLMProviderCatalog.hpp"

namespace tolvin {

std::optional<LLMProviderConfig> LLMProviderCatalog::provider(std::string_view key) const
{
    const auto found = providers.find(key);
    if (found == providers.end())
        return std::nullopt;
    return found->second;
}

std::optional<LLMProviderConfig> LLMProviderCatalog::primaryProvider() const
{
    // A key that matches no provider is passed over like an unset one.
    if (defaults.primary) {
        if (auto named = provider(*defaults.primary))
            return named;
    }
    if (orderedProviders.empty())
        return std::nullopt;
    return orderedProviders.front();
}

std::optional<LLMProviderConfig> LLMProviderCatalog::agentProvider() const
{
    if (defaults.agent) {
        if (auto named = provider(*defaults.agent))
            return named;
    }
    return primaryProvider();
}

std::optional<LLMProviderConfig> LLMProviderCatalog::webFastProvider() const
{
    return webSearchProvider(defaults.webFast);
}

std::optional<LLMProviderConfig> LLMProviderCatalog::webDeepProvider() const
{
    return webSearchProvider(defaults.webDeep);
}

std::optional<LLMProviderConfig> LLMProviderCatalog::providerSupporting(LLMFeature feature) const
{
    // The first match wins, so catalogue order is the preference order.
    for (const auto& candidate : orderedProviders) {
        if (candidate.supports(feature))
            return candidate;
    }
    return std::nullopt;
}

std::optional<LLMProviderConfig> LLMProviderCatalog::resolveWebProvider(const std::optional<std::string>& key) const
{
    if (!key)
        return std::nullopt;
    auto named = provider(*key);
    if (!named || !named->supports(LLMFeature::webSearch))
        return std::nullopt;
    return named;
}

std::optional<LLMProviderConfig> LLMProviderCatalog::webSearchProvider(const std::optional<std::string>& roleKey) const
{
    // If the role names a provider without web search and the general web role is unset, both
    // steps yield nothing and the ordered search decides.
    if (auto named = resolveWebProvider(roleKey))
        return named;
    if (auto named = resolveWebProvider(defaults.web))
        return named;
    return providerSupporting(LLMFeature::webSearch);
}

} // namespace tolvin
