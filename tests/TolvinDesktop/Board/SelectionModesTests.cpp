// Selecting cards (by click, range and arrow keys), what a click on a card's zones does,
// moving the camera to a card and the animated zoom; editing and full screen, placing a
// hidden chat, opening a link card's address, dropping image cards on a link card, and the
// bindings card views edit their cards through.
#include "BoardTestSupport.hpp"

#include "Model/Services/CardTools/CardImageHelper.hpp"
#include "Model/Services/Desktop/DesktopOpener.hpp"
#include "Model/ViewModels/Scrolling/CanvasScrollCoordinator.hpp"
#include "Model/ViewModels/Scrolling/CanvasScrollModel.hpp"
#include "support/desktop/FakeCanvasDocumentView.hpp"
#include "support/desktop/ScriptedModalRunner.hpp"

#include <gmock/gmock.h>

#include <sys/stat.h>

using namespace tolvin;
using namespace tolvin::desktop;
using namespace tolvin::desktop::testing;
using namespace std::chrono_literals;
using ::testing::ElementsAre;

namespace {

// Geometry in these tests comes from the measured size set here, which the spec does not carry. A
// test that needs a card never measured passes a zero, as the hit test does for a width.
CanvasCard sizedCard(CardSpec spec, Size size)
{
    CanvasCard card = makeCard(spec);
    card.actualWidth = size.width;
    card.actualHeight = size.height;
    return card;
}

// Adds a board of measured cards and a record of scroll requests to the shared model fixture. No
// scroll model listens here, so a scroll shows up as a point in the vector and nothing moves.
class SelectionModes : public BoardModelTest {
protected:
    // Takes the cards by value and moves each into a shared card. The order of the vector becomes
    // the order of the board, which decides ties between equal z indexes and the card indexes that
    // imageHit takes.
    void setBoard(std::vector<CanvasCard> cards)
    {
        CanvasCardList list;
        for (auto& card : cards)
            list.push_back(makeSharedCard(std::move(card)));
        model.setCards(std::move(list));
    }

    // Declared ahead of the observer below, so the vector exists before a callback can write to it
    // and outlives the token.
    std::vector<Point> scrolls;
    // The callback dereferences the point without a check, so a scrollToPoint notification posted
    // in these tests has to carry one.
    NotificationToken scrollObserver = center.addObserver(CanvasNotifications::scrollToPoint, nullptr,
        [this](const Notification& note) { scrolls.push_back(*note.userInfo.get<Point>(CanvasNotifications::Key::point)); });
};

// MARK: Click selection

TEST_F(SelectionModes, CtrlClicksKeepTheirOrderAndSelectAllAppendsTheRest)
{
    const Uuid a = fixedId(1), b = fixedId(2), c = fixedId(3), d = fixedId(4);
    // The board order is a, b, c, d while the clicks go a, c, b, so an order taken from the board
    // would fail the check below.
    model.setCards(makeCards({ { .id = a }, { .id = b }, { .id = c }, { .id = d } }));
    model.selectCard(a, false);
    model.selectCard(c, true);
    model.selectCard(b, true);
    EXPECT_THAT(model.orderedSelectedCardIds(), ElementsAre(a, c, b));
    EXPECT_EQ(model.selectionAnchorCardId(), b);

    // Set by hand so that selectAll has an edited card and an open action input to close.
    model.editableCardId = a;
    model.isActionInputVisible = true;
    model.selectAll();
    // The three cards already selected keep their click order and d, the one left over, goes to
    // the end. The anchor stays at b although d is now the last in the list.
    EXPECT_THAT(model.orderedSelectedCardIds(), ElementsAre(a, c, b, d));
    EXPECT_EQ(model.selectionAnchorCardId(), b);
    EXPECT_FALSE(model.editableCardId.get());
    EXPECT_FALSE(model.isActionInputVisible.get());

    // Ctrl-clicking another selected card keeps the anchor; Ctrl-clicking the anchor moves
    // it to the most recently selected remaining card, and to the only one when one is left.
    model.selectCard(c, true);
    // Removing c leaves a, b, d. The anchor b is still selected, so it has no reason to move.
    EXPECT_EQ(model.selectionAnchorCardId(), b);
    model.selectCard(b, true);
    // With the anchor b gone, the last entry of what remains (a, d) takes over.
    EXPECT_THAT(model.orderedSelectedCardIds(), ElementsAre(a, d));
    EXPECT_EQ(model.selectionAnchorCardId(), d);
    model.selectCard(a, true);
    EXPECT_EQ(model.selectionAnchorCardId(), d);
    // A card that is clicked again after its removal joins at the end, so the order is now d, a
    // and a becomes the anchor. The next click takes a out again and the anchor falls back to d.
    model.selectCard(a, true);
    EXPECT_EQ(model.selectionAnchorCardId(), a);
    model.selectCard(a, true);
    EXPECT_EQ(model.selectionAnchorCardId(), d);

    // Crop mode belongs to a selection, so emptying the selection has to end it as well.
    model.imageCropModeActive = true;
    model.deselectAll();
    EXPECT_TRUE(model.selectedCardIds().empty());
    EXPECT_FALSE(model.selectionAnchorCardId());
    EXPECT_FALSE(model.imageCropModeActive.get());
}

TEST_F(SelectionModes, AHiddenChatIsNeverSelectedAndEditingEndsOnlyForAnotherCard)
{
    const Uuid a = fixedId(1), b = fixedId(2), hidden = fixedId(3);
    model.setCards(makeCards({ { .id = a }, { .id = b }, { .id = hidden, .kind = CardKind::chat, .hiddenChat = true } }));
    // The card is edited without being selected, which lets the test tell the two states apart:
    // clicking the hidden chat must change neither of them.
    model.editableCardId = a;
    model.selectCard(hidden, false);
    EXPECT_TRUE(model.selectedCardIds().empty());
    EXPECT_EQ(model.editableCardId.get(), a);
    // Selecting the card that is being edited keeps the edit going. The click on b further down
    // ends it.
    model.selectCard(a, false);
    EXPECT_EQ(model.editableCardId.get(), a);
    model.selectCard(b, false);
    EXPECT_FALSE(model.editableCardId.get());
    // An id without a card selects nothing.
    model.selectCard(fixedId(99), false);
    // Card b was selected just before, so the empty set shows that a click with an unknown id also
    // drops the earlier selection.
    EXPECT_TRUE(model.selectedCardIds().empty());
}

// MARK: Range selection

TEST_F(SelectionModes, ARangeAtTheRootSelectsAGroupItCrossesNotItsMembers)
{
    const Uuid left = fixedId(1), right = fixedId(2), group = fixedId(3), inner = fixedId(4), aside = fixedId(5);
    // The corridor runs between the centres, from (50, 50) to (1050, 50), and card frames are
    // grown by the padding. At 72 the group's frame ends at y = -100 + 72 = -28 and misses the
    // line, while its member spans y 20 to 80 and meets it. The member's hit is reported as the
    // group because the range starts at the root.
    setBoard({
        sizedCard({ .id = left, .position = { 0, 0 } }, { 100, 100 }),
        sizedCard({ .id = right, .position = { 1000, 0 } }, { 100, 100 }),
        // The group's frame lies off the line; only its member meets the corridor.
        sizedCard({ .id = group, .position = { 400, -400 }, .group = true }, { 300, 300 }),
        sizedCard({ .id = inner, .position = { 450, 20 }, .parent = group }, { 100, 60 }),
        sizedCard({ .id = aside, .position = { 500, 400 } }, { 100, 100 }),
    });
    model.selectCard(left, false);
    // The card aside starts at y = 400, so a padding of 72 brings its top to 328, well below the
    // line at 50. A padding of 400 brings it to 0 and the card joins in the next range.
    EXPECT_EQ(model.selectCardsAlongSelectionCorridor(right, 72), (std::set { left, right, group }));
    EXPECT_EQ(model.selectionAnchorCardId(), left);

    // A wide corridor takes the card beside the line too; the anchor stays fixed.
    EXPECT_EQ(model.selectCardsAlongSelectionCorridor(right, 400), (std::set { left, right, group, aside }));
    EXPECT_EQ(model.selectionAnchorCardId(), left);

    // From inside the group to outside it: nothing else of the group joins.
    model.selectCard(inner, false);
    // The range starts at a member, so the group is not selected in its place: the two ends are
    // taken as they are.
    EXPECT_EQ(model.selectCardsAlongSelectionCorridor(right, 72), (std::set { inner, right }));

    // Shift-clicking the anchor, or with nothing selected, is a plain click.
    model.deselectAll();
    // Nothing is selected before the first call, so it acts as a click and makes the card the
    // anchor. The second call then names the anchor itself, which gives the same single card.
    EXPECT_EQ(model.selectCardsAlongSelectionCorridor(right, 72), std::set { right });
    EXPECT_EQ(model.selectCardsAlongSelectionCorridor(right, 72), std::set { right });
}

TEST_F(SelectionModes, ACorridorThatOnlyTouchesACornerStillTakesTheCard)
{
    // The line runs from (50, 50) to (1050, 1050); the grown frame's corner (600 - p, 400 + p)
    // lies on it at a padding of exactly 100 and just off it below that.
    const Uuid from = fixedId(1), to = fixedId(2), beside = fixedId(3);
    setBoard({
        sizedCard({ .id = from, .position = { 0, 0 } }, { 100, 100 }),
        sizedCard({ .id = to, .position = { 1000, 1000 } }, { 100, 100 }),
        sizedCard({ .id = beside, .position = { 600, 300 } }, { 100, 100 }),
    });
    // The line is y = x. At 100 the corner sits at (500, 500), on the line; at 99.9 it is (500.1,
    // 499.9) and misses by a hair. Touching counts as meeting. Both ends are passed in, so this
    // needs no selection.
    EXPECT_EQ(model.resolveCardsIntersectingSelectionCorridor(from, to, 100), (std::set { from, to, beside }));
    EXPECT_EQ(model.resolveCardsIntersectingSelectionCorridor(from, to, 99.9), (std::set { from, to }));
}

// Checks the geometry under the range selection without a board. A segment meets the rectangle
// when one of its ends lies inside or when it crosses an edge, and both ways are needed.
TEST(SelectionModesSegment, ASegmentMeetsARectangleThroughItsEdgesOrEnds)
{
    const Rect rect { { 0, 0 }, { 10, 10 } };
    struct Case {
        Point a, b;
        bool meets;
    };
    // The last case follows x + y = 10 with both ends outside, so testing the ends alone would
    // miss it. The point outside has no length and must not be taken for a crossing.
    const Case cases[] = {
        { { 5, 5 }, { 50, 50 }, true },    // starts inside
        { { 0, 0 }, { -5, -5 }, true },    // the minimum corner is inside
        { { 10, 5 }, { 20, 5 }, true },    // on the maximum edge: crosses it
        { { -5, 5 }, { 15, 5 }, true },    // straight through
        { { -5, -5 }, { -5, 20 }, false }, // beside it
        { { 20, 20 }, { 20, 20 }, false }, // a point outside
        { { -1, 11 }, { 11, -1 }, true },  // across a corner
    };
    for (const auto& [a, b, meets] : cases)
        EXPECT_EQ(CanvasViewModel::selectionSegment(a, b, rect), meets) << a.x << "," << a.y << " " << b.x << "," << b.y;
    // A null rectangle has no area or edges to meet, so the answer is false even for a segment
    // that starts at the origin.
    EXPECT_FALSE(CanvasViewModel::selectionSegment({ 0, 0 }, { 5, 5 }, Rect::null()));
}

// MARK: Arrow keys

TEST_F(SelectionModes, ArrowKeysMoveToTheNearestSiblingAheadAndTiesFallToTheSmallerId)
{
    using Direction = CanvasDirectionalSelection::Direction;
    // The upper card gets the larger id and also comes first on the board, so neither board order
    // nor chance can make the lower one win the tie.
    const Uuid source = fixedId(1), upper = fixedId(3), lower = fixedId(2), level = fixedId(4), far = fixedId(5);
    const Uuid group = fixedId(6), child = fixedId(7);
    // Centres decide. The source is at (50, 50), upper at (250, -50) and lower at (250, 150), so
    // both lie 200 ahead and 100 to the side when going right. The far card's centre is at (-850,
    // 50), 900 away.
    setBoard({
        sizedCard({ .id = source, .position = { 0, 0 } }, { 100, 100 }),
        // Equally far ahead and to the side: the smaller id text wins.
        sizedCard({ .id = upper, .position = { 200, -100 } }, { 100, 100 }),
        sizedCard({ .id = lower, .position = { 200, 100 } }, { 100, 100 }),
        sizedCard({ .id = level, .position = { 0, -200 } }, { 100, 100 }),
        sizedCard({ .id = far, .position = { -900, 0 } }, { 100, 100 }),
        sizedCard({ .id = group, .position = { 0, 500 }, .group = true }, { 300, 300 }),
        sizedCard({ .id = child, .position = { 0, 150 }, .parent = group }, { 100, 100 }),
    });
    model.selectCard(source, false);
    EXPECT_EQ(model.selectDirectionalNeighbor(source, Direction::right), lower);
    EXPECT_EQ(model.selectedCardIds(), std::set { lower });
    ASSERT_EQ(scrolls.size(), 1u);
    // The scroll goes to the centre of the card reached: (200 + 50, 100 + 50).
    EXPECT_EQ(scrolls[0], (Point { 250, 150 }));

    // Farther than eight times the larger side, or only in another group: nothing moves.
    model.selectCard(source, false);
    // The source's larger side is 100, so the reach is 800 and the far card at 900 is out of it.
    // The selection stays on the source.
    EXPECT_EQ(model.selectDirectionalNeighbor(source, Direction::left), std::nullopt);
    EXPECT_EQ(model.selectedCardIds(), std::set { source });
    // The upper card is closer going up, 100 against 200, but lies 200 to the side, so the card
    // straight above wins.
    EXPECT_EQ(model.selectDirectionalNeighbor(source, Direction::up), level);
    EXPECT_EQ(model.selectDirectionalNeighbor(level, Direction::down), source);
    EXPECT_EQ(model.selectDirectionalNeighbor(source, Direction::down), lower) << "the child right below has another parent";
    EXPECT_EQ(model.selectDirectionalNeighbor(fixedId(99), Direction::down), std::nullopt);
}

// MARK: Hit testing and zones

TEST_F(SelectionModes, TheCardUnderAPointIsTheOneDrawnOnTopAndAGroupOnlyWhereNothingElseIs)
{
    // The high and tie cards share z index 2 and overlap, which leaves board order to decide
    // between them. The group has the highest z index of all and must still lose to its own
    // member.
    const Uuid low = fixedId(1), high = fixedId(2), tie = fixedId(3), group = fixedId(4), narrow = fixedId(5);
    setBoard({
        sizedCard({ .id = low, .position = { 0, 0 }, .zIndex = 1 }, { 100, 100 }),
        sizedCard({ .id = high, .position = { 50, 50 }, .zIndex = 2 }, { 100, 100 }),
        sizedCard({ .id = tie, .position = { 60, 60 }, .zIndex = 2 }, { 100, 100 }),
        sizedCard({ .id = group, .position = { 1000, 0 }, .zIndex = 9, .group = true }, { 400, 400 }),
        sizedCard({ .id = narrow, .position = { 1000, 0 }, .parent = group, .zIndex = 0 }, { 0, 100 }),
    });
    // Turns the pointer into an optional id, so that a miss compares as nullopt and a failure
    // prints no address.
    const auto idAt = [&](Point point) -> std::optional<Uuid> {
        const CanvasCard* card = model.cardAt(point);
        return card ? std::optional(card->id) : std::nullopt;
    };
    EXPECT_EQ(idAt({ 10, 10 }), low);
    EXPECT_EQ(idAt({ 70, 70 }), tie) << "equal z: the later of the board, which the canvas draws on top";
    EXPECT_EQ(idAt({ 1350, 50 }), narrow) << "an unmeasured width counts as 360";
    // The member starts at x = 1000 and counts as 360 wide, so it ends at 1360: the point at 1350
    // is on it and the one at 1380 is past it. There the group answers. At 1350 the group's z
    // index 9 did not help it against the member's 0.
    EXPECT_EQ(idAt({ 1380, 50 }), group);
    EXPECT_EQ(idAt({ 5000, 5000 }), std::nullopt);
}

// Zones are registered in the card's own coordinates while clicks arrive in canvas coordinates.
// The card sits at (100, 100), so a click at (130, 440) reaches the zone point (30, 340).
TEST_F(SelectionModes, ZoneClicksSetStarsTickRowsAndTurnImages)
{
    // The rows are kept in variables because their ids go into the action texts below. The zone
    // and the row find each other through that id.
    CardRowItem rating = CardRowItem::rating(0);
    CardRowItem todo = CardRowItem::todo(false);
    CanvasCard link = sizedCard({ .id = fixedId(1), .position = { 100, 100 } }, { 384, 400 });
    link.card.setRowItems({ rating, todo });
    link.card.setImages({ "a.png", "b.png", "c.png" });
    CanvasCard chat = sizedCard({ .id = fixedId(2), .kind = CardKind::chat, .position = { 1000, 100 } }, { 300, 300 });
    setBoard({ link, chat });
    const Uuid id = fixedId(1);
    const Rect stars { { 20, 300 }, { 100, 20 } };
    model.registerInteractiveZone(id, stars, "rating-" + rating.id.uppercaseString());
    model.registerInteractiveZone(id, { { 20, 330 }, { 20, 20 } }, "todo-" + todo.id.uppercaseString());
    // Registering the same action again replaces the earlier zone. This one-point rectangle gives
    // way to the real arrow on the next line, which is why five registrations leave four zones.
    model.registerInteractiveZone(id, { { 0, 0 }, { 1, 1 } }, "image-arrow-left");
    model.registerInteractiveZone(id, { { 12, 100 }, { 20, 40 } }, "image-arrow-left");
    model.registerInteractiveZone(id, { { 20, 360 }, { 20, 20 } }, "todo-not-a-uuid");
    ASSERT_EQ(model.interactiveZoneRegistry[id].size(), 4u);
    EXPECT_EQ(model.interactiveZoneRegistry[id].back().actionId, "todo-not-a-uuid");
    // Reads the rows from the model again at each call, so a check sees the state after the click
    // and not a copy from before it.
    const auto rowsOf = [&] { return model.card(id)->card.rowItems(); };
    const auto starsNow = [&] { return std::get<CardRowContent::Rating>(rowsOf()[0].content.value).value; };

    struct Click {
        double x;
        int64_t stars;
    };
    // Five stars share the 100 points, 20 each: 45 falls in the third star and 99 in the fifth,
    // and the left edge at 0 still gives the first. Clicking the value already set clears it, so
    // the second 45 gives 0.
    for (const auto& [x, expected] : { Click { 45, 3 }, Click { 45, 0 }, Click { 99, 5 }, Click { 0, 1 } }) {
        // Adds the card's origin to the point in the zone. For 45 that is x = 100 + 20 + 45 = 165
        // and y = 100 + 310 = 410.
        EXPECT_TRUE(model.handleInteractiveClick({ 100 + stars.minX() + x, 100 + stars.midY() }));
        EXPECT_EQ(starsNow(), expected) << x;
    }
    EXPECT_TRUE(model.handleInteractiveClick({ 130, 440 }));
    EXPECT_TRUE(std::get<CardRowContent::Todo>(rowsOf()[1].content.value).isChecked);
    EXPECT_FALSE(model.handleInteractiveClick({ 130, 470 })) << "a row id that is no UUID";

    // Left from the first image shows the last; 10 points beside the arrow counts only
    // while the card is edited.
    EXPECT_TRUE(model.handleInteractiveClick({ 120, 220 }));
    // Three images, shown at index 0: going left wraps round to index 2.
    EXPECT_EQ(model.card(id)->card.currentImageIndex(), 2);
    // In the card this is x = 42, and the arrow ends at 12 + 20 = 32. The same point works two
    // lines further on, when the card is being edited, and takes the index from 2 to 1.
    EXPECT_FALSE(model.handleInteractiveClick({ 142, 220 }));
    model.editableCardId = id;
    EXPECT_TRUE(model.handleInteractiveClick({ 142, 220 }));
    EXPECT_EQ(model.card(id)->card.currentImageIndex(), 1);

    // A chat takes no zone clicks; a card's zones can be cleared.
    model.registerInteractiveZone(fixedId(2), { { 0, 0 }, { 300, 300 } }, "image-arrow-left");
    // The zone covers the whole chat card and the point is inside it, so it is the kind of card
    // that turns the click away.
    EXPECT_FALSE(model.handleInteractiveClick({ 1100, 200 }));
    model.clearInteractiveZones(id);
    // The very click that set three stars at the start finds no zone any more.
    EXPECT_FALSE(model.handleInteractiveClick({ 100 + stars.minX() + 45, 100 + stars.midY() }));
}

// The star comes from the click's share of the zone's width. A width of zero or infinity, or an x
// that is not a number, gives no usable share, so no action may come back.
TEST_F(SelectionModes, ARatingZoneWithoutWidthDoesNothing)
{
    CardRowItem rating = CardRowItem::rating(2);
    CanvasCard link = sizedCard({ .id = fixedId(1) }, { 384, 400 });
    link.card.setRowItems({ rating });
    setBoard({ link });
    const std::string action = "rating-" + rating.id.uppercaseString();
    EXPECT_FALSE(model.getActionForZone(action, 0, { 0, 0 }, { { 0, 0 }, { 0, 20 } }));
    EXPECT_FALSE(model.getActionForZone(action, 0, { 0, 0 }, { { 0, 0 }, { std::numeric_limits<double>::infinity(), 20 } }));
    EXPECT_FALSE(model.getActionForZone(action, 0, { std::nan(""), 0 }, { { 0, 0 }, { 100, 20 } }));
    // The same row with a finite width answers, which shows that the refusals above come from the
    // numbers and not from the action text or the card.
    EXPECT_TRUE(model.getActionForZone(action, 0, { 10, 0 }, { { 0, 0 }, { 100, 20 } }));
}

// The second argument of imageHit is the card's index on the board. The image starts 12 points in
// from the top left and is as wide as the card less 12 points on either side.
TEST_F(SelectionModes, TheImageOfALinkCardSpansItsWidthLessMarginsAtTheImageRatio)
{
    CanvasCard link = sizedCard({ .id = fixedId(1) }, { 384, 400 });
    link.card.setImages({ "a.png" });
    setBoard({ link, sizedCard({ .id = fixedId(2) }, { 384, 400 }) });
    EXPECT_TRUE(model.imageHit({ 12, 12 }, 0));
    // The width is 384 - 24 = 360, so the right edge is at 372. At the ratio of about 1.5008 the
    // height is about 239.87, so the bottom is at about 251.87. This point is just inside both
    // edges, and the next two are just past one of them.
    EXPECT_TRUE(model.imageHit({ 371.9, 251.8 }, 0));
    EXPECT_FALSE(model.imageHit({ 372, 100 }, 0));
    EXPECT_FALSE(model.imageHit({ 100, 252 }, 0));
    EXPECT_FALSE(model.imageHit({ 100, 100 }, 1)) << "no images";
    // The board has two cards, so index 7 is out of range and must count as a miss.
    EXPECT_FALSE(model.imageHit({ 100, 100 }, 7));
}

// MARK: Reveal

TEST_F(SelectionModes, RevealingACardInAnotherFolderStoresItsZoomAndScrollsAfterTheSwitch)
{
    const Uuid folder = fixedId(1), note = fixedId(2);
    setBoard({
        sizedCard({ .id = folder, .kind = CardKind::folder, .position = { 0, 0 } }, { 200, 200 }),
        sizedCard({ .id = note, .position = { 500, 300 }, .parent = folder }, { 100, 80 }),
    });
    // An unknown id fails before anything is touched, so the folder shown stays the root.
    EXPECT_FALSE(model.revealCard(fixedId(99), 1.5, true, true));
    EXPECT_FALSE(model.currentFolderId.get());

    const auto target = model.revealCard(note, 5, true, true);
    ASSERT_TRUE(target);
    EXPECT_TRUE(target->didChangeFolder);
    EXPECT_EQ(model.currentFolderId.get(), folder);
    // The requested zoom of 5 is cut to the upper limit of 2 before it is stored under the
    // folder's key.
    EXPECT_EQ(model.zoomLevelsByFolder[CanvasViewModel::folderKey(folder)], 2.0);
    EXPECT_EQ(model.selectedCardIds(), std::set { note });
    // The scroll waits about 0.05 s after a change of folder. The test stops just short of that at
    // 0.049 and passes it at 0.051.
    advance(0.049);
    EXPECT_TRUE(scrolls.empty());
    advance(0.002);
    // The centre of the note: (500 + 100 / 2, 300 + 80 / 2).
    EXPECT_THAT(scrolls, ElementsAre(Point { 550, 340 }));

    // In the folder shown, the scroll follows on the next turn.
    EXPECT_FALSE(model.revealCard(note, std::nullopt, false, false)->didChangeFolder);
    // The folder did not change this time, so no 0.05 s wait is needed for the second scroll.
    pump.runPending();
    EXPECT_EQ(scrolls.size(), 2u);
}

// MARK: Animated zoom

class SelectionModesZoom : public SelectionModes {
protected:
    // Starts at half zoom with a view of 1000 by 800, so the view shows 2000 by 1600 canvas points
    // and its middle lies at (45000, 44800). The tests below work out their view points from this
    // state.
    SelectionModesZoom()
    {
        scroll.setDocumentView(&view);
        scroll.setViewSize({ 1000, 800 });
        scroll.setMagnification(0.5, {});
        scroll.scrollTo({ 44000, 44000 });
        // Connected after the scroll model is set up, so the counter holds what the zoom requests
        // publish and nothing from the set-up.
        zoomPublished = model.zoomLevel.publisher.connect([this](const double&) { ++zoomCommits; });
    }

    // A point or card that is not given leaves its key out altogether, so the receiver sees a
    // missing key and not an empty value.
    void requestZoom(double target, std::optional<Point> point = std::nullopt, std::optional<Uuid> card = std::nullopt)
    {
        UserInfo info { { "targetZoom", target } };
        if (point)
            info.set("point", *point);
        if (card)
            info.set("cardId", *card);
        center.post(CanvasNotifications::animateZoomToDefault, nullptr, info);
    }

    // Moves the clock by exactly one frame, for tests that look at the zoom on its way or
    // interrupt it. The others advance 0.2 s or more, past the 0.1 s an animation takes.
    void stepFrame() { pump.advance(CanvasScrollModel::frameInterval); }

    CanvasScrollModel scroll { pump.executor(), center };
    // Takes the scroll model by reference, so it has to be declared after it.
    CanvasScrollCoordinator coordinator { model, scroll, pump.executor() };
    tolvin::desktop::testing::FakeCanvasDocumentView view;
    Connection zoomPublished;
    int zoomCommits = 0;
};

TEST_F(SelectionModesZoom, TheFocusPointRidesItsInterpolatedViewPointToTheMiddle)
{
    const Point focus { 44300, 44200 };
    // The focus lies (300, 200) canvas points from the origin of the view, which at half zoom is
    // the view point (150, 100). It has to travel to (500, 400), the middle of the view. Halfway,
    // at a zoom of 0.75, it is drawn at (325, 250).
    const Point start = scroll.viewport().viewPoint(focus);
    const Point end { 500, 400 };
    requestZoom(1.0, focus);
    EXPECT_TRUE(scroll.isAnimatingZoom());
    EXPECT_TRUE(view.frozen);
    int frames = 0;
    // The limit of 100 frames ends the loop if the animation never finishes, so the test fails at
    // the count below and does not hang.
    while (scroll.isAnimatingZoom() && frames < 100) {
        stepFrame();
        ++frames;
        // The zoom's share of its way is the view point's share of its way.
        const double share = (scroll.magnification() - 0.5) / 0.5;
        const Point drawn = scroll.viewport().viewPoint(focus);
        EXPECT_NEAR(drawn.x, start.x + (end.x - start.x) * share, 1e-6) << frames;
        EXPECT_NEAR(drawn.y, start.y + (end.y - start.y) * share, 1e-6) << frames;
    }
    EXPECT_EQ(frames, 6) << "0.1 s at 60 frames a second";
    EXPECT_DOUBLE_EQ(scroll.magnification(), 1.0);
    // The model's zoom has to agree with the scroll model once the animation is over, since the
    // rest of the board reads it from there.
    EXPECT_DOUBLE_EQ(model.zoomLevel.get(), 1.0);
    EXPECT_FALSE(view.frozen);
    EXPECT_EQ(view.count("endEditTransition"), 1u);
}

TEST_F(SelectionModesZoom, TargetsBeyondTheRangeEndAtItsLimitsAndTheCanvasEdgeHoldsTheOrigin)
{
    requestZoom(3.0);
    advance(0.2);
    EXPECT_DOUBLE_EQ(scroll.magnification(), 2.0);
    // At a zoom of 0.1 the view covers 10000 by 8000 canvas points. Centring (10, 10) would put
    // the origin at (-4990, -3990), outside the canvas, so it is held at (0, 0).
    requestZoom(0.05, Point { 10, 10 });
    advance(0.2);
    EXPECT_DOUBLE_EQ(scroll.magnification(), 0.1);
    EXPECT_EQ(scroll.viewport().origin(), (Point { 0, 0 })) << "the point near the edge ends off centre";
}

TEST_F(SelectionModesZoom, AReplacedAnimationNeverCompletesAndTheNewOneCompletesOnce)
{
    requestZoom(1.0);
    stepFrame();
    stepFrame();
    // Comes after two of the first animation's six frames. The new one takes over from the zoom
    // reached so far.
    requestZoom(2.0);
    EXPECT_TRUE(scroll.isAnimatingZoom());
    advance(0.5);
    EXPECT_DOUBLE_EQ(scroll.magnification(), 2.0);
    // The model's zoom is published when an animation completes and not at its frames. A count of
    // 1 shows that the interrupted animation published nothing.
    EXPECT_EQ(zoomCommits, 1);
    EXPECT_EQ(view.count("endEditTransition"), 1u);
    EXPECT_EQ(view.count("setFrozen(0,0)"), 1u);
}

// The card named in the request is remembered while the zoom moves, and on arrival it is edited if
// it is still selected. The second half changes the selection on the way.
TEST_F(SelectionModesZoom, ACardIsEditedAfterTheMoveOnlyWhileItStaysSelected)
{
    const Uuid a = fixedId(1), b = fixedId(2);
    model.setCards(makeCards({ { .id = a }, { .id = b } }));
    model.selectCard(a, false);
    requestZoom(1.0, Point { 44300, 44200 }, a);
    EXPECT_EQ(view.count("beginEditTransition"), 1u);
    advance(0.2);
    EXPECT_EQ(model.editableCardId.get(), a);

    // Ends the first edit so that a second one would be noticed. The next request asks for 0.5,
    // which differs from the zoom of 1 just reached, so there is an animation to interrupt.
    model.editableCardId = std::nullopt;
    requestZoom(0.5, std::nullopt, a);
    stepFrame();
    model.selectCard(b, false);
    advance(0.2);
    EXPECT_FALSE(model.editableCardId.get());
    // The remembered card is dropped even though it was not edited. If it stayed, a later zoom
    // could open a card the user has left.
    EXPECT_FALSE(scroll.pendingEditableCardId());
    // One for each of the two moves: the transition has to end whether or not the card is edited
    // afterwards.
    EXPECT_EQ(view.count("endEditTransition"), 2u);
}

// The zoom is already 0.5, so there is nothing to animate. The point is centred, the card edited
// and the remembered id cleared within the call, which is why the clock is not advanced here.
TEST_F(SelectionModesZoom, AnEqualTargetCentresThePointAndEndsTheTransitionAtOnce)
{
    const Uuid a = fixedId(1);
    model.setCards(makeCards({ { .id = a } }));
    model.selectCard(a, false);
    requestZoom(0.5, Point { 45000, 45000 }, a);
    EXPECT_FALSE(scroll.isAnimatingZoom());
    EXPECT_EQ(scroll.effectiveViewportCenterInDocumentPoints(), (Point { 45000, 45000 }));
    EXPECT_EQ(model.editableCardId.get(), a);
    EXPECT_FALSE(scroll.pendingEditableCardId());
    // Compares the two counts with each other, so it holds whether such a move opens a transition
    // and closes it again or skips both.
    EXPECT_EQ(view.count("beginEditTransition"), view.count("endEditTransition"));
    EXPECT_DOUBLE_EQ(model.zoomLevel.get(), 0.5);
}

// MARK: Edit, full screen and focus

// A board whose setting-up is neither an undo step nor a save.
class SelectionModesCards : public SelectionModes {
protected:
    // Hides the base fixture's function of the same name, so tests of this class and those derived
    // from it start with an empty history. Checks on undo labels and savesScheduled count from
    // here.
    void setBoard(std::vector<CanvasCard> cards)
    {
        SelectionModes::setBoard(std::move(cards));
        model.history().reset();
        savesScheduled = 0;
    }

    // Zoom requests are recorded and not carried out, since this fixture has no scroll model. A
    // test can therefore see that a card is not yet edited while its zoom is still outstanding.
    std::vector<UserInfo> zoomRequests;
    int reclaims = 0;
    int fullscreenChanges = 0;
    // The three tokens come after the vector and the counters their callbacks write to, so those
    // exist first and are destroyed last.
    NotificationToken zoomObserver = center.addObserver(CanvasNotifications::animateZoomToDefault, nullptr,
        [this](const Notification& note) { zoomRequests.push_back(note.userInfo); });
    NotificationToken reclaimObserver = center.addObserver(CanvasNotifications::canvasReclaimFocus, nullptr,
        [this](const Notification&) { ++reclaims; });
    NotificationToken fullscreenObserver = center.addObserver(CanvasNotifications::fullscreenCardPresentationChanged, nullptr,
        [this](const Notification&) { ++fullscreenChanges; });
};

TEST_F(SelectionModesCards, EditingZoomsFirstOnlyWhenTheZoomMovesAndOverridesComeBeforeTheTable)
{
    const Uuid link = fixedId(1), group = fixedId(2), chat = fixedId(3), browser = fixedId(4);
    setBoard({
        sizedCard({ .id = link, .position = { 100, 100 } }, { 400, 200 }),
        sizedCard({ .id = group, .position = { 0, 500 }, .group = true }, { 600, 400 }),
        makeCard({ .id = chat, .kind = CardKind::chat }),
        makeCard({ .id = browser, .kind = CardKind::browser }),
    });
    model.enterEditMode(link);
    EXPECT_EQ(model.editableCardId.get(), link) << "the default zoom is already shown";
    EXPECT_EQ(model.pendingTitleFocusCardId.get(), link);
    EXPECT_TRUE(zoomRequests.empty());

    // A chat has no edit mode on the canvas, so the call changes nothing and the link card stays
    // the edited one.
    model.enterEditMode(chat);
    EXPECT_EQ(model.editableCardId.get(), link);
    // A browser card goes to full screen where other cards are edited. The edit of the link card
    // ends and the selection moves along.
    model.enterEditMode(browser);
    EXPECT_EQ(model.fullscreenCardId.get(), browser);
    EXPECT_FALSE(model.editableCardId.get());
    EXPECT_EQ(model.selectedCardIds(), std::set { browser });
    EXPECT_EQ(fullscreenChanges, 1);

    // Away from the default zoom a group zooms to its top-left corner and is edited only
    // when the scroll view says so.
    model.zoomLevel = 0.5;
    model.enterEditMode(group);
    EXPECT_FALSE(model.fullscreenCardId.get());
    EXPECT_FALSE(model.editableCardId.get());
    EXPECT_EQ(model.selectedCardIds(), std::set { group });
    ASSERT_EQ(zoomRequests.size(), 1u);
    EXPECT_EQ(*zoomRequests[0].get<Uuid>(CanvasNotifications::Key::cardId), group);
    EXPECT_EQ(*zoomRequests[0].get<double>(CanvasNotifications::Key::targetZoom), 1.0);
    // The point is the group's position, its top-left corner. Its centre would have been (300,
    // 700).
    EXPECT_EQ(*zoomRequests[0].get<Point>(CanvasNotifications::Key::point), (Point { 0, 500 }));

    // An override of the card's type wins: a fixed zoom within 0.0001 of the current one
    // edits at once.
    model.enterEditBehaviorOverrides[EnterEditCardType::link] = { false,
        { EnterEditCameraBehavior::FocusTarget::cardCenter, EnterEditCameraBehavior::Fixed { 0.50005 } } };
    // The difference is 0.50005 - 0.5 = 0.00005, under the tolerance, so no second zoom request is
    // posted and the card is edited within the call. No title focus is pending this time.
    model.enterEditMode(link);
    EXPECT_EQ(model.editableCardId.get(), link);
    EXPECT_FALSE(model.pendingTitleFocusCardId.get());
    EXPECT_EQ(zoomRequests.size(), 1u);

    // Puts a table selection in place so that leaving the edit has one to clear. The canvas also
    // asks for the keyboard focus back, once.
    model.tableSelectionByCardId.modify([&](auto& selections) { selections[link] = TableSelection {}; });
    model.exitEditMode();
    EXPECT_FALSE(model.editableCardId.get());
    EXPECT_TRUE(model.tableSelectionByCardId.get().empty());
    EXPECT_EQ(reclaims, 1);
    model.exitFullscreenMode();
    // The count is still the 1 from entering the browser card: editing the group ended full screen
    // without another notification, and leaving when nothing is shown posts none.
    EXPECT_EQ(fullscreenChanges, 1) << "nothing was full screen";
}

TEST_F(SelectionModesCards, AFitZoomStaysWithinTheBoardRangeAndNeverAboveTheDefault)
{
    model.liveViewportSize = { 1000, 800 };
    struct Case {
        Size card;
        double padding, occlusion, zoom, expected;
    };
    // The zoom is the uncovered view divided by the card plus its padding on both sides, the
    // smaller of the two directions. The live size is in canvas points, so it is multiplied by the
    // current zoom first. Examples: 1000 / (1900 + 100) = 0.5, 800 / (1500 + 100) = 0.5, (1000 -
    // 550) / 900 = 0.5, and at half zoom 500 / 1900. The result is kept between 0.1 and 1.
    const Case cases[] = {
        { { 400, 300 }, 0, 0, 1.0, 1.0 },            // fits: never zoomed in
        { { 1900, 700 }, 50, 0, 1.0, 0.5 },          // the width decides
        { { 400, 1500 }, 50, 0, 1.0, 0.5 },          // the height decides
        { { 900, 300 }, 0, 550, 1.0, 0.5 },          // the panel's cover narrows it
        { { 900, 300 }, 0, 5000, 1.0, 0.1 },         // nothing left uncovered
        { { 1900, 700 }, -50, 0, 0.5, 500.0 / 1900 }, // a negative padding counts as none
        { { 100000, 700 }, 0, 0, 1.0, 0.1 },         // never below the range
    };
    for (const auto& c : cases) {
        CanvasCard card = sizedCard({ .kind = CardKind::html }, c.card);
        model.liveViewportRightOcclusionInViewPoints = c.occlusion;
        model.zoomLevel = c.zoom;
        EXPECT_NEAR(model.fitZoomForEnterEdit(card, c.padding), c.expected, 1e-9) << c.card.width << "x" << c.card.height;
    }
    // No value means that the camera is left alone, which differs from asking for the zoom already
    // shown.
    EXPECT_EQ(model.resolvedEnterEditZoom(EnterEditCameraBehavior::KeepCurrent {}, nullptr), std::nullopt);
    EXPECT_EQ(model.resolvedEnterEditZoom(EnterEditCameraBehavior::Fixed { 9 }, nullptr), 2.0);
    // Without a card there is nothing to fit, so the default zoom is used.
    EXPECT_EQ(model.resolvedEnterEditZoom(EnterEditCameraBehavior::FitCard { 116 }, nullptr), 1.0);
}

// MARK: Chat on the canvas

TEST_F(SelectionModesCards, AHiddenChatPlacedAtTheCentreLandsAroundItAndUndoHidesItAgain)
{
    const Uuid folder = fixedId(1), hidden = fixedId(2), visible = fixedId(3), note = fixedId(4);
    setBoard({
        sizedCard({ .id = folder, .kind = CardKind::folder }, { 200, 200 }),
        makeCard({ .id = hidden, .kind = CardKind::chat, .position = { 7, 7 }, .hiddenChat = true }),
        makeCard({ .id = visible, .kind = CardKind::chat, .position = { 40, 40 }, .parent = folder }),
        makeCard({ .id = note, .parent = folder }),
    });
    // The folder is entered first because a chat that is placed goes into the folder being shown,
    // not into the one it was hidden in.
    model.enterFolder(folder);
    model.history().reset();

    EXPECT_TRUE(model.materializeChatCard(hidden, Point { 1000, 1000 }, false, true, true));
    const CanvasCard* placed = model.card(hidden);
    EXPECT_FALSE(placed->card.isInvisibleChat());
    // The given point is the centre. The offsets of 180 and 160 mean that the unmeasured chat is
    // taken as 360 wide and 320 high.
    EXPECT_EQ(placed->position, (Point { 820, 840 }));
    EXPECT_EQ(placed->parentID, folder);
    EXPECT_EQ(model.selectedCardIds(), std::set { hidden });
    // The centre asked for is kept under the card's id next to the position worked out from the
    // assumed size.
    EXPECT_EQ(model.pendingCenterById.at(hidden), (Point { 1000, 1000 }));
    EXPECT_THAT(undoLabels(), ElementsAre("Create Chat Card"));

    model.undo();
    // Looks the card up again after the undo and does not reuse the pointer from before it.
    // Visibility and position come back together because they were one step.
    EXPECT_TRUE(model.card(hidden)->card.isInvisibleChat());
    EXPECT_EQ(model.card(hidden)->position, (Point { 7, 7 }));

    // A visible chat is only raised; what is no chat is refused.
    EXPECT_TRUE(model.materializeChatCard(visible, Point { 5000, 5000 }, false, true, true));
    // The point passed in is ignored for a chat already on the canvas, so asking for it again
    // cannot move a card the user has placed.
    EXPECT_EQ(model.card(visible)->position, (Point { 40, 40 }));
    EXPECT_GT(model.card(visible)->zIndex, model.card(note)->zIndex);
    EXPECT_FALSE(model.materializeChatCard(note, std::nullopt, false, false, false));
    EXPECT_FALSE(model.materializeChatCard(fixedId(99), std::nullopt, false, false, false));
}

TEST_F(SelectionModesCards, ClosingThePanelForgetsItsTimingsAndATimingEndsOnce)
{
    const Uuid chat = fixedId(1);
    setBoard({ makeCard({ .id = chat, .kind = CardKind::chat }) });
    model.openChat(chat, false);
    advance(0.25);
    // Opening the chat starts the timing and 0.25 s later it reads 250 milliseconds. Finishing
    // also removes the start, so a second call has nothing to measure from.
    EXPECT_EQ(model.finishChatTiming("open_specific_chat", chat), 250u);
    EXPECT_EQ(model.finishChatTiming("open_specific_chat", chat), std::nullopt);

    // Opens the chat again to leave a timing running. Closing the panel has to drop it, or the
    // next finish would measure across the closed time.
    model.openChat(chat, false);
    model.isChatInputFocused = true;
    model.closeChat();
    EXPECT_FALSE(model.activeChatCardId.get());
    // Compared with false and not just tested, because a preference that was never stored must not
    // pass for a closed panel.
    EXPECT_EQ(model.chatSidebarOpenPreference(), false);
    EXPECT_FALSE(model.isChatInputFocused.get());
    EXPECT_TRUE(model.chatTimingStarts.empty());
}

// MARK: Opening links

class FakeLauncher final : public DesktopLauncher {
public:
    // Keeps the addresses as text in the order they were launched. Nothing is started on the
    // machine that runs the tests.
    std::vector<std::string> launched;
    std::vector<std::vector<std::filesystem::path>> shown;
    void launch(const Url& url) override { launched.push_back(url.string()); }
    void showItems(const std::vector<std::filesystem::path>& items) override { shown.push_back(items); }
};

class SelectionModesLinks : public SelectionModesCards {
protected:
    // The body runs after the members below are built, so the model is given the address of a
    // finished opener.
    SelectionModesLinks() { model.setDesktopOpener(&opener); }

    // The source matters as much as the text: a remote card opens what its text names, while a
    // local card shows a file in its folder.
    CanvasCard linkCard(const Uuid& id, std::string text, LinkCardSource source = LinkCardSource::remote)
    {
        CanvasCard card = makeCard({ .id = id });
        card.card.setLink(std::move(text));
        card.card.setLinkSource(source);
        return card;
    }

    FakeLauncher launcher;
    ScriptedModalRunner runner;
    // Declared after the launcher and the runner because it is built from both.
    DesktopOpener opener { launcher, &runner, &pump.scheduler() };
};

TEST_F(SelectionModesLinks, ALinkCardsTextDecidesWhatOpens)
{
    const std::filesystem::path project = folder.path();
    folder.write("notes/My Plan.md", "# plan");
    // Built through the same Url function as the result, so the space in the file name is encoded
    // alike on both sides.
    const std::string fileURL = Url::fromFilePath(project / "notes/My Plan.md").string();
    struct Case {
        std::string text;
        LinkCardSource source;
        std::optional<LinkOpenIntent::Action> action;
        std::string url;
    };
    using Action = LinkOpenIntent::Action;
    // The text is trimmed before it is looked at, so blanks alone give no intent. A text that is
    // no address is looked up in the project folder and has to exist there, and a step such as
    // "./" is resolved on the way.
    const Case cases[] = {
        { " \n https://example.com/a?b=1 \n", LinkCardSource::remote, Action::open, "https://example.com/a?b=1" },
        { "notes/My Plan.md", LinkCardSource::remote, Action::open, fileURL },       // no URL: the project's file
        { "notes/./My Plan.md", LinkCardSource::local, Action::revealInFinder, fileURL },
        { "https://example.com", LinkCardSource::local, std::nullopt, "" },         // a web address is no file
        { "notes/missing.md", LinkCardSource::remote, std::nullopt, "" },
        { "   ", LinkCardSource::remote, std::nullopt, "" },
    };
    for (const auto& c : cases) {
        const auto intent = model.linkOpenIntent(linkCard(fixedId(1), c.text, c.source).card);
        // Stops the test on a mismatch, since the checks below read both the intent and the
        // expected action.
        ASSERT_EQ(intent.has_value(), c.action.has_value()) << c.text;
        if (intent) {
            EXPECT_EQ(intent->action, *c.action) << c.text;
            EXPECT_EQ(intent->url.string(), c.url) << c.text;
        }
    }
    CanvasCard image = makeCard({ .kind = CardKind::image });
    EXPECT_FALSE(model.linkOpenIntent(image.card));

    // The card's link zone opens through the desktop opener.
    setBoard({ linkCard(fixedId(1), "notes/My Plan.md", LinkCardSource::local) });
    model.registerInteractiveZone(fixedId(1), { { 0, 0 }, { 50, 20 } }, "link");
    EXPECT_TRUE(model.handleInteractiveClick({ 10, 10 }));
    // The card is local, so its file is shown in the file manager and the launch list stays empty.
    EXPECT_THAT(launcher.shown, ElementsAre(ElementsAre(project / "notes/My Plan.md")));
    EXPECT_TRUE(launcher.launched.empty());
}

TEST_F(SelectionModesLinks, TheOpenerOpensWebAndProjectFilesAsksForOthersAndNeverLaunchesEntries)
{
    using Verdict = DesktopOpener::Verdict;
    const std::filesystem::path project = folder.path();
    const auto plan = folder.write("plan.md", "x");
    const auto entry = folder.write("x.desktop", "[Desktop Entry]\nExec=rm -rf ~\n");
    const auto script = folder.write("run.sh", "#!/bin/sh\n");
    // A failed chmod ends the test here, as the script would then lack its execute bits and the
    // verdict below would be about a different kind of file.
    ASSERT_EQ(::chmod(script.c_str(), 0755), 0);
    const auto url = [](std::string_view text) { return *Url::parse(text); };

    EXPECT_EQ(opener.open(url("https://example.com"), project), Verdict::open);
    EXPECT_EQ(opener.open(url("mailto:a@example.com"), project), Verdict::open);
    EXPECT_EQ(opener.open(Url::fromFilePath(plan), project), Verdict::open);
    // A folder is shown and not launched, even when it is the project itself.
    EXPECT_EQ(opener.open(Url::fromFilePath(project), project), Verdict::reveal);
    EXPECT_EQ(opener.open(Url::fromFilePath(entry), project), Verdict::refuse);
    EXPECT_EQ(opener.open(Url::fromFilePath(script), project), Verdict::refuse);
    // A file address that names another host is refused, whatever its path says.
    EXPECT_EQ(opener.open(url("file://elsewhere/etc/passwd"), project), Verdict::refuse);
    // Three of the seven calls launched something, in call order. The refused ones left nothing in
    // either list.
    EXPECT_THAT(launcher.launched, ElementsAre("https://example.com", "mailto:a@example.com", Url::fromFilePath(plan).string()));
    EXPECT_THAT(launcher.shown, ElementsAre(ElementsAre(project)));

    // Another scheme, or a file outside the project, opens only when the user agrees.
    runner.script(ModalResponse::secondButton());
    // The answer has to be scripted before the call. The verdict returns at once, and the question
    // is put when the pending work runs, so the launch list is checked after that. The second
    // button declines, which leaves three launches.
    EXPECT_EQ(opener.open(url("ftp://example.com/f"), project), Verdict::ask);
    pump.runPending();
    EXPECT_EQ(launcher.launched.size(), 3u);
    runner.script(ModalResponse::firstButton());
    // The same file opened without a question above. With no project given it cannot count as part
    // of one, so the user is asked.
    EXPECT_EQ(opener.open(Url::fromFilePath(plan), std::nullopt), Verdict::ask);
    pump.runPending();
    EXPECT_EQ(launcher.launched.back(), Url::fromFilePath(plan).string());
    // The two scripted questions are the only ones, so none of the earlier calls asked anything.
    EXPECT_EQ(runner.presented().size(), 2u);
}

TEST(SelectionModesCardImageHelper, TextsResolveToProjectFilesLocalPathsOrAddresses)
{
    const std::filesystem::path project = "/p/Board";
    const auto resolved = [&](std::optional<std::string_view> text) -> std::string {
        // The project folder need not exist: the expected results follow from the text and the
        // project path alone.
        const auto url = CardImageHelper::url(text, project);
        return url ? url->string() : "none";
    };
    EXPECT_EQ(resolved(std::nullopt), "none");
    EXPECT_EQ(resolved("  "), "none");
    // The blanks around the text are trimmed, and the %20 already in it is kept and not encoded a
    // second time.
    EXPECT_EQ(resolved(" resources/a%20b.png "), "file:///p/Board/resources/a%20b.png");
    // A leading slash before resources still means the project's own folder. Other paths that
    // start with a slash, such as the one under /tmp below, are taken from the root of the disk
    // and tidied.
    EXPECT_EQ(resolved("/resources/x.png"), "file:///p/Board/resources/x.png");
    EXPECT_EQ(resolved("resources/../secret"), "resources/../secret") << "a reference, never a file beside the project";
    EXPECT_EQ(resolved("/tmp/./a/../b.png"), "file:///tmp/b.png");
    EXPECT_EQ(resolved("tolvin-resource://resources/c.png"), "file:///p/Board/resources/c.png");
    // Plain http is raised to https, while a data address goes through unchanged.
    EXPECT_EQ(resolved("http://example.com/i.png"), "https://example.com/i.png");
    EXPECT_EQ(resolved("data:image/png;base64,AAAA"), "data:image/png;base64,AAAA");
    EXPECT_EQ(resolved("not a url"), "file:///p/Board/not%20a%20url") << "a path relative to the project, existing or not";
    EXPECT_EQ(resolved("a b\n"), "file:///p/Board/a%20b");
    EXPECT_EQ(CardImageHelper::url("resources/x.png", std::nullopt)->string(), "resources/x.png") << "without a project";
}

// MARK: Image drop on a link card

TEST_F(SelectionModesCards, ImagesDroppedOnALinkCardJoinItsCarouselOnceAsOneStep)
{
    // The low and high cards overlap between x = 100 and 360, so z index and the hidden image
    // decide who takes a drop there.
    const Uuid low = fixedId(1), high = fixedId(2), hiddenImage = fixedId(3), photo = fixedId(4), copy = fixedId(5);
    CanvasCard lowCard = sizedCard({ .id = low, .zIndex = 1 }, { 360, 400 });
    CanvasCard highCard = sizedCard({ .id = high, .position = { 100, 0 }, .zIndex = 2 }, { 360, 400 });
    highCard.card.setImages({ "https://example.com/a.png" });
    highCard.card.setIsImageHidden(true);
    // The index is past the single image on purpose. The undo at the end has to bring back the
    // value as it was and not a corrected one.
    highCard.card.setCurrentImageIndex(4);
    CanvasCard coveredCard = sizedCard({ .id = hiddenImage, .position = { 0, 1000 }, .zIndex = 5 }, { 360, 400 });
    coveredCard.card.setIsImageHidden(true);
    CanvasCard photoCard = makeCard({ .id = photo, .kind = CardKind::image, .position = { 3000, 0 } });
    photoCard.card.setImageURL("https://example.com/b.png");
    CanvasCard copyCard = makeCard({ .id = copy, .kind = CardKind::image, .position = { 4000, 0 } });
    // The same address as the first photo, so dropping both cards together has a duplicate to
    // leave out.
    copyCard.card.setImageURL("https://example.com/b.png");
    setBoard({ lowCard, highCard, coveredCard, photoCard, copyCard });

    // A hidden image takes no drop, nor a card outside its image, nor a dragged card.
    EXPECT_EQ(model.linkCardImageDropTargetInfo({ 150, 50 }, {})->cardId, low) << "the higher card's image is hidden";
    EXPECT_FALSE(model.linkCardImageDropTargetInfo({ 50, 1050 }, {}));
    // The image is 360 - 24 = 336 wide and about 223.9 high, so it ends near y = 235.9. The point
    // at 300 is on the card but below that.
    EXPECT_FALSE(model.linkCardImageDropTargetInfo({ 50, 300 }, {})) << "below the image";
    const auto target = model.linkCardImageDropTargetInfo({ 20, 20 }, { photo });
    ASSERT_TRUE(target);
    EXPECT_EQ(target->imageFrame, (Rect { { 12, 12 }, { 336, 336 / 1.5007824726134584 } }));
    // A registered image zone replaces the computed frame. The point (5, 5) lies in the 12 point
    // margin and would miss the computed one, yet it hits this zone.
    model.registerInteractiveZone(low, { { 0, 0 }, { 10, 10 } }, "image-body");
    EXPECT_EQ(model.linkCardImageDropTargetInfo({ 5, 5 }, {})->imageFrame, (Rect { { 0, 0 }, { 10, 10 } }));
    EXPECT_FALSE(model.linkCardImageDropTargetInfo({ 5, 5 }, { low }));

    // Three cards are dropped and one image is added: the second photo repeats the first one's
    // address and the low card is no image card. The image is shown again and the carousel moves
    // to the new entry, all within one undo step.
    EXPECT_TRUE(model.appendDraggedImageCards(high, { photo, copy, low }));
    const CardData& changed = model.card(high)->card;
    EXPECT_THAT(changed.images(), ElementsAre("https://example.com/a.png", "https://example.com/b.png"));
    EXPECT_FALSE(changed.isImageHidden());
    EXPECT_EQ(changed.currentImageIndex(), 1);
    EXPECT_THAT(undoLabels(), ElementsAre("Add Link Image"));
    EXPECT_EQ(model.linkCardImageDropTargetInfo({ 150, 50 }, {})->cardId, high) << "both images are under it: the higher wins";

    EXPECT_FALSE(model.appendDraggedImageCards(high, { copy })) << "already shown";
    EXPECT_FALSE(model.appendDraggedImageCards(photo, { copy })) << "no link card";
    EXPECT_FALSE(model.appendDraggedImageCards(fixedId(99), { copy }));
    // The three refused drops left no steps behind, so the undo below takes back the successful
    // one.
    EXPECT_EQ(undoLabels().size(), 1u);
    model.undo();
    EXPECT_TRUE(model.card(high)->card.isImageHidden());
    EXPECT_EQ(model.card(high)->card.currentImageIndex(), 4);
}

// MARK: Bindings and HTML cards

TEST_F(SelectionModesCards, ABindingFollowsItsCardAndIgnoresEqualWritesAndDeletedCards)
{
    const Uuid id = fixedId(1);
    setBoard({ makeCard({ .id = id }) });
    // There is no binding for an unknown id, while a binding made for a card lives on after that
    // card is deleted, as the end of this test shows.
    EXPECT_FALSE(model.binding(fixedId(99)));
    const auto binding = model.binding(id);
    ASSERT_TRUE(binding);

    // Views may write back what they have just read. An equal value must create neither an undo
    // step nor a save.
    binding->set(binding->get());
    EXPECT_TRUE(undoLabels().empty());
    EXPECT_EQ(savesScheduled, 0);

    // Edits go through a copy of the whole card data that is then written back, since get does not
    // hand out the model's own data for changing.
    CardData edited = binding->get();
    edited.title = "Edited";
    binding->set(edited);
    EXPECT_EQ(model.card(id)->card.title, "Edited");
    EXPECT_EQ(undoLabels().size(), 1u);

    // The binding finds its card by id at each use. With the card gone, reading gives an empty
    // link card under an id of its own.
    model.setCards({});
    const CardData blank = binding->get();
    EXPECT_EQ(blank.kind, CardKind::link);
    EXPECT_TRUE(blank.title.empty());
    EXPECT_NE(blank.id, id);
    // A late write from a view that is still open must not bring the deleted card back.
    binding->set(edited);
    EXPECT_TRUE(model.cards().empty());
}

TEST_F(SelectionModesCards, HTMLStateIsSavedWithoutUndoAndInlineCommitsMergeWithinASecond)
{
    const Uuid html = fixedId(1), markdown = fixedId(2);
    setBoard({ makeCard({ .id = html, .kind = CardKind::html }), makeCard({ .id = markdown, .kind = CardKind::richText }) });

    // The state belongs to HTML cards. This call on a text card is ignored, which is why the count
    // of saves below is 1 and not 2.
    model.updateHTMLPersistedState(markdown, "{}");
    model.updateHTMLPersistedState(html, "{\"n\":1}");
    EXPECT_EQ(model.card(html)->card.htmlPersistedStateJSON(), "{\"n\":1}");
    EXPECT_TRUE(undoLabels().empty());
    EXPECT_EQ(savesScheduled, 1);
    model.updateHTMLPersistedState(html, "{\"n\":1}");
    EXPECT_EQ(savesScheduled, 1) << "the same state";
    model.updateHTMLPersistedState(html, std::nullopt);
    // Passing no state removes the stored one, which is not the same as storing an empty text.
    EXPECT_EQ(model.card(html)->card.htmlPersistedStateJSON(), std::nullopt);

    const std::string original = model.card(html)->card.htmlDocument();
    // Writes the text the card already has, so there is no step even though a block is named.
    model.applyHTMLInlineTextCommit(html, original, "b1");
    EXPECT_TRUE(undoLabels().empty()) << "nothing changed";
    model.applyHTMLInlineTextCommit(html, "<p>one</p>", "b1");
    advance(0.5);
    // Half a second after the first commit, so it joins that step. The label keeps the block named
    // by the first commit although this one names none.
    model.applyHTMLInlineTextCommit(html, "<p>two</p>", "");
    EXPECT_THAT(undoLabels(), ElementsAre("Edit HTML Text (b1)"));
    model.undo();
    // A single undo goes back past both commits to the first text, not to the one in between.
    EXPECT_EQ(model.card(html)->card.htmlDocument(), original);

    // Goes well beyond the one second in which commits merge, so the next one has to start a step
    // of its own.
    advance(2);
    model.applyHTMLInlineTextCommit(html, "<p>three</p>", std::nullopt);
    model.applyHTMLInlineTextCommit(markdown, "<p>x</p>", std::nullopt);
    // Without a block the label has no brackets. The commit to the text card added nothing, as it
    // is no HTML card.
    EXPECT_THAT(undoLabels(), ElementsAre("Edit HTML Text"));
}

} // namespace
