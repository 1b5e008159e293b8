// The board's card search behind the search panel: one for the whole run. It keeps its
// own index of the open board (a search node and the card per searchable card), answers
// a query typed into `searchText` 0.25 s after the typing pauses with at most ten
// results, and moves a highlight over them. Queries go to the semantic-search provider
// once one has been loaded, and are otherwise matched by words (a title hit weighs 1.5,
// a summary hit 1.0, each the share of the query's words found, in 32-bit floats).
//
// A provider is loaded only by an indexing pass that asks for it; no caller in the
// application does, so searches here are by words and the provider paths serve a plug-in
// (and tests). Indexing passes run one at a time; calls during a pass collapse into one
// queued pass (the latest wins), which runs when the pass ends.
//
// Main thread. The provider's blocking calls run on the scheduler's worker.
#pragma once

#include "Model/Kit/Awaiters.hpp"
#include "Model/Kit/Task.hpp"
#include "Model/Kit/TaskScheduler.hpp"
#include "Model/ViewModels/LinkCardRecords.hpp"
#include "Model/ViewModels/OpenQuickly/CardSearchDocuments.hpp"

#include "Platform/Signal.hpp"
#include "Platform/TimerHandle.hpp"
#include "Search/SemanticSearchProvider.hpp"

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin::desktop {

class OpenQuicklyViewModel final : public SimilarCardSearch, public TaskOwner {
public:
    using ProviderFactory = std::function<std::shared_ptr<SemanticSearchProvider>()>;

    static constexpr std::chrono::milliseconds debounceInterval { 250 };
    static constexpr size_t maxResults = 10;
    // The similar-card query is cut to this many characters.
    static constexpr size_t similarContentCharacterLimit = 2000;

    // The registry's provider by default.
    explicit OpenQuicklyViewModel(TaskScheduler& scheduler, ProviderFactory providerFactory = defaultProviderFactory());
    static ProviderFactory defaultProviderFactory();
    // Where the panel's views run their blocking work (result thumbnails from the web).
    TaskScheduler& scheduler() const { return m_scheduler; }

    OpenQuicklyViewModel(const OpenQuicklyViewModel&) = delete;
    OpenQuicklyViewModel& operator=(const OpenQuicklyViewModel&) = delete;

    // Emitted after any published value below changed.
    Signal<> changed;

    bool isVisible() const { return m_isVisible; }
    // The panel's own binding; show() and hide() also reset or keep the query.
    void setVisible(bool visible);
    const std::string& searchText() const { return m_searchText; }
    // A different text starts the debounce again; the last one searches.
    void setSearchText(std::string text);
    const std::vector<SearchResultItem>& results() const { return m_results; }
    int selectedIndex() const { return m_selectedIndex; }
    // A semantic search is in flight (the search by words never sets it).
    bool isSearching() const { return m_isSearching; }
    bool isModelLoading() const { return m_isModelLoading; }
    double modelLoadProgress() const { return m_modelLoadProgress; }
    // "Failed to load search model: …" after a failed load.
    const std::optional<std::string>& errorMessage() const { return m_errorMessage; }

    // Open (clearing query, results, selection and error), close (keeping them), flip.
    void show();
    void hide();
    void toggle();

    // One step within the results, landing on the next turn of the main loop.
    void moveSelectionUp();
    void moveSelectionDown();
    // Highlights a result; an index outside the results does nothing.
    void selectResult(int index);

    // One indexing pass: the local index is rebuilt at once; with a provider (or one
    // loaded first when `loadModelIfNeeded`) the nodes are then handed to it, unless no
    // card's signature changed since its last accepted pass. `reason` names the trigger
    // in log lines.
    void indexCards(const CanvasCardList& cards, std::string_view reason, bool loadModelIfNeeded) override;
    // Forgets the cards, here and in a loaded provider.
    void removeCards(const std::set<Uuid>& ids);
    // Loads the provider once; callers during a load share it. Without a provider to
    // make, nothing changes.
    Task<void> ensureModelLoaded();
    // The provider's matches for the first 2000 characters of `content`; empty without a
    // provider (none is loaded for it) or on an error.
    std::vector<StyleMatchCandidate> findSimilarCardIds(std::string_view content, int limit, float minScore) override;

    // The index as it stands.
    bool isIndexing() const { return m_isIndexing; }
    size_t indexedCardCount() const { return m_indexedCards.size(); }
    bool hasSearchProvider() const { return m_searchProvider != nullptr; }

private:
    void performSearch(const std::string& query);
    Task<void> performSemanticSearch(std::string query, std::shared_ptr<SemanticSearchProvider> provider);
    void performLexicalSearch(const std::string& query);
    void setResults(std::vector<SearchResultItem> results, bool resetSelection);
    void scheduleSelectionChange(int index);
    Task<void> indexWithProvider(std::vector<std::shared_ptr<Node>> nodes, CardSearchSignatures signatures, size_t changeCount,
        std::string reason, bool loadModelIfNeeded);
    void finishIndexing();
    void finishModelLoad(std::shared_ptr<SemanticSearchProvider> provider, int generation);
    Task<void> removeFromProvider(std::vector<Uuid> ids, std::shared_ptr<SemanticSearchProvider> provider);

    TaskScheduler& m_scheduler;
    ProviderFactory m_providerFactory;

    bool m_isVisible = false;
    std::string m_searchText;
    std::vector<SearchResultItem> m_results;
    int m_selectedIndex = 0;
    bool m_isSearching = false;
    bool m_isModelLoading = false;
    double m_modelLoadProgress = 0;
    std::optional<std::string> m_errorMessage;

    std::shared_ptr<SemanticSearchProvider> m_searchProvider;
    // A load is running; its end is emitted with the provider it gave (null on failure).
    bool m_isLoadInFlight = false;
    Signal<std::shared_ptr<SemanticSearchProvider>> m_modelLoadEnded;
    int m_modelLoadGeneration = 0;
    TimerHandle m_debounce;
    // The indexed cards, shared with the board (a copy of each card, or a search node
    // kept for each, would double what a large board holds); a result's node is made from
    // its card when it is shown.
    std::map<Uuid, SharedCanvasCard> m_indexedCards;
    // The row of an indexed card, absent for a card no longer indexed.
    std::optional<SearchResultItem> resultFor(const Uuid& id, float score, std::string_view query) const;
    // What a search by words scans: each indexed card's title and summary lower-cased once
    // per pass, in the index's order, side by side in memory.
    struct LexicalEntry {
        Uuid id;
        std::string title;
        std::string summary;
    };
    std::vector<LexicalEntry> m_lexicalIndex;
    CardSearchSignatures m_lastIndexedSignatures;
    bool m_isIndexing = false;
    std::optional<CanvasCardList> m_pendingIndexCards;
    std::string m_pendingIndexReason;
};

} // namespace tolvin::desktop
