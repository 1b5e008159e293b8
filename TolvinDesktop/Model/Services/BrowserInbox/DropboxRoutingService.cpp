/*
 * Picks the dropbox group whose title is closest in meaning to a card, or gives the reason why
 * none was picked. An evaluation builds the query, filters the groups, obtains the provider,
 * scores and ranks the titles, then applies the score and margin thresholds. One mutex guards the
 * provider, the load in progress, the cached embeddings and the count of running evaluations; slow
 * work such as loading, embedding and unloading is done outside it. That count keeps the provider
 * loaded while an evaluation runs, and the last one to finish starts the unload timer.
 */
#include "Model/Services/BrowserInbox/DropboxRoutingService.hpp"

#include "Data/Capture/HTMLSanitizer.hpp"
#include "Platform/Log.hpp"
#include "Platform/Unicode.hpp"
#include "Search/SemanticReusableEmbeddingProvider.hpp"
#include "Search/SemanticSearchLifecycleProvider.hpp"
#include "Search/SemanticSearchProviderRegistry.hpp"

#include <algorithm>
#include <set>

namespace tolvin::desktop {

namespace {

using unicode::prefixGraphemes;
using unicode::trimmingWhitespace;

const Logger& logger()
{
    static const Logger log { "com.tolvin.desktop", "DropboxRoutingService" };
    return log;
}

// Both limits count graphemes, not bytes. Page text comes last in the query, so it is what gets
// cut first: when the other pieces take 1,900, the line feed and 99 of the page text fill the
// 2,000.
constexpr size_t pageTextLimit = 1200;
constexpr size_t queryLimit = 2000;

// Keeps the first group of each id, in the given order. The blank-title test comes first, so a
// group without a title does not use up its id and hide a later one that has a title.
std::vector<ProjectDropboxGroup> normalizedCandidates(const std::vector<ProjectDropboxGroup>& groups)
{
    std::vector<ProjectDropboxGroup> candidates;
    std::set<std::string> taken;
    for (const auto& group : groups) {
        if (trimmingWhitespace(group.groupTitle).empty() || !taken.insert(group.id()).second)
            continue;
        candidates.push_back(group);
    }
    return candidates;
}

// Identifies the list the cached embeddings were made for. Order and titles are part of it because
// embeddings are paired with candidates by index: a renamed or moved group must lead to new ones.
std::string candidateSignature(const std::vector<ProjectDropboxGroup>& candidates)
{
    std::string signature;
    for (const auto& candidate : candidates) {
        if (!signature.empty())
            signature += '\n';
        signature += candidate.projectPath + "|" + candidate.groupID.uppercaseString() + "|" + candidate.groupTitle;
    }
    return signature;
}

} // namespace

DropboxRoutingService::DropboxRoutingService(Executor& timers, ProviderFactory factory, Settings settings)
    : m_timers(timers)
    , m_factory(factory ? std::move(factory) : ProviderFactory([] { return SemanticSearchProviderRegistry::makeProvider(); }))
    , m_settings(settings)
{
}

DropboxRoutingService::~DropboxRoutingService()
{
    // The delayed unload captures `this`, so it is cancelled before the members go.
    m_scheduledUnload.cancel();
}

bool DropboxRoutingService::isProviderLoaded() const
{
    std::lock_guard lock(m_mutex);
    return m_provider != nullptr;
}

int DropboxRoutingService::activeEvaluationCount() const
{
    std::lock_guard lock(m_mutex);
    return m_activeEvaluations;
}

// Blank pieces are dropped rather than joined, so a missing summary leaves no empty line. The
// card's HTML goes through the sanitizer here for its plain text, since markup would only use up
// the limit.
std::string DropboxRoutingService::queryText(const CardData& card)
{
    std::vector<std::string> pieces { card.title, card.summary().value_or(""), card.note(), card.displayDomain() };
    if (const auto html = card.sanitizedHTML()) {
        if (const std::string trimmed = trimmingWhitespace(*html); !trimmed.empty()) {
            if (const std::string text = trimmingWhitespace(HTMLSanitizer::sanitize(trimmed).text); !text.empty())
                pieces.push_back(prefixGraphemes(text, pageTextLimit));
        }
    }
    std::string query;
    for (const std::string& piece : pieces) {
        const std::string trimmed = trimmingWhitespace(piece);
        if (trimmed.empty())
            continue;
        if (!query.empty())
            query += '\n';
        query += trimmed;
    }
    return prefixGraphemes(query, queryLimit);
}

DropboxRoutingService::Evaluation DropboxRoutingService::evaluate(const CardData& card, const std::vector<ProjectDropboxGroup>& groups,
    const std::string& currentProjectPath)
{
    {
        // Cancelling and counting share one lock. A timer callback that has already started then
        // finds a count above zero in unloadIfIdle and leaves the provider alone.
        std::lock_guard lock(m_mutex);
        m_scheduledUnload.cancel();
        ++m_activeEvaluations;
    }
    // Runs without m_mutex: the steps inside lock it themselves, and it is not recursive.
    Evaluation evaluation = performEvaluation(card, groups, currentProjectPath);
    {
        std::lock_guard lock(m_mutex);
        --m_activeEvaluations;
        scheduleUnloadIfIdle();
    }
    return evaluation;
}

// Returns the loaded provider, joins a load in progress, or becomes the owner of a new one. Only
// the owner calls loadModel; the others block on the shared future and get the same result, null
// after a failed load.
std::shared_ptr<SemanticSearchProvider> DropboxRoutingService::loadedProvider()
{
    std::shared_future<std::shared_ptr<SemanticSearchProvider>> load;
    bool owner = false;
    std::shared_ptr<SemanticSearchProvider> made;
    std::promise<std::shared_ptr<SemanticSearchProvider>> promise;
    {
        std::lock_guard lock(m_mutex);
        if (m_provider)
            return m_provider;
        if (m_load) {
            load = *m_load;
        } else {
            // Called with m_mutex held, so a factory must not call back into methods that lock it,
            // such as isProviderLoaded.
            made = m_factory();
            // Nothing is kept: the next evaluation asks the factory again.
            if (!made)
                return nullptr;
            load = promise.get_future().share();
            m_load = load;
            owner = true;
        }
    }
    if (owner) {
        std::shared_ptr<SemanticSearchProvider> result = made;
        try {
            made->loadModel([](double) { }, {});
        } catch (const std::exception& error) {
            logger().error("Dropbox routing model load failed", { { "error", std::string(error.what()) } });
            result = nullptr;
        }
        {
            // The result is stored and the load cleared in one step, so a newcomer never sees
            // neither after a success. After a failure both are empty, and the next evaluation
            // starts a new load.
            std::lock_guard lock(m_mutex);
            m_provider = result;
            m_load.reset();
        }
        promise.set_value(result);
    }
    return load.get();
}

std::vector<float> DropboxRoutingService::similarityScores(const std::string& query, const std::vector<ProjectDropboxGroup>& candidates,
    const std::shared_ptr<SemanticSearchProvider>& provider)
{
    std::vector<std::string> texts;
    for (const auto& candidate : candidates)
        texts.push_back(candidate.groupTitle);
    // Without reusable embeddings the provider gets the plain titles each time, and the cache is
    // not used.
    const auto reusable = std::dynamic_pointer_cast<SemanticReusableEmbeddingProvider>(provider);
    if (!reusable)
        return provider->similarityScores(query, texts);
    const std::string signature = candidateSignature(candidates);
    // Evaluations that meet here embed the titles one after the other, so the later ones
    // find the earlier one's embeddings instead of computing them again.
    const std::lock_guard embedding(m_embeddingMutex);
    std::vector<SemanticTextEmbedding> embeddings;
    {
        std::lock_guard lock(m_mutex);
        if (m_cachedEmbeddings && m_cachedEmbeddings->signature == signature)
            embeddings = m_cachedEmbeddings->embeddings;
    }
    if (embeddings.empty()) {
        embeddings = reusable->embedTexts(texts);
        std::lock_guard lock(m_mutex);
        // There is one cache entry, so another list of groups replaces it. When embedTexts throws,
        // this is not reached and the old entry stays.
        m_cachedEmbeddings = CandidateEmbeddings { signature, embeddings };
    }
    auto rows = reusable->similarityScores(std::vector<std::string> { query }, embeddings);
    return rows.empty() ? std::vector<float> {} : rows.front();
}

DropboxRoutingService::Evaluation DropboxRoutingService::performEvaluation(const CardData& card, const std::vector<ProjectDropboxGroup>& groups,
    const std::string& currentProjectPath)
{
    Evaluation evaluation;
    evaluation.minimumScore = m_settings.minimumScore;
    evaluation.minimumMargin = m_settings.minimumMargin;
    evaluation.currentProjectBias = m_settings.currentProjectBias;
    evaluation.query = queryText(card);
    // The cheap checks come before loadedProvider, so a blank card or an empty list of groups
    // never causes a model load.
    if (evaluation.query.empty()) {
        evaluation.decision = Decision::noQuery;
        return evaluation;
    }
    const auto candidates = normalizedCandidates(groups);
    if (candidates.empty()) {
        evaluation.decision = Decision::noDropboxes;
        return evaluation;
    }
    const auto provider = loadedProvider();
    if (!provider) {
        logger().debug("Skipping dropbox routing because semantic provider is unavailable");
        evaluation.decision = Decision::providerUnavailable;
        return evaluation;
    }
    std::vector<float> scores;
    try {
        scores = similarityScores(evaluation.query, candidates, provider);
    } catch (const std::exception& error) {
        logger().error("Dropbox routing similarity failed", { { "error", std::string(error.what()) } });
        evaluation.decision = Decision::similarityFailed;
        evaluation.failure = error.what();
        return evaluation;
    }
    // Stops at the shorter list, so a provider that returns too few scores leaves the last
    // candidates out of the ranking.
    for (size_t index = 0; index < std::min(scores.size(), candidates.size()); ++index) {
        const float raw = scores[index];
        // With the default settings, a raw 0.28 in the open project becomes 0.31 and passes the
        // 0.30 minimum; the same score in another project does not.
        const float adjusted = candidates[index].projectPath == currentProjectPath ? m_settings.currentProjectBias + raw : raw;
        evaluation.candidates.push_back({ candidates[index], raw, adjusted });
    }
    std::stable_sort(evaluation.candidates.begin(), evaluation.candidates.end(), [](const CandidateScore& a, const CandidateScore& b) {
        if (a.adjustedScore != b.adjustedScore)
            return a.adjustedScore > b.adjustedScore;
        // At equal adjusted scores the higher raw one goes first, so a group that drew level only
        // through the bias ranks behind. Path and id then make the order independent of the
        // input's.
        if (a.rawScore != b.rawScore)
            return a.rawScore > b.rawScore;
        if (a.dropbox.projectPath == b.dropbox.projectPath)
            return a.dropbox.groupID.uppercaseString() < b.dropbox.groupID.uppercaseString();
        return a.dropbox.projectPath < b.dropbox.projectPath;
    });
    const auto& ranked = evaluation.candidates;
    // A score that is not a number never wins.
    if (ranked.empty() || !(ranked.front().adjustedScore >= m_settings.minimumScore)) {
        evaluation.decision = Decision::belowMinimumScore;
        return evaluation;
    }
    const CandidateScore& best = ranked.front();
    if (ranked.size() == 1) {
        evaluation.decision = Decision::matched;
        evaluation.match = Match { best.dropbox, best.rawScore, best.adjustedScore, std::nullopt };
        return evaluation;
    }
    // The runner-up counts even when it is below the minimum itself: by default 0.32 against 0.27
    // leads by 0.05, less than 0.08, and gives no match.
    if (best.adjustedScore - ranked[1].adjustedScore < m_settings.minimumMargin) {
        evaluation.decision = Decision::insufficientMargin;
        return evaluation;
    }
    evaluation.decision = Decision::matched;
    evaluation.match = Match { best.dropbox, best.rawScore, best.adjustedScore, ranked[1].adjustedScore };
    return evaluation;
}

// The caller holds m_mutex. While other evaluations run nothing is posted; the last one to end
// does it, so the delay counts from there.
void DropboxRoutingService::scheduleUnloadIfIdle()
{
    if (m_activeEvaluations != 0)
        return;
    m_scheduledUnload = m_timers.postDelayed(m_settings.unloadDelay, [this] { unloadIfIdle(); });
}

// Checks the count again, since an evaluation may have begun after the timer fired. The provider
// is moved out under the lock and unloaded after it is released, so a slow unload does not block
// other callers. With no provider the cast gives null and nothing happens.
void DropboxRoutingService::unloadIfIdle()
{
    std::shared_ptr<SemanticSearchProvider> provider;
    {
        std::lock_guard lock(m_mutex);
        if (m_activeEvaluations != 0)
            return;
        provider = std::exchange(m_provider, nullptr);
    }
    // The embeddings of the titles stay: they are used again after a reload.
    if (const auto lifecycle = std::dynamic_pointer_cast<SemanticSearchLifecycleProvider>(provider))
        lifecycle->unload();
}

} // namespace tolvin::desktop
