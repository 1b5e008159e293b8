// The models the Codex agent offers, read from the two files it keeps in the user's home
// folder: its cached model list (".codex/models_cache.json") and its configuration
// (".codex/config.toml"), whose model comes first when the list lacks it.
#pragma once

#include "Model/Services/AgentModelCatalog/AgentModelCatalogCache.hpp"
#include "Model/Services/AgentModelCatalog/AgentModelCataloging.hpp"

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tolvin::desktop {

class CodexAgentModelCatalog final : public CodexAgentModelCataloging {
public:
    using DateProvider = AgentModelCatalogCache::DateProvider;

    static constexpr std::string_view configuredModelSubtitle = "Configured in ~/.codex/config.toml";
    // Larger files count as unreadable.
    static constexpr size_t maximumFileBytes = size_t(16) << 20;

    // Without a home folder (empty) there are no files to read.
    CodexAgentModelCatalog(const std::filesystem::path& homeDirectoryURL, double ttlSeconds,
        DateProvider now = std::chrono::system_clock::now);

    std::vector<DiscoveredAgentModel> availableModels(bool force) override;

    const std::filesystem::path& modelsCacheURL() const { return m_modelsCacheURL; }
    const std::filesystem::path& configURL() const { return m_configURL; }
    double ttlSeconds() const { return m_cache.ttlSeconds(); }

    // The first `model = "…"` line of the configuration, trimmed; absent without one, or
    // when the file cannot be read (logged).
    std::optional<std::string> configuredModelIdentifier() const;
    // The listed models (and the configured one) by priority, then title; the configured
    // model alone, or nothing, when the cache is missing or unreadable (logged).
    std::vector<DiscoveredAgentModel> loadModels() const;

private:
    std::filesystem::path m_modelsCacheURL;
    std::filesystem::path m_configURL;
    AgentModelCatalogCache m_cache;
};

} // namespace tolvin::desktop
