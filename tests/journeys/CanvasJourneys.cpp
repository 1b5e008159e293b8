// The canvas under a user's hands: opening a board, moving, resizing, selecting and
// grouping cards, undo and redo, zoom and scroll; judged by the board file, the camera the
// application reports and the screen.
#include "journeys/support/Journey.hpp"

#include <algorithm>
#include <cmath>

namespace tolvin::journeys {

namespace {

constexpr const char* alpha = "0A5E7C11-1111-4C2B-8D3E-00000000000A";
constexpr const char* beta = "0A5E7C11-1111-4C2B-8D3E-00000000000B";
constexpr const char* gamma = "0A5E7C11-1111-4C2B-8D3E-00000000000C";

CardLayout requireCard(const std::vector<CardLayout>& cards, const std::string& id)
{
    const CardLayout* card = cardWithId(cards, id);
    if (!card)
        throw std::runtime_error("the board has no card " + id);
    return *card;
}

bool near(double a, double b, double tolerance = 2)
{
    return std::abs(a - b) <= tolerance;
}

} // namespace

class CanvasJourneys : public Journey { };

// The sample board opens with every top-level card in view and drawn: each card's place on
// the screen is covered by a card body rather than the canvas's background, and the note
// shows its text.
TEST_F(CanvasJourneys, OpeningABoardShowsItsCards)
{
    const auto board = copyBoard("welcome");
    launchOn(board);
    const CanvasView view = canvas();
    const auto cards = tool().layouts(board);
    ASSERT_FALSE(cards.empty());
    EXPECT_TRUE(waitUntilCardsDrawn(view, cards)) << "a card of the board is not drawn where the board places it";
    const Rect note = view.toScreen(requireCard(cards, "7F1C2A4E-0B1D-4E5A-9C3B-1A2B3C4D5E01").frame);
    EXPECT_TRUE(waitUntil([&] { return ScreenImage::capture(display().connection()).distinctColours(note) >= 6; })) << "the note shows no text";
    for (const CardLayout& card : cards) {
        if (!card.parentId) {
            EXPECT_TRUE(view.onScreen.contains(centre(view.toScreen(card.frame)))) << card.id << " is out of view";
        }
    }
    keepScreenshot("welcome-board");
}

// A card dragged by its body lands where it was dropped, and the board file says so.
TEST_F(CanvasJourneys, DraggedCardKeepsItsNewPlace)
{
    const auto board = copyBoard("notes");
    launchOn(board);
    const CanvasView view = canvas();
    const auto layouts = tool().layouts(board);
    const CardLayout before = requireCard(layouts, beta);
    const Point grab = view.toScreen(centre(before.frame));
    const Point drop { grab.x + 160, grab.y + 120 };
    input().drag(grab, drop);

    const Point expected { before.frame.origin.x + 160 / view.camera.zoom, before.frame.origin.y + 120 / view.camera.zoom };
    EXPECT_TRUE(waitForCards(board, [&](const std::vector<CardLayout>& cards) {
        const CardLayout* card = cardWithId(cards, beta);
        return card && near(card->frame.origin.x, expected.x) && near(card->frame.origin.y, expected.y);
    })) << "the board file does not hold the dragged card's new place";
    // The others stay.
    EXPECT_EQ(requireCard(tool().layouts(board), alpha).frame, requireCard(layouts, alpha).frame);
}

// The grip at a selected card's bottom-right corner resizes it.
TEST_F(CanvasJourneys, CornerGripResizesASelectedCard)
{
    const auto board = copyBoard("notes");
    launchOn(board);
    const CanvasView view = canvas();
    const CardLayout before = requireCard(tool().layouts(board), gamma);
    const Rect onScreen = view.toScreen(before.frame);
    input().click(centre(onScreen));
    const Point grip { onScreen.origin.x + onScreen.size.width - 12, onScreen.origin.y + onScreen.size.height - 12 };
    input().drag(grip, { grip.x + 100, grip.y + 80 });

    EXPECT_TRUE(waitForCards(board, [&](const std::vector<CardLayout>& cards) {
        const CardLayout* card = cardWithId(cards, gamma);
        return card && card->frame.size.width > before.frame.size.width + 50 && card->frame.size.height > before.frame.size.height + 40
            && near(card->frame.origin.x, before.frame.origin.x) && near(card->frame.origin.y, before.frame.origin.y);
    })) << "the corner drag did not resize the card in the board file";
}

// A rubber band from empty canvas selects the two cards it covers; the selection's
// context menu groups them; undo takes the group away and redo brings it back.
TEST_F(CanvasJourneys, RubberBandSelectionGroupsThroughTheMenuThenUndoAndRedo)
{
    const auto board = copyBoard("notes");
    launchOn(board);
    const CanvasView view = canvas();
    const auto cards = tool().layouts(board);
    const Rect first = view.toScreen(requireCard(cards, alpha).frame);
    const Rect second = view.toScreen(requireCard(cards, beta).frame);
    input().drag({ first.origin.x - 30, first.origin.y - 30 },
        { second.origin.x + second.size.width + 20, second.origin.y + second.size.height + 30 });

    input().click(centre(first), XInput::Button::right);
    click("menu item", "Group");
    click("menu item", "Grid 2x");

    const auto groupedUnderOneParent = [&](const std::vector<CardLayout>& now) {
        const CardLayout* a = cardWithId(now, alpha);
        const CardLayout* b = cardWithId(now, beta);
        const CardLayout* c = cardWithId(now, gamma);
        return a && b && c && a->parentId && a->parentId == b->parentId && !c->parentId && cardWithId(now, *a->parentId);
    };
    ASSERT_TRUE(waitForCards(board, groupedUnderOneParent)) << "the two selected cards were not grouped";
    const std::string group = *requireCard(tool().layouts(board), alpha).parentId;

    ASSERT_TRUE(app().focusWindow());
    input().keys("ctrl+z");
    EXPECT_TRUE(waitForCards(board, [&](const std::vector<CardLayout>& now) {
        return !cardWithId(now, group) && cardWithId(now, alpha) && !cardWithId(now, alpha)->parentId && !cardWithId(now, beta)->parentId;
    })) << "undo did not take the group away";

    input().keys("shift+ctrl+z");
    EXPECT_TRUE(waitForCards(board, groupedUnderOneParent)) << "redo did not bring the group back";
}

// Ctrl+= and Ctrl+- zoom in and out, Ctrl+0 goes back to 100 %; the wheel scrolls the view.
TEST_F(CanvasJourneys, KeysZoomAndTheWheelScrolls)
{
    const auto board = copyBoard("notes");
    launchOn(board);
    const CanvasView start = canvas();
    ASSERT_TRUE(app().focusWindow());
    const auto zoomNow = [&] { return tool().viewport(board).value_or(Viewport {}).zoom; };

    input().moveTo(centre(start.onScreen));
    input().keys("ctrl+equal");
    EXPECT_TRUE(waitUntil([&] { return zoomNow() > start.camera.zoom * 1.05; })) << "Ctrl+= did not zoom in";
    input().keys("ctrl+0");
    EXPECT_TRUE(waitUntil([&] { return near(zoomNow(), 1, 0.001); })) << "Ctrl+0 did not go back to 100 %";
    input().keys("ctrl+minus");
    EXPECT_TRUE(waitUntil([&] { return zoomNow() < 0.95; })) << "Ctrl+- did not zoom out";
    input().keys("ctrl+0");
    ASSERT_TRUE(waitUntil([&] { return near(zoomNow(), 1, 0.001); }));

    const Point centreBefore = tool().viewport(board)->center;
    input().scroll(centre(start.onScreen), 3);
    EXPECT_TRUE(waitUntil([&] { return tool().viewport(board)->center.y > centreBefore.y + 20; })) << "the wheel did not scroll down";
    EXPECT_TRUE(near(tool().viewport(board)->center.x, centreBefore.x, 0.5));
    const Point scrolled = tool().viewport(board)->center;
    input().scroll(centre(start.onScreen), 2, true);
    EXPECT_TRUE(waitUntil([&] { return tool().viewport(board)->center.x > scrolled.x + 20; })) << "the sideways wheel did not scroll right";
}

} // namespace tolvin::journeys
