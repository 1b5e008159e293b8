/*
 * Checks how the board model reacts to its public calls, from assigning cards and selecting them
 * to undo steps, visible lists, opening, reset and shadow flags. Card changes go in either as a
 * whole list or through a mutation scope that publishes its edits together, and the tests then
 * read the version, the scheduled saves, the undo labels and the posted notifications. Deferred
 * work runs when the test drives the pump, so a check made before the pump and one made after it
 * can rightly differ. Fixtures that record steps while setting up clear the history first, so that
 * the counts start from a known point. The last test repeats the transaction rule on the fake
 * board, reached through its two port interfaces.
 */
#include "BoardTestSupport.hpp"

#include "Model/ViewModels/GroupZOrderCanonicalizer.hpp"
#include "Platform/FileSystem.hpp"
#include "support/desktop/FakeCanvasDocument.hpp"

#include <gmock/gmock.h>

namespace tolvin::desktop::testing {
namespace {

using ::testing::ElementsAre;

using BoardCoreReactions = BoardModelTest;

TEST_F(BoardCoreReactions, EveryAssignmentRaisesTheVersionRecordsSchedulesASaveAndTheTemplateSync)
{
    int willChange = 0;
    auto connection = model.objectWillChange.connect([&] { ++willChange; });
    const auto cards = makeCards({ { .position = { 10, 10 } } });

    model.setCards(cards);
    EXPECT_EQ(model.cardsVersion(), 1);
    EXPECT_EQ(willChange, 2); // the cards, then canUndo
    EXPECT_EQ(savesScheduled, 1);
    EXPECT_TRUE(model.isLinkCardTemplateSynchronizationScheduled());
    EXPECT_THAT(undoLabels(), ElementsAre("Update Cards"));
    EXPECT_TRUE(model.canUndo.get());

    // An equal list is an assignment too, but no undo step.
    model.setCards(cards);
    // The version counts assignments, not differences, so it rises to 2 although the cards are
    // equal. A rise therefore does not prove that the content changed.
    EXPECT_EQ(model.cardsVersion(), 2);
    EXPECT_EQ(savesScheduled, 2);
    EXPECT_TRUE(model.isLinkCardTemplateSynchronizationScheduled());
    // The sync is queued, not run inside setCards; its flag drops when the pump runs the pending
    // work. The undo stack is read after that, so it also shows that the sync itself added no
    // step.
    pump.runPending();
    EXPECT_FALSE(model.isLinkCardTemplateSynchronizationScheduled());
    EXPECT_EQ(model.history().undoStack().size(), 1u);

    // While a project loads nothing is saved and no template sync is scheduled.
    model.isLoadingProject = true;
    model.setCards({});
    // Loading holds back the save and the sync but not the version, so readers that watch the
    // version still notice the new cards.
    EXPECT_EQ(model.cardsVersion(), 3);
    EXPECT_EQ(savesScheduled, 2);
    EXPECT_FALSE(model.isLinkCardTemplateSynchronizationScheduled());
}

TEST_F(BoardCoreReactions, TheSelectionKeepsOnlyExistingCardsThatAreNoHiddenChat)
{
    const Uuid first = fixedId(1), second = fixedId(2), hidden = fixedId(3);
    model.setCards(makeCards({ { .id = first }, { .id = second }, { .id = hidden, .kind = CardKind::chat, .hiddenChat = true } }));

    // Of the three ids one is a real visible card, one a hidden chat and one names no card. The
    // last two are dropped on the way in, which leaves second as both the whole order and the
    // anchor.
    model.setSelectedCardIds({ second, hidden, fixedId(99) });
    EXPECT_EQ(model.selectedCardIds(), std::set<Uuid> { second });
    EXPECT_THAT(model.document().selectedCardOrder(), ElementsAre(second));
    EXPECT_EQ(model.document().selectionAnchorCardId(), second);

    // Several new ids join the order in card order; the anchor stays while selected.
    model.setSelectedCardIds({ first, second });
    // The result is the order of joining, not card order: second was selected before, so it stays
    // in front, and first is appended although it comes earlier in the card list.
    EXPECT_THAT(model.orderedSelectedCardIds(), ElementsAre(second, first));
    EXPECT_EQ(model.document().selectionAnchorCardId(), second);
    EXPECT_EQ(model.state(first), CanvasCardState::selected);
    model.editableCardId = first;
    // The card is still selected here; being edited takes precedence over being selected when the
    // state is worked out.
    EXPECT_EQ(model.state(first), CanvasCardState::editable);
    EXPECT_EQ(model.state(hidden), CanvasCardState::deselected);
}

TEST_F(BoardCoreReactions, BackgroundStylePostsEvenWhenEqualAndRecordsOnlyARealChange)
{
    int posts = 0;
    auto token = center.addObserver(CanvasNotifications::backgroundStyleChanged, nullptr, [&](const Notification&) { ++posts; });

    // Dots is already the current style, so this call posts but leaves the undo stack empty.
    model.setBackgroundStyle(CanvasBackgroundStyle::dots);
    EXPECT_EQ(posts, 1);
    EXPECT_TRUE(model.history().undoStack().empty());

    // Assigning and undoing leaves a redo entry, which the style change below must discard. The
    // undone step has also left the undo stack, so the background label is the sole one expected
    // there.
    model.setCards(makeCards({ {} }));
    model.undo();
    ASSERT_TRUE(model.canRedo.get());
    model.editableCardId = fixedId(1); // even while a card is edited
    model.setBackgroundStyle(CanvasBackgroundStyle::grid);
    // One post comes from setting dots, one from the undo and one from setting grid.
    EXPECT_EQ(posts, 3); // the undo applied the style once more
    EXPECT_THAT(undoLabels(), ElementsAre("Change Background"));
    EXPECT_FALSE(model.canRedo.get());
}

TEST_F(BoardCoreReactions, SidebarPreferencesAndWidthScheduleSavesOnlyForRealChanges)
{
    // The starting width is so close to 468.4 that this does not count as a change, while 469 does
    // and schedules the first save.
    model.setChatSidebarWidth(468.4);
    EXPECT_EQ(savesScheduled, 0);
    model.setChatSidebarWidth(469);
    EXPECT_EQ(savesScheduled, 1);
    // The preference has three states: unset, closed and open. Unset is the starting one, so
    // assigning it again saves nothing, but going from unset to false is a real change and counts.
    model.setLeftSidebarOpenPreference(std::nullopt);
    EXPECT_EQ(savesScheduled, 1);
    model.setLeftSidebarOpenPreference(false);
    model.setChatSidebarOpenPreference(true);
    EXPECT_EQ(savesScheduled, 3);
}

TEST_F(BoardCoreReactions, LatestChatSkipsHiddenChatsUnlessAsked)
{
    CanvasCard older = makeCard({ .id = fixedId(1), .kind = CardKind::chat });
    older.card.setChatUpdatedAt(Date {} + std::chrono::hours(1));
    // The hidden chat has the later update time, two hours against one, so a lookup that forgot to
    // filter would return it in both calls.
    CanvasCard newerHidden = makeCard({ .id = fixedId(2), .kind = CardKind::chat, .hiddenChat = true });
    newerHidden.card.setChatUpdatedAt(Date {} + std::chrono::hours(2));
    model.setCards({ makeSharedCard(older), makeSharedCard(newerHidden) });

    EXPECT_EQ(model.latestChatCardId(false), fixedId(1));
    EXPECT_EQ(model.latestChatCardId(true), fixedId(2));
}

class BoardCoreVisibleCards : public BoardModelTest { };

TEST_F(BoardCoreVisibleCards, ASliderShowsItsActiveSlideAtTheGroupOriginPlusOffsetWithNestedMembersShifted)
{
    // The slide positions lie far from the slider on purpose: stored positions must not decide
    // where a slide is shown. The nested group and its member check that the shift reaches more
    // than one level down.
    const Uuid slider = fixedId(1), slideA = fixedId(2), slideB = fixedId(3), inner = fixedId(4), innerMember = fixedId(5);
    CanvasCard sliderCard = makeCard({ .id = slider, .position = { 100, 100 }, .group = true, .slider = true });
    sliderCard.card.setActiveChildID(slideB);
    model.setCards({ makeSharedCard(sliderCard),
        makeSharedCard(makeCard({ .id = slideA, .position = { 5000, 5000 }, .parent = slider })),
        makeSharedCard(makeCard({ .id = slideB, .position = { 700, 900 }, .parent = slider, .group = true })),
        makeSharedCard(makeCard({ .id = inner, .position = { 710, 920 }, .parent = slideB, .group = true })),
        makeSharedCard(makeCard({ .id = innerMember, .position = { 720, 950 }, .parent = inner })) });

    const auto& visible = model.visibleCards();
    // Five cards exist but four are visible, since slideA is not the active slide.
    ASSERT_EQ(visible.size(), 4u);
    EXPECT_EQ(visible[0]->id, slider);
    EXPECT_EQ(visible[1]->id, slideB);
    // The slider's origin (100, 100) plus an offset of (24, 48) gives (124, 148). Coming from
    // (700, 900), that is a shift of (-576, -752), which the cards inside the slide must share to
    // keep their places relative to it.
    EXPECT_EQ(visible[1]->position, (Point { 124, 148 }));
    // Moved by the same (-576, -752) as the slide.
    EXPECT_EQ(visible[2]->position, (Point { 134, 168 }));
    // From (720, 950) the shift gives 720 - 576 = 144 and 950 - 752 = 198. It is applied once, not
    // once for each level of nesting.
    EXPECT_EQ(visible[3]->position, (Point { 144, 198 }));
    // The cards themselves are not moved.
    EXPECT_EQ(model.card(slideB)->position, (Point { 700, 900 }));

    // An override that names no member is ignored; one that names a member wins.
    EXPECT_EQ(model.computedVisibleCards(std::nullopt, { { slider, innerMember } })[1]->id, slideB);
    // Here the override beats the stored active child for this call. slideA has no members, so the
    // list shrinks to the slider and the slide, and the whole subtree of slideB drops out. The id
    // innerMember failed above because it sits deeper in the tree and is not a direct member of
    // the slider.
    const auto chosen = model.computedVisibleCards(std::nullopt, { { slider, slideA } });
    ASSERT_EQ(chosen.size(), 2u);
    EXPECT_EQ(chosen[1]->position, (Point { 124, 148 }));
}

TEST_F(BoardCoreVisibleCards, FoldersGroupsAndHiddenChatsFollowTheirRules)
{
    // sameZ1 has the higher id but comes first in the card list, so list order and id order
    // disagree and the tie-break can be seen.
    const Uuid emptyGroup = fixedId(1), group = fixedId(2), nestedEmpty = fixedId(3), hidden = fixedId(4), folder = fixedId(5),
               inFolder = fixedId(6), sameZ1 = fixedId(8), sameZ2 = fixedId(7);
    model.setCards(makeCards({
        { .id = emptyGroup, .group = true },
        { .id = group, .group = true },
        { .id = sameZ1, .parent = group, .zIndex = 3 },
        { .id = sameZ2, .parent = group, .zIndex = 3 },
        { .id = nestedEmpty, .parent = group, .zIndex = 1, .group = true },
        { .id = hidden, .kind = CardKind::chat, .parent = group, .hiddenChat = true },
        { .id = folder, .kind = CardKind::folder },
        { .id = inFolder, .parent = folder },
    }));

    // A group without members is left out at the top level but shown when nested in another group.
    // The hidden chat is skipped, and the card inside the folder does not appear while the folder
    // is closed.
    std::vector<Uuid> ids;
    for (const auto& card : model.visibleCards())
        ids.push_back(card->id);
    // Equal z-index and creation time: by the id's text.
    EXPECT_THAT(ids, ElementsAre(group, nestedEmpty, sameZ2, sameZ1, folder));
    // The count covers direct children whether or not they are shown: the two cards with equal
    // z-index, the nested group and the hidden chat make 4.
    EXPECT_EQ(model.childCount(group), 4);
    EXPECT_EQ(model.childCount(inFolder), 0);

    // Entering the folder rebuilds the list without a new version.
    const int64_t version = model.cardsVersion();
    // The visible list depends on the current folder as well as on the cards. A cache keyed by the
    // version alone would go on returning the outer list here.
    model.currentFolderId = folder;
    ASSERT_EQ(model.visibleCards().size(), 1u);
    EXPECT_EQ(model.visibleCards()[0]->id, inFolder);
    EXPECT_EQ(model.cardsVersion(), version);
}

TEST(BoardCoreParentCycles, WalksOverParentsEndOnACycle)
{
    const Uuid first = fixedId(1), second = fixedId(2), member = fixedId(3);
    // Two groups holding each other, with a member in one.
    const auto cards = makeCards({
        { .id = first, .parent = second, .zIndex = 10, .group = true },
        { .id = second, .parent = first, .zIndex = 20, .group = true },
        { .id = member, .parent = first, .zIndex = 5 },
    });

    FakeCanvasDocument board;
    board.setCards(cards);
    // first contains second, which contains first again, so a walk that did not remember where it
    // had been would never end. Three cards give three entries.
    const auto visible = board.document().computedVisibleCards(first);
    EXPECT_EQ(visible.size(), 3u);

    // On input member at 5 lies under its parent first at 10, which the canonical order has to
    // correct. On output second is lowest, then first, then member, so containers lie below their
    // contents except for the one link, first holding second, that a cycle makes impossible to
    // honour.
    const auto canonical = GroupZOrderCanonicalizer::canonicalized(cards);
    EXPECT_LT(canonical[0]->zIndex, canonical[2]->zIndex);
    EXPECT_LT(canonical[1]->zIndex, canonical[0]->zIndex);

    // Going up from member gives first, then second, then first again, where the walk stops.
    // Listed from the root, that is second, first; the starting card is not part of its own
    // lineage.
    const std::unordered_map<Uuid, std::optional<Uuid>> parents { { member, first }, { first, second }, { second, first } };
    EXPECT_THAT(CanvasViewModel::containerLineageFromRoot(member, parents), ElementsAre(second, first));
}

TEST(BoardCoreIndexes, WithRepeatedIdsTheFirstCardWinsAndAnEmptyBoardAnswersNothing)
{
    FakeCanvasDocument board;
    EXPECT_FALSE(board.document().cardIndex(fixedId(1)));
    EXPECT_EQ(board.document().childCount(fixedId(1)), 0);
    EXPECT_TRUE(board.document().visibleCards(std::nullopt).empty());

    // Both cards share one id. An index built by overwriting would answer with the later card at
    // (2, 2), so the first entry has to be kept.
    board.setCards(makeCards({ { .id = fixedId(1), .position = { 1, 1 } }, { .id = fixedId(1), .position = { 2, 2 } } }));
    EXPECT_EQ(board.document().cardIndex(fixedId(1)), 0u);
    EXPECT_EQ(board.card(fixedId(1))->position, (Point { 1, 1 }));
}

class BoardCoreMutationScope : public BoardModelTest {
protected:
    void SetUp() override
    {
        model.setCards(makeCards({ { .id = fixedId(1) }, { .id = fixedId(2) } }));
        // The assignment above has itself recorded an undo step and scheduled a save, so both are
        // cleared to let the tests count from zero. The cards version is not reset, which is why
        // the tests note it first and compare against that.
        model.history().reset();
        savesScheduled = 0;
    }
};

TEST_F(BoardCoreMutationScope, ManyEditsAreOneAssignmentAndOneStepNamedAsTheCardListNamesIt)
{
    int willChange = 0;
    auto connection = model.objectWillChange.connect([&] { ++willChange; });
    int posts = 0;
    auto token = center.addObserver(CanvasNotifications::cardPositionChanged, nullptr, [&](const Notification&) { ++posts; });
    const int64_t version = model.cardsVersion();
    const SharedCanvasCard untouched = model.cards()[1];

    model.mutateCards(std::nullopt, [](MutationScope& scope) {
        // The same card is edited twice. The second edit must continue from the first one's
        // result, or the position (5, 5) checked at the end would be lost.
        scope.edit(fixedId(1))->position = { 5, 5 };
        scope.edit(fixedId(1))->zIndex = 3;
        scope.append(makeCard({ .id = fixedId(3) }));
    });

    EXPECT_EQ(model.cardsVersion(), version + 1);
    EXPECT_EQ(willChange, 2); // the cards once, then canUndo
    EXPECT_EQ(savesScheduled, 1);
    // Moving a card through a scope does not post the position notification; observers learn of it
    // from the one change signal for the cards.
    EXPECT_EQ(posts, 0);
    EXPECT_THAT(undoLabels(), ElementsAre("Update Cards"));
    // Cards that were not edited are shared, not copied.
    EXPECT_EQ(model.cards()[1], untouched);
    EXPECT_EQ(model.cards()[0]->position, (Point { 5, 5 }));
}

TEST_F(BoardCoreMutationScope, AScopeThatChangesNothingAssignsNothing)
{
    const int64_t version = model.cardsVersion();
    // Editing an unknown id gives an empty result instead of failing, so callers must test it
    // before use. The label given for the step does not force an entry when nothing was changed.
    model.mutateCards(HistoryOverride { .label = "Move Cards" }, [](MutationScope& scope) { EXPECT_FALSE(scope.edit(fixedId(9))); });
    model.updateCard(fixedId(9), [](CardData& card) { card.title = "x"; });
    EXPECT_EQ(model.cardsVersion(), version);
    EXPECT_EQ(savesScheduled, 0);
    EXPECT_TRUE(model.history().undoStack().empty());
}

TEST_F(BoardCoreMutationScope, LabelsFollowTheOverrideEditModeAndTransactionRules)
{
    // Each case pairs the inputs, namely the override for the step, whether a card is being edited
    // and whether a transaction is open, with the label and merge key that the recorded step must
    // carry.
    struct Case {
        const char* name;
        std::optional<HistoryOverride> step;
        bool editing;
        bool inTransaction;
        std::string label;
        std::optional<std::string> mergeKey;
    };
    const std::string editKey = "edit-" + fixedId(1).uppercaseString();
    // The label and the key are settled separately. A label in the override wins even while
    // editing; without one the step is called Edit Card or Update Cards depending on edit mode. A
    // key in the override is kept without a label, and edit mode supplies its own key when the
    // step has neither. An open transaction replaces both, so the inner move-selection key is
    // dropped and the outer empty one stays.
    const Case cases[] = {
        { "no step", std::nullopt, false, false, "Update Cards", std::nullopt },
        { "no step while editing", std::nullopt, true, false, "Edit Card", editKey },
        { "step with key", HistoryOverride { "Move Cards", "move-selection", HistoryMergeMode::timeBound(0.5) }, true, false, "Move Cards", "move-selection" },
        { "step without key while editing", HistoryOverride { std::nullopt, std::nullopt, HistoryMergeMode::none() }, true, false, "Edit Card", editKey },
        { "step without label", HistoryOverride { std::nullopt, "resize-x", HistoryMergeMode::none() }, false, false, "Update Cards", "resize-x" },
        { "inside a transaction", HistoryOverride { "Move Cards", "move-selection", HistoryMergeMode::none() }, false, true, "Add to Group", std::nullopt },
    };
    double x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Two of the cases use the same edit key, and clearing the history keeps a step from an
        // earlier case from merging with or being counted in this one.
        model.history().reset();
        model.editableCardId = c.editing ? std::optional(fixedId(1)) : std::nullopt;
        // x grows from case to case, since assigning an equal list would record no step. The
        // changed card is the second while the edited one is the first, so the label follows the
        // edit mode and not the card that was touched.
        auto change = [&] { model.mutateCards(c.step, [&](MutationScope& scope) { scope.edit(fixedId(2))->position.x = ++x; }); };
        if (c.inTransaction)
            model.withHistoryTransaction("Add to Group", std::nullopt, HistoryMergeMode::none(), change);
        else
            change();
        ASSERT_EQ(model.history().undoStack().size(), 1u);
        EXPECT_EQ(model.history().undoStack()[0].label, c.label);
        EXPECT_EQ(model.history().undoStack()[0].mergeKey, c.mergeKey);
        EXPECT_FALSE(model.historyOverride()); // restored after the scope
    }
}

TEST_F(BoardCoreMutationScope, AScopeLeftByAnExceptionAssignsNothing)
{
    const int64_t version = model.cardsVersion();
    EXPECT_THROW(model.mutateCards(std::nullopt,
                     [](MutationScope& scope) {
                         // The edit is made before the throw, so the checks below prove that edits
                         // stay apart from the model's cards until the scope ends normally.
                         scope.edit(fixedId(1))->position = { 9, 9 };
                         throw std::runtime_error("stop");
                     }),
        std::runtime_error);
    EXPECT_EQ(model.cardsVersion(), version);
    EXPECT_EQ(model.cards()[0]->position, (Point {}));
}

// MARK: Creation and reset

class BoardCoreCreation : public ::testing::Test {
protected:
    // Models opened here share the fixture's pump, notification center and watch counters, and the
    // factory captures the fixture, so a model must not outlive it.
    std::unique_ptr<CanvasViewModel> open(const std::filesystem::path& project, bool loadIfAvailable)
    {
        return std::make_unique<CanvasViewModel>(project, loadIfAvailable,
            CanvasViewModelServices { .clock = &pump.clock(),
                .mainExecutor = &pump.executor(),
                .notificationCenter = &center,
                .folderWatchFactory = [this] { return std::make_unique<FakeFolderWatch>(watch); } });
    }
    // A board with one card written into the folder.
    void writeBoardWithOneCard()
    {
        auto writer = open(folder.path(), false);
        writer->setCards(makeCards({ { .id = fixedId(1), .position = { 40, 50 }, .zIndex = 7 } }));
        // A fatal check leaves just this helper, not the test that called it, and needs a void
        // return type.
        ASSERT_TRUE(writer->saveProject(true));
    }

    // The order of these members matters: the center is built with the pump's executor, so the
    // pump must be declared first, and it is then destroyed after the center.
    MainLoopPump pump;
    NotificationCenter center { pump.executor() };
    tolvin::testing::TestFolder folder;
    FakeWatchControl watch;
};

TEST_F(BoardCoreCreation, OpeningLoadsTheBoardOnlyWhenAskedAndAlwaysStartsTheMonitorWithACleanHistory)
{
    writeBoardWithOneCard();
    // The writer has already started the monitor once, so the starts are counted relative to this
    // value.
    const int startsBefore = watch.started;

    const auto loaded = open(folder.path(), true);
    ASSERT_EQ(loaded->cards().size(), 1u);
    EXPECT_EQ(loaded->cards()[0]->position, (Point { 40, 50 }));
    // The highest z-index is taken from the loaded card, so cards placed on top later can go above
    // 7.
    EXPECT_EQ(loaded->maxZIndex, 7);
    EXPECT_FALSE(loaded->history().canUndo());
    EXPECT_FALSE(loaded->hasUnsavedChanges());
    EXPECT_EQ(watch.started, startsBefore + 1);

    // The board file exists in this folder, so the empty result comes from the flag and not from a
    // lack of data.
    const auto empty = open(folder.path(), false);
    EXPECT_TRUE(empty->cards().empty());
    EXPECT_FALSE(empty->history().canUndo());
    EXPECT_EQ(watch.started, startsBefore + 2);
    // Recording is on from here.
    empty->setCards(makeCards({ {} }));
    EXPECT_TRUE(empty->history().canUndo());

    // A folder that is not there opens empty instead of failing, and is not created.
    const auto missing = open(folder.path() / "missing", true);
    EXPECT_TRUE(missing->cards().empty());
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "missing"));
}

TEST_F(BoardCoreCreation, ResetEmptiesTheBoardInPlaceAsANewCleanBoardAndWritesNothing)
{
    writeBoardWithOneCard();
    // The file is kept as text so that the end of the test can show that neither the reset nor a
    // late autosave rewrote it.
    const std::string boardFile = FileSystem::readFile(folder.path() / ".tolvin" / "workspace.json");
    const auto model = open(folder.path(), true);
    int backgroundPosts = 0;
    auto token = center.addObserver(CanvasNotifications::backgroundStyleChanged, nullptr, [&](const Notification&) { ++backgroundPosts; });
    // This posts once and asks for an autosave. The reset goes back to dots and posts again, which
    // makes the 2 expected below.
    model->setBackgroundStyle(CanvasBackgroundStyle::grid);
    model->setSelectedCardIds({ fixedId(1) });
    model->editableCardId = fixedId(1);
    model->currentFolderId = fixedId(1);
    model->zoomLevelsByFolder["root"] = 2;
    model->zoomLevel = 2;
    const std::string oldProjectId = model->projectId.get();
    ASSERT_TRUE(model->history().canUndo());

    model->resetProject();
    EXPECT_TRUE(model->cards().empty());
    EXPECT_TRUE(model->selectedCardIds().empty());
    EXPECT_EQ(model->editableCardId.get(), std::nullopt);
    EXPECT_EQ(model->currentFolderId.get(), std::nullopt);
    EXPECT_EQ(model->backgroundStyle(), CanvasBackgroundStyle::dots);
    EXPECT_EQ(backgroundPosts, 2);
    EXPECT_NE(model->projectId.get(), oldProjectId);
    EXPECT_TRUE(model->zoomLevelsByFolder.empty());
    EXPECT_EQ(model->zoomLevel.get(), 1.0);
    EXPECT_FALSE(model->history().canUndo());
    EXPECT_FALSE(model->canUndo.get());
    // The grid change was never saved, yet the board counts as clean, because the reset starts a
    // new project state and does not carry the old pending edits over.
    EXPECT_FALSE(model->hasUnsavedChanges());

    // The autosave the grid background asked for is dropped, and the reset asks for none.
    pump.advance(std::chrono::seconds(2));
    // A pending autosave that survived the reset would have replaced the stored card with an empty
    // board by now.
    EXPECT_EQ(FileSystem::readFile(folder.path() / ".tolvin" / "workspace.json"), boardFile);

    // The camera starts again from the canvas centre: small moves are ignored.
    model->saveViewportPosition({ 45000.3, 45000 });
    EXPECT_TRUE(model->viewportCentersByFolder.empty());
    // The first move was 0.3 from the centre at (45000, 45000) and was ignored; this one is 10
    // away and is stored. It goes under root because the reset also left the folder that was open.
    model->saveViewportPosition({ 45010, 45000 });
    EXPECT_EQ(model->viewportCentersByFolder.at("root"), (Point { 45010, 45000 }));
}

// MARK: Action targets and shadows

class BoardCoreActionTargets : public BoardModelTest {
protected:
    // A std::set carries no order, so the selection grows by one id at a time and each new id is
    // appended as it joins. For c, a, b the sets are {c}, {a, c} and {a, b, c}; assigning the last
    // one at once would give card order instead. The first call also drops whatever was selected
    // before.
    void selectInOrder(std::initializer_list<Uuid> ids)
    {
        std::set<Uuid> selection;
        for (const auto& id : ids) {
            selection.insert(id);
            model.setSelectedCardIds(selection);
        }
    }
};

TEST_F(BoardCoreActionTargets, ActionCardsFollowTheSelectionOrderAndSkipMissingCards)
{
    const Uuid a = fixedId(1), b = fixedId(2), c = fixedId(3);
    model.setCards(makeCards({ { .id = a }, { .id = b }, { .id = c } }));
    selectInOrder({ c, a, b });
    EXPECT_THAT(model.actionCardIdsForSelection(), ElementsAre(c, a, b));
    ASSERT_EQ(model.actionCardsForSelection().size(), 3u);
    EXPECT_EQ(model.actionCardsForSelection()[0]->id, c);

    // indexOf gives an optional that is dereferenced unchecked, which holds here because a is on
    // the board. The test does not touch the selection itself, yet a must vanish from the action
    // cards.
    model.mutateCards(std::nullopt, [&](MutationScope& scope) { scope.remove(*scope.indexOf(a)); });
    EXPECT_THAT(model.actionCardIdsForSelection(), ElementsAre(c, b));
    model.setSelectedCardIds({});
    EXPECT_TRUE(model.actionCardsForSelection().empty());
}

TEST_F(BoardCoreActionTargets, TheSharedShadowNeedsCardsThatAllCarryOneAndAgree)
{
    const Uuid link = fixedId(1), otherLink = fixedId(2), group = fixedId(3);
    CanvasCard transparentGroup = makeCard({ .id = group, .group = true });
    transparentGroup.card.setFolderAppearance(FolderAppearance::transparent);
    CanvasCard plainLink = makeCard({ .id = otherLink });
    plainLink.card.shadowEnabled = false;
    model.setCards({ makeSharedCard(makeCard({ .id = link })), makeSharedCard(plainLink), makeSharedCard(transparentGroup) });

    // An empty optional covers three situations: nothing selected, cards that disagree, and a
    // selection with a card that cannot carry a shadow. Callers cannot tell them apart from the
    // result.
    EXPECT_EQ(model.sharedShadowStateForSelection(), std::nullopt);
    selectInOrder({ link });
    EXPECT_EQ(model.sharedShadowStateForSelection(), true);
    selectInOrder({ link, otherLink });
    EXPECT_EQ(model.sharedShadowStateForSelection(), std::nullopt);
    // otherLink has its shadow off, but the transparent group has no say to give, so the answer is
    // empty and not false.
    selectInOrder({ otherLink, group });
    EXPECT_EQ(model.sharedShadowStateForSelection(), std::nullopt);

    // The link card takes the flag; the group, which cannot carry a shadow, keeps its own.
    const size_t steps = model.history().undoStack().size();
    model.setShadowEnabledForSelection(true);
    EXPECT_TRUE(model.card(otherLink)->card.shadowEnabled);
    // The whole card data is compared, so a change to any other field of the group would show up
    // too.
    EXPECT_EQ(model.card(group)->card, transparentGroup.card);
    EXPECT_EQ(model.history().undoStack().size(), steps + 1);
    model.setShadowEnabledForSelection(true);
    EXPECT_EQ(model.history().undoStack().size(), steps + 1) << "nothing changed, yet a step was recorded";
}

TEST(BoardCorePorts, TheFakeBoardRecordsOneStepPerOuterTransaction)
{
    FakeCanvasDocument board;
    board.setCards(makeCards({ { .id = fixedId(1) } }));
    ToolBoardPort& tools = board;
    tools.withHistoryTransaction("Create Group", std::nullopt, HistoryMergeMode::none(), [&] {
        // The size_t argument picks the overload that takes an index and returns a reference; the
        // one that takes an id can come back empty. The label given here is absorbed by the outer
        // transaction.
        tools.mutateCards(HistoryOverride { .label = "Fit Group Frame" }, [](MutationScope& scope) { scope.edit(size_t { 0 }).zIndex = 4; });
    });
    ChatBoardPort& chat = board;
    chat.updateCard(fixedId(1), [](CardData& card) { card.title = "Renamed"; });
    // The change made outside a transaction is recorded as a step of its own with an empty label,
    // and the initial setCards leaves no step in the fake.
    EXPECT_THAT(board.steps, ElementsAre("Create Group", ""));
    EXPECT_EQ(board.card(fixedId(1))->card.title, "Renamed");
    EXPECT_EQ(board.card(fixedId(1))->zIndex, 4);
}

} // namespace
} // namespace tolvin::desktop::testing
