// The answer cache both model catalogues keep: the last list and when it expires.
#pragma once

#include "Model/Services/AgentModelCatalog/DiscoveredAgentModel.hpp"
#include "Platform/DateTime.hpp"

#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace tolvin::desktop {

// Loads run outside the lock, so two calls that both find the cache stale both load, and
// the one that finishes last is kept.
class AgentModelCatalogCache {
public:
    using DateProvider = std::function<Date()>;

    AgentModelCatalogCache(double ttlSeconds, DateProvider now) : m_ttlSeconds(ttlSeconds), m_now(std::move(now)) { }

    // The cached list unless `force` or it has expired (an entry expiring now counts as
    // expired); else `load()`'s list, cached afresh even when empty.
    template<typename Load>
    std::vector<DiscoveredAgentModel> models(bool force, Load&& load)
    {
        {
            std::lock_guard lock(m_lock);
            if (!force && m_entry && m_entry->expiresAt > m_now())
                return m_entry->models;
        }
        auto models = load();
        const auto lifetime = std::chrono::duration_cast<Date::duration>(std::chrono::duration<double>(m_ttlSeconds));
        std::lock_guard lock(m_lock);
        m_entry = Entry { models, m_now() + lifetime };
        return models;
    }

    double ttlSeconds() const { return m_ttlSeconds; }

private:
    struct Entry {
        std::vector<DiscoveredAgentModel> models;
        Date expiresAt;
    };

    double m_ttlSeconds;
    DateProvider m_now;
    std::mutex m_lock;
    std::optional<Entry> m_entry;
};

} // namespace tolvin::desktop
