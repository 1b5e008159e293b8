#include "BoardTestSupport.hpp"

#include <gmock/gmock.h>

namespace tolvin::desktop::testing {
namespace {

using ::testing::ElementsAre;

CanvasHistorySnapshot snapshotWithTitle(const std::string& title)
{
    CanvasCard card = makeCard({ .id = fixedId(1) });
    card.card.title = title;
    return { .cards = { makeSharedCard(card) } };
}

// The controller alone, on a hand-moved time.
class BoardCoreHistoryController : public ::testing::Test {
protected:
    void record(const std::string& before, const std::string& after, std::optional<std::string> key, HistoryMergeMode mode, std::string label = "Step")
    {
        history.record(label, snapshotWithTitle(before), snapshotWithTitle(after), std::move(key), mode);
    }
    void advance(double seconds) { now += std::chrono::duration_cast<Date::duration>(std::chrono::duration<double>(seconds)); }

    Date now = Date {} + std::chrono::hours(24 * 365 * 40);
    CanvasHistoryController history { [this] { return now; } };
};

TEST_F(BoardCoreHistoryController, TimeBoundMergesWithinTheWindowMeasuredFromTheLastMerge)
{
    const auto window = HistoryMergeMode::timeBound(0.75);
    record("a", "b", "edit-1", window, "First");
    advance(0.5);
    record("b", "c", "edit-1", window, "Second");
    advance(0.75); // exactly the window still merges
    record("c", "d", "edit-1", window);
    ASSERT_EQ(history.undoStack().size(), 1u);
    EXPECT_EQ(history.undoStack()[0].label, "First");
    EXPECT_EQ(history.undoStack()[0].before.cards[0]->card.title, "a");
    EXPECT_EQ(history.undoStack()[0].after.cards[0]->card.title, "d");
    advance(1);
    record("d", "e", "edit-1", window);
    EXPECT_EQ(history.undoStack().size(), 2u);
    // Another key, or none, never merges.
    record("e", "f", "edit-2", window);
    record("f", "g", std::nullopt, window);
    EXPECT_EQ(history.undoStack().size(), 4u);
}

TEST_F(BoardCoreHistoryController, AlwaysMergesIntoTheNewestEntryWithItsKeyAnywhereInTheStack)
{
    record("a", "b", "link-1", HistoryMergeMode::none(), "Add Link");
    record("b", "c", std::nullopt, HistoryMergeMode::none());
    record("c", "d", "other", HistoryMergeMode::none());
    record("d", "e", std::nullopt, HistoryMergeMode::none());
    history.undo([](const CanvasHistorySnapshot&) { });
    ASSERT_EQ(history.redoStack().size(), 1u);

    record("x", "y", "link-1", HistoryMergeMode::always());
    ASSERT_EQ(history.undoStack().size(), 3u);
    EXPECT_EQ(history.undoStack()[0].after.cards[0]->card.title, "y");
    EXPECT_EQ(history.redoStack().size(), 1u); // a merge leaves the redo stack

    // A merge back to the entry's before removes the entry.
    record("y", "a", "link-1", HistoryMergeMode::always());
    EXPECT_EQ(history.undoStack().size(), 2u);
    // A push empties it.
    record("p", "q", std::nullopt, HistoryMergeMode::none());
    EXPECT_TRUE(history.redoStack().empty());
}

TEST_F(BoardCoreHistoryController, The201stPushDropsTheOldest)
{
    for (int step = 0; step <= 200; ++step)
        record(std::to_string(step), std::to_string(step + 1), std::nullopt, HistoryMergeMode::none());
    ASSERT_EQ(history.undoStack().size(), 200u);
    EXPECT_EQ(history.undoStack().front().before.cards[0]->card.title, "1");
    EXPECT_EQ(history.stateVersion(), 201);
}

TEST_F(BoardCoreHistoryController, NoOpsGroupsUndoRedoAndRestoreFollowTheirRules)
{
    record("a", "a", std::nullopt, HistoryMergeMode::none());
    EXPECT_EQ(history.stateVersion(), 0);
    history.undo([](const CanvasHistorySnapshot&) { FAIL(); });
    EXPECT_EQ(history.stateVersion(), 0);

    history.beginGroup("Outer", snapshotWithTitle("a"), std::nullopt, HistoryMergeMode::none());
    history.beginGroup("Inner", snapshotWithTitle("z"), std::nullopt, HistoryMergeMode::none());
    record("a", "b", std::nullopt, HistoryMergeMode::none()); // recorded regardless: the model skips it, not the controller
    history.endGroup(snapshotWithTitle("c"));
    history.endGroup(snapshotWithTitle("d"));
    EXPECT_FALSE(history.isGrouping());
    ASSERT_EQ(history.undoStack().size(), 2u);
    EXPECT_EQ(history.undoStack()[1].label, "Outer");

    std::vector<std::string> applied;
    auto apply = [&](const CanvasHistorySnapshot& snapshot) {
        EXPECT_TRUE(history.isApplying);
        applied.push_back(snapshot.cards[0]->card.title);
    };
    const int64_t version = history.stateVersion();
    history.undo(apply);
    history.redo(apply);
    EXPECT_THAT(applied, ElementsAre("a", "c"));
    EXPECT_EQ(history.stateVersion(), version + 2);
    EXPECT_EQ(history.undoStack().size(), 2u);

    CanvasHistoryState state = history.snapshotState();
    state.undoStack.insert(state.undoStack.begin() + 1, CanvasHistoryEntry { .label = "Nothing", .before = snapshotWithTitle("n"), .after = snapshotWithTitle("n") });
    history.restore(state);
    EXPECT_EQ(history.snapshotState(), (CanvasHistoryState { { state.undoStack[0], state.undoStack[2] }, {} }));

    history.isRecordingEnabled = false;
    record("q", "r", std::nullopt, HistoryMergeMode::none());
    EXPECT_EQ(history.undoStack().size(), 2u);
}

// The canvas model's side: what its changes record, on the fake clock.
using BoardCoreHistory = BoardModelTest;

TEST_F(BoardCoreHistory, EditsWithinThreeQuartersOfASecondMergeIntoOneEditCardStep)
{
    model.setCards(makeCards({ { .id = fixedId(1) } }));
    model.history().reset();
    model.editableCardId = fixedId(1);
    auto retitle = [&](const std::string& title) { model.updateCard(fixedId(1), [&](CardData& card) { card.title = title; }); };

    retitle("A");
    advance(0.5);
    retitle("AB");
    advance(0.5);
    retitle("ABC");
    ASSERT_EQ(model.history().undoStack().size(), 1u);
    const auto& entry = model.history().undoStack()[0];
    EXPECT_EQ(entry.label, "Edit Card");
    EXPECT_EQ(entry.mergeKey, "edit-" + fixedId(1).uppercaseString());
    advance(1);
    retitle("ABCD");
    EXPECT_THAT(undoLabels(), ElementsAre("Edit Card", "Edit Card"));

    // Without edit mode each change is its own step.
    model.editableCardId = std::nullopt;
    retitle("x");
    retitle("y");
    EXPECT_EQ(model.history().undoStack().size(), 4u);
}

TEST_F(BoardCoreHistory, NestedTransactionsMakeOneStepWithTheOuterLabel)
{
    model.setCards(makeCards({ { .id = fixedId(1) }, { .id = fixedId(2) } }));
    model.history().reset();
    model.withHistoryTransaction("Create Group", std::nullopt, HistoryMergeMode::none(), [&] {
        model.updateCard(fixedId(1), [](CardData& card) { card.title = "one"; });
        model.withHistoryTransaction("Add to Group", std::nullopt, HistoryMergeMode::none(), [&] {
            model.withHistoryOverride("Fit Group Frame", "fit-group-x", HistoryMergeMode::timeBound(0.5),
                [&] { model.updateCard(fixedId(2), [](CardData& card) { card.title = "two"; }); });
        });
    });
    EXPECT_THAT(undoLabels(), ElementsAre("Create Group"));
    EXPECT_EQ(model.document().historyTransactionDepth, 0);

    model.withHistoryTransaction("Sort Group", std::nullopt, HistoryMergeMode::none(), [] { });
    EXPECT_EQ(model.history().undoStack().size(), 1u);

    model.undo();
    EXPECT_EQ(model.card(fixedId(1))->card.title, "Card");
    EXPECT_EQ(model.card(fixedId(2))->card.title, "Card");
}

TEST_F(BoardCoreHistory, AHeightOnlyResizeIsAStepThatUndoes)
{
    model.setCards(makeCards({ { .id = fixedId(1) } }));
    model.history().reset();
    model.mutateCards(HistoryOverride { "Resize Card", "resize-" + fixedId(1).uppercaseString(), HistoryMergeMode::timeBound(0.3) },
        [](MutationScope& scope) { scope.edit(fixedId(1))->actualHeight = 640; });
    ASSERT_THAT(undoLabels(), ElementsAre("Resize Card"));
    model.undo();
    EXPECT_EQ(model.card(fixedId(1))->actualHeight, CanvasCard::unmeasuredHeight);
    model.redo();
    EXPECT_EQ(model.card(fixedId(1))->actualHeight, 640);

    // Measuring under suppression records nothing, also nested.
    model.withHistorySuppressed([&] {
        model.withHistorySuppressed([] { });
        model.mutateCards(std::nullopt, [](MutationScope& scope) { scope.edit(fixedId(1))->actualHeight = 700; });
    });
    EXPECT_FALSE(model.isHistorySuppressed());
    EXPECT_EQ(model.history().undoStack().size(), 1u);
}

TEST_F(BoardCoreHistory, SelectionOnlyChangesAndDisabledRecordingAddNothing)
{
    model.setCards(makeCards({ { .id = fixedId(1) } }));
    model.history().reset();
    model.setSelectedCardIds({ fixedId(1) });
    model.mutateCards(std::nullopt, [](MutationScope& scope) { scope.edit(fixedId(1))->createdAt += std::chrono::hours(1); });
    EXPECT_TRUE(model.history().undoStack().empty());
    model.history().isRecordingEnabled = false;
    model.updateCard(fixedId(1), [](CardData& card) { card.title = "x"; });
    EXPECT_TRUE(model.history().undoStack().empty());
}

TEST_F(BoardCoreHistory, UndoRestoresTheBoardAndClearsModesAsSpecified)
{
    const Uuid html = fixedId(1), chat = fixedId(2), image = fixedId(3);
    model.setCards(makeCards({ { .id = html, .kind = CardKind::html }, { .id = image, .kind = CardKind::image } }));
    model.history().reset();
    int reindexed = 0;
    model.hooks.indexCardsForOpenQuickly = [&](const CanvasCardList&, std::string_view reason) {
        EXPECT_EQ(reason, "history_snapshot");
        ++reindexed;
    };
    CanvasCardList previous;
    model.hooks.reconcileProjectResourcesAfterSnapshot = [&](const CanvasCardList& cards) { previous = cards; };

    model.mutateCards(HistoryOverride { .label = "Create Chat Card" },
        [&](MutationScope& scope) { scope.append(makeCard({ .id = chat, .kind = CardKind::chat, .zIndex = 7 })); });
    model.activeChatCardId = chat;
    model.fullscreenCardId = chat;
    model.selectedImageCardId = image;
    model.editableCardId = html;
    model.setSelectedCardIds({ image });
    model.syncMaxZIndex();
    ASSERT_EQ(model.maxZIndex, 7);

    model.undo();
    EXPECT_EQ(model.cards().size(), 2u);
    EXPECT_EQ(previous.size(), 3u);
    EXPECT_FALSE(model.activeChatCardId.get());
    EXPECT_FALSE(model.fullscreenCardId.get());
    EXPECT_FALSE(model.selectedImageCardId.get());
    EXPECT_EQ(model.editableCardId.get(), html); // an HTML card stays in edit mode
    EXPECT_EQ(model.selectedCardIds(), std::set<Uuid> { html });
    EXPECT_EQ(model.maxZIndex, 0);
    EXPECT_FALSE(model.canUndo.get());
    EXPECT_TRUE(model.canRedo.get());
    EXPECT_EQ(reindexed, 0);
    pump.runPending();
    EXPECT_EQ(reindexed, 1);

    model.redo();
    EXPECT_EQ(model.cards().size(), 3u);
    EXPECT_TRUE(model.canUndo.get());
    EXPECT_FALSE(model.canRedo.get());
}

} // namespace
} // namespace tolvin::desktop::testing
