// Every way the application asks for a file or a folder, through GTK's own file dialog as
// a user answers it (Ctrl+L, a typed path, Return) or cancels it: opening a board, making
// a new one, saving a copy, adding a picture from the quick-add menu and exporting a
// group; judged by the folders and files on disk and by what the window shows.
#include "journeys/support/Journey.hpp"

#include "Platform/FileSystem.hpp"
#include "Platform/Url.hpp"

#include <algorithm>

namespace tolvin::journeys {

namespace {

namespace fs = std::filesystem;

constexpr const char* groupId = "0A5E7C11-2222-4C2B-8D3E-0000000000F0";

// The board file's entries, as the application last wrote them.
JsonArray entries(const fs::path& board)
{
    const AnyCodableValue file = AnyCodableValue::parse(FileSystem::readFile(board / ".tolvin/workspace.json"));
    const AnyCodableValue* list = file["entries"];
    return list && list->arrayValue() ? *list->arrayValue() : JsonArray {};
}

std::string text(const AnyCodableValue* value)
{
    return value && value->stringValue() ? *value->stringValue() : std::string();
}

// The local file an image card of the board shows; none while it has no image card.
std::optional<fs::path> imageCardFile(const fs::path& board)
{
    for (const AnyCodableValue& entry : entries(board)) {
        if (text(entry["kindRawValue"]) != "image")
            continue;
        const AnyCodableValue* payload = entry["payload"];
        const AnyCodableValue* image = payload ? (*payload)["image"] : nullptr;
        const std::string address = text(image ? (*image)["url"] : nullptr);
        if (const auto url = Url::parse(address); url && url->isFileURL())
            return url->filePath();
        if (!address.empty())
            return board / address;
    }
    return std::nullopt;
}

// What every file of a board folder holds, its control channel left out.
std::string everyFileText(const fs::path& board)
{
    std::string text;
    for (const auto& [path, bytes] : cardFiles(board))
        text += bytes;
    return text + FileSystem::readFile(board / ".tolvin/workspace.json");
}

bool isPNG(const fs::path& file)
{
    std::error_code error;
    return fs::is_regular_file(file, error) && FileSystem::readFile(file).starts_with("\x89PNG\r\n\x1a\n");
}

// Every file and folder below `folder` but the boards' own `.tolvin` folders and control
// channels, for "nothing was made or removed".
std::vector<std::string> tree(const fs::path& folder)
{
    std::vector<std::string> paths;
    for (auto entry = fs::recursive_directory_iterator(folder); entry != fs::recursive_directory_iterator(); ++entry) {
        const std::string name = entry->path().filename().string();
        if (entry->is_directory() && (name == ".tolvin" || name == ".tolvin-control")) {
            entry.disable_recursion_pending();
            continue;
        }
        paths.push_back(fs::relative(entry->path(), folder).string());
    }
    std::ranges::sort(paths);
    return paths;
}

} // namespace

class FileDialogJourneys : public Journey {
protected:
    // Waits until the main window is titled `title` and shows `board`'s cards.
    void expectWindowShows(const fs::path& board, const std::string& title)
    {
        ASSERT_TRUE(app().waitForWindow(title)) << "the window does not show " << title << "; " << app().describeVisibility();
        showsBoard(board);
        ASSERT_TRUE(waitUntil([&] { return tool().viewport(board).has_value(); })) << "the application does not answer for " << board;
        const auto cards = tool().layouts(board);
        if (!cards.empty())
            EXPECT_TRUE(waitUntilCardsDrawn(canvas(), cards)) << "the cards of " << board.filename() << " are not on the screen";
    }
};

// File ▸ Open… with a second board's folder typed into the dialog: the window shows that
// board, and the first one is left as it was.
TEST_F(FileDialogJourneys, OpenShowsTheChosenBoard)
{
    const auto first = copyBoard("notes");
    const auto second = copyBoard("welcome");
    const FolderFiles firstFiles = cardFiles(first);
    launchOn(first);

    chooseFromMenuBar({ "File", "Open…" });
    ASSERT_NO_FATAL_FAILURE(chooseInFileDialog("Open", second));
    ASSERT_NO_FATAL_FAILURE(expectWindowShows(second, "welcome"));
    keepScreenshot("second-board");
    EXPECT_EQ(cardFiles(first), firstFiles);
}

// File ▸ New Project… with a new folder's path: the folder holds an empty board and the
// window shows it.
TEST_F(FileDialogJourneys, NewProjectMakesABoardFolderAndOpensIt)
{
    const auto board = copyBoard("notes");
    launchOn(board);
    const fs::path made = work() / "boards" / "Fresh Plans";

    chooseFromMenuBar({ "File", "New Project" });
    ASSERT_NO_FATAL_FAILURE(chooseInFileDialog("New Project", made));
    ASSERT_TRUE(waitUntil([&] { return fs::exists(made / ".tolvin/workspace.json"); })) << "no board was made in " << made;
    ASSERT_NO_FATAL_FAILURE(expectWindowShows(made, "Fresh Plans"));
    EXPECT_TRUE(tool().layouts(made).empty());
    EXPECT_TRUE(tool().validates(made));
}

// File ▸ Save As… to a new folder whose name is not plain ASCII: a copy the command-line
// tool accepts, with every card, and the window now shows the copy.
TEST_F(FileDialogJourneys, SaveAsWritesACopyTheToolAccepts)
{
    const auto board = copyBoard("notes");
    launchOn(board);
    const auto cards = tool().layouts(board);
    const fs::path copy = work() / "copies" / "Notizen – Überblick";
    fs::create_directories(copy.parent_path());

    chooseFromMenuBar({ "File", "Save As…" });
    ASSERT_NO_FATAL_FAILURE(chooseInFileDialog("Save", copy));
    ASSERT_TRUE(waitUntil([&] { return fs::exists(copy / ".tolvin/workspace.json"); })) << "no copy was written to " << copy;
    std::string report;
    EXPECT_TRUE(tool().validates(copy, &report)) << report;
    EXPECT_EQ(tool().layouts(copy).size(), cards.size());
    // The notes' words are in the copy, wherever it keeps them.
    const std::string copied = everyFileText(copy);
    for (const char* words : { "A note called alpha.", "A note called beta.", "A note called gamma." })
        EXPECT_NE(copied.find(words), std::string::npos) << "the copy lost \"" << words << "\"";
    ASSERT_NO_FATAL_FAILURE(expectWindowShows(copy, copy.filename().string()));
}

// The quick-add menu's Image… with a picture's path: an image card of that picture joins
// the board and is drawn.
TEST_F(FileDialogJourneys, QuickAddImagePickerAddsTheChosenPicture)
{
    const auto board = copyBoard("notes");
    const fs::path picture = work() / "Blaue Ähre.png";
    fs::copy_file(TOLVIN_SOURCE_DIR "/TolvinDesktop/Resources/Welcome/welcome-logo.png", picture);
    launchOn(board);
    const size_t before = tool().layouts(board).size();

    click("", "Add");
    click("label", "Image...");
    ASSERT_NO_FATAL_FAILURE(chooseInFileDialog("Open", picture));
    ASSERT_TRUE(waitForCards(board, [&](const std::vector<CardLayout>& cards) { return cards.size() == before + 1; }))
        << "no card was added";
    const auto shown = imageCardFile(board);
    ASSERT_TRUE(shown.has_value()) << "the new card is no image card";
    EXPECT_EQ(FileSystem::readFile(*shown), FileSystem::readFile(picture)) << "the card shows another picture";
    EXPECT_TRUE(waitUntilCardsDrawn(canvas(), tool().layouts(board)));
    keepScreenshot("picture-added");
}

// A group's context menu, Export ▸ Image…, and a file name typed into the dialog: a PNG
// is written there.
TEST_F(FileDialogJourneys, GroupExportWritesTheChosenPNG)
{
    const auto board = copyBoard("grouped");
    launchOn(board);
    const CanvasView view = canvas();
    const auto cards = tool().layouts(board);
    const CardLayout* group = cardWithId(cards, groupId);
    ASSERT_TRUE(group);
    const fs::path exported = work() / "exports" / "Gruppe – Entwurf.png";
    fs::create_directories(exported.parent_path());

    // The group's title bar, above its cards.
    input().click({ view.toScreen(group->frame).origin.x + 40, view.toScreen(group->frame).origin.y + 12 }, XInput::Button::right);
    click("menu item", "Export");
    click("menu item", "Image...");
    ASSERT_NO_FATAL_FAILURE(chooseInFileDialog("Export", exported));
    EXPECT_TRUE(waitUntil([&] { return isPNG(exported); })) << "no PNG at " << exported;
}

// Every dialog cancelled: no board, folder or file changes, and the window still shows the
// board it showed.
TEST_F(FileDialogJourneys, CancelLeavesEverythingAsItWas)
{
    const auto board = copyBoard("notes");
    const FolderFiles files = cardFiles(board);
    const auto layouts = tool().layouts(board);
    launchOn(board);
    const auto before = tree(work() / "boards");

    chooseFromMenuBar({ "File", "Open…" });
    ASSERT_NO_FATAL_FAILURE(cancelFileDialog("Open"));
    chooseFromMenuBar({ "File", "New Project" });
    ASSERT_NO_FATAL_FAILURE(cancelFileDialog("New Project"));
    chooseFromMenuBar({ "File", "Save As…" });
    ASSERT_NO_FATAL_FAILURE(cancelFileDialog("Save"));
    click("", "Add");
    click("label", "Image...");
    ASSERT_NO_FATAL_FAILURE(cancelFileDialog("Open"));

    EXPECT_TRUE(app().waitForWindow("notes"));
    EXPECT_TRUE(tool().viewport(board).has_value()) << "the window no longer shows the board";
    EXPECT_EQ(cardFiles(board), files);
    const auto after = tool().layouts(board);
    ASSERT_EQ(after.size(), layouts.size());
    for (size_t i = 0; i < after.size(); ++i)
        EXPECT_EQ(after[i].frame, layouts[i].frame) << after[i].id;
    EXPECT_EQ(tree(work() / "boards"), before) << "a dialog made or removed something";
}

} // namespace tolvin::journeys
