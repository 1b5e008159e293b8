// Writing in a note on the canvas: double-click it, type, leave; a note opened and left
// untouched.
// Judged by the note's file on disk and the board's files byte for byte.
#include "journeys/support/Journey.hpp"

#include "Platform/FileSystem.hpp"

#include <chrono>

namespace tolvin::journeys {

namespace {

using namespace std::chrono_literals;

constexpr const char* welcomeNote = "7F1C2A4E-0B1D-4E5A-9C3B-1A2B3C4D5E01";
constexpr const char* notesBeta = "0A5E7C11-1111-4C2B-8D3E-00000000000B";
constexpr auto typingPace = 200ms;

CardLayout noteLayout(const std::vector<CardLayout>& cards, const std::string& id)
{
    const CardLayout* card = cardWithId(cards, id);
    if (!card)
        throw std::runtime_error("the board has no card " + id);
    return *card;
}

std::string fileText(const std::filesystem::path& path)
{
    try {
        return FileSystem::readFile(path);
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace

class TextCardJourneys : public Journey {
protected:
    // Double-clicks the card and waits until its editor shows the text and takes keys.
    void startEditing(const std::filesystem::path& board, const std::string& cardId)
    {
        const CanvasView view = canvas();
        const auto cards = tool().layouts(board);
        ASSERT_TRUE(waitUntilCardsDrawn(view, cards));
        input().doubleClick(view.toScreen(centre(noteLayout(cards, cardId).frame)));
        waitForEditor();
    }

    void waitForEditor() { ASSERT_TRUE(app().waitFor("", "Text editor")) << "the note's editor did not open"; }

    void leaveWithEscape()
    {
        input().keys("Escape");
        EXPECT_TRUE(app().waitUntilGone([](const AccessibleNode& node) { return node.name() == "Text editor"; }))
            << "Escape did not leave the note";
    }
};

// Double-click the sample's note, type a word, Escape: the word is at the caret's place
// (the end of the note) in welcome.md, and every other byte of the file is as it was.
TEST_F(TextCardJourneys, TypedWordReachesTheNotesFile)
{
    const auto board = copyBoard("welcome");
    const std::string before = fileText(board / "welcome.md");
    ASSERT_NE(before.find("runs it.\n"), std::string::npos);
    launchOn(board);
    ASSERT_NO_FATAL_FAILURE(startEditing(board, welcomeNote));
    input().type(" Quokka", typingPace);
    leaveWithEscape();

    std::string expected = before;
    expected.replace(expected.find("runs it.\n"), 9, "runs it. Quokka\n");
    EXPECT_TRUE(waitUntil([&] { return fileText(board / "welcome.md") == expected; }))
        << "welcome.md holds:\n" << fileText(board / "welcome.md");
    keepScreenshot("typed");
}

// A note opened in the editor, clicked in and left without typing, by Escape and by a click
// on empty canvas, keeps every byte of its file, in markdown the editor would write
// differently: setext headings, star bullets, nested lists, hard breaks, trailing spaces,
// tables, inline HTML.
TEST_F(TextCardJourneys, NoteOpenedAndLeftKeepsItsBytes)
{
    const auto board = copyBoard("notes");
    FileSystem::writeFileAtomically(board / "beta.md",
        "Setext title\n============\n\n* star item\n* another  \n    * nested\n\nhard break\\\nand spaces  \nend   \n\n"
        "a | b\n--|--\n1 | 2\n\nSome <b>html</b> and <u>kept</u>.\n");
    const FolderFiles before = cardFiles(board);
    launchOn(board);
    ASSERT_NO_FATAL_FAILURE(startEditing(board, notesBeta));
    const CanvasView view = canvas();
    const auto cards = tool().layouts(board);
    input().click(view.toScreen(centre(noteLayout(cards, notesBeta).frame)));
    leaveWithEscape();

    ASSERT_NO_FATAL_FAILURE(startEditing(board, notesBeta));
    const auto empty = view.emptyScreenPoint(cards, view.onScreen);
    ASSERT_TRUE(empty.has_value());
    input().click(*empty);
    EXPECT_TRUE(app().waitUntilGone([](const AccessibleNode& node) { return node.name() == "Text editor"; }))
        << "a click on empty canvas did not leave the note";
    quitWithKeyboard();
    EXPECT_EQ(cardFiles(board), before);
}

} // namespace tolvin::journeys
