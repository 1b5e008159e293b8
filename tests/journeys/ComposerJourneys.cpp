// The action composer under a typist's hands: typing with a card selected opens it with
// every key in order, at any pace; a click into it keeps it open with the keyboard; it
// moves with the cards being dragged.
#include "journeys/support/Journey.hpp"

#include <chrono>
#include <cmath>
#include <string>

namespace tolvin::journeys {

namespace {

constexpr const char* noteBeta = "0A5E7C11-1111-4C2B-8D3E-00000000000B";
constexpr const char* composerField = "Describe what to do";

} // namespace

class ComposerJourneys : public Journey {
protected:
    // The composer's text, while it shows.
    std::optional<std::string> composerText()
    {
        const auto field = app().waitFor("text", composerField, std::chrono::seconds(0));
        if (!field)
            return std::nullopt;
        field->forget();
        return field->text();
    }

    // Waits until the composer holds as many characters as `expected` (or more) and
    // gives what it holds.
    std::string composerTextOnceItHolds(const std::string& expected)
    {
        std::string shown;
        waitUntil([&] {
            shown = composerText().value_or("");
            return shown.size() >= expected.size();
        });
        return shown;
    }

    CardLayout selectBeta(const std::filesystem::path& board)
    {
        const auto cards = tool().layouts(board);
        const CardLayout* card = cardWithId(cards, noteBeta);
        if (!card)
            throw std::runtime_error("the board has no card beta");
        input().click(centre(canvas().toScreen(card->frame)));
        return *card;
    }
};

// With a card selected, "Hello world" typed at 40 ms and at 150 ms a key lands in the
// composer exactly, the key that opened it first; a click into the open composer keeps it
// open, and the next key goes on where the text ends.
TEST_F(ComposerJourneys, TypingOpensTheComposerWithEveryKeyInOrder)
{
    const auto board = copyBoard("notes");
    launchOn(board);
    ASSERT_TRUE(app().focusWindow());
    selectBeta(board);

    for (const auto interval : { std::chrono::milliseconds(40), std::chrono::milliseconds(150) }) {
        SCOPED_TRACE(std::to_string(interval.count()) + " ms a key");
        input().type("Hello world", interval);
        EXPECT_EQ(composerTextOnceItHolds("Hello world"), "Hello world");
        if (interval.count() == 40) {
            input().keys("Escape");
            ASSERT_TRUE(app().waitUntilGone(roleAndName("text", composerField))) << "Escape did not close the composer";
        }
    }

    input().click(centreOf(require("text", composerField)));
    input().type("!");
    EXPECT_EQ(composerTextOnceItHolds("Hello world!"), "Hello world!") << "a click into the composer closed it or took its keyboard";
    keepScreenshot("composer");
}

// The composer opened over a card moves with it while the card is dragged, and stays
// beside it where it is dropped.
TEST_F(ComposerJourneys, TheComposerMovesWithTheDraggedCard)
{
    const auto board = copyBoard("notes");
    launchOn(board);
    ASSERT_TRUE(app().focusWindow());
    const CardLayout card = selectBeta(board);
    input().type("Move");
    ASSERT_EQ(composerTextOnceItHolds("Move"), "Move");
    const auto where = [&] { return app().screenRect(require("text", composerField)); };
    const auto before = where();
    ASSERT_TRUE(before);

    const Point grab = canvas().toScreen(centre(card.frame));
    input().drag(grab, { grab.x + 160, grab.y + 120 });
    ASSERT_TRUE(waitForCards(board, [&](const std::vector<CardLayout>& cards) {
        const CardLayout* moved = cardWithId(cards, noteBeta);
        return moved && std::abs(moved->frame.origin.x - card.frame.origin.x) > 100;
    })) << "the card was not dragged";
    std::optional<Rect> after;
    EXPECT_TRUE(waitUntil([&] {
        after = where();
        return after && std::abs(after->origin.x - before->origin.x - 160) <= 2 && std::abs(after->origin.y - before->origin.y - 120) <= 2;
    })) << "the composer did not move with the card: it went from " << before->origin.x << "," << before->origin.y << " to "
        << (after ? std::to_string(after->origin.x) + "," + std::to_string(after->origin.y) : "nowhere");
    EXPECT_EQ(composerText(), "Move");
}

} // namespace tolvin::journeys
