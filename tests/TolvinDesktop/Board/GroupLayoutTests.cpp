// Group stacks, grids, sliders and the folder layout driver, from the pure layout
// functions up to the canvas model's undo steps and notifications.
#include "BoardTestSupport.hpp"

#include "Model/Layout/GridGroupLayout.hpp"
#include "Model/Layout/GroupLayoutShared.hpp"
#include "Model/Layout/GroupStackLayout.hpp"
#include "Model/Layout/StackGroupLayout.hpp"
#include "Model/ViewModels/BoardOperationScript.hpp"
#include "Platform/FileSystem.hpp"

#include <gmock/gmock.h>

#include <cmath>
#include <limits>

namespace tolvin::desktop::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using GroupStackLayout::LayoutCard;
using GroupStackLayout::LayoutCardsById;

const Uuid A = fixedId(1), B = fixedId(2), C = fixedId(3), D = fixedId(4);

// MARK: Stack normalisation and layout

struct StackCase {
    const char* name;
    std::set<Uuid> locked;
    std::optional<Uuid> primary;
    Point priorC;
    Point expectedA, expectedB, expectedC;
};

TEST(LayoutStacksGeometry, AStackPacksAroundItsAnchorAndReturnsToItsReferenceMember)
{
    const GroupStack stack { .axis = GroupStackAxis::horizontal, .anchorId = B, .orderedIds = { A, B, C }, .crossOffset = 0 };
    const StackCase cases[] = {
        // Nothing locked: A, leading along the axis, is the reference; everything moves by −64.
        { "leading member kept", {}, std::nullopt, { 760, 40 }, { 300, 40 }, { 436, 40 }, { 672, 40 } },
        // C locked: it keeps its place and the packed stack moves by (64, 20).
        { "locked member kept", { C }, std::nullopt, { 800, 60 }, { 428, 60 }, { 564, 60 }, { 800, 60 } },
        // A primary card that is not locked still beats the leading member.
        { "primary member kept", {}, C, { 800, 60 }, { 428, 60 }, { 564, 60 }, { 800, 60 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LayoutCardsById cards { { A, { A, { 300, 40 }, { 100, 50 } } }, { B, { B, { 500, 40 }, { 200, 50 } } }, { C, { C, c.priorC, { 50, 50 } } } };
        GroupStackLayout::layout({ stack }, cards, 36, c.locked, c.primary);
        EXPECT_EQ(cards.at(A).position, c.expectedA);
        EXPECT_EQ(cards.at(B).position, c.expectedB);
        EXPECT_EQ(cards.at(C).position, c.expectedC);
    }
}

TEST(LayoutStacksGeometry, SmallOffsetsOfTheReferenceDoNotMoveTheStackAndBrokenStacksStayPut)
{
    // A vertical stack [A, B] anchored at A: B packs below A; A is its own reference.
    const GroupStack stack { .axis = GroupStackAxis::vertical, .anchorId = A, .orderedIds = { A, B }, .crossOffset = 0.05 };
    LayoutCardsById cards { { A, { A, { 0, 0 }, { 10, 100 } } }, { B, { B, { 500, 500 }, { 10, 10 } } } };
    GroupStackLayout::layoutStack(stack, cards, 36, {}, std::nullopt);
    EXPECT_EQ(cards.at(A).position, (Point { 0.05, 0 })) << "0.05 off: the stack stays where packing put it";
    EXPECT_EQ(cards.at(B).position, (Point { 0.05, 136 }));

    GroupStack shifted = stack;
    shifted.crossOffset = 0.2;
    cards.at(A).position = { 0, 0 };
    GroupStackLayout::layoutStack(shifted, cards, 36, {}, std::nullopt);
    EXPECT_EQ(cards.at(A).position, (Point { 0, 0 })) << "0.2 off: moved back onto the reference";

    // An anchor without a layout card, or not among the ids, leaves every position alone;
    // ids without layout cards close up.
    const LayoutCardsById before = cards;
    GroupStackLayout::layoutStack({ .axis = GroupStackAxis::vertical, .anchorId = D, .orderedIds = { A, B } }, cards, 36, {}, std::nullopt);
    GroupStackLayout::layoutStack({ .axis = GroupStackAxis::vertical, .anchorId = A, .orderedIds = { B } }, cards, 36, {}, std::nullopt);
    EXPECT_EQ(cards, before);
    GroupStackLayout::layoutStack({ .axis = GroupStackAxis::vertical, .anchorId = A, .orderedIds = { A, D, B } }, cards, 36, {}, std::nullopt);
    EXPECT_EQ(cards.at(B).position, (Point { 0, 136 }));
}

TEST(LayoutStacksGeometry, NormalisationKeepsStoredStacksInLineWithTheMembers)
{
    const GroupLayoutShared::PositionsById positions { { A, { 0, 300 } }, { B, { 0, 100 } }, { C, { 0, 200 } }, { D, { 50, 100 } } };
    const auto normalized = [&](std::vector<GroupStack> stacks, std::unordered_set<Uuid> members, std::optional<FolderLayout> fallback,
                                std::optional<Uuid> primary = std::nullopt) {
        return GroupLayoutShared::normalizedStacks(stacks, members, positions, fallback, primary);
    };
    const auto h = GroupStackAxis::horizontal;
    const auto v = GroupStackAxis::vertical;

    // Repeats and former members drop out; a stack left empty disappears.
    EXPECT_THAT(normalized({ { h, A, { A, B, A, C }, 0 }, { h, D, { D }, 0 } }, { A, C }, FolderLayout::horizontal),
        ElementsAre(GroupStack { h, A, { A, C }, 0 }));
    // A lost anchor goes to the primary card when it stayed, else the first kept id; the
    // cross line stays (anchor B at x 0 with offset 10 → D at x 50 gets −40).
    EXPECT_THAT(normalized({ { v, B, { B, C, D }, 10 } }, { C, D }, std::nullopt, D), ElementsAre(GroupStack { v, D, { C, D }, -40 }));
    EXPECT_THAT(normalized({ { v, fixedId(9), { A, C }, 10 } }, { A, C }, std::nullopt), ElementsAre(GroupStack { v, A, { A, C }, 0 }))
        << "the old anchor has no position: the offset becomes 0";
    // Nothing stored: one stack along the fallback axis, anchored at the primary or the first.
    EXPECT_THAT(normalized({}, { A, B, C }, FolderLayout::vertical), ElementsAre(GroupStack { v, B, { B, C, A }, 0 }));
    EXPECT_THAT(normalized({}, { A, B, C }, FolderLayout::vertical, C), ElementsAre(GroupStack { v, C, { B, C, A }, 0 }));
    EXPECT_TRUE(normalized({}, { A, B, C }, std::nullopt).empty());
    // New members join the only stack along its own axis, or a new stack after two or more.
    EXPECT_THAT(normalized({ { h, A, { A }, 0 } }, { A, B, C }, FolderLayout::vertical), ElementsAre(GroupStack { h, A, { A, B, C }, 0 }));
    EXPECT_THAT(normalized({ { h, A, { A }, 0 }, { h, C, { C }, 0 } }, { A, B, C, D }, FolderLayout::vertical),
        ElementsAre(GroupStack { h, A, { A }, 0 }, GroupStack { h, C, { C }, 0 }, GroupStack { v, B, { B, D }, 0 }));
}

TEST(LayoutStacksGeometry, AxisOrderGroupFrameAndRemovingCardsFromStacks)
{
    const GroupLayoutShared::PositionsById positions { { A, { 10, 50 } }, { B, { 20, 0 } }, { C, { 0, 20 } } };
    EXPECT_THAT(GroupLayoutShared::sortIdsByAxis({ B, A, C }, GroupStackAxis::horizontal, positions), ElementsAre(C, A, B));
    EXPECT_THAT(GroupLayoutShared::sortIdsByAxis({ B, A, C }, GroupStackAxis::vertical, positions), ElementsAre(B, C, A));
    EXPECT_THAT(GroupLayoutShared::sortIdsByAxis({ D, fixedId(9), A }, GroupStackAxis::vertical, positions), ElementsAre(A, D, fixedId(9)))
        << "ids without a position last, by their text";

    EXPECT_EQ(GroupLayoutShared::groupFrame({ Rect { 0, 0, 100, 50 } }), (Rect { -24, -48, 148, 158 }));
    EXPECT_EQ(GroupLayoutShared::groupFrame({ Rect { 0, 0, 100, 100 }, Rect { 200, 50, 100, 100 } }), (Rect { -24, -48, 348, 258 }));
    EXPECT_EQ(GroupLayoutShared::groupFrame({}), std::nullopt);

    // Removing the anchor B of [A, B, C] (B at y 100 with offset 10, A at y 80): anchor A, offset 30.
    const CanvasCard a = makeCard({ .id = A, .position = { 0, 80 } });
    const CanvasCard b = makeCard({ .id = B, .position = { 200, 100 } });
    const GroupOrder::CardsById cards { { A, &a }, { B, &b } };
    const GroupStack untouched { GroupStackAxis::horizontal, D, { C }, 5 };
    std::vector<GroupStack> stacks { { GroupStackAxis::horizontal, B, { A, B, C }, 10 }, untouched, { GroupStackAxis::vertical, A, {}, 0 } };
    StackGroupLayout::removeCardsFromStacks(stacks, { B }, cards);
    EXPECT_THAT(stacks, ElementsAre(GroupStack { GroupStackAxis::horizontal, A, { A, C }, 30 }, untouched));
    std::vector<GroupStack> withoutPositions { { GroupStackAxis::horizontal, B, { A, B }, 10 } };
    StackGroupLayout::removeCardsFromStacks(withoutPositions, { B }, {});
    EXPECT_THAT(withoutPositions, ElementsAre(GroupStack { GroupStackAxis::horizontal, A, { A }, 0 }));
    StackGroupLayout::removeCardsFromStacks(withoutPositions, { A }, {});
    EXPECT_TRUE(withoutPositions.empty());
}

// MARK: Grid order and column count

TEST(LayoutStacksGrid, ColumnCountsAndAliases)
{
    const std::pair<std::optional<int64_t>, int64_t> counts[] = { { std::nullopt, 2 }, { 0, 1 }, { -3, 1 }, { 3, 3 }, { 9, 5 } };
    for (const auto& [requested, expected] : counts)
        EXPECT_EQ(GridGroupLayout::clampedGridColumnCount(requested), expected);
    EXPECT_THAT(GridGroupLayout::gridColumnAliases(2, true, false),
        ElementsAre("2 column", "2 columns", "grid 2 column", "grid 2 columns", "grid 2x", "group 2 column", "group 2 columns"));
    EXPECT_THAT(GridGroupLayout::gridColumnAliases(3, false, true),
        ElementsAre("3 column", "3 columns", "grid 3 column", "grid 3 columns", "grid 3x", "layout 3 column", "layout 3 columns",
            "layout grid 3", "layout grid 3 column", "layout grid 3 columns"));
}

TEST(LayoutStacksGrid, StoredOrderIsKeptAndAFreshGridStartsAtThePrimaryCard)
{
    // Reading order: A, B (row 0), C, D (row 1); E and F share one place and go by id text.
    const Uuid E = fixedId(5), F = fixedId(6);
    const CanvasCard cards[] = { makeCard({ .id = A, .position = { 0, 0 } }), makeCard({ .id = B, .position = { 400, 0 } }),
        makeCard({ .id = C, .position = { 0, 500 } }), makeCard({ .id = D, .position = { 400, 500 } }),
        makeCard({ .id = F, .position = { 0, 900 } }), makeCard({ .id = E, .position = { 0, 900 } }) };
    GroupOrder::CardsById byId;
    for (const auto& card : cards)
        byId.emplace(card.id, &card);
    const std::unordered_set<Uuid> four { A, B, C, D };
    EXPECT_THAT(GroupOrder::normalizedGridOrder({}, four, byId, B), ElementsAre(B, C, D, A));
    EXPECT_THAT(GroupOrder::normalizedGridOrder({}, four, byId, std::nullopt), ElementsAre(A, B, C, D));
    EXPECT_THAT(GroupOrder::normalizedGridOrder({ D, fixedId(9), B, D }, four, byId, A), ElementsAre(D, B, A, C))
        << "a stored order keeps its place, former members and repeats drop, new ones follow in reading order";
    EXPECT_THAT(GroupOrder::normalizedGridOrder({}, { F, E }, byId, std::nullopt), ElementsAre(E, F));
}

// MARK: The canvas model

class LayoutStacksBoardTest : public LayoutBoardTest {
protected:
    LayoutStacksBoardTest()
    {
        for (const auto* name : { &CanvasNotifications::cardPositionChanged, &CanvasNotifications::cardHeightChanged }) {
            tokens.push_back(center.addObserver(*name, nullptr, [this](const Notification& note) {
                const Uuid* id = note.userInfo.get<Uuid>(CanvasNotifications::Key::cardId);
                posted.push_back({ note.name.rawValue, id ? *id : Uuid {} });
                if (const double* width = note.userInfo.get<double>(CanvasNotifications::Key::width))
                    postedSizes.push_back({ *width, *note.userInfo.get<double>(CanvasNotifications::Key::height) });
            }));
        }
    }

    std::vector<std::pair<std::string, Uuid>> posted;
    std::vector<Size> postedSizes;
    std::vector<NotificationToken> tokens;
};

TEST_F(LayoutStacksBoardTest, AStackGroupIsOneAutoLayoutStepWithItsFrameAnnounced)
{
    CanvasCard g = group(G, FolderLayout::horizontal);
    g.card.setGroupStacks({ { GroupStackAxis::horizontal, B, { A, B, C }, 0 } });
    CanvasCard a = member(A, G, { 300, 40 }, { 100, 50 });
    a.snapConstraints = CardSnapConstraints {};
    place({ g, a, member(B, G, { 500, 40 }, { 200, 50 }), member(C, G, { 760, 40 }, { 50, 0 }) });

    model.applyFolderLayoutIfNeeded(G);
    EXPECT_EQ(at(A).position, (Point { 300, 40 }));
    EXPECT_EQ(at(B).position, (Point { 436, 40 }));
    EXPECT_EQ(at(C).position, (Point { 672, 40 }));
    EXPECT_FALSE(at(A).snapConstraints);
    // C is unmeasured in height: 1200 high in the frame.
    EXPECT_EQ(model.frameForCard(at(G)), (Rect { 276, -8, 470, 1308 }));
    EXPECT_THAT(undoLabels(), ElementsAre("Auto Layout Folder"));
    EXPECT_THAT(undoKeys(), ElementsAre("auto-layout-" + G.uppercaseString()));
    EXPECT_THAT(posted, ElementsAre(std::pair { std::string("cardPositionChanged"), G }, std::pair { std::string("cardHeightChanged"), G }));
    EXPECT_THAT(postedSizes, ElementsAre(Size { 470, 1308 }));

    // Laid out again at once: nothing changes, so no entry; later passes within 0.5 s merge.
    model.applyFolderLayoutIfNeeded(G);
    EXPECT_EQ(model.history().undoStack().size(), 1u);
    model.undo();
    EXPECT_EQ(at(B).position, (Point { 500, 40 }));
    EXPECT_EQ(at(G).actualWidth, 1);
}

TEST_F(LayoutStacksBoardTest, OnePassRecordsWhatTheSameWritesMadeOneByOneWouldRecord)
{
    // An inner row inside an outer grid: resizing a member lays out the row, then the grid.
    CanvasCard outer = group(G, FolderLayout::grid);
    CanvasCard inner = group(H, FolderLayout::horizontal, G);
    std::vector<CanvasCard> cards { outer, inner, member(A, H, { 0, 0 }, { 100, 100 }), member(B, H, { 200, 0 }, { 100, 100 }),
        member(C, G, { 1000, 0 }, { 300, 300 }) };
    place(cards);
    model.resizeCard(A, { 250, 120 }, false);
    EXPECT_THAT(undoLabels(), ElementsAre("Resize Card", "Auto Layout Folder", "Auto Layout Folder"));
    EXPECT_THAT(undoKeys(), ElementsAre("resize-" + A.uppercaseString(), "auto-layout-" + H.uppercaseString(), "auto-layout-" + G.uppercaseString()));
    EXPECT_THAT(posted, ElementsAre(std::pair { std::string("cardHeightChanged"), A }, std::pair { std::string("cardPositionChanged"), H },
                            std::pair { std::string("cardHeightChanged"), H }, std::pair { std::string("cardPositionChanged"), G },
                            std::pair { std::string("cardHeightChanged"), G }));
    // The row packs B after A's new width (a link card is at least 360 wide); the grid keeps
    // its first member, the row, in place and puts C one gap to its right.
    const Size resized { at(A).actualWidth, at(A).actualHeight };
    EXPECT_EQ(at(B).position, (Point { resized.width + 36, 0 }));
    const double rowWidth = resized.width + 36 + 100 + 48;
    EXPECT_EQ(model.frameForCard(at(H)), (Rect { -24, -48, rowWidth, resized.height + 108 }));
    EXPECT_EQ(at(C).position, (Point { -24 + rowWidth + 36, -48 }));

    // The same board changes written field by field under each step's name: every step
    // folds into one entry, as the single assignments did.
    const auto entries = model.history().undoStack();
    const CanvasCardList finalCards = model.cards();
    model.history().reset();
    place(cards);
    for (const auto& entry : entries) {
        model.withHistoryOverride(entry.label, entry.mergeKey, HistoryMergeMode::timeBound(0.5), [&] {
            for (const auto& target : entry.after.cards) {
                const auto index = model.cardIndex(target->id);
                ASSERT_TRUE(index);
                const auto write = [&](const std::function<void(CanvasCard&)>& change) {
                    CanvasCardList list = model.cards();
                    CanvasCard copy = *list[*index];
                    change(copy);
                    list[*index] = makeSharedCard(std::move(copy));
                    model.setCards(std::move(list));
                };
                write([&](CanvasCard& card) { card.position = target->position; });
                write([&](CanvasCard& card) { card.actualWidth = target->actualWidth; });
                write([&](CanvasCard& card) { card.actualHeight = target->actualHeight; });
                write([&](CanvasCard& card) { card.card = target->card; });
            }
        });
    }
    EXPECT_THAT(undoLabels(), ElementsAre("Resize Card", "Auto Layout Folder", "Auto Layout Folder"));
    EXPECT_THAT(undoKeys(), ElementsAre("resize-" + A.uppercaseString(), "auto-layout-" + H.uppercaseString(), "auto-layout-" + G.uppercaseString()));
    for (size_t index = 0; index < finalCards.size(); ++index) {
        EXPECT_EQ(model.cards()[index]->position, finalCards[index]->position);
        EXPECT_EQ(model.cards()[index]->actualWidth, finalCards[index]->actualWidth);
    }
}

TEST_F(LayoutStacksBoardTest, AFreshGridStartsAtThePrimaryCardWhichKeepsItsPlace)
{
    // Four cards, 300 × 200 except B, which is unmeasured (360 × 1200); default two columns.
    place({ group(G, FolderLayout::grid), member(A, G, { 0, 0 }, { 300, 200 }), member(B, G, { 400, 0 }, { 0, 0 }),
        member(C, G, { 0, 1300 }, { 300, 200 }), member(D, G, { 400, 1300 }, { 300, 200 }) });
    model.applyFolderLayoutIfNeeded(G, {}, B);
    EXPECT_THAT(at(G).card.orderedChildIDs(), ElementsAre(B, C, D, A));
    // Columns 360 and 300 wide, rows 1200 and 200 high, 36 apart, around B at (400, 0).
    EXPECT_EQ(at(B).position, (Point { 400, 0 }));
    EXPECT_EQ(at(C).position, (Point { 796, 0 }));
    EXPECT_EQ(at(D).position, (Point { 400, 1236 }));
    EXPECT_EQ(at(A).position, (Point { 796, 1236 }));

    // A drag ends with D locked and primary at a new place: D keeps it, and the stored
    // order stays.
    model.mutateCards(std::nullopt, [&](MutationScope& scope) { scope.edit(D)->position = { 0, 5000 }; });
    model.applyFolderLayoutIfNeeded(G, { C, D }, D);
    EXPECT_EQ(at(D).position, (Point { 0, 5000 }));
    EXPECT_EQ(at(B).position, (Point { 0, 5000 - 1236 }));
    EXPECT_THAT(at(G).card.orderedChildIDs(), ElementsAre(B, C, D, A));

    // Column counts beyond the range are bounded: 0 gives one column, 9 gives as many
    // columns as there are members (four), in one row.
    model.updateCard(G, [&](CardData& data) { data.setGridColumnCount(0); });
    model.applyFolderLayoutIfNeeded(G);
    for (const Uuid& id : { A, C, D })
        EXPECT_EQ(at(id).position.x, at(B).position.x);
    model.updateCard(G, [&](CardData& data) { data.setGridColumnCount(9); });
    model.applyFolderLayoutIfNeeded(G);
    for (const Uuid& id : { A, C, D })
        EXPECT_EQ(at(id).position.y, at(B).position.y);
    EXPECT_EQ(at(A).position.x, at(B).position.x + 360 + 36 + 300 + 36 + 300 + 36);
}

TEST_F(LayoutStacksBoardTest, SlidersShowTheirLeadingMemberAndSwitchAsOneStepEach)
{
    CanvasCard g = group(G, FolderLayout::vertical);
    g.position = { 10, 20 };
    // C is first in display order (topmost) but A is leftmost: A leads.
    place({ g, member(C, G, { 100, 0 }, { 300, 200 }), member(A, G, { 50, 500 }, { 500, 100 }) });
    model.setSelectedCardIds({ C });

    EXPECT_TRUE(model.setGroupDisplayMode(G, GroupDisplayMode::slider));
    EXPECT_EQ(at(G).card.activeChildID(), A);
    EXPECT_EQ(model.groupFrameSize(G), (Size { 548, 308 }));
    EXPECT_EQ(at(G).position, (Point { 10, 20 }));
    EXPECT_EQ(model.selectedCardIds(), std::set<Uuid> { G }) << "the hidden member leaves the selection, the group takes it";
    EXPECT_EQ(model.groupSliderStatus(G), (GroupSliderStatus { A, 1, 2 }));
    EXPECT_THAT(undoLabels(), ElementsAre("Enter Slider Mode"));

    // The same mode again: true, and no step of its own.
    EXPECT_TRUE(model.setGroupDisplayMode(G, GroupDisplayMode::slider));
    EXPECT_THAT(undoLabels(), ElementsAre("Enter Slider Mode"));

    // Stepping goes along the display order and stops at either end.
    EXPECT_FALSE(model.showNextGroupItem(G));
    EXPECT_TRUE(model.showPreviousGroupItem(G));
    EXPECT_EQ(model.activeChildID(G), C);
    EXPECT_FALSE(model.showPreviousGroupItem(G));
    EXPECT_FALSE(model.setActiveGroupItem(G, fixedId(77)));
    EXPECT_THAT(undoLabels(), ElementsAre("Enter Slider Mode", "Set Slider Item"));

    EXPECT_TRUE(model.setGroupDisplayMode(G, GroupDisplayMode::allCards));
    EXPECT_EQ(at(G).card.activeChildID(), std::nullopt);
    EXPECT_EQ(model.activeChildID(G), std::nullopt);
    EXPECT_THAT(undoLabels(), ElementsAre("Enter Slider Mode", "Set Slider Item", "Exit Slider Mode"));
    // Leaving laid the members out again as a column inside the same step.
    EXPECT_EQ(at(A).position.x, at(C).position.x);
    model.undo();
    EXPECT_EQ(at(G).card.groupDisplayMode(), GroupDisplayMode::slider);
    EXPECT_EQ(at(G).card.activeChildID(), C);
}

TEST_F(LayoutStacksBoardTest, RetainedHTMLRuntimesStayNearTheActiveMemberWithoutWrapping)
{
    const Uuid members[] = { fixedId(11), fixedId(12), fixedId(13), fixedId(14), fixedId(15) };
    std::vector<CanvasCard> cards { group(G, FolderLayout::horizontal, std::nullopt, true) };
    for (int i = 0; i < 5; ++i)
        cards.push_back(member(members[i], G, { 400.0 * i, 0 }, { 300, 200 }, i == 3 ? CardKind::image : CardKind::html));
    cards.push_back(makeCard({ .id = H, .kind = CardKind::html }));
    place(cards);

    const auto retained = [&](const Uuid& active, int distance) {
        model.updateCard(G, [&](CardData& data) { data.setActiveChildID(active); });
        return model.retainedHTMLRuntimeCardIds({ G, H, fixedId(99) }, distance);
    };
    EXPECT_EQ(retained(members[0], 1), (std::set<Uuid> { H, members[0], members[1] }));
    EXPECT_EQ(retained(members[4], 1), (std::set<Uuid> { H, members[4] })) << "the image next to it adds nothing";
    EXPECT_EQ(retained(members[2], 1), (std::set<Uuid> { H, members[1], members[2] }));
    EXPECT_EQ(retained(members[2], 0), (std::set<Uuid> { H }));
    EXPECT_EQ(retained(members[2], -4), (std::set<Uuid> { H }));
    // A stored member that left: the range centres on the leading (leftmost) member.
    EXPECT_EQ(retained(fixedId(98), 1), (std::set<Uuid> { H, members[0], members[1] }));
}

TEST_F(LayoutStacksBoardTest, FreeformAndSlideGroupsAreFittedAndFoldersOnlyPassTheWalkOn)
{
    const Uuid folder = fixedId(102);
    CanvasCard outer = group(G, FolderLayout::freeform);
    outer.actualWidth = 0;
    outer.actualHeight = 0;
    CanvasCard plainFolder = makeCard({ .id = folder, .kind = CardKind::folder, .parent = G });
    plainFolder.actualWidth = 100;
    plainFolder.actualHeight = 100;
    place({ outer, plainFolder, member(A, folder, { 5, 5 }, { 10, 10 }), member(B, G, { 500, 500 }, { 100, 50 }) });

    model.applyFolderLayoutIfNeeded(folder);
    EXPECT_EQ(at(A).position, (Point { 5, 5 })) << "a folder's members never move";
    // The group around the folder (at 0, 0) and B, members unmoved.
    EXPECT_EQ(model.frameForCard(at(G)), (Rect { -24, -48, 648, 658 }));
    EXPECT_EQ(at(B).position, (Point { 500, 500 }));
    EXPECT_THAT(undoLabels(), ElementsAre("Fit Group Frame"));
    EXPECT_THAT(undoKeys(), ElementsAre("fit-group-" + G.uppercaseString()));
    EXPECT_EQ(at(G).zIndex, -1);

    // Fitted already: no write, no notification.
    posted.clear();
    model.fitFreeformGroupFrame(G);
    EXPECT_TRUE(posted.empty());

    // A card that is no folder stops the walk before its parent.
    model.resizeCard(B, { 200, 50 }, true);
    model.applyFolderLayoutIfNeeded(B);
    EXPECT_EQ(at(G).actualWidth, 648);
}

TEST_F(LayoutStacksBoardTest, ALoopOfParentsEndsAndMovesNothingTwice)
{
    // A ↔ B: two row groups each holding the other, and C in A.
    CanvasCard a = group(A, FolderLayout::horizontal, B);
    CanvasCard b = group(B, FolderLayout::horizontal, A);
    place({ a, b, member(C, A, { 0, 0 }, { 100, 100 }) });
    model.applyFolderLayoutIfNeeded(A);
    EXPECT_THAT(undoLabels(), ElementsAre("Auto Layout Folder", "Auto Layout Folder"));
    EXPECT_EQ(model.groupNestingDepth(A), 2);
    model.bringToFront({ A });
    EXPECT_EQ(model.cards().size(), 3u);
}

TEST_F(LayoutStacksBoardTest, IdsOfNoCardOrNoGroupChangeNothingAndRecordNothing)
{
    place({ member(A, fixedId(50), { 0, 0 }, { 100, 100 }), group(G, FolderLayout::grid) });
    const auto version = model.cardsVersion();
    model.applyFolderLayoutIfNeeded(fixedId(60));
    model.applyFolderLayoutIfNeeded(A);
    model.applyFolderLayoutIfNeeded(G);
    EXPECT_FALSE(model.setGroupDisplayMode(A, GroupDisplayMode::slider));
    EXPECT_FALSE(model.setGroupDropbox(fixedId(60), true));
    EXPECT_FALSE(model.setActiveGroupItem(A, A));
    EXPECT_FALSE(model.showNextGroupItem(G));
    EXPECT_EQ(model.groupDisplayMode(A), std::nullopt);
    EXPECT_EQ(model.groupFrameSize(fixedId(60)), (Size { 360, 280 }));
    EXPECT_EQ(model.cardsVersion(), version);
    EXPECT_TRUE(model.history().undoStack().empty());

    // A dropbox flag set twice: true both times, one change.
    EXPECT_TRUE(model.setGroupDropbox(G, true));
    EXPECT_TRUE(model.setGroupDropbox(G, true));
    EXPECT_EQ(model.cardsVersion(), version + 1);
}

TEST_F(LayoutStacksBoardTest, ZoomIsBoundedAndGroupsSitBelowTheirMembers)
{
    model.zoomLevelsByFolder["root"] = 1.0;
    model.setZoom(5);
    EXPECT_EQ(model.zoomLevel.get(), 2.0);
    EXPECT_EQ(model.zoomLevelsByFolder.at("root"), 2.0);
    model.setZoom(0.05);
    EXPECT_EQ(model.zoomLevel.get(), 0.1);
    model.setZoom(std::nan(""));
    EXPECT_EQ(model.zoomLevel.get(), 0.1);
    EXPECT_EQ(model.zoomLevelsByFolder.at("root"), 0.1);

    CanvasCard g = group(G, FolderLayout::freeform);
    g.zIndex = 2;
    g.actualWidth = 300;
    g.actualHeight = 100;
    CanvasCard low = member(A, G, {}, { 10, 10 });
    low.zIndex = 5;
    CanvasCard high = member(B, G, {}, { 10, 10 });
    high.zIndex = 9;
    place({ g, low, high, makeCard({ .id = C, .zIndex = 20 }) });
    model.ensureGroupZOrder(G);
    EXPECT_EQ(at(G).zIndex, 4);
    model.bringToFront({ G });
    EXPECT_GT(at(A).zIndex, 20);
    EXPECT_EQ(at(G).zIndex, at(A).zIndex - 1);

    EXPECT_EQ(model.groupContentFrame(0), (Rect { 24, 48, 252, 28 }));
    EXPECT_EQ(model.groupContentFrame(3), (Rect { 24, 48, 312, 1128 })) << "unmeasured: 360 × 1200";
    EXPECT_EQ(model.groupContentFrame(4), std::nullopt);
}

TEST_F(LayoutStacksBoardTest, TheFrameNotificationSignatureSurvivesSidesThatAreNoNumbers)
{
    place({ group(G, FolderLayout::freeform) });
    const double infinity = std::numeric_limits<double>::infinity();
    std::vector<int64_t> signatures;
    auto token = center.addObserver(CanvasNotifications::cardHeightChanged, nullptr,
        [&](const Notification& note) { signatures.push_back(*note.userInfo.get<int64_t>(CanvasNotifications::Key::signature)); });
    const int64_t content = at(G).card.contentSignature();
    model.notifyCardFrameChangeIfNeeded(G, {}, { 0, 0, 2.5, -2.5 });
    model.notifyCardFrameChangeIfNeeded(G, {}, { 0, 0, std::nan(""), infinity });
    model.notifyCardFrameChangeIfNeeded(G, {}, { 0, 0, 1e300, 7 });
    model.notifyCardFrameChangeIfNeeded(G, { 0, 0, 1, 1 }, { 0, 0, 1, 1 });
    model.notifyCardFrameChangeIfNeeded(fixedId(60), {}, { 0, 0, 1, 1 });
    EXPECT_THAT(signatures, ElementsAre(content ^ 3 ^ -3, content, content ^ 7));
}

TEST(LayoutStacksBoardOps, TheGridExampleRunsAsTheDevCommandRunsIt)
{
    const std::filesystem::path examples = TOLVIN_EXAMPLES_DIR "/board-ops";
    const BoardOperationScript script(AnyCodableValue::parse(FileSystem::readRegularFile(examples / "grid-cards.json")));
    MainLoopPump pump;
    NotificationCenter center(pump.executor());
    tolvin::testing::TestFolder folder;
    CanvasViewModel model(std::make_unique<ProjectStore>(folder.path()),
        { .clock = &pump.clock(), .mainExecutor = &pump.executor(), .notificationCenter = &center });
    const AnyCodableValue report = script.run(model, AnyCodableValue::parse(FileSystem::readRegularFile(examples / "grid-ops.json")),
        [&](Clock::Duration by) { pump.advance(by); });
    const auto& cards = *report["cards"]->arrayValue();
    EXPECT_EQ(*cards[0]["group"]->operator[]("orderedChildIDs"), (AnyCodableValue::Array { "C2", "C3", "C4", "C1" }));
    const auto position = [&](size_t index) { return Point { *cards[index]["x"]->numberValue(), *cards[index]["y"]->numberValue() }; };
    EXPECT_EQ(position(2), (Point { 400, 0 }));
    EXPECT_EQ(position(3), (Point { 736, 0 }));
    EXPECT_EQ(position(4), (Point { 400, 236 }));
    EXPECT_EQ(position(1), (Point { 736, 236 }));
    EXPECT_EQ(*report["undo"], (AnyCodableValue::Array { "Auto Layout Folder" }));

    EXPECT_THROW(script.run(model, AnyCodableValue::parse(R"([{"op": "explode"}])"), {}), std::invalid_argument);
    EXPECT_THROW(BoardOperationScript(AnyCodableValue::parse(R"([{"id": "A"}, {"id": "A"}])")), std::invalid_argument);
}

} // namespace
} // namespace tolvin::desktop::testing
