// The board search model: the search by words and its scores, the debounced query, the
// highlight, the panel's show and hide, indexing passes with their skip and their one
// queued slot, and the provider paths (load, semantic search, removal, similar cards)
// with a scripted provider whose blocking calls run when the test runs the worker.
#include "Model/ViewModels/OpenQuickly/OpenQuicklyViewModel.hpp"

#include "support/desktop/MainLoopPump.hpp"
#include "support/desktop/RecordingAnalyticsClient.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

namespace tolvin::desktop::testing {
namespace {

using namespace std::chrono_literals;

// Drives the board search model against a provider that records its calls and throws on request,
// while a pump decides when time passes, when queued work runs and when workers run. Cards go in
// through indexCards and queries through setSearchText, and the tests read back results, flags and
// analytics events. Without a provider the model searches by words in its local index;
// loadProvider moves a harness to the semantic path. Events pile up within one harness, so several
// tests clear them before checking later events by position or total.
class ScriptedProvider final : public SemanticSearchProvider {
public:
    int loads = 0;
    bool failLoad = false;
    bool failSearch = false;
    bool failIndex = false;
    // The callback of the latest load. A test can copy it and report progress after that load has
    // ended.
    Progress keptProgress;
    // One entry per indexNodes call, failed calls included, holding the ids in the order they were
    // handed over.
    std::vector<std::vector<Uuid>> indexCalls;
    // One set per removeNodes call, so the size counts calls and not ids.
    std::vector<std::set<Uuid>> removals;
    std::vector<std::string> queries;
    // Returned unchanged for any query, limit or threshold; the provider does no filtering of its
    // own.
    std::vector<Match> matches;

    void loadModel(const Progress& progress, std::stop_token) override
    {
        ++loads;
        keptProgress = progress;
        // Reported before the failure check, so a failing load has also reached one half. No
        // higher value is ever reported.
        progress(0.5);
        if (failLoad)
            throw std::runtime_error("weights missing");
    }
    void indexNodes(const std::vector<std::shared_ptr<Node>>& nodes) override
    {
        std::vector<Uuid> ids;
        for (const auto& node : nodes)
            ids.push_back(node->id);
        // Recorded before the throw, so a rejected pass still counts in indexCalls.
        indexCalls.push_back(ids);
        if (failIndex)
            throw std::runtime_error("index full");
    }
    void removeNodes(const std::set<Uuid>& ids) override { removals.push_back(ids); }
    std::vector<Match> searchSimilar(std::string_view query, int, float) override
    {
        queries.emplace_back(query);
        if (failSearch)
            throw std::runtime_error("search broke");
        return matches;
    }
    std::vector<float> similarityScores(std::string_view, const std::vector<std::string>&) override { return {}; }
};

// Member order matters: the model is built from the pump's scheduler and the scope from the
// analytics client, so both sources are declared first. The factory captures this, so a harness
// must stay where it was built.
struct SearchHarness {
    MainLoopPump pump;
    std::shared_ptr<RecordingClient> analytics = std::make_shared<RecordingClient>();
    ScopedClient scope { analytics };
    std::shared_ptr<ScriptedProvider> provider = std::make_shared<ScriptedProvider>();
    bool providerInstalled = false;
    int factoryCalls = 0;
    // The factory reads providerInstalled at each call, so a test can turn the provider on after
    // the model exists. Calls that answer null are counted too.
    OpenQuicklyViewModel model { pump.scheduler(), [this]() -> std::shared_ptr<SemanticSearchProvider> {
                                    ++factoryCalls;
                                    return providerInstalled ? provider : nullptr;
                                } };

    static SharedCanvasCard text(std::string title, std::string body = {})
    {
        return makeSharedCard(CanvasCard(CardData::create(CardKind::richText, std::move(title), { .richText = std::move(body) }), {}));
    }
    // Types, waits out the debounce and runs what it started.
    void search(std::string query)
    {
        model.setSearchText(std::move(query));
        // Advancing the clock is enough for a word search; a semantic search also needs the worker
        // run that follows.
        pump.advance(OpenQuicklyViewModel::debounceInterval);
        pump.runWorkersAndPending();
    }
    // Answers the first result with this title, so titles must differ within a test. A title that
    // is not listed gives -1, which no expected score equals.
    float scoreOf(std::string_view title) const
    {
        for (const auto& result : model.results())
            if (result.title == title)
                return result.score;
        return -1;
    }
    // Loading also indexes the given cards, so a test that calls this starts with one entry in
    // indexCalls. The assertion ends only this helper when it fails, not the calling test.
    void loadProvider(const CanvasCardList& cards)
    {
        // Must come before indexCards, because the factory answers null until it is set.
        providerInstalled = true;
        model.indexCards(cards, "canvas_task", true);
        pump.runWorkersAndPending();
        ASSERT_TRUE(model.hasSearchProvider());
    }
};

// Each field scores the share of query words it contains, the title's share is multiplied by 1.5,
// and the larger of the two counts. For "red car" the card "Red" has one of two words in its
// title, 0.5 * 1.5 = 0.75, and both in its body, 1.0, so it scores 1.0.
TEST(CanvasScreenOpenQuickly, WordScoresWeighTitlesOneAndAHalf)
{
    SearchHarness harness;
    harness.model.indexCards({ SearchHarness::text("Red Car"), SearchHarness::text("Notes", "a red car outside"),
                                 SearchHarness::text("Red", "red car"), SearchHarness::text("Blue"), SearchHarness::text("Red cart") },
        "canvas_task", false);
    harness.search("red car");
    const auto& results = harness.model.results();
    ASSERT_EQ(results.size(), 4u) << "the card matching nothing is not listed";
    EXPECT_EQ(harness.scoreOf("Red Car"), 1.5F);
    EXPECT_EQ(harness.scoreOf("Red cart"), 1.5F) << "words match as substrings";
    EXPECT_EQ(harness.scoreOf("Notes"), 1.0F);
    EXPECT_EQ(harness.scoreOf("Red"), 1.0F) << "the larger of 0.75 and 1.0";
    // The best score comes first and the lowest last. The order among equal scores is not pinned
    // down.
    EXPECT_EQ(results[0].score, 1.5F);
    EXPECT_EQ(results[3].score, 1.0F);
    // One finished query sends two events: the submission with its mode, then the completion with
    // its result count.
    ASSERT_EQ(harness.analytics->events.size(), 2u);
    EXPECT_EQ(harness.analytics->events[0].name, "open_quickly_query_submitted");
    EXPECT_EQ(harness.analytics->events[0].properties->at("mode"), AnalyticsValue(std::string("lexical")));
    EXPECT_EQ(harness.analytics->events[1].properties->at("result_count"), AnalyticsValue(int64_t(4)));

    // A repeated query word counts twice.
    harness.search("red red car");
    EXPECT_FLOAT_EQ(harness.scoreOf("Notes"), 1.0F);
    harness.search("red red zebra");
    EXPECT_FLOAT_EQ(harness.scoreOf("Blue"), -1);
    // Two of the three query words are found, so the title gives 2/3 * 1.5 = 1.0. Counting "red"
    // once would give 1/2 * 1.5 = 0.75.
    EXPECT_FLOAT_EQ(harness.scoreOf("Red Car"), 2.0F / 3.0F * 1.5F);
}

TEST(CanvasScreenOpenQuickly, TwelveMatchesGiveTheTenBest)
{
    SearchHarness harness;
    // These two match only in the body and score 1.0. They come first on the board, so cutting the
    // list to ten before sorting would wrongly keep them.
    CanvasCardList cards { SearchHarness::text("Other", "lamp"), SearchHarness::text("More", "lamp") };
    for (int index = 0; index < 10; ++index)
        cards.push_back(SearchHarness::text("Lamp " + std::to_string(index)));
    harness.model.indexCards(cards, "canvas_task", false);
    harness.search("lamp");
    ASSERT_EQ(harness.model.results().size(), OpenQuicklyViewModel::maxResults);
    for (const auto& result : harness.model.results())
        EXPECT_EQ(result.score, 1.5F) << result.title;
}

TEST(CanvasScreenOpenQuickly, TheQueryWaitsForAPauseAndBlankQueriesSendNothing)
{
    SearchHarness harness;
    harness.model.indexCards({ SearchHarness::text("Red Car") }, "canvas_task", false);
    harness.model.setSearchText("r");
    harness.pump.advance(200ms);
    harness.model.setSearchText("red");
    // Now 400 ms have passed since "r" but only 200 ms since "red". A timer that did not restart
    // on new text would have searched already.
    harness.pump.advance(200ms);
    EXPECT_TRUE(harness.model.results().empty());
    EXPECT_TRUE(harness.analytics->events.empty());
    // This completes 250 ms since the last text. No worker has to run, because there is no
    // provider.
    harness.pump.advance(50ms);
    ASSERT_EQ(harness.model.results().size(), 1u);
    EXPECT_EQ(harness.analytics->count("open_quickly_query_submitted"), 1u) << "one search for the last text only";

    harness.analytics->events.clear();
    // A query of spaces clears the earlier result as well as sending no event.
    harness.search("   ");
    EXPECT_TRUE(harness.model.results().empty());
    EXPECT_TRUE(harness.analytics->events.empty());

    harness.search("  cat ");
    // The length counts the text as typed: two spaces, three letters and one space make 6.
    EXPECT_EQ(harness.analytics->events[0].properties->at("query_length"), AnalyticsValue(int64_t(6)));

    harness.analytics->events.clear();
    harness.search("?!");
    // The text is not blank, so it counts as submitted, but the search stops before a completion
    // is sent.
    EXPECT_EQ(harness.analytics->count("open_quickly_query_submitted"), 1u);
    EXPECT_EQ(harness.analytics->count("open_quickly_query_completed"), 0u) << "punctuation has no words";
}

TEST(CanvasScreenOpenQuickly, TheHighlightMovesOnTheNextTurnWithinTheResults)
{
    SearchHarness harness;
    // All three cards match "lamp", so the valid highlight positions are 0 to 2.
    harness.model.indexCards({ SearchHarness::text("Lamp one"), SearchHarness::text("Lamp two"), SearchHarness::text("Other", "lamp") },
        "canvas_task", false);
    harness.model.moveSelectionDown();
    harness.pump.runPending();
    EXPECT_EQ(harness.model.selectedIndex(), 0) << "nothing to move over";

    harness.search("lamp");
    // Moving up from the first result stays there instead of wrapping to the last.
    harness.model.moveSelectionUp();
    harness.pump.runPending();
    EXPECT_EQ(harness.model.selectedIndex(), 0);
    harness.model.moveSelectionDown();
    EXPECT_EQ(harness.model.selectedIndex(), 0) << "not inside the call";
    harness.pump.runPending();
    EXPECT_EQ(harness.model.selectedIndex(), 1);
    harness.model.moveSelectionDown();
    harness.pump.runPending();
    // The third move down starts at 2, the last result, and has no effect.
    harness.model.moveSelectionDown();
    harness.pump.runPending();
    EXPECT_EQ(harness.model.selectedIndex(), 2);

    harness.analytics->events.clear();
    // Both positions lie just outside 0 to 2. They are ignored and send no event.
    harness.model.selectResult(-1);
    harness.model.selectResult(3);
    harness.pump.runPending();
    EXPECT_EQ(harness.model.selectedIndex(), 2);
    EXPECT_TRUE(harness.analytics->events.empty());
    harness.model.selectResult(0);
    harness.pump.runPending();
    EXPECT_EQ(harness.model.selectedIndex(), 0);
    ASSERT_EQ(harness.analytics->count("open_quickly_result_highlighted"), 1u);
    EXPECT_EQ(harness.analytics->events[0].properties->at("index"), AnalyticsValue(int64_t(0)));
    // The first result matches in its title, so its score is 1 * 1.5, which float and double both
    // hold exactly.
    EXPECT_EQ(harness.analytics->events[0].properties->at("score"), AnalyticsValue(1.5));
}

TEST(CanvasScreenOpenQuickly, ShowResetsTheQueryAndHideKeepsIt)
{
    SearchHarness harness;
    harness.model.indexCards({ SearchHarness::text("Red Car") }, "canvas_task", false);
    harness.model.toggle();
    EXPECT_TRUE(harness.model.isVisible());
    harness.search("red");
    // The second toggle hides the panel; query and results stay readable until the next show.
    harness.model.toggle();
    EXPECT_FALSE(harness.model.isVisible());
    EXPECT_EQ(harness.model.searchText(), "red");
    EXPECT_EQ(harness.model.results().size(), 1u);

    harness.analytics->events.clear();
    harness.model.show();
    EXPECT_EQ(harness.model.searchText(), "");
    EXPECT_TRUE(harness.model.results().empty()) << "at once";
    EXPECT_EQ(harness.analytics->count("open_quickly_opened"), 1u);
    // Resetting the text may leave a debounced search waiting, so the interval is run out before
    // checking that only the opening event was sent.
    harness.pump.advance(OpenQuicklyViewModel::debounceInterval);
    EXPECT_TRUE(harness.model.results().empty());
    EXPECT_EQ(harness.analytics->events.size(), 1u) << "the debounced empty query sends nothing";
}

TEST(CanvasScreenOpenQuickly, WithoutAProviderEveryPassRebuildsTheLocalIndex)
{
    SearchHarness harness;
    const auto plan = SearchHarness::text("Plan");
    const auto folder = makeSharedCard(CanvasCard(CardData::create(CardKind::folder, "Plan folder"), {}));
    harness.model.indexCards({ plan, folder }, "canvas_task", false);
    // Read without running the pump: with no provider, the pass is complete when indexCards
    // returns.
    EXPECT_EQ(harness.model.indexedCardCount(), 1u) << "folders are not searchable";
    EXPECT_FALSE(harness.model.isIndexing());
    harness.model.indexCards({ SearchHarness::text("Other") }, "cards_version_change", false);
    harness.search("plan");
    EXPECT_TRUE(harness.model.results().empty()) << "the pass replaced the index";
    EXPECT_EQ(harness.factoryCalls, 0) << "no load unless asked";
    // With no provider loaded the answer is empty, and asking does not start a load either.
    EXPECT_TRUE(harness.model.findSimilarCardIds("plan", 5, 0.5F).empty());
    EXPECT_EQ(harness.factoryCalls, 0);
}

TEST(CanvasScreenOpenQuickly, AProviderIndexesChangedBoardsAndBurstsCollapse)
{
    SearchHarness harness;
    const CanvasCardList board { SearchHarness::text("One"), SearchHarness::text("Two") };
    harness.loadProvider(board);
    ASSERT_EQ(harness.provider->indexCalls.size(), 1u);
    EXPECT_EQ(harness.provider->indexCalls[0].size(), 2u);
    EXPECT_EQ(harness.analytics->count("open_quickly_model_load_completed"), 1u);
    EXPECT_EQ(harness.analytics->events.back().properties->at("indexed_count"), AnalyticsValue(int64_t(2)));

    // The same shared cards are passed again, so nothing has changed since the last pass and the
    // provider is not called.
    harness.model.indexCards(board, "cards_version_change", false);
    harness.pump.runWorkersAndPending();
    EXPECT_EQ(harness.provider->indexCalls.size(), 1u) << "unchanged signatures are skipped";

    // A pass in flight takes one queued pass: the latest of three.
    const auto three = SearchHarness::text("Three");
    harness.model.indexCards({ three }, "canvas_task", false);
    // Runs the main loop but no worker, so the pass has started and stays in flight while the next
    // three calls arrive.
    harness.pump.runPending();
    EXPECT_TRUE(harness.model.isIndexing());
    harness.model.indexCards({ SearchHarness::text("A") }, "canvas_task", false);
    harness.model.indexCards({ SearchHarness::text("B") }, "canvas_task", false);
    const auto last = SearchHarness::text("C");
    harness.model.indexCards({ last, three }, "history_snapshot", false);
    harness.pump.runWorkersAndPending();
    ASSERT_EQ(harness.provider->indexCalls.size(), 3u);
    // The calls so far are the load's board, then Three, then this one; A and B never reach the
    // provider. Three is sent again although it was just indexed, so a pass hands over the whole
    // board and not only its new cards.
    EXPECT_EQ(harness.provider->indexCalls[2], (std::vector<Uuid> { last->id, three->id }));
    EXPECT_FALSE(harness.model.isIndexing());

    // A rejected pass is tried again by the next call.
    harness.provider->failIndex = true;
    // This board differs from the one indexed last, so the pass is not skipped and reaches the
    // failing provider as the fourth call.
    harness.model.indexCards(board, "canvas_task", false);
    harness.pump.runWorkersAndPending();
    EXPECT_EQ(harness.analytics->count("open_quickly_index_failed"), 1u);
    harness.provider->failIndex = false;
    // The same board again: had the failed pass kept its signatures, this call would be skipped
    // and the count would stay at 4.
    harness.model.indexCards(board, "canvas_task", false);
    harness.pump.runWorkersAndPending();
    EXPECT_EQ(harness.provider->indexCalls.size(), 5u);
}

TEST(CanvasScreenOpenQuickly, AFailedLoadReportsAndTheNextLoadIgnoresItsLateProgress)
{
    SearchHarness harness;
    harness.providerInstalled = true;
    harness.provider->failLoad = true;
    harness.model.indexCards({ SearchHarness::text("One") }, "canvas_task", true);
    harness.pump.runWorkersAndPending();
    EXPECT_FALSE(harness.model.hasSearchProvider());
    EXPECT_FALSE(harness.model.isModelLoading());
    EXPECT_EQ(harness.model.errorMessage(), "Failed to load search model: weights missing");
    EXPECT_EQ(harness.analytics->count("open_quickly_model_load_failed"), 1u);
    EXPECT_EQ(harness.model.indexedCardCount(), 1u) << "the local index still follows the board";
    // Copied now, because the second load overwrites keptProgress.
    const auto firstProgress = harness.provider->keptProgress;

    harness.provider->failLoad = false;
    harness.pump.scheduler().start(harness.model.ensureModelLoaded());
    // No worker runs here, so the second load stays in progress while the stale callback fires.
    harness.pump.runPending();
    EXPECT_TRUE(harness.model.isModelLoading());
    EXPECT_FALSE(harness.model.errorMessage()) << "cleared when the load starts";
    // The first load had reported 0.5, so a new load has to start again from zero.
    EXPECT_EQ(harness.model.modelLoadProgress(), 0);
    firstProgress(0.9);
    harness.pump.runPending();
    EXPECT_EQ(harness.model.modelLoadProgress(), 0) << "the first load is stale";
    // Two callers share one load.
    harness.pump.scheduler().start(harness.model.ensureModelLoaded());
    harness.pump.runWorkersAndPending();
    // One failed load and one shared by both callers; a second load for the later caller would
    // make 3.
    EXPECT_EQ(harness.provider->loads, 2);
    // The progress stays at the last reported value; finishing the load does not raise it to 1.
    EXPECT_EQ(harness.model.modelLoadProgress(), 0.5);
    EXPECT_TRUE(harness.model.hasSearchProvider());
    EXPECT_FALSE(harness.model.isModelLoading());
    EXPECT_EQ(harness.analytics->count("open_quickly_model_load_completed"), 1u);
}

TEST(CanvasScreenOpenQuickly, SemanticSearchKeepsTheProvidersOrderAndSkipsUnknownCards)
{
    SearchHarness harness;
    const auto one = SearchHarness::text("One");
    const auto two = SearchHarness::text("Two");
    harness.loadProvider({ one, two });
    // The order is the reverse of the board's, with an id between them that no card has. Only that
    // match is dropped.
    harness.provider->matches = { { two->id, 0.9F }, { Uuid::random(), 0.8F }, { one->id, 0.2F } };
    harness.analytics->events.clear();
    harness.search("  something ");
    EXPECT_EQ(harness.provider->queries.back(), "  something ") << "searched as typed";
    ASSERT_EQ(harness.model.results().size(), 2u);
    EXPECT_EQ(harness.model.results()[0].id, two->id);
    EXPECT_EQ(harness.model.results()[1].score, 0.2F);
    EXPECT_FALSE(harness.model.isSearching());
    EXPECT_EQ(harness.analytics->events[0].properties->at("mode"), AnalyticsValue(std::string("semantic")));
    EXPECT_EQ(harness.analytics->events[1].properties->at("result_count"), AnalyticsValue(int64_t(2)));

    harness.provider->failSearch = true;
    // The matches are still set, but the provider throws first. The results of the earlier query
    // must not stay on screen.
    harness.search("other");
    EXPECT_TRUE(harness.model.results().empty());
    EXPECT_FALSE(harness.model.isSearching());
    EXPECT_EQ(harness.analytics->count("open_quickly_query_failed"), 1u);
}

TEST(CanvasScreenOpenQuickly, RemovalAndSimilarCardsGoThroughTheProvider)
{
    SearchHarness harness;
    const auto one = SearchHarness::text("One");
    harness.loadProvider({ one });
    const Uuid stranger = Uuid::random();
    harness.model.removeCards({ one->id, stranger });
    // The local count drops at once, before the worker has told the provider.
    EXPECT_EQ(harness.model.indexedCardCount(), 0u);
    harness.pump.runWorkersAndPending();
    // The provider gets one call per id, not one call with both.
    EXPECT_EQ(harness.provider->removals.size(), 2u) << "each id, indexed or not";

    harness.provider->matches = { { stranger, 0.7F } };
    // Answers directly, without the pump. The 5000 characters are cut to 2000 before they reach
    // the provider.
    const auto similar = harness.model.findSimilarCardIds(std::string(5000, 'x'), 3, 0.6F);
    EXPECT_EQ(harness.provider->queries.back().size(), 2000u);
    EXPECT_EQ(similar, (std::vector<StyleMatchCandidate> { { stranger, 0.7F } })) << "ids are not checked here";
    harness.provider->failSearch = true;
    // A provider failure becomes an empty list and does not reach the caller as an exception.
    EXPECT_TRUE(harness.model.findSimilarCardIds("x", 3, 0.6F).empty());

    // After a removal the same board is indexed again.
    harness.model.indexCards({ one }, "canvas_task", false);
    harness.pump.runWorkersAndPending();
    EXPECT_EQ(harness.provider->indexCalls.size(), 2u);
}

} // namespace
} // namespace tolvin::desktop::testing
