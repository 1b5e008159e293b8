// The models Claude Code offers: those named in the vendor's help-centre article on model
// configuration, those the environment configures, and three built-in ones.
#pragma once

#include "Model/Services/AgentModelCatalog/AgentModelCatalogCache.hpp"
#include "Model/Services/AgentModelCatalog/AgentModelCataloging.hpp"
#include "Platform/Environment.hpp"

#include <array>
#include <chrono>
#include <functional>
#include <string>
#include <string_view>

namespace tolvin::desktop {

class ClaudeAgentModelCatalog final : public ClaudeAgentModelCataloging {
public:
    // Returns the body at a URL, whatever the reply's status; throws when no reply came.
    using Fetcher = std::function<std::string(const std::string& url)>;
    using EnvironmentProvider = std::function<EnvironmentMap()>;
    using DateProvider = AgentModelCatalogCache::DateProvider;

    // The article's host is a setting of ours; its path is the vendor's.
    static constexpr std::string_view articleHost = "https://support.anthropic.com";
    static constexpr std::string_view articlePath = "/en/articles/11940350-claude-code-model-configuration";
    static std::string defaultArticleURL() { return std::string(articleHost) + std::string(articlePath); }
    // The variables read for configured models, in order.
    static constexpr std::array<std::string_view, 4> modelEnvironmentKeys {
        "ANTHROPIC_MODEL",
        "ANTHROPIC_DEFAULT_OPUS_MODEL",
        "ANTHROPIC_DEFAULT_SONNET_MODEL",
        "ANTHROPIC_DEFAULT_HAIKU_MODEL",
    };
    // The most of the article read; the rest is left unread.
    static constexpr size_t maximumArticleBytes = size_t(8) << 20;

    ClaudeAgentModelCatalog(std::string articleURL, double ttlSeconds, Fetcher fetcher, EnvironmentProvider environmentProvider,
        DateProvider now = std::chrono::system_clock::now);

    // GET through the shared HTTP client, waiting at most 60 s for the connection or for
    // more data.
    static std::string sharedFetcher(const std::string& url);

    std::vector<DiscoveredAgentModel> availableModels(bool force) override;

    const std::string& articleURL() const { return m_articleURL; }
    double ttlSeconds() const { return m_cache.ttlSeconds(); }

    // The article's, the configured and the built-in models, each identifier once, the
    // first entry kept; without the article (unreachable, or naming no model), the
    // configured and built-in ones.
    std::vector<DiscoveredAgentModel> loadModels() const;
    std::vector<DiscoveredAgentModel> configuredClaudeModels() const;
    // Every distinct identifier the text names, in order of first appearance.
    static std::vector<DiscoveredAgentModel> extractClaudeModels(std::string_view text);
    static std::vector<DiscoveredAgentModel> defaultClaudeModels();
    static std::vector<DiscoveredAgentModel> mergedModels(std::initializer_list<std::vector<DiscoveredAgentModel>> lists);

private:
    std::string m_articleURL;
    Fetcher m_fetcher;
    EnvironmentProvider m_environmentProvider;
    AgentModelCatalogCache m_cache;
};

} // namespace tolvin::desktop
