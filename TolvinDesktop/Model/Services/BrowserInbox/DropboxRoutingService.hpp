// Which dropbox group a captured page belongs to: its preview card as a short query,
// compared by meaning with the groups' titles through the optional semantic-search
// provider. The winner must score at least `minimumScore` and lead the runner-up by
// `minimumMargin`; groups of the open project get `currentProjectBias` on top. The provider
// is loaded on first use (one load shared by evaluations that arrive together), the
// titles' embeddings are kept while the groups stay the same, and the provider is unloaded
// `unloadDelay` after the last evaluation. Nothing fails: every outcome is a decision.
//
// Thread-safe; evaluate() blocks while the provider works, so it runs on a worker.
#pragma once

#include "Model/Models/CardData.hpp"
#include "Model/Services/BrowserInbox/ProjectDropboxGroup.hpp"

#include "Platform/Executor.hpp"
#include "Platform/TimerHandle.hpp"
#include "Search/SemanticSearchProvider.hpp"
#include "Search/SemanticTextEmbedding.hpp"

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace tolvin::desktop {

struct DropboxRoutingSettings {
    float minimumScore = 0.30f;
    float minimumMargin = 0.08f;
    float currentProjectBias = 0.03f;
    std::chrono::milliseconds unloadDelay { 5000 };
};

class DropboxRoutingService {
public:
    using Settings = DropboxRoutingSettings;

    using ProviderFactory = std::function<std::shared_ptr<SemanticSearchProvider>()>;

    struct CandidateScore {
        ProjectDropboxGroup dropbox;
        float rawScore = 0;
        float adjustedScore = 0;
        bool operator==(const CandidateScore&) const = default;
    };
    struct Match {
        ProjectDropboxGroup dropbox;
        float rawScore = 0;
        float adjustedScore = 0;
        std::optional<float> secondBestAdjustedScore;
        bool operator==(const Match&) const = default;
    };
    enum class Decision { similarityFailed, noQuery, noDropboxes, providerUnavailable, belowMinimumScore, insufficientMargin, matched };
    struct Evaluation {
        std::string query;
        // Every scored candidate, best first; empty unless scoring ran.
        std::vector<CandidateScore> candidates;
        Decision decision = Decision::noQuery;
        // similarityFailed: the provider's error.
        std::string failure;
        std::optional<Match> match;
        float minimumScore = 0;
        float minimumMargin = 0;
        float currentProjectBias = 0;
        bool operator==(const Evaluation&) const = default;
    };

    // `timers` runs the idle unload and must outlive the service. An empty factory: the
    // registry's (none while no plug-in is installed).
    DropboxRoutingService(Executor& timers, ProviderFactory factory = {}, Settings settings = {});
    ~DropboxRoutingService();
    DropboxRoutingService(const DropboxRoutingService&) = delete;
    DropboxRoutingService& operator=(const DropboxRoutingService&) = delete;

    Evaluation evaluate(const CardData& card, const std::vector<ProjectDropboxGroup>& groups, const std::string& currentProjectPath);

    // The query a card gives: title, summary, note, domain and up to 1,200 characters of
    // its page text, trimmed, joined by line feeds, at most 2,000 characters.
    static std::string queryText(const CardData& card);
    // Whether a provider is loaded now, and how many evaluations are running.
    bool isProviderLoaded() const;
    int activeEvaluationCount() const;

private:
    Evaluation performEvaluation(const CardData& card, const std::vector<ProjectDropboxGroup>& groups, const std::string& currentProjectPath);
    std::shared_ptr<SemanticSearchProvider> loadedProvider();
    std::vector<float> similarityScores(const std::string& query, const std::vector<ProjectDropboxGroup>& candidates,
        const std::shared_ptr<SemanticSearchProvider>& provider);
    void scheduleUnloadIfIdle();
    void unloadIfIdle();

    Executor& m_timers;
    ProviderFactory m_factory;
    const Settings m_settings;
    mutable std::mutex m_mutex;
    std::shared_ptr<SemanticSearchProvider> m_provider;
    std::optional<std::shared_future<std::shared_ptr<SemanticSearchProvider>>> m_load;
    TimerHandle m_scheduledUnload;
    struct CandidateEmbeddings {
        std::string signature;
        std::vector<SemanticTextEmbedding> embeddings;
    };
    std::optional<CandidateEmbeddings> m_cachedEmbeddings;
    // Held while the candidates' titles are looked up and, when missing, embedded.
    std::mutex m_embeddingMutex;
    int m_activeEvaluations = 0;
};

} // namespace tolvin::desktop
