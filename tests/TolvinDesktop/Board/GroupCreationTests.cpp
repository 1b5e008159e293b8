// Making groups, adding cards to them, their layout and order, moving cards, membership
// upkeep, resize snapping and the live layout preview, on the canvas model and its pure
// helpers.
#include "BoardTestSupport.hpp"

#include "Model/Layout/CardResizeSizeSnapper.hpp"
#include "Model/Layout/FolderMoveOverlaps.hpp"
#include "Model/ViewModels/InteractionLayoutPreview.hpp"

#include <gmock/gmock.h>

#include <cmath>
#include <limits>

namespace tolvin::desktop::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

// X is placed as a card in some tests and left off the board in others, where it stands for an id
// that belongs to no card. A to E also settle ties: where everything else is equal, the tests
// below expect the smaller id first.
const Uuid A = fixedId(1), B = fixedId(2), C = fixedId(3), D = fixedId(4), E = fixedId(5), X = fixedId(50);

class LayoutGroupsTest : public LayoutBoardTest {
protected:
    // Takes the card by value and hands the changed copy back, so a titled card can be written
    // inline in the list given to place().
    static CanvasCard titled(CanvasCard card, std::string title)
    {
        card.card.title = std::move(title);
        return card;
    }

    // Collects the direct members in the order of the board's list. Cards deeper down, inside a
    // group that is itself a member, are not included.
    std::vector<Uuid> membersOf(const Uuid& groupId) const
    {
        std::vector<Uuid> ids;
        for (const auto& card : model.cards()) {
            if (card->parentID == groupId)
                ids.push_back(card->id);
        }
        return ids;
    }

    // The board and its history stay exactly as they were.
    void expectUnchanged(int64_t version) const
    {
        // The caller has to read the version after place() and any other setup. The undo list must
        // be empty altogether, so this check fits only before a test's first recorded step.
        EXPECT_EQ(model.cardsVersion(), version);
        EXPECT_THAT(undoLabels(), IsEmpty());
    }
};

// MARK: Creating groups

TEST_F(LayoutGroupsTest, CreatingAGroupIsOneStepThatUndoRestoresWhole)
{
    // A (a template link card with snap constraints) and B at the root; C leaves the row H.
    CanvasCard h = group(H, FolderLayout::horizontal);
    // C is the first card of this stack and also its anchor, so taking C away forces the row to
    // pick a new anchor as well as to shorten its order.
    h.card.setGroupStacks({ { GroupStackAxis::horizontal, C, { C, D, E }, 0 } });
    CanvasCard a = member(A, std::nullopt, { 0, 0 }, { 100, 100 });
    a.card.setIsTemplate(true);
    a.snapConstraints = CardSnapConstraints {};
    // The three z-indexes are 7, 3 and 5. The new group has to go one below the lowest of them, 3
    // - 1 = 2, to lie behind all its members.
    a.zIndex = 7;
    CanvasCard b = member(B, std::nullopt, { 300, 0 }, { 100, 100 });
    b.zIndex = 3;
    CanvasCard c = member(C, H, { 600, 0 }, { 100, 100 });
    c.zIndex = 5;
    // D and E already stand 136 apart, 100 of width and 36 of gap, so H starts out as a properly
    // packed row.
    place({ h, a, b, c, member(D, H, { 736, 0 }, { 100, 100 }), member(E, H, { 872, 0 }, { 100, 100 }) });

    const auto created = model.createAutoLayoutGroup("Group", { A, B, C }, FolderLayout::horizontal, std::nullopt, FolderAppearance::opaque);
    ASSERT_TRUE(created);
    const CanvasCard& g = at(*created);
    // The new group is appended at the end of the card list, although its z-index puts it behind
    // its members.
    EXPECT_EQ(model.cards().back()->id, *created);
    EXPECT_TRUE(g.card.isGroupNode());
    EXPECT_EQ(g.card.groupColor(), RawCardColor("#D7DCE4FF"));
    EXPECT_THAT(g.card.groupStacks(), ElementsAre(GroupStack { GroupStackAxis::horizontal, A, { A, B, C }, 0 }));
    EXPECT_FALSE(g.card.gridColumnCount());
    // Ordered by x and packed 36 apart around A, which keeps its place; the frame fits them.
    EXPECT_EQ(at(A).position, (Point { 0, 0 }));
    // Each next card starts at the previous right edge plus 36: 0 + 100 + 36 = 136 for B, then 136
    // + 100 + 36 = 272 for C. B came from 300 and C from 600.
    EXPECT_EQ(at(B).position, (Point { 136, 0 }));
    EXPECT_EQ(at(C).position, (Point { 272, 0 }));
    // The members cover (0, 0) to (372, 100). The frame adds 24 on the left and right, 48 above
    // and 60 below: 372 + 48 = 420 wide and 100 + 108 = 208 high. The other fitted frames in these
    // tests follow the same margins.
    EXPECT_EQ(model.frameForCard(g), (Rect { -24, -48, 420, 208 }));
    EXPECT_EQ(g.zIndex, 2);
    EXPECT_FALSE(g.parentID);
    // Joining the new group strips A of its template mark and its snap constraints; from here on
    // the stack decides where it stands.
    EXPECT_FALSE(at(A).card.isTemplate());
    EXPECT_FALSE(at(A).snapConstraints);
    EXPECT_EQ(at(C).parentID, *created);
    // The row C left keeps D and E, re-anchored.
    ASSERT_EQ(at(H).card.groupStacks().size(), 1u);
    EXPECT_THAT(at(H).card.groupStacks()[0].orderedIds, ElementsAre(D, E));
    // H was changed too, yet there is one label: the upkeep of the group a card leaves belongs to
    // the same step.
    EXPECT_THAT(undoLabels(), ElementsAre("Create Group"));

    // One undo has to bring back everything the step touched: the group disappears, A regains its
    // mark and constraints, B and C return to their places, and H gets C back at the head of its
    // stack.
    model.undo();
    EXPECT_EQ(model.card(*created), nullptr);
    EXPECT_TRUE(at(A).card.isTemplate());
    EXPECT_TRUE(at(A).snapConstraints);
    EXPECT_EQ(at(B).position, (Point { 300, 0 }));
    EXPECT_EQ(at(C).parentID, H);
    EXPECT_EQ(at(C).position, (Point { 600, 0 }));
    EXPECT_THAT(at(H).card.groupStacks()[0].orderedIds, ElementsAre(C, D, E));
}

// One row of the ordering table. The optional fields are passed to createAutoLayoutGroup as they
// are; `order` and `stackAnchor` are the expected outcome.
struct OrderCase {
    const char* name;
    FolderLayout layout;
    std::optional<std::vector<Uuid>> preferred;
    std::optional<Uuid> anchor;
    std::optional<Uuid> target;
    std::optional<GroupDropSide> side;
    std::vector<Uuid> order;
    // The card the stack hangs on, which must not move. It need not come first in `order`: with
    // the anchor id A the order is B, C, A and the stack still hangs on A.
    Uuid stackAnchor;
};

TEST_F(LayoutGroupsTest, MembersFollowThePreferredOrderTheDropSideOrTheirPositions)
{
    // In list order A (500, 0), B (100, 0), C (100, 300); B and C share an x.
    const OrderCase cases[] = {
        { "by x, a tie in list order", FolderLayout::horizontal, {}, {}, {}, {}, { B, C, A }, B },
        { "by y, a tie in list order", FolderLayout::vertical, {}, {}, {}, {}, { A, B, C }, A },
        { "preferred ids first, each once", FolderLayout::horizontal, std::vector { C, A, C, X }, {}, {}, {}, { C, A, B }, C },
        { "only foreign preferred ids", FolderLayout::horizontal, std::vector { X }, {}, {}, {}, { B, C, A }, B },
        { "the anchor id hangs the stack", FolderLayout::horizontal, {}, A, {}, {}, { B, C, A }, A },
        { "dropped left of the target", FolderLayout::horizontal, {}, A, B, GroupDropSide::left, { C, A, B }, B },
        { "dropped right of the target", FolderLayout::horizontal, {}, {}, B, GroupDropSide::right, { B, C, A }, B },
        { "a side without a target", FolderLayout::horizontal, {}, {}, X, GroupDropSide::left, { B, C, A }, B },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh board, since the group made by the previous one has moved
        // and reparented these cards.
        place({ member(A, std::nullopt, { 500, 0 }, { 100, 100 }), member(B, std::nullopt, { 100, 0 }, { 100, 100 }),
            member(C, std::nullopt, { 100, 300 }, { 100, 100 }) });
        // Read before the group is made, because the layout moves the cards around the anchor.
        const Point anchorBefore = at(c.stackAnchor).position;
        const auto id = model.createAutoLayoutGroup("Group", { A, B, C }, c.layout, std::nullopt, FolderAppearance::opaque, c.preferred, c.anchor,
            c.target, c.side);
        ASSERT_TRUE(id);
        const auto axis = c.layout == FolderLayout::vertical ? GroupStackAxis::vertical : GroupStackAxis::horizontal;
        EXPECT_THAT(at(*id).card.groupStacks(), ElementsAre(GroupStack { axis, c.stackAnchor, c.order, 0 }));
        EXPECT_EQ(at(c.stackAnchor).position, anchorBefore) << "the stack's anchor keeps its place";
    }

    // A grid ignores the side; the column count is clamped; a blank title is "Group", a
    // padded one is kept.
    place({ member(A, std::nullopt, { 500, 0 }, { 100, 100 }), member(B, std::nullopt, { 100, 0 }, { 100, 100 }),
        member(C, std::nullopt, { 100, 300 }, { 100, 100 }) });
    // Had the side counted, C would stand first, as the target does in the row dropped right of
    // it. Instead the preferred A leads and B and C follow. The 9 columns asked for come down to
    // 5, the upper limit.
    const auto grid = model.createAutoLayoutGroup(" \n ", { A, B, C }, FolderLayout::grid, 9, FolderAppearance::transparent, std::vector { A }, {}, C,
        GroupDropSide::right);
    ASSERT_TRUE(grid);
    EXPECT_THAT(at(*grid).card.orderedChildIDs(), ElementsAre(A, B, C));
    EXPECT_THAT(at(*grid).card.groupStacks(), IsEmpty());
    EXPECT_EQ(at(*grid).card.gridColumnCount(), 5);
    EXPECT_EQ(at(*grid).card.title, "Group");
    EXPECT_EQ(at(C).position, (Point { 100, 300 })) << "the target stays where it is";
    // Zero columns is raised to 1, the lower limit. The title has more than white space in it, so
    // it keeps its padding.
    const auto padded = model.createAutoLayoutGroup(" Trip ", { A, B }, FolderLayout::grid, 0, FolderAppearance::opaque);
    ASSERT_TRUE(padded);
    EXPECT_EQ(at(*padded).card.title, " Trip ");
    EXPECT_EQ(at(*padded).card.gridColumnCount(), 1);
}

TEST_F(LayoutGroupsTest, RequestsOfTooFewCardsOrClosingALoopOfParentsChangeNothing)
{
    // O holds the open folder F, which holds K and the group R of two cards.
    const Uuid O = fixedId(10), F = fixedId(11), K = fixedId(12), R = fixedId(13), S = fixedId(14);
    // A slide is a group by its layout but of another kind, and that kind is what makes it unfit
    // as a member of a new group.
    CanvasCard slide = group(S, FolderLayout::freeform);
    slide.card.setGroupKind(GroupKind::slide);
    place({ member(O, std::nullopt, { 0, 0 }, { 450, 70 }, CardKind::folder), member(F, O, { 0, 0 }, { 450, 70 }, CardKind::folder),
        member(K, F, { 0, 0 }, { 100, 100 }), group(R, FolderLayout::horizontal, F), member(A, R, { 500, 0 }, { 100, 100 }),
        member(B, R, { 700, 0 }, { 100, 100 }), slide, member(C, std::nullopt, { 0, 500 }, { 100, 100 }) });
    // New groups are put into the open folder. That is why F and its parent O cannot be members
    // here: the group would sit in F, F in O, and O in the group again.
    model.currentFolderId = F;
    // Taken after the board is set up and the folder opened, so that each refused request below is
    // measured against the same number.
    const int64_t version = model.cardsVersion();

    // One card is too few for this call. In the next request X does not exist, so K is again the
    // only card that counts.
    EXPECT_FALSE(model.createAutoLayoutGroup("Group", { K }, FolderLayout::horizontal, std::nullopt, FolderAppearance::opaque));
    EXPECT_FALSE(model.createAutoLayoutGroup("Group", { K, X }, FolderLayout::horizontal, std::nullopt, FolderAppearance::opaque));
    // Without the slide only C remains, which is too few, so the request fails as a whole.
    EXPECT_FALSE(model.createAutoLayoutGroup("Group", { C, S }, FolderLayout::horizontal, std::nullopt, FolderAppearance::opaque))
        << "a slide group is not grouped";
    EXPECT_FALSE(model.createFreeformGroup("Group", std::set { C, S }, FolderAppearance::opaque));
    // The open folder or one of its ancestors would end up inside a group inside itself.
    EXPECT_FALSE(model.createAutoLayoutGroup("Group", { O, K }, FolderLayout::horizontal, std::nullopt, FolderAppearance::opaque));
    EXPECT_FALSE(model.createAutoLayoutGroup("Group", { F, K }, FolderLayout::grid, std::nullopt, FolderAppearance::opaque));
    EXPECT_FALSE(model.createFreeformGroup("Group", std::set { O, K }, FolderAppearance::opaque));
    // The overload with a centre and a size accepts fewer than two cards, so here it is the loop
    // through O alone that makes it fail.
    EXPECT_FALSE(model.createFreeformGroup("", { 0, 0 }, { 10, 10 }, FolderAppearance::opaque, RawCardColor("#D7DCE4FF"), { K, O }, true));
    // Adding to a group that exists can close the same loop: R lies in F and F in O, so O cannot
    // go into R.
    EXPECT_FALSE(model.appendCardsToGroup(R, { O }, std::nullopt));
    // This call's result is not looked at, so the unchanged version is the evidence. K could join
    // R by itself; with F in the list the whole request is dropped and not just the part that
    // fails.
    model.addCardsToGroup(R, { F, K }, A, GroupDropSide::right, std::nullopt);
    expectUnchanged(version);

    // A foreign id is dropped: the group holds the two cards that exist.
    const auto id = model.createAutoLayoutGroup("Group", { K, C, X }, FolderLayout::horizontal, std::nullopt, FolderAppearance::opaque);
    ASSERT_TRUE(id);
    EXPECT_THAT(membersOf(*id), UnorderedElementsAre(K, C));
    EXPECT_EQ(at(*id).parentID, F) << "the group sits in the open folder";
}

TEST_F(LayoutGroupsTest, FreeformGroupsAndFoldersKeepTheirMinimumSizeAndTheirCards)
{
    // An empty visual group asked for at 10 × 10 stays, 48 × 48 around the centre.
    const auto empty = model.createFreeformGroup("", { 500, 500 }, { 10, 10 }, FolderAppearance::opaque, RawCardColor("#D7DCE4FF"), { X }, true);
    ASSERT_TRUE(empty);
    ASSERT_NE(model.card(*empty), nullptr);
    EXPECT_EQ(model.frameForCard(at(*empty)), (Rect { 476, 476, 48, 48 }));
    EXPECT_EQ(at(*empty).card.title, "Group");
    // With no members there is no lowest z-index to go below, and the group gets 0.
    EXPECT_EQ(at(*empty).zIndex, 0);
    // The last argument chooses between a visual group and a folder. A folder is at least 450
    // wide, so 100 grows to 450 while the height of 100 stays; around (0, 0) the corner is (-225,
    // -50). Unlike a group, a folder keeps a blank title.
    const auto folder = model.createFreeformGroup("  ", { 0, 0 }, { 100, 100 }, FolderAppearance::opaque, RawCardColor("#D7DCE4FF"), {}, false);
    ASSERT_TRUE(folder);
    EXPECT_TRUE(at(*folder).card.isFolderNode());
    EXPECT_EQ(model.frameForCard(at(*folder)), (Rect { -225, -50, 450, 100 }));
    EXPECT_EQ(at(*folder).card.title, "  ");

    // A group of one card taken from H stays; H, left with one member, is dissolved.
    place({ group(H, FolderLayout::freeform), member(A, H, { 0, 0 }, { 100, 100 }), member(B, H, { 200, 0 }, { 100, 100 }) });
    const auto single = model.createFreeformGroup("One", { 50, 50 }, { 100, 100 }, FolderAppearance::opaque, RawCardColor("#D7DCE4FF"), { A }, true);
    ASSERT_TRUE(single);
    // Groups with a single member are dissolved elsewhere, H being the example in this very step,
    // so the new one has to be exempt from that upkeep while it is made.
    ASSERT_NE(model.card(*single), nullptr);
    EXPECT_EQ(at(A).parentID, *single);
    EXPECT_EQ(at(A).position, (Point { 0, 0 }));
    EXPECT_EQ(model.card(H), nullptr);
    // B moves up to where H was, the board root, and does not vanish with its group.
    EXPECT_FALSE(at(B).parentID);

    // Around two cards, which stay put; one below the lower member.
    CanvasCard c = member(C, std::nullopt, { 0, 0 }, { 100, 100 });
    // With z-indexes 9 and 4 the group has to land on 3, one below the lower, whichever card comes
    // first in the list.
    c.zIndex = 9;
    CanvasCard d = member(D, std::nullopt, { 300, 200 }, { 100, 100 });
    d.zIndex = 4;
    place({ c, d });
    // This overload takes no centre or size and derives the frame from its cards. They cover (0,
    // 0) to (400, 300), which with the margins gives 400 + 48 = 448 by 300 + 108 = 408.
    const auto framed = model.createFreeformGroup("Pair", std::set { C, D }, FolderAppearance::opaque);
    ASSERT_TRUE(framed);
    EXPECT_EQ(model.frameForCard(at(*framed)), (Rect { -24, -48, 448, 408 }));
    EXPECT_EQ(at(D).position, (Point { 300, 200 }));
    EXPECT_EQ(at(*framed).zIndex, 3);
    EXPECT_EQ(undoLabels().back(), "Create Group");
    model.undo();
    EXPECT_FALSE(at(C).parentID);
    EXPECT_EQ(model.card(*framed), nullptr);
}

// MARK: Adding cards to groups

TEST_F(LayoutGroupsTest, CardsAddedToAFreeformGroupGoRightOfItsRightmostMember)
{
    // M1 and M2 share the right edge 100; M1's top is smaller, so it is the anchor.
    const Uuid M1 = fixedId(20), M2 = fixedId(21), Y = fixedId(51);
    // M2 is listed before M1 on purpose: picking the first card with the right edge 100 would hang
    // the newcomers on M2 at y = 200 and not on M1 at 0.
    place({ group(G, FolderLayout::freeform), member(M2, G, { 0, 200 }, { 100, 100 }), member(M1, G, { 0, 0 }, { 100, 100 }),
        member(X, std::nullopt, { 1000, 500 }, { 50, 50 }), member(Y, std::nullopt, { 1100, 600 }, { 50, 50 }) });
    // G appears in its own list of cards and is passed over; it must not become its own member,
    // and it does not make the call fail.
    EXPECT_TRUE(model.appendCardsToGroup(G, { X, Y, G }, X));
    // The block (1000, 500)–(1150, 650) lands at (100 + 36, 0), its inner arrangement kept.
    EXPECT_EQ(at(X).position, (Point { 136, 0 }));
    // Y started 100 right of and 100 below X and still does: 136 + 100 = 236 and 0 + 100 = 100.
    EXPECT_EQ(at(Y).position, (Point { 236, 100 }));
    // Both optionals are checked with an assertion because the next line dereferences them.
    ASSERT_TRUE(at(X).snapConstraints && at(X).snapConstraints->right);
    // The link is stored under the side of M1 that X hangs on, the right one, and not under the
    // side of X that faces M1. It records the origin (136, 0) and the gap of 36.
    EXPECT_EQ(*at(X).snapConstraints->right, CardSnapConstraint(M1, CardSnapSide::right, 0, { 136, 0 }, 36));
    EXPECT_FALSE(at(X).snapConstraints->left);
    // The newcomers widen the content to Y's right edge, 236 + 50 = 286, so the frame is 286 + 48
    // = 334 wide. The height still comes from M2, which ends at 300.
    EXPECT_EQ(model.frameForCard(at(G)), (Rect { -24, -48, 334, 408 }));
    EXPECT_THAT(undoLabels(), ElementsAre("Add to Group"));

    // Cards already inside, or the group itself: true, and nothing recorded.
    EXPECT_TRUE(model.appendCardsToGroup(G, { X, G }, std::nullopt));
    EXPECT_FALSE(model.appendCardsToGroup(X, { Y }, std::nullopt)) << "no group";
    EXPECT_THAT(undoLabels(), ElementsAre("Add to Group"));
}

TEST_F(LayoutGroupsTest, CardsAddedToAnAutoLayoutGroupJoinItsOrder)
{
    // An empty column takes the cards top to bottom, anchored on the topmost.
    place({ group(G, FolderLayout::vertical), member(A, std::nullopt, { 0, 300 }, { 100, 100 }), member(B, std::nullopt, { 0, 100 }, { 100, 100 }) });
    // X is not on this board, so naming it has no effect on the anchor or the order.
    EXPECT_TRUE(model.appendCardsToGroup(G, { A, B }, X));
    EXPECT_THAT(at(G).card.groupStacks(), ElementsAre(GroupStack { GroupStackAxis::vertical, B, { B, A }, 0 }));
    // Rows and columns keep their order in stacks; the ordered child list is for grids and must
    // stay empty here.
    EXPECT_THAT(at(G).card.orderedChildIDs(), IsEmpty());

    // Below a member that stands only in a row: a new column through it. The row's frame
    // is where it was, so nothing else moves.
    CanvasCard row = group(G, FolderLayout::horizontal);
    row.card.setGroupStacks({ { GroupStackAxis::horizontal, A, { A, B }, 0 } });
    // 24 left of and 48 above A at (0, 0), which is exactly the margin a laid out group keeps
    // around its content.
    row.position = { -24, -48 };
    place({ row, member(A, G, { 0, 0 }, { 100, 100 }), member(B, G, { 136, 0 }, { 100, 100 }), member(X, std::nullopt, { 900, 900 }, { 100, 100 }) });
    // The side is across the row's axis, so X cannot simply join the existing stack. B becomes a
    // member of both stacks and the anchor of the new one, which ties the column to the row.
    model.addCardsToGroup(G, { X }, B, GroupDropSide::bottom, X);
    EXPECT_THAT(at(G).card.groupStacks(), ElementsAre(GroupStack { GroupStackAxis::horizontal, A, { A, B }, 0 },
                                              GroupStack { GroupStackAxis::vertical, B, { B, X }, 0 }));
    // Directly under B: the same x, and 0 + 100 + 36 = 136 down.
    EXPECT_EQ(at(X).position, (Point { 136, 136 }));
    EXPECT_EQ(at(A).position, (Point { 0, 0 }));

    // Appending to a grid goes after its last member; a template link card keeps its mark
    // when the group holds none.
    CanvasCard grid = group(G, FolderLayout::grid);
    // The stored order B, A runs against the list order A, B, so an append that rebuilt the order
    // from the card list would show up.
    grid.card.setOrderedChildIDs({ B, A });
    CanvasCard x = member(X, std::nullopt, { 900, 900 }, { 100, 100 });
    x.card.setIsTemplate(true);
    place({ grid, member(A, G, { 136, 0 }, { 100, 100 }), member(B, G, { 0, 0 }, { 100, 100 }), x });
    EXPECT_TRUE(model.appendCardsToGroup(G, { X }, std::nullopt));
    EXPECT_THAT(at(G).card.orderedChildIDs(), ElementsAre(B, A, X));
    EXPECT_TRUE(at(X).card.isTemplate());
}

// MARK: Layout and order

TEST_F(LayoutGroupsTest, ChangingTheLayoutRebuildsTheStoredOrderAsOneStep)
{
    CanvasCard row = group(G, FolderLayout::horizontal);
    // Two stacks that share B: a row A, B with a column B, C hanging from its second card. A
    // change of layout has to flatten this into one order.
    row.card.setGroupStacks({ { GroupStackAxis::horizontal, A, { A, B }, 0 }, { GroupStackAxis::vertical, B, { B, C }, 0 } });
    place({ row, member(A, G, { 0, 0 }, { 100, 100 }), member(B, G, { 136, 0 }, { 100, 100 }), member(C, G, { 136, 136 }, { 100, 100 }),
        group(H, FolderLayout::horizontal), member(D, std::nullopt, { 0, 0 }, { 450, 70 }, CardKind::folder) });

    // The column count of 3 means nothing to a column and is not stored. B is in both stacks but
    // appears once in the new order.
    EXPECT_TRUE(model.setGroupLayout(G, FolderLayout::vertical, 3));
    EXPECT_THAT(at(G).card.groupStacks(), ElementsAre(GroupStack { GroupStackAxis::vertical, A, { A, B, C }, 0 }));
    EXPECT_FALSE(at(G).card.gridColumnCount());
    // Third in the column under A: two steps of 100 + 36 make 272.
    EXPECT_EQ(at(C).position, (Point { 0, 272 }));
    // Going to a grid moves the order from the stacks to the child list and empties the stacks, so
    // the two never hold it at the same time. The 7 columns are cut to 5.
    EXPECT_TRUE(model.setGroupLayout(G, FolderLayout::grid, 7));
    EXPECT_THAT(at(G).card.orderedChildIDs(), ElementsAre(A, B, C));
    EXPECT_THAT(at(G).card.groupStacks(), IsEmpty());
    EXPECT_EQ(at(G).card.gridColumnCount(), 5);
    // Freeform has no order at all, so the child list and the column count are both cleared.
    EXPECT_TRUE(model.setGroupLayout(G, FolderLayout::freeform, 3));
    EXPECT_THAT(at(G).card.orderedChildIDs(), IsEmpty());
    EXPECT_FALSE(at(G).card.gridColumnCount());
    EXPECT_TRUE(model.setGroupLayout(H, FolderLayout::horizontal, std::nullopt)) << "an empty group";
    EXPECT_THAT(at(H).card.groupStacks(), IsEmpty());
    EXPECT_FALSE(model.setGroupLayout(D, FolderLayout::grid, 2)) << "a folder";
    // Three labels for the three changes of G. The call on the empty H returned true without
    // recording anything, and the folder was refused.
    EXPECT_THAT(undoLabels(), ElementsAre("Set Group Layout", "Set Group Layout", "Set Group Layout"));

    // One undo for each layout change; only after the third are both original stacks back, and C
    // with them in its place under B.
    model.undo();
    model.undo();
    model.undo();
    EXPECT_EQ(at(G).card.groupStacks().size(), 2u);
    EXPECT_EQ(at(C).position, (Point { 136, 136 }));
}

TEST_F(LayoutGroupsTest, SortingOrdersByTitleOrDateAndKeepsTheCorner)
{
    const Date early = Date {} + std::chrono::hours(1), late = Date {} + std::chrono::hours(2);
    CanvasCard grid = group(G, FolderLayout::grid);
    // The corner matches cards that start at (0, 0), so after sorting the first card must land at
    // (0, 0) again.
    grid.position = { -24, -48 };
    place({ grid, titled(member(A, G, { 0, 0 }, { 100, 100 }), "plum"), titled(member(B, G, { 136, 0 }, { 100, 100 }), "Fig"),
        titled(member(C, G, { 0, 136 }, { 100, 100 }), "kiwi"), group(H, FolderLayout::freeform), member(D, H, { 0, 0 }, { 100, 100 }),
        member(E, H, { 200, 0 }, { 100, 100 }) });
    EXPECT_TRUE(model.sortGroup(G, GroupSortCriterion::name));
    // Fig, kiwi, plum. B moves from the second cell into the first, while the group itself stays
    // where it was.
    EXPECT_THAT(at(G).card.orderedChildIDs(), ElementsAre(B, C, A));
    EXPECT_THAT(at(G).card.groupStacks(), IsEmpty());
    EXPECT_EQ(at(G).position, (Point { -24, -48 }));
    EXPECT_EQ(at(B).position, (Point { 0, 0 }));
    EXPECT_THAT(undoLabels(), ElementsAre("Sort Group"));
    // Returning true means the group is in the requested order, not that something changed, so the
    // undo list must still have one entry.
    EXPECT_TRUE(model.sortGroup(G, GroupSortCriterion::name)) << "already sorted";
    EXPECT_THAT(undoLabels(), ElementsAre("Sort Group"));
    EXPECT_FALSE(model.sortGroup(H, GroupSortCriterion::name)) << "a freeform group";

    // A column of two stacks by date: one stack from the oldest, the corner where it was.
    CanvasCard column = group(G, FolderLayout::vertical);
    // The column is made of two stacks along different axes. Sorting replaces them with a single
    // stack along the group's own axis.
    column.card.setGroupStacks({ { GroupStackAxis::vertical, A, { A, B }, 0 }, { GroupStackAxis::horizontal, B, { B, C }, 0 } });
    column.position = { -24, -48 };
    CanvasCard a = titled(member(A, G, { 0, 0 }, { 100, 100 }), "same");
    a.createdAt = late;
    CanvasCard b = titled(member(B, G, { 0, 136 }, { 100, 100 }), "Same");
    b.createdAt = early;
    CanvasCard c = titled(member(C, G, { 136, 136 }, { 100, 100 }), "same");
    c.createdAt = early;
    place({ column, a, b, c });
    EXPECT_TRUE(model.sortGroup(G, GroupSortCriterion::date));
    // B and C share the early date and keep B in front; A is an hour later and goes last, although
    // it was the anchor before.
    EXPECT_THAT(at(G).card.groupStacks(), ElementsAre(GroupStack { GroupStackAxis::vertical, B, { B, C, A }, 0 }));
    EXPECT_EQ(at(G).position, (Point { -24, -48 }));
    EXPECT_EQ(at(B).position, (Point { 0, 0 }));
    // Titles equal but for case: the earlier first, then the smaller id.
    EXPECT_TRUE(model.sortGroup(G, GroupSortCriterion::name));
    EXPECT_THAT(at(G).card.groupStacks()[0].orderedIds, ElementsAre(B, C, A));
}

// MARK: Moving cards

TEST_F(LayoutGroupsTest, NudgesCloseTogetherUndoAsOneMove)
{
    CanvasCard slide = group(G, FolderLayout::freeform);
    slide.card.setGroupKind(GroupKind::slide);
    // The fixed mode is what pins B inside the slide while the selection is nudged.
    slide.card.setSlideLayoutMode(SlideLayoutMode::fixed);
    place({ member(A, std::nullopt, { 0, 0 }, { 100, 100 }), slide, member(B, G, { 500, 500 }, { 100, 100 }) });
    // B is selected together with A but its slide is not, which is the case where B has to stay
    // put.
    model.setSelectedCardIds({ A, B });
    model.moveSelectedCards(Size { 10, 0 });
    // 0.3 seconds is short enough for the second nudge to join the first step, giving 10 + 10 = 20
    // and 0 + 5 = 5. The full second further down is too long, and that nudge starts a step of its
    // own.
    advance(0.3);
    model.moveSelectedCards(Size { 10, 5 });
    EXPECT_EQ(at(A).position, (Point { 20, 5 }));
    EXPECT_EQ(at(B).position, (Point { 500, 500 })) << "a member of a fixed slide stays unless the slide moves";
    EXPECT_THAT(undoLabels(), ElementsAre("Move Cards"));
    advance(1.0);
    model.moveSelectedCards(Size { 10, 0 });
    EXPECT_THAT(undoLabels(), ElementsAre("Move Cards", "Move Cards"));
    // The first undo takes back only the late nudge, the second both merged ones at once.
    model.undo();
    EXPECT_EQ(at(A).position, (Point { 20, 5 }));
    model.undo();
    EXPECT_EQ(at(A).position, (Point { 0, 0 }));

    // With the slide selected its member moves along.
    model.setSelectedCardIds({ G });
    model.moveSelectedCardsForDrag({ 0, 10 });
    EXPECT_EQ(at(B).position, (Point { 500, 510 }));
}

TEST_F(LayoutGroupsTest, MovingIntoAFolderPushesNewcomersOffItsCards)
{
    const Uuid F = fixedId(10), Y = fixedId(51);
    // E, inside the folder, and A, at the root, have the same position and size, so A collides as
    // soon as it becomes E's sibling.
    place({ member(F, std::nullopt, { 0, 0 }, { 450, 70 }, CardKind::folder), member(E, F, { 1000, 1000 }, { 300, 200 }),
        member(A, std::nullopt, { 1000, 1000 }, { 300, 200 }), member(Y, std::nullopt, { 5000, 5000 }, { 300, 200 }),
        group(G, FolderLayout::horizontal), member(B, G, { 0, 2000 }, { 100, 100 }), member(C, G, { 136, 2000 }, { 100, 100 }) });
    // Into its own card, into a group inside a selected group or into no card: nothing at all.
    const int64_t version = model.cardsVersion();
    model.setSelectedCardIds({ A, G });
    // A could go into G, but G is selected as well and cannot contain itself; the whole move is
    // dropped, A included.
    model.moveSelectedCards(G, true);
    model.moveSelectedCards(B, true);
    model.moveSelectedCards(X, true);
    expectUnchanged(version);

    model.setSelectedCardIds({ A, Y });
    model.editableCardId = A;
    model.moveSelectedCards(F, true);
    EXPECT_EQ(at(A).parentID, F);
    // The search steps by the card's size plus 24, so 324 across and 224 down. One step up and
    // left of (1000, 1000) is (676, 776).
    EXPECT_EQ(at(A).position, (Point { 676, 776 })) << "ring 1, the cell up and left";
    EXPECT_EQ(at(Y).position, (Point { 5000, 5000 })) << "clear of everything: kept";
    // A move into another container also clears the selection and the card being edited, which the
    // test had set to A.
    EXPECT_THAT(model.selectedCardIds(), IsEmpty());
    EXPECT_FALSE(model.editableCardId.get());
    EXPECT_THAT(undoLabels(), ElementsAre("Move Cards"));

    // Out of a group to the board root: the group, left with one member, is dissolved.
    model.setSelectedCardIds({ B });
    // No target means the board root. B leaves G with C alone, so G goes too, and C rises to the
    // root along with B.
    model.moveSelectedCards(std::nullopt, true);
    EXPECT_FALSE(at(B).parentID);
    EXPECT_EQ(model.card(G), nullptr);
    EXPECT_FALSE(at(C).parentID);
    // Dissolving G was part of the move, so a single undo restores the group and both memberships.
    model.undo();
    EXPECT_EQ(at(B).parentID, G);
    EXPECT_EQ(at(C).parentID, G);
}

TEST_F(LayoutGroupsTest, TheRingSearchTriesCellsColumnByColumn)
{
    FolderMoveOverlaps::OccupiedArea area({ Rect { 0, 0, 300, 200 } });
    // The occupied rectangle is grown by 24 on its sides, which puts its right edge at 324. A card
    // at 323 overlaps it by one point.
    EXPECT_TRUE(area.intersectsOccupied({ 323, 0, 10, 10 }));
    EXPECT_FALSE(area.intersectsOccupied({ 324, 0, 10, 10 })) << "touching the grown edge is no overlap";
    // The wanted place is taken, so the first ring is tried from its left column, top cell first.
    // A card at (-324, -224) ends at (-24, -24), just touching the grown corner.
    EXPECT_EQ(area.firstAvailableOrigin({ 0, 0 }, { 300, 200 }), (Point { -324, -224 }));
    // A small card searches with steps of at least 120 by 100; taken cells are skipped.
    area.add({ -200, -200, 250, 400 });
    // The steps for a 40 by 30 card are raised from 64 and 54 to 120 and 100. The second
    // rectangle, grown, covers (-224, -224) to (74, 224) and takes the columns at x = -120 and x =
    // 0. At x = 120 the top cell, y = -100, is clear of both rectangles.
    EXPECT_EQ(area.firstAvailableOrigin({ 0, 0 }, { 40, 30 }), (Point { 120, -100 }));
    // A place that is already free comes back unchanged, without being moved onto the search
    // steps.
    EXPECT_EQ(area.firstAvailableOrigin({ 400, 400 }, { 10, 10 }), (Point { 400, 400 }));
}

// MARK: Membership upkeep

TEST_F(LayoutGroupsTest, DraggedCardsLeaveGroupsWhoseContentAreaTheyLeave)
{
    // G (0, 0) 400 × 300 is a freeform group inside the row H; its content area is
    // (24, 48)–(376, 276).
    CanvasCard inner = group(G, FolderLayout::freeform, H);
    inner.actualWidth = 400;
    inner.actualHeight = 300;
    CanvasCard outer = group(H, FolderLayout::freeform);
    outer.position = { -1000, -1000 };
    outer.actualWidth = 3000;
    outer.actualHeight = 3000;
    // A fills the content area to the point: 24 + 352 = 376 and 48 + 228 = 276.
    place({ outer, inner, member(A, G, { 24, 48 }, { 352, 228 }), member(B, G, { 100, 100 }, { 50, 50 }), member(C, G, { 200, 100 }, { 50, 50 }),
        member(D, H, { 1500, 1500 }, { 50, 50 }) });
    model.detachCardsFromGroupsIfNeeded({ A });
    EXPECT_EQ(at(A).parentID, G) << "exactly inside";

    // Cards on the board are shared, so the test edits a copy and puts it into a new list rather
    // than changing the card in place.
    CanvasCard moved = at(A);
    moved.position = { 25, 48 };
    // The indexes follow the order given to place(): outer, inner, A, B, C, D. The edited copy
    // takes A's slot at index 2.
    model.setCards({ model.cards()[0], model.cards()[1], makeSharedCard(moved), model.cards()[3], model.cards()[4], model.cards()[5] });
    model.detachCardsFromGroupsIfNeeded({ A });
    // The right edge is now 25 + 352 = 377, one past 376. A goes to the nearest enclosing group
    // that still holds it and not straight to the root.
    EXPECT_EQ(at(A).parentID, H) << "one point out of G, inside H";
    EXPECT_EQ(at(A).position, (Point { 25, 48 }));
    // Without A the frame shrinks to B and C, which cover (100, 100) to (250, 150): 24 and 48 off
    // the corner, then 150 + 48 = 198 by 50 + 108 = 158.
    EXPECT_EQ(model.frameForCard(at(G)), (Rect { 76, 52, 198, 158 })) << "fitted around B and C";
}

// A drop lays out the groups around the dropped cards inside its own undo step, where all
// the containers' passes share one change of the cards. They must leave the board as the
// passes do one by one (a column inside a row, the row above it, a second row) and
// announce the same frames, after the change.
TEST_F(LayoutGroupsTest, AReflowInsideOneStepLaysOutAsThePassesOneByOne)
{
    const Uuid R = fixedId(102);
    // H is a row of the column G and the card C, so a change of A has to pass through G before H
    // can be laid out. R is a separate row, which puts two unrelated containers into one drop.
    place({ group(H, FolderLayout::horizontal), group(G, FolderLayout::vertical, H), member(A, G, { 0, 0 }, { 100, 80 }),
        member(B, G, { 0, 116 }, { 100, 80 }), member(C, H, { 136, 0 }, { 120, 60 }), group(R, FolderLayout::horizontal),
        member(D, R, { 0, 600 }, { 90, 90 }), member(E, R, { 126, 600 }, { 90, 90 }) });
    // Lays the board out once beforehand, so that the later differences come from the simulated
    // drop and not from the hand-written positions.
    model.reflowGroups({ A, D }, {}, std::nullopt);
    const CanvasCardList laidOut = model.cards();
    model.withHistorySuppressed([&] { model.setCards(laidOut); });
    model.history().reset();

    // A and D dropped somewhere else; E made taller.
    std::vector<SharedCanvasCard> changed = laidOut;
    for (auto& shared : changed) {
        CanvasCard edited = *shared;
        if (edited.id == A)
            edited.position = { 300, 400 };
        if (edited.id == D)
            edited.position = { 700, 650 };
        if (edited.id == E)
            edited.actualHeight = 140;
        shared = makeSharedCard(std::move(edited));
    }
    // Keyed by id, so the two runs are compared by where the cards are and not by their order in
    // the list.
    const auto frames = [&] {
        std::map<Uuid, Rect> result;
        for (const auto& card : model.cards())
            result.emplace(card->id, model.frameForCard(*card));
        return result;
    };
    // The ids are kept as a list because both runs must announce the same cards in the same order.
    // The versions go into a set, where several announcements after one change count once.
    std::vector<Uuid> announced;
    std::set<int64_t> announcedAtVersions;
    // The token is declared after the containers the callback writes to, so it is destroyed before
    // them at the end of the test.
    auto token = center.addObserver(CanvasNotifications::cardPositionChanged, nullptr, [&](const Notification& notification) {
        announced.push_back(*notification.userInfo.get<Uuid>(CanvasNotifications::Key::cardId));
        announcedAtVersions.insert(model.cardsVersion());
    });

    // The drop itself is set without an undo step, so the labels counted afterwards come from the
    // layout passes alone.
    model.withHistorySuppressed([&] { model.setCards(changed); });
    model.reflowGroups({ A, D, E }, { A }, A);
    const auto onePassAtATime = frames();
    // Takes the first run's list and leaves `announced` empty for the second run.
    const std::vector<Uuid> announcedOneByOne = std::exchange(announced, {});
    // Three containers are affected, the column G and the rows H and R, and outside a transaction
    // each records its own step.
    EXPECT_GE(undoLabels().size(), 3u) << "each container's pass is a step of its own";

    model.history().reset();
    // Puts the same dropped board back, so both runs start from identical cards.
    model.withHistorySuppressed([&] { model.setCards(changed); });
    const int64_t version = model.cardsVersion();
    // Cleared after the board is put back, so that the set holds only versions seen during the
    // transaction.
    announcedAtVersions.clear();
    // The same reflow with the same arguments, this time inside one transaction.
    model.withHistoryTransaction("Drag Cards", std::nullopt, HistoryMergeMode::none(), [&] { model.reflowGroups({ A, D, E }, { A }, A); });
    EXPECT_EQ(frames(), onePassAtATime);
    EXPECT_EQ(announced, announcedOneByOne);
    EXPECT_FALSE(announced.empty());
    EXPECT_EQ(model.cardsVersion(), version + 1) << "one change of the cards";
    EXPECT_EQ(announcedAtVersions, std::set<int64_t> { version + 1 }) << "announced once the change is made";
    EXPECT_THAT(undoLabels(), ElementsAre("Drag Cards"));
    // Back to where A was dropped, not to its laid out place: the drop was set with history
    // suppressed, so the layout is the only step to undo.
    model.undo();
    EXPECT_EQ(at(A).position, (Point { 300, 400 }));
}

TEST_F(LayoutGroupsTest, GroupsOfOneDissolveAndUngroupingSelectsTheMembers)
{
    place({ group(G, FolderLayout::freeform), member(A, G, { 0, 0 }, { 100, 100 }), member(B, G, { 200, 0 }, { 100, 100 }),
        group(H, FolderLayout::horizontal, G), member(C, H, { 0, 500 }, { 100, 100 }) });
    // The open folder and the selection both point at H, which holds only C and is about to be
    // dissolved; neither may be left pointing at it.
    model.currentFolderId = H;
    model.setSelectedCardIds({ H });
    model.pruneEmptyGroups();
    EXPECT_EQ(model.card(H), nullptr);
    EXPECT_EQ(at(C).parentID, G);
    EXPECT_EQ(at(C).position, (Point { 0, 500 }));
    // The open folder climbs to H's parent, the same place C went to.
    EXPECT_EQ(model.currentFolderId.get(), G);
    EXPECT_THAT(model.selectedCardIds(), IsEmpty());

    model.currentFolderId = std::nullopt;
    // D is not on this board, so it gives the selection nothing to come back to: after the undo
    // further down it is empty.
    model.setSelectedCardIds({ D });
    model.history().reset();
    model.ungroupCards(A);
    EXPECT_THAT(undoLabels(), IsEmpty()) << "no group";
    model.ungroupCards(G);
    EXPECT_EQ(model.card(G), nullptr);
    // C is a direct member of G since H was dissolved, so it is freed and selected with the other
    // two.
    EXPECT_THAT(model.selectedCardIds(), UnorderedElementsAre(A, B, C));
    EXPECT_EQ(at(B).position, (Point { 200, 0 }));
    EXPECT_THAT(undoLabels(), ElementsAre("Ungroup"));
    model.undo();
    EXPECT_EQ(at(A).parentID, G);
    EXPECT_THAT(model.selectedCardIds(), IsEmpty());
}

// MARK: Resize snapping

TEST(LayoutGroupsSnapping, SizesSnapToNearbySiblingsAndHoldUntilReleased)
{
    using namespace CardResizeSizeSnapper;
    const Uuid R = fixedId(1), S = fixedId(2), T = fixedId(3);
    CanvasCard resized = makeCard({ .id = R, .position = { 0, 0 } });
    resized.actualWidth = 250;
    resized.actualHeight = 200;
    CanvasCard sibling = makeCard({ .id = S, .position = { 400, 0 } });
    sibling.actualWidth = 300;
    // A height of 1 stands for a sibling whose size has not been measured yet.
    sibling.actualHeight = 1;
    const CanvasCardList cards { makeSharedCard(resized), makeSharedCard(sibling) };
    const Configuration zoom1 = Configuration::forZoom(1);

    struct Step {
        double width;
        double expected;
        bool held;
    };
    // At zoom 1: captured 7 away, held to 18, let go beyond.
    State state;
    // The target is 300. A width of 291 is 9 away and stays free; 293 is 7 away and is captured.
    // Once held, 310 and even 318, exactly 18 away, still give 300, and 318.5 lets go. Without a
    // held snap 310 would be too far to be caught.
    for (const Step step : { Step { 291, 291, false }, Step { 293, 300, true }, Step { 310, 300, true }, Step { 318, 300, true }, Step { 318.5, 318.5, false } }) {
        SCOPED_TRACE(step.width);
        const Result result = snappedSize(resized, { step.width, 150 }, cards, state, zoom1);
        EXPECT_EQ(result.size, (Size { step.expected, 150 }));
        EXPECT_EQ(result.state.width.has_value(), step.held);
        EXPECT_FALSE(result.state.height) << "the unmeasured height counts as 1200";
        // Each step continues from the state the last one returned; the hold at 310 and 318
        // depends on it.
        state = result.state;
    }
    // At zoom 2: captured within 4, held within 9.
    const Configuration zoom2 = Configuration::forZoom(2);
    EXPECT_EQ(zoom2, (Configuration { 4, 9, 520 }));
    // The distances are divided by the zoom, which is taken as no less than 0.1: 8 / 0.1 = 80 and
    // 18 / 0.1 = 180. The reach of 520 does not change with the zoom.
    EXPECT_EQ(Configuration::forZoom(0.05), (Configuration { 80, 180, 520 }));
    // 4.1 away is just out of range at zoom 2, while 296 on the next line is exactly 4 away and is
    // captured: the limit is inclusive.
    EXPECT_FALSE(snappedAxis(295.9, Axis::width, snapCandidates(resized, { 295.9, 150 }, cards, zoom2), std::nullopt, zoom2).snap);
    const auto captured = snappedAxis(296, Axis::width, snapCandidates(resized, { 296, 150 }, cards, zoom2), std::nullopt, zoom2);
    EXPECT_EQ(captured, (AxisResult { 300, AxisSnap { S, 300 } }));
    // Passing the captured snap back in switches to the wider limit. 309 is exactly 9 away and
    // holds; 309.5 is beyond it and keeps its own value.
    EXPECT_EQ(snappedAxis(309, Axis::width, snapCandidates(resized, { 309, 150 }, cards, zoom2), captured.snap, zoom2).value, 300);
    EXPECT_EQ(snappedAxis(309.5, Axis::width, snapCandidates(resized, { 309.5, 150 }, cards, zoom2), captured.snap, zoom2).value, 309.5);

    // Sides that are no numbers above 1 snap nothing.
    for (const Size proposed : { Size { 1, 200 }, Size { 300, std::numeric_limits<double>::quiet_NaN() } }) {
        // A held snap is passed in to show that it is dropped as well. In the second case the
        // width of 300 is valid, but the height is not a number and that rules out both axes.
        const Result result = snappedSize(resized, proposed, cards, { AxisSnap { S, 300 }, std::nullopt }, zoom1);
        EXPECT_EQ(result.state, State {});
        // Only the width is compared, since a height that is not a number is unequal even to
        // itself.
        EXPECT_EQ(result.size.width, proposed.width);
    }

    // Reach: 520 apart is a candidate, 520.5 not; other containers and folders never are.
    CanvasCard far = makeCard({ .id = T, .position = { 813, 0 } });
    far.actualWidth = 300;
    far.actualHeight = 200;
    // The reach is measured from the proposed size, not the current 250: the right edge is at 293
    // and 813 - 293 = 520.
    EXPECT_EQ(snapCandidates(resized, { 293, 200 }, { makeSharedCard(far) }, zoom1).size(), 1u);
    far.position.x = 813.5;
    EXPECT_THAT(snapCandidates(resized, { 293, 200 }, { makeSharedCard(far) }, zoom1), IsEmpty());
    // Brought well within reach, so that the folder and the card of another parent can only be
    // turned down for what they are. The resized card is in the list too and must not be its own
    // candidate.
    far.position.x = 400;
    CanvasCard folder = makeCard({ .id = T, .kind = CardKind::folder, .position = { 400, 0 } });
    CanvasCard elsewhere = makeCard({ .id = T, .position = { 400, 0 }, .parent = S });
    EXPECT_THAT(snapCandidates(resized, { 293, 200 }, { makeSharedCard(folder), makeSharedCard(elsewhere), makeSharedCard(resized) }, zoom1), IsEmpty());
    // The gaps are 3 across and 4 down, and the distance is the straight line between the nearest
    // corners, 5.
    EXPECT_EQ(frameDistance({ 0, 0, 10, 10 }, { 13, 14, 5, 5 }), 5);

    // Equally close values: the nearer frame wins, then the smaller id.
    const std::vector<Candidate> tied { { T, { 310, 10 }, 50 }, { S, { 290, 10 }, 50 }, { R, { 310, 10 }, 80 } };
    EXPECT_EQ(snappedAxis(300, Axis::width, tied, std::nullopt, Configuration { 10, 18, 520 }).snap, (AxisSnap { S, 290 }));
}

// MARK: Live layout preview

class LayoutGroupsPreviewTest : public LayoutGroupsTest {
protected:
    // Previews a change of one card: its id is the key of the mutation, the only entry of the id
    // set and the last argument.
    InteractionLayoutPreview::FramesById preview(const Uuid& id, InteractionLayoutMutation mutation) const
    {
        return InteractionLayoutPreview::previewFrames(model.cards(), { { id, mutation } }, { id }, id);
    }
};

TEST_F(LayoutGroupsPreviewTest, InnerGroupsArePreviewedFirstAndAStoredSingleColumnShowsTwo)
{
    // The grid G (one column stored) holds the row H (A, B) and the card D.
    CanvasCard grid = group(G, FolderLayout::grid);
    grid.card.setGridColumnCount(1);
    grid.card.setOrderedChildIDs({ H, D });
    CanvasCard row = group(H, FolderLayout::horizontal, G);
    row.card.setGroupStacks({ { GroupStackAxis::horizontal, A, { A, B }, 0 } });
    // H and its members stand at the origin and D far off at (500, 500), so D's frame in the
    // preview shows whether the grid was laid out.
    place({ grid, row, member(A, H, { 0, 0 }, { 100, 100 }, CardKind::richText), member(B, H, { 136, 0 }, { 100, 100 }, CardKind::richText),
        member(D, G, { 500, 500 }, { 100, 100 }, CardKind::richText), member(E, std::nullopt, { 0, 0 }, { 100, 100 }) });
    const int64_t version = model.cardsVersion();

    EXPECT_THAT(InteractionLayoutPreview::previewFrames(model.cards(), {}, {}, std::nullopt), IsEmpty());
    // A change for a card that is not on the board gives no frames at all, unlike an empty change
    // for one that is.
    EXPECT_THAT(preview(X, { .size = Size { 10, 10 } }), IsEmpty());
    const auto alone = preview(E, {});
    ASSERT_EQ(alone.size(), 1u);
    EXPECT_EQ(alone.at(E), (Rect { 0, 0, 100, 100 })) << "no change still gives the card's frame";

    const auto frames = preview(A, { .size = Size { 200, 10 } });
    EXPECT_EQ(frames.at(A), (Rect { 0, 0, 200, 30 })) << "raised to the minimum height";
    // B moves right to make room: 200 + 36 = 236.
    EXPECT_EQ(frames.at(B), (Rect { 236, 0, 100, 100 }));
    // The row now spans 336, from A's left edge to B's right edge, which makes the frame 336 + 48
    // = 384 wide. The height follows B, 100 + 108 = 208, as A is only 30 high.
    EXPECT_EQ(frames.at(H), (Rect { -24, -48, 384, 208 }));
    // The grid saw the row's new frame: two columns, D to the right of the row.
    EXPECT_EQ(frames.at(D), (Rect { -24 + 384 + 36, -48, 100, 100 }));
    // E stands at the root, outside both groups, so the result leaves it out and its frame is not
    // reported as unchanged.
    EXPECT_FALSE(frames.contains(E));
    EXPECT_EQ(model.cardsVersion(), version) << "the board is untouched";
    EXPECT_THAT(undoLabels(), IsEmpty());

    // With no stored count the grid shows two columns; too large a count is cut to 5, as it is
    // when a group is created.
    EXPECT_EQ(InteractionLayoutPreview::clampedGridColumnCount(std::nullopt), 2);
    EXPECT_EQ(InteractionLayoutPreview::clampedGridColumnCount(7), 5);
}

TEST_F(LayoutGroupsPreviewTest, MemberGroupsCarryTheirContentsOnlyForRealMoves)
{
    // The row G packs D (resized to 400 wide) then the group H, which holds K.
    const Uuid K = fixedId(30);
    // The row wants H at 0 + 400 + 36 = 436, so the offset is exactly the distance H has to move:
    // once next to nothing, once 5 points.
    for (const double offset : { 0.0005, 5.0 }) {
        SCOPED_TRACE(offset);
        CanvasCard row = group(G, FolderLayout::horizontal);
        row.card.setGroupStacks({ { GroupStackAxis::horizontal, D, { D, H }, 0 } });
        CanvasCard inner = group(H, FolderLayout::freeform, G);
        inner.position = { 436 + offset, 0 };
        inner.actualWidth = 200;
        inner.actualHeight = 200;
        place({ row, member(D, G, { 0, 0 }, { 100, 100 }, CardKind::richText), inner, member(K, H, { 500, 60 }, { 50, 50 }, CardKind::richText) });
        const auto frames = preview(D, { .size = Size { 400, 100 } });
        // H itself gets its exact place in both cases; the size of the move matters only for its
        // contents.
        EXPECT_EQ(frames.at(H), (Rect { 436, 0, 200, 200 }));
        if (offset < 0.001) {
            // A shift this small does not count as a move, so K is left out of the preview.
            EXPECT_FALSE(frames.contains(K));
        } else {
            // K moves by the same 5 points to the left as its group, from 500 to 495, and keeps
            // its place within H.
            EXPECT_EQ(frames.at(K), (Rect { 495, 60, 50, 50 }));
        }
    }
}

} // namespace
} // namespace tolvin::desktop::testing
