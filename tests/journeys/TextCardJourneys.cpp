// Writing in a note on the canvas: double-click it, type, leave; format a word from the
// floating toolbar; a new note from the quick-add menu; a note opened and left untouched.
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
// Slower than the board's autosave: every key is saved before the next one.
constexpr auto slowPace = 800ms;

CardLayout noteLayout(const std::vector<CardLayout>& cards, const std::string& id)
{
    const CardLayout* card = cardWithId(cards, id);
    if (!card)
        throw std::runtime_error("the board has no card " + id);
    return *card;
}

std::string noteFileText(const std::filesystem::path& path)
{
    try {
        return FileSystem::readFile(path);
    } catch (const std::exception&) {
        return {};
    }
}

// The markdown the board file holds for its one card that `known` lacks; empty when there
// is no such card.
std::string boardMarkdown(const std::filesystem::path& board, const std::vector<CardLayout>& known)
{
    AnyCodableValue workspace;
    try {
        workspace = AnyCodableValue::parse(noteFileText(board / ".tolvin" / "workspace.json"));
    } catch (const std::exception&) {
        return {};
    }
    const AnyCodableValue* entries = workspace["entries"];
    if (!entries || !entries->arrayValue())
        return {};
    for (const AnyCodableValue& entry : *entries->arrayValue()) {
        const AnyCodableValue* id = entry["id"];
        if (!id || !id->stringValue() || cardWithId(known, *id->stringValue()))
            continue;
        const AnyCodableValue* payload = entry["payload"];
        const AnyCodableValue* text = payload ? (*payload)["richText"] : nullptr;
        const AnyCodableValue* markdown = text ? (*text)["markdown"] : nullptr;
        if (markdown && markdown->stringValue())
            return *markdown->stringValue();
    }
    return {};
}

} // namespace

class TextCardJourneys : public Journey {
protected:
    // Double-clicks the card (at `at` in the card's own coordinates, else its centre) and
    // waits until its editor shows the text and takes keys.
    void startEditing(const std::filesystem::path& board, const std::string& cardId, std::optional<Point> at = std::nullopt)
    {
        const CanvasView view = canvas();
        const auto cards = tool().layouts(board);
        ASSERT_TRUE(waitUntilCardsDrawn(view, cards));
        const Rect frame = noteLayout(cards, cardId).frame;
        input().doubleClick(view.toScreen(at ? Point { frame.origin.x + at->x, frame.origin.y + at->y } : centre(frame)));
        waitForEditor();
    }

    // Opens the note and puts the caret at the end of its text.
    void startEditingAtTheEnd(const std::filesystem::path& board, const std::string& cardId)
    {
        ASSERT_NO_FATAL_FAILURE(startEditing(board, cardId));
        input().keys("ctrl+End");
    }

    void waitForEditor() { ASSERT_TRUE(app().waitFor("", "Text editor")) << "the note's editor did not open"; }

    void leaveWithEscape()
    {
        input().keys("Escape");
        EXPECT_TRUE(app().waitUntilGone([](const AccessibleNode& node) { return node.name() == "Text editor"; }))
            << "Escape did not leave the note";
    }
};

// Double-click the sample's note, Ctrl+End, type a word, Escape: the word is at the end of
// the note in welcome.md, and every other byte of the file is as it was.
TEST_F(TextCardJourneys, TypedWordReachesTheNotesFile)
{
    const auto board = copyBoard("welcome");
    const std::string before = noteFileText(board / "welcome.md");
    ASSERT_NE(before.find("runs it.\n"), std::string::npos);
    launchOn(board);
    ASSERT_NO_FATAL_FAILURE(startEditingAtTheEnd(board, welcomeNote));
    input().type(" Quokka", typingPace);
    leaveWithEscape();

    std::string expected = before;
    expected.replace(expected.find("runs it.\n"), 9, "runs it. Quokka\n");
    EXPECT_TRUE(waitUntil([&] { return noteFileText(board / "welcome.md") == expected; }))
        << "welcome.md holds:\n" << noteFileText(board / "welcome.md");
    keepScreenshot("typed");
}

// The caret goes where the note was double-clicked: at the start of its heading, the word
// typed lands there.
TEST_F(TextCardJourneys, CaretGoesWhereTheNoteWasDoubleClicked)
{
    const auto board = copyBoard("welcome");
    const std::string before = noteFileText(board / "welcome.md");
    ASSERT_TRUE(before.starts_with("# Welcome to Tolvin\n"));
    launchOn(board);
    // The first line's left end: the card's padding is 12 points.
    ASSERT_NO_FATAL_FAILURE(startEditing(board, welcomeNote, Point { 13, 26 }));
    input().type("Quokka ", typingPace);
    leaveWithEscape();

    const std::string expected = "# Quokka Welcome to Tolvin\n" + before.substr(std::string("# Welcome to Tolvin\n").size());
    EXPECT_TRUE(waitUntil([&] { return noteFileText(board / "welcome.md") == expected; }))
        << "welcome.md holds:\n" << noteFileText(board / "welcome.md");
}

// Ctrl+Z in the editor is the editor's: the word just typed goes again, the board's own
// history is not touched, and the file ends as it was. The editor's history takes keys
// typed close together as one step; a typist's pause (or a busy machine) makes two, so
// Ctrl+Z is pressed until the typing is gone, once per key at most.
TEST_F(TextCardJourneys, UndoInTheEditorTakesTheTypingBack)
{
    const auto board = copyBoard("welcome");
    const FolderFiles before = cardFiles(board);
    launchOn(board);
    ASSERT_NO_FATAL_FAILURE(startEditingAtTheEnd(board, welcomeNote));
    const std::string typed = " Quokka";
    input().type(typed, typingPace);
    ASSERT_TRUE(waitUntil([&] { return noteFileText(board / "welcome.md").find("runs it. Quokka\n") != std::string::npos; }));
    std::string now = noteFileText(board / "welcome.md");
    for (size_t press = 0; press < typed.size() && now != before.at("welcome.md"); ++press) {
        input().keys("ctrl+z");
        ASSERT_TRUE(waitUntil([&] { return noteFileText(board / "welcome.md") != now; })) << "Ctrl+Z changed nothing";
        now = noteFileText(board / "welcome.md");
    }
    EXPECT_EQ(now, before.at("welcome.md"));
    leaveWithEscape();
    quitWithKeyboard();
    const FolderFiles after = cardFiles(board);
    for (const auto& [path, bytes] : before)
        EXPECT_EQ(after.at(path), bytes) << path;
}

// A word selected with Shift+Ctrl+Left and made bold from the floating toolbar is bold in
// the file.
TEST_F(TextCardJourneys, BoldFromTheToolbarReachesTheFile)
{
    const auto board = copyBoard("welcome");
    launchOn(board);
    ASSERT_NO_FATAL_FAILURE(startEditingAtTheEnd(board, welcomeNote));
    input().type(" Quokka", typingPace);
    input().keys("shift+ctrl+Left");
    click("", "Bold");
    EXPECT_TRUE(waitUntil([&] { return noteFileText(board / "welcome.md").find("runs it. **Quokka**\n") != std::string::npos; }))
        << "welcome.md holds:\n" << noteFileText(board / "welcome.md");
    keepScreenshot("bold");
}

// The note has been opened and left; then another program rewrites its file: the note
// shows the new text.
TEST_F(TextCardJourneys, OutsideEditOfTheFileReachesTheNote)
{
    const auto board = copyBoard("welcome");
    launchOn(board);
    ASSERT_NO_FATAL_FAILURE(startEditing(board, welcomeNote));
    leaveWithEscape();
    // The new text is three short lines: the lower half of the note goes blank.
    const Rect note = canvas().toScreen(noteLayout(tool().layouts(board), welcomeNote).frame);
    const Rect lowerHalf { { note.origin.x + 4, note.origin.y + note.size.height / 2 }, { note.size.width - 8, note.size.height / 2 - 4 } };
    const auto textInLowerHalf = [&] {
        const ScreenImage screen = ScreenImage::capture(display().connection());
        return screen.shareDifferingFrom(lowerHalf, screen.dominantColour(lowerHalf));
    };
    EXPECT_GT(textInLowerHalf(), 0.01) << "the note shows no text below its middle to begin with";
    FileSystem::writeFileAtomically(board / "welcome.md", "# Rewritten\n\nBy another program.\n");
    EXPECT_TRUE(waitUntil([&] { return textInLowerHalf() < 0.002; })) << "the note still shows its old, longer text";
    keepScreenshot("rewritten");
}

// Another program rewrites the note's file before the note is ever opened; then the user
// double-clicks it, types a word slowly and leaves: the file is the outside text with the
// word, final newline kept, and every key reached it.
TEST_F(TextCardJourneys, TypingAfterAnOutsideRewriteKeepsEveryKey)
{
    const auto board = copyBoard("welcome");
    launchOn(board);
    const std::string rewritten = "# Rewritten\n\nBy another program.\n";
    FileSystem::writeFileAtomically(board / "welcome.md", rewritten);
    const Rect note = canvas().toScreen(noteLayout(tool().layouts(board), welcomeNote).frame);
    const Rect lowerHalf { { note.origin.x + 4, note.origin.y + note.size.height / 2 }, { note.size.width - 8, note.size.height / 2 - 4 } };
    ASSERT_TRUE(waitUntil([&] {
        const ScreenImage screen = ScreenImage::capture(display().connection());
        return screen.shareDifferingFrom(lowerHalf, screen.dominantColour(lowerHalf)) < 0.002;
    })) << "the note does not show the outside text";
    ASSERT_NO_FATAL_FAILURE(startEditingAtTheEnd(board, welcomeNote));
    input().type(" Quokka", slowPace);
    leaveWithEscape();

    const std::string expected = "# Rewritten\n\nBy another program. Quokka\n";
    EXPECT_TRUE(waitUntil([&] { return noteFileText(board / "welcome.md") == expected; }))
        << "welcome.md holds:\n" << noteFileText(board / "welcome.md");
    quitWithKeyboard();
    EXPECT_EQ(noteFileText(board / "welcome.md"), expected);
}

// A fast typist (40 ms a key) loses no key: every one reaches the note's file, in order.
TEST_F(TextCardJourneys, FastTypingKeepsEveryKey)
{
    const auto board = copyBoard("welcome");
    const std::string before = noteFileText(board / "welcome.md");
    launchOn(board);
    ASSERT_NO_FATAL_FAILURE(startEditingAtTheEnd(board, welcomeNote));
    input().type(" The quick brown fox jumps over the lazy dog", 40ms);
    leaveWithEscape();

    std::string expected = before;
    expected.replace(expected.find("runs it.\n"), 9, "runs it. The quick brown fox jumps over the lazy dog\n");
    EXPECT_TRUE(waitUntil([&] { return noteFileText(board / "welcome.md") == expected; }))
        << "welcome.md holds:\n" << noteFileText(board / "welcome.md");
}

// A note from the quick-add menu opens ready for typing; what is typed is in the board and
// survives quitting and opening the board again. The other notes' files stay as they were.
TEST_F(TextCardJourneys, NewNoteFromQuickAddSurvivesQuitAndReopen)
{
    const auto board = copyBoard("notes");
    const FolderFiles before = cardFiles(board);
    const auto layoutsBefore = tool().layouts(board);
    launchOn(board);
    click("", "Add");
    click("label", "Text");
    ASSERT_NO_FATAL_FAILURE(waitForEditor());
    input().type("Fresh idea", typingPace);
    leaveWithEscape();

    const auto newNote = [&] { return boardMarkdown(board, layoutsBefore); };
    ASSERT_TRUE(waitUntil([&] { return newNote() == "Fresh idea"; })) << "the board holds no new note with the typed text";
    quitWithKeyboard();

    launchOn(board);
    const auto reopened = tool().layouts(board);
    EXPECT_EQ(reopened.size(), layoutsBefore.size() + 1);
    EXPECT_TRUE(waitUntilCardsDrawn(canvas(), reopened));
    quitWithKeyboard();
    EXPECT_EQ(newNote(), "Fresh idea");
    const FolderFiles after = cardFiles(board);
    for (const auto& [path, bytes] : before)
        EXPECT_EQ(after.at(path), bytes) << path;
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
