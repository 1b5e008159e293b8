/*
 * Turns typed text into ranked card rows and keeps the card index behind them. Query text passes
 * the debounce into performSearch, which takes the provider path or the word path; both turn ids
 * and scores into rows with resultFor and publish them with setResults. indexCards rebuilds the
 * local map and word index before it returns, then leaves the provider's share to
 * indexWithProvider, and finishIndexing ends the pass and releases a queued one. Work that resumes
 * later tests the lifetime or the load generation where its state may have moved on.
 */
#include "Model/ViewModels/OpenQuickly/OpenQuicklyViewModel.hpp"

#include "Model/Services/Analytics.hpp"

#include "Platform/Log.hpp"
#include "Platform/Unicode.hpp"
#include "Search/SemanticSearchProviderRegistry.hpp"

#include <algorithm>
#include <exception>
#include <utility>

namespace tolvin::desktop {

namespace {

const Logger& log()
{
    // Built on first use, so logging does not depend on the order in which static objects are
    // initialized.
    static const Logger logger { "com.tolvin.desktop", "OpenQuickly" };
    return logger;
}

std::string errorText(std::exception_ptr error)
{
    // Rethrowing is the way to reach the type behind an exception_ptr. The pointer must not be
    // null; the callers pass std::current_exception() from inside a catch block.
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& exception) {
        return exception.what();
    } catch (...) {
        return "unknown error";
    }
}

// The share of `tokens` contained in `loweredText`, in 32-bit arithmetic.
float tokenShare(const std::string& loweredText, const std::vector<std::string>& tokens)
{
    // A token counts wherever it occurs, also inside a longer word: "art" is found in "cart". Both
    // sides must be lower-cased in the same way for a hit.
    int found = 0;
    for (const auto& token : tokens)
        if (loweredText.find(token) != std::string::npos)
            ++found;
    // `tokens` must not be empty, or this is 0/0. Two of three tokens found give about 0.667.
    return float(found) / float(tokens.size());
}

} // namespace

OpenQuicklyViewModel::ProviderFactory OpenQuicklyViewModel::defaultProviderFactory()
{
    // The registry is asked when a load calls the factory, not when the view model is built.
    return [] { return SemanticSearchProviderRegistry::makeProvider(); };
}

// The scheduler is held by reference and must outlive the view model.
OpenQuicklyViewModel::OpenQuicklyViewModel(TaskScheduler& scheduler, ProviderFactory providerFactory)
    : m_scheduler(scheduler)
    , m_providerFactory(std::move(providerFactory))
{
}

void OpenQuicklyViewModel::setVisible(bool visible)
{
    // An unchanged value emits nothing, so a view that writes back what it has just read starts no
    // new round of updates.
    if (m_isVisible == visible)
        return;
    m_isVisible = visible;
    changed.emit();
}

void OpenQuicklyViewModel::setSearchText(std::string text)
{
    // Setting the same text again neither restarts the timer nor searches.
    if (text == m_searchText)
        return;
    m_searchText = std::move(text);
    // Each new text restarts the quiet period; only the last one searches.
    m_debounce = m_scheduler.mainExecutor().postDelayed(debounceInterval,
        [lifetime = taskLifetime(), this, query = m_searchText] {
            // The timer may fire after the view model is gone, so the lifetime is tested before
            // `this` is used.
            if (!lifetime.expired())
                performSearch(query);
        });
    changed.emit();
}

void OpenQuicklyViewModel::show()
{
    log().info("open_quickly_panel_opening");
    m_isVisible = true;
    // If a query was left over, this also schedules a search for the empty text, which clears the
    // list once more after the debounce.
    setSearchText("");
    // Cleared here and not left to that search: it comes only after the debounce, and not at all
    // when the query was already empty.
    m_results.clear();
    m_selectedIndex = 0;
    m_errorMessage.reset();
    Analytics::capture("open_quickly_opened");
    changed.emit();
}

void OpenQuicklyViewModel::hide()
{
    log().info("open_quickly_panel_closing");
    setVisible(false);
}

void OpenQuicklyViewModel::toggle()
{
    log().debug("open_quickly_toggle", { { "isVisible", m_isVisible } });
    if (m_isVisible)
        hide();
    else
        show();
}

void OpenQuicklyViewModel::setResults(std::vector<SearchResultItem> results, bool resetSelection)
{
    // Without `resetSelection` the index keeps its value even when the new list is shorter, so it
    // has to be checked against the results before use.
    m_results = std::move(results);
    if (resetSelection)
        m_selectedIndex = 0;
    changed.emit();
}

void OpenQuicklyViewModel::performSearch(const std::string& query)
{
    // Trimming serves only this test; a query with other characters goes on with its spaces
    // intact.
    if (unicode::trimmingWhitespace(query).empty()) {
        log().debug("open_quickly_empty_query");
        setResults({}, true);
        return;
    }
    // The task gets its own shared_ptr, which keeps the provider alive while the worker uses it.
    if (m_searchProvider)
        m_scheduler.start(performSemanticSearch(query, m_searchProvider));
    else
        performLexicalSearch(query);
}

// Both parameters are taken by value: the coroutine outlives the call in performSearch, where a
// reference to the query would dangle after the first suspension.
Task<void> OpenQuicklyViewModel::performSemanticSearch(std::string query, std::shared_ptr<SemanticSearchProvider> provider)
{
    m_isSearching = true;
    changed.emit();
    // The query is the user's own text: only its length is logged.
    log().info("open_quickly_semantic_search", { { "queryLength", int64_t(unicode::graphemeCount(query)) } });
    Analytics::capture("open_quickly_query_submitted",
        { { "query_length", int64_t(unicode::graphemeCount(query)) }, { "mode", std::string("semantic") } });
    try {
        // The lambda holds copies and reads no member that can change, as it runs on the worker
        // while the main thread goes on.
        auto search = onWorker([provider, query] { return provider->searchSimilar(query, int(maxResults), 0.0F); });
        const std::vector<SemanticSearchProvider::Match> matches = co_await std::move(search);
        log().info("open_quickly_search_returned", { { "count", int64_t(matches.size()) } });
        std::vector<SearchResultItem> results;
        for (const auto& match : matches) {
            // A card removed during the wait has no row any more, so there can be fewer results
            // than matches. The provider's order is kept.
            if (auto result = resultFor(match.id, match.score, query))
                results.push_back(std::move(*result));
        }
        setResults(std::move(results), true);
        Analytics::capture("open_quickly_query_completed", { { "result_count", int64_t(m_results.size()) } });
    } catch (...) {
        log().error("open_quickly_search_error", { { "error", errorText(std::current_exception()) } });
        // The list is emptied after an error, but the selected index stays as it was.
        setResults({}, false);
        Analytics::capture("open_quickly_query_failed");
    }
    m_isSearching = false;
    changed.emit();
}

void OpenQuicklyViewModel::performLexicalSearch(const std::string& query)
{
    log().info("open_quickly_lexical_search", { { "queryLength", int64_t(unicode::graphemeCount(query)) } });
    Analytics::capture("open_quickly_query_submitted",
        { { "query_length", int64_t(unicode::graphemeCount(query)) }, { "mode", std::string("lexical") } });
    const std::vector<std::string> tokens = CardSearchDocuments::tokenize(query);
    // Ends here when the query yields no words, which keeps tokenShare from dividing by zero.
    if (tokens.empty()) {
        setResults({}, true);
        return;
    }
    struct Match {
        // Points into m_lexicalIndex, which must not change until the rows are made; nothing here
        // suspends, so it does not.
        const Uuid* id;
        float score;
    };
    std::vector<Match> matches;
    for (const LexicalEntry& entry : m_lexicalIndex) {
        // For a two-word query, a title with one word scores 0.5 × 1.5 = 0.75 and a summary with
        // both scores 1.0, so the card gets 1.0. A title with both reaches 1.5, which ranks above
        // any summary hit.
        const float titleScore = entry.title.empty() ? 0.0F : tokenShare(entry.title, tokens) * 1.5F;
        const float summaryScore = entry.summary.empty() ? 0.0F : tokenShare(entry.summary, tokens);
        const float score = std::max(titleScore, summaryScore);
        if (score > 0)
            matches.push_back({ &entry.id, score });
    }
    // A stable sort leaves equal scores in the order of the index, so the same query lists ties
    // the same way each time.
    std::stable_sort(matches.begin(), matches.end(), [](const Match& a, const Match& b) { return a.score > b.score; });
    // The cut has to follow the sort, or it would keep the first ten matches found instead of the
    // best ten.
    if (matches.size() > maxResults)
        matches.resize(maxResults);
    std::vector<SearchResultItem> results;
    results.reserve(matches.size());
    for (const auto& match : matches) {
        // Nodes are built only for the matches that survived the cut. A match without a row is not
        // replaced by the next best.
        if (auto result = resultFor(*match.id, match.score, query))
            results.push_back(std::move(*result));
    }
    setResults(std::move(results), true);
    Analytics::capture("open_quickly_query_completed", { { "result_count", int64_t(m_results.size()) } });
}

std::optional<SearchResultItem> OpenQuicklyViewModel::resultFor(const Uuid& id, float score, std::string_view query) const
{
    const auto card = m_indexedCards.find(id);
    if (card == m_indexedCards.end())
        return std::nullopt;
    // Made from the card at this moment; a card that no longer yields a node gives no row.
    const auto node = CardSearchDocuments::searchNode(*card->second);
    if (!node)
        return std::nullopt;
    return SearchResultItem(*node, score, query, card->second->card);
}

void OpenQuicklyViewModel::moveSelectionUp()
{
    if (m_results.empty())
        return;
    // Stops at the first row and does not wrap to the last.
    scheduleSelectionChange(std::max(m_selectedIndex - 1, 0));
}

void OpenQuicklyViewModel::moveSelectionDown()
{
    if (m_results.empty())
        return;
    // With ten results, a step down from index 9 gives 9 again, which scheduleSelectionChange
    // ignores.
    scheduleSelectionChange(std::min(m_selectedIndex + 1, int(m_results.size()) - 1));
}

void OpenQuicklyViewModel::selectResult(int index)
{
    if (index < 0 || index >= int(m_results.size()))
        return;
    scheduleSelectionChange(index);
    // Captured even when the row was already highlighted and nothing is scheduled.
    Analytics::capture("open_quickly_result_highlighted",
        { { "index", int64_t(index) }, { "score", double(m_results[size_t(index)].score) } });
}

void OpenQuicklyViewModel::scheduleSelectionChange(int index)
{
    if (index == m_selectedIndex)
        return;
    // Lands on the next turn, never inside the view update that asked for it.
    m_scheduler.mainExecutor().post([lifetime = taskLifetime(), this, index] {
        // The results may have been replaced since the post. An empty list must return here,
        // because std::clamp needs an upper bound no lower than 0; index 7 with four results left
        // lands on 3.
        if (lifetime.expired() || m_results.empty())
            return;
        m_selectedIndex = std::clamp(index, 0, int(m_results.size()) - 1);
        changed.emit();
    });
}

void OpenQuicklyViewModel::indexCards(const CanvasCardList& cards, std::string_view reason, bool loadModelIfNeeded)
{
    CardSearchSignatures signatures = CardSearchDocuments::searchIndexSignatures(cards);
    // Signatures are stored only after a provider has taken the nodes, so without a provider the
    // pass always rebuilds the local index.
    if (m_searchProvider && signatures == m_lastIndexedSignatures) {
        log().debug("open_quickly_reindex_skipped", { { "reason", reason } });
        return;
    }
    if (m_isIndexing) {
        // The pass runs after this call has returned, so it needs its own copy of the list.
        m_pendingIndexCards = cards;
        m_pendingIndexReason = std::string(reason);
        log().debug("open_quickly_reindex_queued", { { "reason", reason } });
        return;
    }
    // Stays set across the suspensions of indexWithProvider until finishIndexing clears it.
    m_isIndexing = true;
    // Counts new, changed and vanished cards, for the log only. From {A, B} to {B changed, C} the
    // count is 3: B, C and the missing A.
    size_t changeCount = 0;
    for (const auto& [id, signature] : signatures) {
        const auto last = m_lastIndexedSignatures.find(id);
        if (last == m_lastIndexedSignatures.end() || last->second != signature)
            ++changeCount;
    }
    for (const auto& [id, signature] : m_lastIndexedSignatures)
        if (!signatures.contains(id))
            ++changeCount;

    // Cleared and refilled without a suspension, so no search on the main thread sees a half-built
    // index, and searches by words find the new cards while the provider is still working.
    m_indexedCards.clear();
    m_lexicalIndex.clear();
    // The nodes are kept only for the provider to index.
    const bool providerIndexes = m_searchProvider || loadModelIfNeeded;
    std::vector<std::shared_ptr<Node>> nodes;
    for (const auto& card : cards) {
        auto node = CardSearchDocuments::searchNode(*card);
        if (!node)
            continue;
        m_indexedCards[card->id] = card;
        // The map is keyed by the card's id and this entry by the node's; resultFor finds the card
        // of a match only if the two agree.
        m_lexicalIndex.push_back({ node->id, unicode::lowercased(node->title), unicode::lowercased(node->summary) });
        if (providerIndexes)
            nodes.push_back(std::move(node));
    }
    // In the order of the ids, as ties in score are shown.
    std::stable_sort(m_lexicalIndex.begin(), m_lexicalIndex.end(), [](const LexicalEntry& a, const LexicalEntry& b) { return a.id < b.id; });
    // The pass is complete with the local index; the signatures are dropped, as no provider has
    // seen these nodes.
    if (!providerIndexes) {
        finishIndexing();
        return;
    }
    m_scheduler.start(indexWithProvider(std::move(nodes), std::move(signatures), changeCount, std::string(reason), loadModelIfNeeded));
}

Task<void> OpenQuicklyViewModel::indexWithProvider(std::vector<std::shared_ptr<Node>> nodes, CardSearchSignatures signatures,
    size_t changeCount, std::string reason, bool loadModelIfNeeded)
{
    // The load is awaited inside the pass, so calls to indexCards that arrive meanwhile are
    // queued.
    if (!m_searchProvider && loadModelIfNeeded)
        co_await ensureModelLoaded();
    // Tested again because the load may have failed or found no provider. The local copy keeps the
    // provider alive across the wait.
    if (const auto provider = m_searchProvider) {
        log().debug("open_quickly_indexing",
            { { "count", int64_t(nodes.size()) }, { "changed", int64_t(changeCount) }, { "reason", reason } });
        try {
            auto indexing = onWorker([provider, nodes] { provider->indexNodes(nodes); });
            co_await std::move(indexing);
            // Stored only after indexNodes has returned: after a failure the old signatures
            // remain, and a later call with the same cards is not skipped.
            m_lastIndexedSignatures = std::move(signatures);
            log().info("open_quickly_indexed", { { "count", int64_t(nodes.size()) } });
            Analytics::capture("open_quickly_index_completed", { { "indexed_count", int64_t(nodes.size()) } });
        } catch (...) {
            log().error("open_quickly_index_failed", { { "error", errorText(std::current_exception()) } });
            Analytics::capture("open_quickly_index_failed");
        }
    }
    // Reached after success, a caught failure and a missing provider alike; without it
    // m_isIndexing would stay set and later passes would only queue.
    finishIndexing();
}

void OpenQuicklyViewModel::finishIndexing()
{
    // Cleared before the queued pass is posted, or indexCards would queue that pass again.
    m_isIndexing = false;
    if (!m_pendingIndexCards)
        return;
    CanvasCardList cards = std::move(*m_pendingIndexCards);
    // Moving the list out leaves the optional engaged, so it is reset by hand; otherwise the next
    // finish would take it for another queued pass.
    m_pendingIndexCards.reset();
    std::string reason = std::exchange(m_pendingIndexReason, {});
    // Posted, so the next pass starts on a fresh turn and not inside the one that is ending. It
    // asks for no load: only a provider present by then takes part.
    m_scheduler.mainExecutor().post([lifetime = taskLifetime(), this, cards = std::move(cards), reason = std::move(reason)] {
        if (!lifetime.expired())
            indexCards(cards, reason, false);
    });
}

void OpenQuicklyViewModel::removeCards(const std::set<Uuid>& ids)
{
    for (const auto& id : ids) {
        m_indexedCards.erase(id);
        // Forgetting the signature makes a card that comes back count as new, so its pass is not
        // skipped.
        m_lastIndexedSignatures.erase(id);
    }
    std::erase_if(m_lexicalIndex, [&](const LexicalEntry& entry) { return ids.contains(entry.id); });
    if (m_searchProvider) {
        m_scheduler.start(removeFromProvider(std::vector<Uuid>(ids.begin(), ids.end()), m_searchProvider));
        return;
    }
    log().info("open_quickly_removed_cards", { { "count", int64_t(ids.size()) } });
}

Task<void> OpenQuicklyViewModel::removeFromProvider(std::vector<Uuid> ids, std::shared_ptr<SemanticSearchProvider> provider)
{
    // One id after another, as the index is told of each deletion.
    for (const auto& id : ids) {
        auto removal = onWorker([provider, id] { provider->removeNodes({ id }); });
        co_await std::move(removal);
    }
    log().info("open_quickly_removed_cards", { { "count", int64_t(ids.size()) } });
}

Task<void> OpenQuicklyViewModel::ensureModelLoaded()
{
    if (m_searchProvider) {
        log().debug("open_quickly_provider_already_initialized");
        co_return;
    }
    if (m_isLoadInFlight) {
        // Read before the wait, so that finishModelLoad ignores this caller if another load has
        // begun by the time it resumes.
        const int generation = m_modelLoadGeneration;
        auto ended = co_await nextEmission(m_modelLoadEnded);
        // The loading call has already stored its provider before it emits, so this normally just
        // emits `changed` again. No value from the signal is treated like a failed load.
        finishModelLoad(ended ? std::get<0>(*ended) : nullptr, generation);
        co_return;
    }
    std::shared_ptr<SemanticSearchProvider> provider = m_providerFactory ? m_providerFactory() : nullptr;
    if (!provider) {
        log().info("open_quickly_no_semantic_provider");
        co_return;
    }
    log().info("open_quickly_model_load_started");
    m_isModelLoading = true;
    m_modelLoadProgress = 0;
    m_errorMessage.reset();
    // Progress posted by an earlier load carries a lower number and is dropped.
    const int generation = ++m_modelLoadGeneration;
    m_isLoadInFlight = true;
    changed.emit();

    // Progress may come from any thread; it is applied on the main loop while this load
    // is still the current one.
    SemanticSearchProvider::Progress progress = [&executor = m_scheduler.mainExecutor(), lifetime = taskLifetime(), this, generation](
                                                    double value) {
        // Posts through the captured executor and not through `this`, which may be gone by the
        // time the worker reports.
        executor.post([lifetime, this, generation, value] {
            if (lifetime.expired() || m_modelLoadGeneration != generation)
                return;
            m_modelLoadProgress = value;
            changed.emit();
        });
    };
    // Stays null when loadModel throws, which tells finishModelLoad and the waiting callers of the
    // failure.
    std::shared_ptr<SemanticSearchProvider> loaded;
    try {
        auto loading = onWorker([provider, progress = std::move(progress)] { provider->loadModel(progress, {}); });
        co_await std::move(loading);
        loaded = provider;
    } catch (...) {
        if (generation == m_modelLoadGeneration) {
            const std::string description = errorText(std::current_exception());
            m_errorMessage = "Failed to load search model: " + description;
            log().error("open_quickly_model_load_failed", { { "error", description } });
            Analytics::capture("open_quickly_model_load_failed");
        }
    }
    // The state is settled before the signal wakes the waiting callers, so they find the provider
    // in place.
    finishModelLoad(loaded, generation);
    m_modelLoadEnded.emit(loaded);
}

void OpenQuicklyViewModel::finishModelLoad(std::shared_ptr<SemanticSearchProvider> provider, int generation)
{
    if (generation != m_modelLoadGeneration)
        return;
    m_isLoadInFlight = false;
    m_isModelLoading = false;
    // The first provider stored is kept; a repeated call for the same load neither replaces it nor
    // logs it again.
    if (provider && !m_searchProvider) {
        m_searchProvider = std::move(provider);
        log().info("open_quickly_model_loaded");
        Analytics::capture("open_quickly_model_load_completed");
    }
    changed.emit();
}

std::vector<StyleMatchCandidate> OpenQuicklyViewModel::findSimilarCardIds(std::string_view content, int limit, float minScore)
{
    if (!m_searchProvider) {
        log().debug("open_quickly_similar_without_provider");
        return {};
    }
    try {
        // Runs on the caller's thread, as the matches are the return value. The cut counts
        // graphemes, so it never splits a character.
        const auto matches = m_searchProvider->searchSimilar(unicode::prefixGraphemes(content, similarContentCharacterLimit), limit, minScore);
        if (matches.empty()) {
            log().debug("open_quickly_no_similar_cards", { { "minScore", std::to_string(minScore) } });
            return {};
        }
        std::vector<StyleMatchCandidate> candidates;
        for (const auto& match : matches) {
            // Titles are the user's text: the id stands for the card.
            log().info("open_quickly_similar_card", { { "id", match.id.uppercaseString() },
                { "indexed", m_indexedCards.contains(match.id) }, { "score", std::to_string(match.score) } });
            // Returned even if the card is missing from the local index; that is only noted in the
            // log.
            candidates.emplace_back(match.id, match.score);
        }
        return candidates;
    } catch (...) {
        log().error("open_quickly_similar_cards_failed", { { "error", errorText(std::current_exception()) } });
        return {};
    }
}

} // namespace tolvin::desktop
