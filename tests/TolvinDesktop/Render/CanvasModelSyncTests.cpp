/*
 * Checks how a sync turns changes of the board, the open folder and the selection into work on
 * snapshot layers. Each sync compares the given state with what the last one saw, brings the frame
 * index and the layers in step, and returns what changed. A deleted card loses its cached
 * pictures, while one that only leaves the visible set keeps them. After a folder change the
 * layers are hidden first and cleaned up later, which the fake clock makes testable.
 */
#include "Render/Sync/CanvasModelSync.hpp"
#include "Render/Snapshot/SnapshotSignature.hpp"

#include "Platform/Clock.hpp"
#include "Platform/ManualExecutor.hpp"

#include <gtest/gtest.h>

namespace tolvin::desktop {
namespace {

// A board the sync reads, snapshot layers over a screen at the origin, and a fake clock
// for the deferred clean-up.
class RenderCoreModelSync : public ::testing::Test {
protected:
    FakeClock clock;
    ManualExecutor executor { clock };
    CanvasCardList cards;
    CanvasCardList visible;
    std::set<Uuid> selected;
    std::optional<Uuid> folder;
    int64_t version = 0;
    CardFrameIndex frames;
    CanvasModelSync modelSync;
    // Built last, because host() runs during its initialisation and its callbacks read the members
    // above. It is also destroyed first, while the executor still exists.
    SnapshotLayers layers { host(), executor };

    SnapshotHost host()
    {
        // The callbacks look at the fixture when they are called, so a test can change the visible
        // list without building a new host. An id that is no longer visible gives null.
        return SnapshotHost {
            .visibleCard = [this](const Uuid& id) -> const CanvasCard* {
                for (const auto& card : visible) {
                    if (card->id == id)
                        return card.get();
                }
                return nullptr;
            },
            .frameForCard = [](const CanvasCard& card) { return CardFrameIndex::modelFrame(card); },
            .visibleRegion = [] { return Rect(-720, -720, 2440, 2240); },
            .screenRect = [] { return Rect(0, 0, 1000, 800); },
            .backingScale = [] { return std::optional(1.0); },
            .isCaptureDeferred = [] { return false; },
            .signature = [](const CanvasCard& card) { return snapshotContentSignature(card); },
        };
    }

    // The sync comes first so that the index knows the card. The layer is then ensured, and
    // running the executor completes the queued render before the contents are read.
    SharedSnapshotBitmap addShownCard(Point position)
    {
        auto card = makeSharedCard(CanvasCard(CardData::create(CardKind::link, "Card"), position));
        cards.push_back(card);
        visible.push_back(card);
        ++version;
        sync();
        layers.ensure(*card);
        executor.runAll();
        return layers.layers().layer(card->id)->contents;
    }

    // The version signals a changed board, so tests that edit the cards raise it first. Selection
    // and folder changes are noticed without that.
    ModelSyncOutcome sync()
    {
        return modelSync.sync({ version, cards, folder, visible, selected, std::nullopt }, frames, layers);
    }
};

TEST_F(RenderCoreModelSync, DeletingAShownCardDropsItsSnapshotsSurfaceAndLayerAndRebuildsTheIndex)
{
    addShownCard({ 10, 10 });
    addShownCard({ 500, 10 });
    const Uuid deleted = cards.front()->id;
    EXPECT_EQ(layers.cache().count(), 2u);
    EXPECT_TRUE(frames.cachedFrame(deleted));

    // Removed from both lists, the card counts as deleted and as having left. Taken from the
    // visible list alone, it would only have left.
    cards.erase(cards.begin());
    visible.erase(visible.begin());
    ++version;
    const auto outcome = sync();
    EXPECT_EQ(outcome.removedIds, std::vector<Uuid> { deleted });
    EXPECT_EQ(outcome.leftIds, std::vector<Uuid> { deleted });
    EXPECT_TRUE(outcome.rebuiltIndex);
    EXPECT_EQ(layers.cache().count(), 1u);
    EXPECT_EQ(layers.layers().layer(deleted), nullptr);
    EXPECT_FALSE(layers.ledger().cost(deleted));
    EXPECT_FALSE(frames.cachedFrame(deleted));
}

TEST_F(RenderCoreModelSync, NothingChangedDoesNothingAndSelectionAloneSkipsTheRebuild)
{
    addShownCard({ 10, 10 });
    EXPECT_FALSE(sync().needsViewportUpdate());
    selected.insert(visible.front()->id);
    const auto outcome = sync();
    EXPECT_TRUE(outcome.selectionChanged);
    EXPECT_FALSE(outcome.rebuiltIndex);
}

TEST_F(RenderCoreModelSync, ContentChangesForceImmediateRendersAndMovingAwayKeepsTheCache)
{
    addShownCard({ 10, 10 });
    ++version; // a change that alters no shown snapshot
    EXPECT_FALSE(sync().forceImmediateSnapshotRender);

    CanvasCard edited = *visible.front();
    edited.card.title = "Edited";
    // The copy keeps its id but has a new title, so the shown picture no longer matches its
    // content.
    cards.front() = visible.front() = makeSharedCard(edited);
    ++version;
    EXPECT_TRUE(sync().forceImmediateSnapshotRender);

    // Leaving the visible set (moved into another folder) recycles the layer but keeps
    // the cached variants for the card's return.
    visible.clear();
    ++version;
    sync();
    EXPECT_EQ(layers.layers().layer(edited.id), nullptr);
    EXPECT_EQ(layers.cache().count(), 1u);
}

TEST_F(RenderCoreModelSync, OpeningAFolderHidesOldLayersAndCleansThemUpOnceAfterTheLastHide)
{
    addShownCard({ 10, 10 });
    addShownCard({ 500, 10 });
    const Uuid first = visible[0]->id;
    const Uuid second = visible[1]->id;

    folder = Uuid::random();
    visible.clear();
    const auto outcome = sync();
    EXPECT_TRUE(outcome.folderChanged);
    EXPECT_TRUE(outcome.forceImmediateSnapshotRender);
    ASSERT_NE(layers.layers().layer(first), nullptr);
    EXPECT_TRUE(layers.layers().layer(first)->hidden);
    EXPECT_FALSE(layers.layers().layer(first)->contents);
    EXPECT_EQ(layers.ledger().totalCost(), 0);

    // Hides 0.2 s apart restart the delay: one clean-up, 0.5 s after the last.
    clock.advance(std::chrono::milliseconds(200));
    layers.hideForDeferredCleanup(second);
    // This is 600 ms after the first hide, so that hide's own 500 ms are over, yet the layers
    // remain because the second hide at 200 ms restarted the delay. At 200 + 500 = 700 ms both go
    // together into the pool.
    clock.advance(std::chrono::milliseconds(400));
    EXPECT_NE(layers.layers().layer(first), nullptr);
    clock.advance(std::chrono::milliseconds(100));
    EXPECT_EQ(layers.layers().layersById().size(), 0u);
    EXPECT_EQ(layers.layers().pooledCount(), 2u);
}

} // namespace
} // namespace tolvin::desktop
