// The answers of an outside agent's health checker, per project: each cached for a
// lifetime, and checks of one project that overlap sharing one evaluation.
#pragma once

#include "Platform/DateTime.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/WaiterCount.hpp"

#include <chrono>
#include <exception>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace tolvin {

// Failures are cached like any answer. An evaluation runs on the thread of the check that
// started it; a check that finds one under way (a forced one too) waits for its answer and
// stores nothing. Safe to call from any thread.
template<typename Availability>
class CoreAgentCLIHealthCache {
public:
    using DateProvider = std::function<Date()>;

    // `now` reads the time for cache expiry; tests pass their own.
    CoreAgentCLIHealthCache(double ttlSeconds, DateProvider now)
        : m_ttlSeconds(ttlSeconds)
        , m_now(std::move(now))
    {
    }

    // The cached answer for the project unless `force` or it has expired; else the
    // answer of the evaluation under way, or of `evaluate()` run now and cached.
    template<typename Evaluate>
    Availability check(const std::optional<std::filesystem::path>& projectURL, bool force, Evaluate&& evaluate)
    {
        const auto key = projectKey(projectURL);
        std::promise<Availability> evaluation;
        {
            std::unique_lock lock(m_lock);
            if (const auto cached = m_cacheByProjectKey.find(key);
                !force && cached != m_cacheByProjectKey.end() && cached->second.expiresAt > m_now())
                return cached->second.availability;
            if (const auto running = m_inFlightByProjectKey.find(key); running != m_inFlightByProjectKey.end()) {
                const auto shared = running->second;
                const WaiterCount::Scope waiting(m_waitingChecks);
                lock.unlock();
                return shared.get();
            }
            m_inFlightByProjectKey.emplace(key, evaluation.get_future().share());
        }

        std::optional<Availability> result;
        try {
            result = evaluate();
            evaluation.set_value(*result);
        } catch (...) {
            // A collaborator broke its promise not to throw: release the joined checks too.
            evaluation.set_exception(std::current_exception());
            std::lock_guard lock(m_lock);
            m_inFlightByProjectKey.erase(key);
            throw;
        }
        std::lock_guard lock(m_lock);
        m_inFlightByProjectKey.erase(key);
        const auto lifetime = std::chrono::duration_cast<Date::duration>(std::chrono::duration<double>(m_ttlSeconds));
        m_cacheByProjectKey.insert_or_assign(key, CacheEntry { *result, m_now() + lifetime });
        return *result;
    }

    // How many checks wait for an evaluation under way (see WaiterCount).
    size_t waitingCheckCount() const { return m_waitingChecks.count(); }

    // The standardised project path, or "__default__" without a project.
    static std::string projectKey(const std::optional<std::filesystem::path>& projectURL)
    {
        if (!projectURL)
            return "__default__";
        return FileSystem::standardized(*projectURL).native();
    }

private:
    struct CacheEntry {
        Availability availability;
        Date expiresAt;
    };

    double m_ttlSeconds;
    DateProvider m_now;
    std::mutex m_lock;
    std::map<std::string, CacheEntry> m_cacheByProjectKey;
    std::map<std::string, std::shared_future<Availability>> m_inFlightByProjectKey;
    WaiterCount m_waitingChecks;
};

} // namespace tolvin
