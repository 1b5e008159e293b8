// Cards arriving on the board under a user's hands: pasted cards in front where they are
// pasted, cards of equal z drawn in the order a click finds them, a new card's title
// ended by Return.
#include "journeys/support/Journey.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <regex>
#include <sstream>

namespace tolvin::journeys {

namespace {

constexpr const char* copiedNote = "0A5E7C11-1111-4C2B-8D3E-00000000000A";
constexpr const char* underCard = "0A5E7C11-2222-4C2B-8D3E-000000000001";
constexpr const char* overCard = "0A5E7C11-2222-4C2B-8D3E-000000000002";

// The cards of `now` that `before` did not have.
// The first line of a text field: the field's own extent can reach below what its card
// shows of it.
Rect firstLine(const Rect& field)
{
    return { field.origin, { field.size.width, std::min(field.size.height, 32.0) } };
}

std::vector<CardLayout> added(const std::vector<CardLayout>& before, const std::vector<CardLayout>& now)
{
    std::vector<CardLayout> fresh;
    std::copy_if(now.begin(), now.end(), std::back_inserter(fresh), [&](const CardLayout& card) { return !cardWithId(before, card.id); });
    return fresh;
}

// The board file's text.
std::string boardFile(const std::filesystem::path& board)
{
    std::ifstream file(board / ".tolvin" / "workspace.json");
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

} // namespace

class CardCreationJourneys : public Journey { };

// Two cards of equal z overlap: the one drawn on top (the later of the board, blue) is the
// one a click there selects, and Delete removes it.
TEST_F(CardCreationJourneys, OfTwoCardsOfEqualZTheOneDrawnOnTopTakesTheClick)
{
    const auto board = copyBoard("overlap");
    launchOn(board);
    const CanvasView view = canvas();
    const auto cards = tool().layouts(board);
    const CardLayout* under = cardWithId(cards, underCard);
    const CardLayout* over = cardWithId(cards, overCard);
    ASSERT_TRUE(under && over);
    ASSERT_EQ(under->zIndex, over->zIndex);
    const Rect shared = view.toScreen(Rect { over->frame.origin,
        { under->frame.origin.x + under->frame.size.width - over->frame.origin.x, under->frame.origin.y + under->frame.size.height - over->frame.origin.y } });
    const Rect probe { { shared.origin.x + 20, shared.origin.y + 40 }, { shared.size.width - 40, shared.size.height - 60 } };
    Rgb shown;
    EXPECT_TRUE(waitUntil([&] {
        shown = ScreenImage::capture(display().connection()).dominantColour(probe);
        return shown.blue > shown.red + 80;
    })) << "the overlap shows " << int(shown.red) << "," << int(shown.green) << "," << int(shown.blue) << ", not the later card's blue";
    keepScreenshot("overlap");

    ASSERT_TRUE(app().focusWindow());
    input().click(centre(probe));
    input().keys("Delete");
    EXPECT_TRUE(waitForCards(board, [&](const std::vector<CardLayout>& now) { return now.size() == 1 && cardWithId(now, underCard); }))
        << "the click did not select the card drawn on top";
}

// A card copied and pasted twice at the same spot: each paste comes in front of what is
// there, the second over the first, and a click there selects the second.
TEST_F(CardCreationJourneys, APasteComesInFrontWhereItIsPasted)
{
    const auto board = copyBoard("notes");
    launchOn(board);
    const CanvasView view = canvas();
    const auto cards = tool().layouts(board);
    const CardLayout* note = cardWithId(cards, copiedNote);
    ASSERT_TRUE(note);
    const Point spot = centre(view.toScreen(note->frame));
    ASSERT_TRUE(app().focusWindow());
    input().click(spot);
    input().keys("ctrl+c");
    input().keys("ctrl+v");
    ASSERT_TRUE(waitForCards(board, [&](const std::vector<CardLayout>& now) { return now.size() == cards.size() + 1; })) << "the first paste";
    const auto once = tool().layouts(board);
    input().keys("ctrl+v");
    ASSERT_TRUE(waitForCards(board, [&](const std::vector<CardLayout>& now) { return now.size() == cards.size() + 2; })) << "the second paste";
    const auto twice = tool().layouts(board);
    const auto first = added(cards, once);
    const auto second = added(once, twice);
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    const int64_t highestBefore = std::max_element(cards.begin(), cards.end(), [](const auto& a, const auto& b) { return a.zIndex < b.zIndex; })->zIndex;
    EXPECT_GT(first.front().zIndex, highestBefore) << "the first paste went under the cards there";
    EXPECT_GT(second.front().zIndex, cardWithId(twice, first.front().id)->zIndex) << "the second paste went under the first";
    const Point pastedAt = view.toCanvas(spot);
    EXPECT_TRUE(second.front().frame.contains(pastedAt)) << "the paste is not where it was pasted";

    input().click(spot);
    input().keys("Delete");
    EXPECT_TRUE(waitForCards(board, [&](const std::vector<CardLayout>& now) {
        return now.size() == cards.size() + 1 && !cardWithId(now, second.front().id) && cardWithId(now, first.front().id);
    })) << "the click did not select the paste drawn on top";
}

// "New Card" from the canvas menu: its title field takes a new title and Return ends the
// editing there, a one-line title in the board file; the next key is the board's again.
TEST_F(CardCreationJourneys, ReturnEndsTheNewCardsTitle)
{
    const auto board = copyBoard("notes");
    launchOn(board);
    const CanvasView view = canvas();
    const auto cards = tool().layouts(board);
    const Rect lowerBand { view.onScreen.origin.x, view.onScreen.origin.y + view.onScreen.size.height * 0.6, view.onScreen.size.width,
        view.onScreen.size.height * 0.35 };
    const auto empty = view.emptyScreenPoint(cards, lowerBand);
    ASSERT_TRUE(empty);
    ASSERT_TRUE(app().focusWindow());
    input().click(*empty, XInput::Button::right);
    click("menu item", "New Card");
    ASSERT_TRUE(waitForCards(board, [&](const std::vector<CardLayout>& now) { return now.size() == cards.size() + 1; })) << "no new card";

    // The canvas may scroll to the new card: its title is clicked once the field, read twice
    // in a row, lies still on the card as the camera of that moment shows it (a busy
    // application scrolls and lays out late).
    std::optional<Rect> title;
    ASSERT_TRUE(waitUntil([&] {
        const auto fresh = added(cards, tool().layouts(board));
        const auto camera = tool().viewport(board);
        const auto previous = title;
        const auto field = app().waitFor("text", "Title", std::chrono::seconds(0));
        title = field ? app().screenRect(*field) : std::nullopt;
        if (fresh.size() != 1 || !camera || !title)
            return false;
        const CanvasView now { view.onScreen, *camera };
        return previous && *title == *previous && now.toScreen(fresh.front().frame).contains(centre(firstLine(*title)));
    })) << "the new card's title field did not come to rest on the card";
    // Right of the text: the caret goes to its end.
    input().click({ title->origin.x + title->size.width - 8, centre(firstLine(*title)).y });
    ASSERT_TRUE(waitUntil([&] {
        const auto field = app().waitFor("text", "Title", std::chrono::seconds(0));
        if (field)
            field->forget();
        return field && field->isFocused();
    })) << "the click did not give the title the keyboard";
    input().type(" list");
    input().keys("Return");
    const std::regex oneLine(R"re("title"\s*:\s*"New Card list")re");
    EXPECT_TRUE(waitUntil([&] { return std::regex_search(boardFile(board), oneLine); })) << "the board file holds no one-line title \"New Card list\"";
    EXPECT_TRUE(app().waitUntilGone(roleAndName("text", "Title"))) << "Return did not end the editing";
    EXPECT_TRUE(std::regex_search(boardFile(board), oneLine));
}

} // namespace tolvin::journeys
