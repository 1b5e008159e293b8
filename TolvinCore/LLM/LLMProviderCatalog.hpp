// The configured LLM providers, their catalogue order and the role assignments, with the
// lookups that pick a provider for a role.
#pragma once

#include "LLM/LLMFeature.hpp"
#include "LLM/LLMProviderConfig.hpp"
#include "LLM/LLMProviderDefaults.hpp"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin {

using LLMProviderConfigMap = std::map<std::string, LLMProviderConfig, std::less<>>;

// As the loader builds it, `orderedProviders` holds the providers of `providers`, the
// primary role's provider first and the rest by key, and every role names a provider.
// A catalogue built by hand is used as it is.
struct LLMProviderCatalog {
    LLMProviderConfigMap providers;
    std::vector<LLMProviderConfig> orderedProviders;
    LLMProviderDefaults defaults;

    // Exact, case-sensitive lookup by key.
    std::optional<LLMProviderConfig> provider(std::string_view key) const;
    // The primary role's provider when it exists, else the first in catalogue order.
    std::optional<LLMProviderConfig> primaryProvider() const;
    // The agent role's provider when it exists, else the primary provider.
    std::optional<LLMProviderConfig> agentProvider() const;
    // The fast (deep) web-search role's provider, else the web role's, else the first
    // provider with web search. A role naming a provider without web search counts as unset.
    std::optional<LLMProviderConfig> webFastProvider() const;
    std::optional<LLMProviderConfig> webDeepProvider() const;
    // The same provider as webDeepProvider().
    std::optional<LLMProviderConfig> webProvider() const { return webDeepProvider(); }
    // The first provider in catalogue order that has `feature`.
    std::optional<LLMProviderConfig> providerSupporting(LLMFeature feature) const;

    bool operator==(const LLMProviderCatalog&) const = default;

private:
    std::optional<LLMProviderConfig> resolveWebProvider(const std::optional<std::string>& key) const;
    std::optional<LLMProviderConfig> webSearchProvider(const std::optional<std::string>& roleKey) const;
};

} // namespace tolvin
