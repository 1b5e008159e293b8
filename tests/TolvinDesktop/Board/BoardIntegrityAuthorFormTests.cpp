// Card files other people and programs wrote, on the real store and canvas model: browsing
// the board and quitting write none of them, and a card that changes is written in its
// file's own form (a table's quotes and line ends, a link file's front-matter keys, a
// note's CR LF lines), every part that did not change as it stood.
#include "BoardTestSupport.hpp"

#include "Agent/Workspace/Cards/TableCSV.hpp"
#include "Model/Models/CardCoding.hpp"
#include "Platform/FileSystem.hpp"

#include <gmock/gmock.h>

#include <map>
#include <string>
#include <utility>

#include <sys/stat.h>

namespace tolvin::desktop::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Every file of the project but the board's own (".tolvin/", the undo history), with its
// bytes.
std::map<std::string, std::string> cardFiles(const fs::path& project)
{
    std::map<std::string, std::string> files;
    for (auto it = fs::recursive_directory_iterator(project); it != fs::recursive_directory_iterator(); ++it) {
        const std::string relative = it->path().lexically_relative(project).generic_string();
        if (relative.starts_with(".tolvin") || relative == CanvasViewModel::projectHistoryFileName || !it->is_regular_file())
            continue;
        files.emplace(relative, FileSystem::readFile(it->path()));
    }
    return files;
}

// When each of those files was last written (its inode and change time): a file written
// again, even with the same bytes, shows a new pair.
std::map<std::string, std::pair<ino_t, int64_t>> writeStamps(const fs::path& project)
{
    std::map<std::string, std::pair<ino_t, int64_t>> stamps;
    for (const auto& [relative, bytes] : cardFiles(project)) {
        struct stat info { };
        EXPECT_EQ(::lstat((project / relative).c_str(), &info), 0) << relative;
        stamps.emplace(relative, std::pair { info.st_ino, int64_t(info.st_ctim.tv_sec) * 1'000'000'000 + info.st_ctim.tv_nsec });
    }
    return stamps;
}

// The sample board browsed as a new user would: into the folder card "Ideas" and out, a
// card selected, the zoom changed; then quit.
TEST(BoardIntegrity, BrowsingTheSampleBoardAndQuittingWritesNoCardFile)
{
    tolvin::testing::TestFolder folder;
    const fs::path project = folder.path() / "welcome";
    fs::copy(TOLVIN_EXAMPLES_DIR "/welcome", project, fs::copy_options::recursive);
    const auto before = cardFiles(project);
    const auto stamps = writeStamps(project);
    const Uuid ideas = *Uuid::fromString("7F1C2A4E-0B1D-4E5A-9C3B-1A2B3C4D5E04");
    const Uuid roadmap = *Uuid::fromString("7F1C2A4E-0B1D-4E5A-9C3B-1A2B3C4D5E02");
    {
        OpenBoard board(project);
        ASSERT_TRUE(board.model.loadProject());
        board.model.enterFolder(ideas);
        board.autosave();
        ASSERT_EQ(board.model.currentFolderId.get(), ideas);
        board.model.exitFolder();
        board.model.selectCard(roadmap, false);
        board.model.setZoom(1.5);
        board.autosave();
        EXPECT_TRUE(board.model.saveProject(true, true));
        EXPECT_TRUE(board.blockReasons.empty());
    }
    EXPECT_EQ(cardFiles(project), before);
    EXPECT_EQ(writeStamps(project), stamps) << "a card file was written again";
    // The browsing itself is kept.
    const auto state = CardCoding::read<FilesystemWorkspaceState>(FileSystem::readFile(project / ".tolvin/workspace.json"), CardCodingProfile::board);
    EXPECT_EQ(state.uiState.zoomLevelsByFolder.at("root"), 1.5);
}

const Uuid tableId = fixedId(1);
const Uuid linkId = fixedId(2);
const Uuid noteId = fixedId(3);
const Uuid pageId = fixedId(4);

// The board file of four cards whose files others wrote.
void writeBoardFile(const fs::path& project)
{
    FilesystemWorkspaceState state { .projectId = "AUTHOR-FORM" };
    auto add = [&](const Uuid& id, std::string path, CardKind kind, CardPayload payload) {
        state.entries.push_back({ .id = id,
            .relativePath = std::move(path),
            .kindRawValue = std::string(rawValue(kind)),
            .title = std::string(rawValue(kind)),
            .layout = CardLayout(id, Point { 400.0 * double(state.entries.size()), 0 }, int64_t(state.entries.size()), 360, 240),
            .payload = std::move(payload) });
    };
    add(tableId, "tables/cli.csv", CardKind::table, TableCardContent {});
    add(linkId, "links/site.md", CardKind::link, LinkCardContent {});
    add(noteId, "notes/windows.md", CardKind::richText, RichTextCardContent {});
    add(pageId, "Page", CardKind::html, HTMLCardContent {});
    FileSystem::createDirectories(project / ".tolvin");
    FileSystem::writeFileAtomically(project / ".tolvin/workspace.json", CardCoding::write(state, CardCodingProfile::board));
}

class BoardIntegrityAuthorForm : public ::testing::Test {
protected:
    BoardIntegrityAuthorForm()
    {
        // A table as the command-line tool's card storage writes it (every cell quoted, CR
        // LF), with a last line end; a link file of two keys and one of another program's;
        // a note with CR LF lines; a page whose style sheet is a blank line.
        folder.write("board/tables/cli.csv", renderCSV({ "step", "status" }, { { "1", "done" }, { "2", "next" } }) + "\r\n");
        folder.write("board/links/site.md", "---\ntolvin-kind: link\nurl: https://example.com/tolvin\nnote: Where it lives\nreviewed-by: sam\n---\nBody.\n");
        folder.write("board/notes/windows.md", "# Plan\r\n\r\nShip it.\r\n");
        folder.write("board/Page/index.html", "<p>page</p>\n");
        folder.write("board/Page/styles.css", "\n");
        writeBoardFile(project);
    }

    std::string read(const std::string& relative) const { return FileSystem::readFile(project / relative); }

    tolvin::testing::TestFolder folder;
    fs::path project = folder.path() / "board";
};

TEST_F(BoardIntegrityAuthorForm, QuittingWithoutEditsWritesNoCardFile)
{
    const auto before = cardFiles(project);
    const auto stamps = writeStamps(project);
    OpenBoard board(project);
    ASSERT_TRUE(board.model.loadProject());
    // A change of the board alone goes out with the autosave, then quitting writes the board.
    board.model.setZoom(0.5);
    board.autosave();
    EXPECT_TRUE(board.model.saveProject(true, true));
    EXPECT_EQ(cardFiles(project), before);
    EXPECT_EQ(writeStamps(project), stamps) << "a card file was written again";
    EXPECT_TRUE(board.blockReasons.empty());
}

TEST_F(BoardIntegrityAuthorForm, AnEditedCardKeepsItsFilesForm)
{
    {
        OpenBoard board(project);
        ASSERT_TRUE(board.model.loadProject());
        board.model.updateCard(tableId, [](CardData& card) { card.setTableRows({ { "1", "done" }, { "2", "done, at last" } }); });
        board.model.updateCard(linkId, [](CardData& card) { card.setNote("Where it lives now"); });
        board.model.updateCard(noteId, [](CardData& card) { card.setRichText("# Plan\r\n\r\nShip it.\r\nThen rest.\n"); });
        board.model.updateCard(pageId, [](CardData& card) { card.setHtmlDocument("<p>page, edited</p>\n"); });
        board.autosave();
        EXPECT_FALSE(board.model.hasUnsavedChanges());
        EXPECT_TRUE(board.blockReasons.empty());
    }
    EXPECT_EQ(read("tables/cli.csv"), "\"step\",\"status\"\r\n\"1\",\"done\"\r\n\"2\",\"done, at last\"\r\n");
    EXPECT_EQ(read("links/site.md"), "---\ntolvin-kind: link\nurl: https://example.com/tolvin\nnote: Where it lives now\nreviewed-by: sam\n---\nBody.\n");
    EXPECT_EQ(read("notes/windows.md"), "# Plan\r\n\r\nShip it.\r\nThen rest.\r\n");
    EXPECT_EQ(read("Page/index.html"), "<p>page, edited</p>\n");
    EXPECT_EQ(read("Page/styles.css"), "\n");

    // Opened again, the cards read as they were left, and a quit writes nothing.
    const auto written = cardFiles(project);
    const auto stamps = writeStamps(project);
    OpenBoard board(project);
    ASSERT_TRUE(board.model.loadProject());
    EXPECT_EQ(board.model.card(tableId)->card.tableRows()[1][1], "done, at last");
    EXPECT_EQ(board.model.card(linkId)->card.note(), "Where it lives now");
    board.model.setZoom(0.5);
    EXPECT_TRUE(board.model.saveProject(true, true));
    EXPECT_EQ(cardFiles(project), written);
    EXPECT_EQ(writeStamps(project), stamps);
}

} // namespace
} // namespace tolvin::desktop::testing
