// The inbox in memory: enqueueing, restoring saved items, previews, routing and placing.
#include "BrowserInboxTestSupport.hpp"

#include <gmock/gmock.h>

namespace tolvin::desktop::testing {
namespace {

namespace fs = std::filesystem;

// Drives one inbox store through its public calls while the test decides when disk work, main-loop
// work and preview fetches run. Items come in through enqueue or from files written before the
// first store() call, get a preview, are offered to a routing handler if one is set, then stay
// listed or leave along with their file. Tests that enqueue outside a restore call settle() first,
// so the restore is over before they begin. Closing the preview gate holds builds in flight. idOf
// pads n to twelve digits so that a larger n also gives a higher id, which the tie test depends
// on.
Uuid idOf(int n)
{
    // 36 characters of id plus the terminating null. An int has at most ten digits, so a
    // non-negative n fits the twelve-digit field.
    char text[37];
    std::snprintf(text, sizeof text, "00000000-0000-0000-0000-%012d", n);
    return *Uuid::fromString(text);
}

class BrowserInboxStoreTest : public BrowserInboxTest { };

// Routes the pages whose address ends in "/routed".
Task<BrowserInboxAutomaticRoutingOutcome> routeWhenNamedRouted(BrowserInboxItemRecord record)
{
    BrowserInboxAutomaticRoutingOutcome outcome;
    outcome.didRoute = record.payload.url.ends_with("/routed");
    // The status is matched for both answers, so didRoute alone tells a routed page from a kept
    // one.
    outcome.diagnostics = BrowserInboxAutomaticRoutingDiagnostics { .itemID = record.id, .status = BrowserInboxAutomaticRoutingStatus::matched };
    co_return outcome;
}

TEST_F(BrowserInboxStoreTest, RestoreKeepsTheBetterScoredDuplicateAndDeletesTheOther)
{
    BrowserInboxItemRecord loading;
    loading.id = idOf(9);
    loading.capturedAt = wallClock;
    loading.payload = capture("https://e.com/page");
    loading.previewCard = BrowserInboxPreviewBuilder::placeholderCard(loading.payload);
    BrowserInboxItemRecord ready = loading;
    // The better copy gets the lower id on purpose. The tie-break prefers the higher id, so only
    // the score, 8 against 1, can make idOf(1) win over idOf(9).
    ready.id = idOf(1);
    CardData finished = *loading.previewCard;
    finished.setIsLoading(false);
    ready.previewCard = finished;
    ready.previewState = BrowserInboxPreviewState::ready;
    // A lone item saved while being placed comes back in the state its content says.
    BrowserInboxItemRecord placing = ready;
    placing.id = idOf(5);
    // Another address keeps this record from counting as a third duplicate of the copies above.
    placing.payload = capture("https://e.com/other");
    placing.previewState = BrowserInboxPreviewState::materializing;
    BrowserInboxDiskStore files(inboxFolder(), nullptr);
    for (const auto& record : { loading, ready, placing })
        files.saveNow(record);

    // The store is built on its first use, so the files have to be on disk before this call.
    store();
    settle();
    ASSERT_EQ(store().items.get().size(), 2u);
    EXPECT_EQ(store().record(idOf(1))->previewState, BrowserInboxPreviewState::ready);
    EXPECT_EQ(store().record(idOf(5))->previewState, BrowserInboxPreviewState::ready);
    EXPECT_FALSE(store().record(idOf(9)));
    EXPECT_FALSE(fs::exists(inboxFolder() / (idOf(9).uppercaseString() + ".json")));
    EXPECT_TRUE(fs::exists(inboxFolder() / (idOf(1).uppercaseString() + ".json")));
    // Restored items are neither rebuilt nor revealed.
    EXPECT_EQ(previews.fetches(), 0);
    EXPECT_FALSE(store().lastInboxRevealEventID.get());
}

TEST_F(BrowserInboxStoreTest, AnItemDiscardedWhileTheSavedOnesAreReadStaysGone)
{
    // The closed gate keeps the preview build running across the whole restore.
    previews.close();
    store().enqueue(capture("https://e.com/gone"));
    const Uuid id = store().items.get().front().id;
    pump.runPending();
    // The item's save, then the restore's read, which finds its file.
    diskWorker.runAll();
    // The read has already found the file, but the main loop has not yet handled its result. The
    // discard falls exactly in that gap, so the late result must not bring the item back.
    store().discard(id);
    previews.open();
    pump.runUntil([&] { return store().runningPreviewBuildCount() == 0; });
    settle();
    EXPECT_EQ(store().badgeCount(), 0u);
    EXPECT_TRUE(BrowserInboxDiskStore(inboxFolder(), nullptr).loadAllNow().empty());
}

// Calls only static functions on records made by hand, so no store or disk work is involved.
TEST_F(BrowserInboxStoreTest, PreferenceScoresAndTies)
{
    BrowserInboxItemRecord item;
    EXPECT_EQ(BrowserInboxStore::preferenceScore(item), 0);
    item.previewCard = BrowserInboxPreviewBuilder::placeholderCard(capture("https://e.com"));
    EXPECT_EQ(BrowserInboxStore::preferenceScore(item), 1);
    item.previewCard->setIsLoading(false);
    item.previewState = BrowserInboxPreviewState::failed;
    // A finished card counts far more than its state: failed gives 7 and ready 8, against 1 for a
    // card still loading. A failed but finished copy therefore beats a loading one.
    EXPECT_EQ(BrowserInboxStore::preferenceScore(item), 7);
    item.previewState = BrowserInboxPreviewState::ready;
    EXPECT_EQ(BrowserInboxStore::preferenceScore(item), 8);

    // Equal scores: the higher id wins.
    BrowserInboxItemRecord low = item, high = item;
    low.id = idOf(1);
    high.id = idOf(2);
    const auto [kept, removed] = BrowserInboxStore::deduplicatedItems({ low, high });
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept.front().id, idOf(2));
    EXPECT_THAT(removed, ::testing::ElementsAre(idOf(1)));
}

TEST_F(BrowserInboxStoreTest, EnqueueIgnoresDuplicatesAndRefusesOtherSchemes)
{
    settle();
    BrowserIngestionPayload first = capture("https://e.com/a");
    first.requestId = "REQ-1";
    store().enqueue(first);
    BrowserIngestionPayload again = capture("https://e.com/other");
    // Request ids are compared without surrounding spaces or case, so this equals REQ-1. The
    // address differs, which shows that the id alone is enough to make a duplicate.
    again.requestId = " req-1 ";
    store().enqueue(again);
    store().enqueue(capture("file:///etc/passwd"));
    store().enqueue(capture("javascript:alert(1)"));
    EXPECT_EQ(store().badgeCount(), 1u);
    EXPECT_EQ(analytics->count("browser_inbox_item_enqueued"), 1u);
    EXPECT_EQ(analytics->count("browser_inbox_duplicate_ignored"), 1u);
    EXPECT_EQ(analytics->count("browser_ingest_invalid_url"), 2u);
    EXPECT_EQ(store().items.get().front().capturedAt, wallClock);

    // Without a time, each delivery is stamped with its own arrival.
    wallClock += std::chrono::milliseconds(1);
    store().enqueue(capture("https://e.com/b"));
    wallClock += std::chrono::milliseconds(1);
    store().enqueue(capture("https://e.com/b"));
    EXPECT_EQ(store().badgeCount(), 3u);
    finishPreviews();
}

TEST_F(BrowserInboxStoreTest, AtMostThreePreviewsAreBuiltAtOnce)
{
    settle();
    // With the gate closed, started builds cannot end, so the count of three below is stable and
    // not a race against the build threads.
    previews.close();
    for (int i = 0; i < 5; ++i)
        store().enqueue(capture("https://e.com/" + std::to_string(i)));
    EXPECT_EQ(store().runningPreviewBuildCount(), 3u);
    for (const auto& item : store().items.get())
        EXPECT_TRUE(store().hasPreviewTask(item.id));
    // All five items have a task, including the two that still wait for a free place.
    previews.open();
    finishPreviews();
    // An upper bound, not an equality: fetches are counted on their own threads, and one may start
    // only after the gate has opened and another has finished.
    EXPECT_LE(previews.maximumConcurrent(), 3);
    EXPECT_EQ(previews.fetches(), 5);
    for (const auto& item : store().items.get()) {
        EXPECT_EQ(item.previewState, BrowserInboxPreviewState::ready);
        EXPECT_EQ(item.previewCard->title, "Preview of " + item.payload.url);
        EXPECT_FALSE(item.previewCard->isLoading());
    }
    // Saved as built.
    BrowserInboxDiskStore files(inboxFolder(), nullptr);
    EXPECT_EQ(files.loadAllNow().size(), 5u);
}

TEST_F(BrowserInboxStoreTest, ReadyWithoutHandlerRecordsDiagnosticsAndRevealsOnce)
{
    settle();
    store().enqueue(capture("https://e.com/a"));
    const Uuid id = store().items.get().front().id;
    finishPreviews();
    const auto diagnostics = store().routingDiagnostics(id);
    ASSERT_TRUE(diagnostics);
    EXPECT_EQ(diagnostics->status, BrowserInboxAutomaticRoutingStatus::handlerUnavailable);
    EXPECT_EQ(diagnostics->linkURL, "https://e.com/a");
    EXPECT_TRUE(diagnostics->queryText.empty());
    EXPECT_EQ(store().lastInboxRevealEventID.get(), id);
    EXPECT_EQ(store().recentRoutingDiagnostics.get().size(), 1u);
}

TEST_F(BrowserInboxStoreTest, RoutedItemsLeaveAndUnroutedOnesReturnToReady)
{
    settle();
    std::vector<BrowserInboxItemRecord> offered;
    // The lambda returns the task and is no coroutine itself, so its capture is not needed once
    // the call returns. The record lives on as the coroutine's own parameter.
    store().setAutomaticRoutingHandler([&offered](BrowserInboxItemRecord record) {
        offered.push_back(record);
        return routeWhenNamedRouted(std::move(record));
    });
    store().enqueue(capture("https://e.com/routed"));
    store().enqueue(capture("https://e.com/kept"));
    finishPreviews();
    ASSERT_EQ(offered.size(), 2u);
    // An item is marked as being placed before the handler sees it, and goes back to ready only
    // when the handler declines.
    for (const auto& record : offered)
        EXPECT_EQ(record.previewState, BrowserInboxPreviewState::materializing);
    ASSERT_EQ(store().badgeCount(), 1u);
    const auto& kept = store().items.get().front();
    EXPECT_EQ(kept.payload.url, "https://e.com/kept");
    EXPECT_EQ(kept.previewState, BrowserInboxPreviewState::ready);
    EXPECT_EQ(store().lastInboxRevealEventID.get(), kept.id);
    EXPECT_EQ(store().recentRoutingDiagnostics.get().size(), 2u);
    // Builds may finish in either order, so the routed item is found by its address and not by its
    // position.
    const Uuid routed = offered.front().payload.url.ends_with("/routed") ? offered.front().id : offered.back().id;
    EXPECT_FALSE(store().routingDiagnostics(routed));
    EXPECT_FALSE(fs::exists(inboxFolder() / (routed.uppercaseString() + ".json")));
}

TEST_F(BrowserInboxStoreTest, APreviewFinishingDuringPlacementKeepsTheItemPlacing)
{
    settle();
    previews.close();
    // The scripted service has no preview for this address, so the build ends in failure.
    store().enqueue(capture("https://e.com/nopreview"));
    const Uuid id = store().items.get().front().id;
    ASSERT_TRUE(store().beginMaterialization(id));
    EXPECT_FALSE(store().beginMaterialization(idOf(77)));
    EXPECT_EQ(store().badgeCount(), 1u);
    previews.open();
    finishPreviews();
    const auto item = store().record(id);
    // The failure is noted in the description while the state stays with the placement. Only the
    // restore below turns it into failed.
    EXPECT_EQ(item->previewState, BrowserInboxPreviewState::materializing);
    EXPECT_EQ(item->failureDescription, "Preview unavailable.");
    // A failed result still reveals the inbox.
    EXPECT_EQ(store().lastInboxRevealEventID.get(), id);
    store().restoreAfterMaterializationFailure(id);
    EXPECT_EQ(store().record(id)->previewState, BrowserInboxPreviewState::failed);
}

TEST_F(BrowserInboxStoreTest, DiscardingStopsTheBuildAndDeletesTheFiles)
{
    settle();
    // Discarding an empty inbox must not be counted as an event.
    store().discardAll();
    EXPECT_EQ(analytics->count("browser_inbox_items_discarded_all"), 0u);
    previews.close();
    for (int i = 0; i < 3; ++i)
        store().enqueue(capture("https://e.com/" + std::to_string(i)));
    const Uuid first = store().items.get().front().id;
    store().discard(first);
    store().discardAll();
    // Runs the deletions while the builds still wait at the gate, so they finish after their files
    // are gone.
    settle();
    previews.open();
    // finishPreviews() looks at listed items only and would return at once on an empty inbox, so
    // the running builds are counted instead.
    pump.runUntil([&] { return store().runningPreviewBuildCount() == 0; });
    settle();
    EXPECT_EQ(store().badgeCount(), 0u);
    EXPECT_EQ(analytics->count("browser_inbox_item_discarded"), 1u);
    ASSERT_EQ(analytics->count("browser_inbox_items_discarded_all"), 1u);
    // The builds that finished afterwards saved nothing.
    EXPECT_TRUE(BrowserInboxDiskStore(inboxFolder(), nullptr).loadAllNow().empty());
}

} // namespace
} // namespace tolvin::desktop::testing
