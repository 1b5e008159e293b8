// Hostile boards on the real project store and canvas model: card files that cannot be
// read (a pipe, a link to a device, a link loop, a path out of the project, a folder in
// place of a file, text that is not UTF-8, no read permission, a file far larger than a
// card reads), undo-history files nested a million deep or linked out of the board, and a
// card file another program edits between the model's read and its save. Whatever the
// board holds, loading and saving lose no card entry, remove or rewrite no file of the
// user's, read no file above the limit whole, and do not crash.
#include "BoardTestSupport.hpp"

#include "Model/Models/CardCoding.hpp"
#include "Model/Services/CanvasHistory/ProjectHistoryFile.hpp"
#include "Model/Shell/SaveBlockedNotice.hpp"
#include "Platform/Crypto.hpp"
#include "Platform/FileSystem.hpp"
#include "support/WithoutFileAccessOverride.hpp"

#include <gmock/gmock.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace tolvin::desktop::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const Uuid noteId = fixedId(1);
const Uuid tableId = fixedId(2);
const Uuid widgetId = fixedId(3);
const Uuid inlineId = fixedId(4);

ProjectNode node(const Uuid& id, std::string title, CardPayload payload)
{
    return { .id = id, .title = std::move(title), .payload = std::move(payload), .createdAt = Date {} + 1h };
}

// A board as the application writes it: a note, a table and an HTML card in files of
// their own, a note inside the board file.
void writeBoard(const fs::path& project)
{
    ProjectStore store(project);
    ASSERT_TRUE(store.load());
    const auto userFile = FilesystemCardFileOwnership::userFile;
    store.registerFilesystemBinding(noteId, "notes.md", CardKind::richText, userFile);
    store.registerFilesystemBinding(tableId, "tables/data.csv", CardKind::table, userFile);
    store.registerFilesystemBinding(widgetId, "Widget", CardKind::html, userFile);
    ProjectDocument document { .projectId = "B0A4D000-0000-4000-8000-000000000000" };
    document.nodes = {
        node(noteId, "Plan", RichTextCardContent { .markdown = "# Plan\nShip it." }),
        node(tableId, "Data", TableCardContent { .columns = { "a", "b" }, .rows = { { "1", "2" } } }),
        node(widgetId, "Widget", HTMLCardContent { .html = "<p>w</p>", .css = "p {}", .js = "1;" }),
        node(inlineId, "Inline", RichTextCardContent { .markdown = "kept in the board file" }),
    };
    for (size_t index = 0; index < document.nodes.size(); ++index)
        document.layouts.emplace_back(document.nodes[index].id, Point { 400.0 * double(index), 0 }, int64_t(index), 360, 240);
    ASSERT_TRUE(store.save(document));
}

fs::path boardFile(const fs::path& project)
{
    return project / ".tolvin" / "workspace.json";
}

FilesystemWorkspaceState boardState(const fs::path& project)
{
    return CardCoding::read<FilesystemWorkspaceState>(FileSystem::readFile(boardFile(project)), CardCodingProfile::board);
}

// The board file's entries by card id, as JSON.
std::map<Uuid, AnyCodableValue> entries(const fs::path& project)
{
    std::map<Uuid, AnyCodableValue> byId;
    for (const auto& entry : boardState(project).entries)
        byId.emplace(entry.id, entry.toJSON());
    return byId;
}

void changeEntry(const fs::path& project, const Uuid& id, const std::function<void(FilesystemWorkspaceEntry&)>& change)
{
    auto state = boardState(project);
    for (auto& entry : state.entries) {
        if (entry.id == id)
            change(entry);
    }
    FileSystem::writeFileAtomically(boardFile(project), CardCoding::write(state, CardCodingProfile::board));
}

// Every item below `root` but the board's own two files: its kind, permissions and, for a
// file, its size and the digest of its bytes (only the size for a large one, which is
// never read whole here either).
std::map<std::string, std::string> userFiles(const fs::path& root)
{
    std::map<std::string, std::string> items;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const std::string relative = it->path().lexically_relative(root).generic_string();
        if (relative == ".tolvin/workspace.json" || relative == std::string(CanvasViewModel::projectHistoryFileName)
            || it->path().filename().string().find(".tmp-") != std::string::npos)
            continue;
        struct stat info { };
        EXPECT_EQ(::lstat(it->path().c_str(), &info), 0) << relative;
        std::string description = std::to_string(info.st_mode);
        if (S_ISLNK(info.st_mode)) {
            description += " -> " + fs::read_symlink(it->path()).string();
        } else if (S_ISREG(info.st_mode)) {
            description += " " + std::to_string(info.st_size);
            if (info.st_size < (off_t(1) << 20))
                description += " " + sha256Hex(FileSystem::readFile(it->path()));
        }
        items.emplace(relative, std::move(description));
    }
    return items;
}

// The most memory this process has held so far.
size_t peakResidentBytes()
{
    rusage usage { };
    ::getrusage(RUSAGE_SELF, &usage);
    return size_t(usage.ru_maxrss) * 1024;
}

void makeFifo(const fs::path& path)
{
    fs::remove(path);
    ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
}

void replaceWithFolder(const fs::path& path)
{
    fs::remove(path);
    fs::create_directory(path);
}

void relink(const fs::path& link, const fs::path& target)
{
    fs::remove(link);
    fs::create_symlink(target, link);
}

// Undo-history files nested a million levels deep.
constexpr size_t deepNesting = 1'000'000;

std::string deepJSON()
{
    return std::string(deepNesting, '[') + std::string(deepNesting, ']');
}

std::string deepXMLPropertyList()
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">";
    for (size_t level = 0; level < deepNesting; ++level)
        text += "<array>";
    for (size_t level = 0; level < deepNesting; ++level)
        text += "</array>";
    return text + "</plist>\n";
}

// Arrays each holding the next, the last one empty; four-byte references and offsets.
std::string deepBinaryPropertyList()
{
    const auto bigEndian = [](std::string& bytes, uint64_t value, size_t width) {
        for (size_t shift = width; shift-- > 0;)
            bytes += char((value >> (8 * shift)) & 0xFF);
    };
    std::string bytes = "bplist00";
    std::vector<uint64_t> offsets;
    for (size_t object = 0; object < deepNesting; ++object) {
        offsets.push_back(bytes.size());
        const bool isLast = object + 1 == deepNesting;
        bytes += char(isLast ? 0xA0 : 0xA1);
        if (!isLast)
            bigEndian(bytes, object + 1, 4);
    }
    const uint64_t table = bytes.size();
    for (const uint64_t offset : offsets)
        bigEndian(bytes, offset, 4);
    bytes += std::string(6, '\0');
    bytes += char(4);
    bytes += char(4);
    bigEndian(bytes, deepNesting, 8);
    bigEndian(bytes, 0, 8);
    bigEndian(bytes, table, 8);
    return bytes;
}

struct HostileBoard {
    std::string name;
    // Spoils the board written by writeBoard(); `outside` is a folder beside the project.
    std::function<void(const fs::path& project, const fs::path& outside)> plant;
    // The card that cannot be read and the words its placeholder shows; none when every
    // card still reads.
    std::optional<Uuid> unreadable {};
    std::string reason {};
    bool needsFilePermissions = false;
};

void PrintTo(const HostileBoard& board, std::ostream* out)
{
    *out << board.name;
}

std::vector<HostileBoard> hostileBoards()
{
    const auto history = [](std::string bytes) {
        return [bytes = std::move(bytes)](const fs::path& project, const fs::path&) {
            FileSystem::writeFileAtomically(project / std::string(CanvasViewModel::projectHistoryFileName), bytes);
        };
    };
    return {
        { "NoteIsAPipe", [](const fs::path& project, const fs::path&) { makeFifo(project / "notes.md"); }, noteId,
            "“notes.md” is not a regular file." },
        { "NoteLinksToDevZero", [](const fs::path& project, const fs::path&) { relink(project / "notes.md", "/dev/zero"); }, noteId,
            "“notes.md” leads outside the project." },
        { "NoteLinksInALoop",
            [](const fs::path& project, const fs::path&) {
                relink(project / "notes.md", "loop.md");
                relink(project / "loop.md", "notes.md");
            },
            noteId, "“notes.md” is a symbolic link that leads round in a loop." },
        { "NoteLinksOutOfTheProject", [](const fs::path& project, const fs::path& outside) { relink(project / "notes.md", outside / "secret.md"); },
            noteId, "“notes.md” leads outside the project." },
        { "NotePathLeavesTheProject",
            [](const fs::path& project, const fs::path&) {
                changeEntry(project, noteId, [](FilesystemWorkspaceEntry& entry) { entry.relativePath = "../outside/secret.md"; });
            },
            noteId, "“../outside/secret.md” is not a path inside the project." },
        { "FolderInPlaceOfTheNote", [](const fs::path& project, const fs::path&) { replaceWithFolder(project / "notes.md"); }, noteId,
            "“notes.md” is a folder, not a file." },
        { "FolderInPlaceOfTheTable", [](const fs::path& project, const fs::path&) { replaceWithFolder(project / "tables/data.csv"); },
            tableId, "“tables/data.csv” is a folder, not a file." },
        { "NoteIsNotUTF8", [](const fs::path& project, const fs::path&) { FileSystem::writeFileAtomically(project / "notes.md", "\xff\xfe plan"); },
            noteId, "“notes.md” is not UTF-8 text." },
        { "NoteWithoutReadPermission", [](const fs::path& project, const fs::path&) { fs::permissions(project / "notes.md", fs::perms::none); },
            noteId, "“notes.md” cannot be read: Permission denied.", true },
        { "HugeTable",
            [](const fs::path& project, const fs::path&) {
                std::ofstream csv(project / "tables/data.csv", std::ios::trunc);
                const std::string rows = [] {
                    std::string block;
                    for (int row = 0; row < 4096; ++row)
                        block += "12345,67890\n";
                    return block;
                }();
                for (size_t written = 0; written < (size_t(24) << 20); written += rows.size())
                    csv << rows;
            },
            tableId, "“tables/data.csv” is larger than 8 MB, the most a card reads." },
        { "HugeSparseNote", [](const fs::path& project, const fs::path&) { fs::resize_file(project / "notes.md", uintmax_t(2) << 30); },
            noteId, "“notes.md” is larger than 8 MB, the most a card reads." },
        { "StyleSheetIsAPipe", [](const fs::path& project, const fs::path&) { makeFifo(project / "Widget/styles.css"); }, widgetId,
            "“Widget/styles.css” is not a regular file." },
        { "DeepBinaryHistory", history(deepBinaryPropertyList()) },
        { "DeepXMLHistory", history(deepXMLPropertyList()) },
        { "DeepJSONHistory", history(deepJSON()) },
    };
}

class HostileBoardTest : public ::testing::TestWithParam<HostileBoard> { };

TEST_P(HostileBoardTest, LoadsAndSavesWithoutLosingOrRewritingAnything)
{
    const HostileBoard& hostile = GetParam();
    tolvin::testing::TestFolder folder;
    const fs::path project = folder.path() / "board";
    const fs::path outside = folder.path() / "outside";
    fs::create_directories(project);
    folder.write("outside/secret.md", "secret");
    writeBoard(project);
    hostile.plant(project, outside);
    const auto entriesBefore = entries(project);
    const auto filesBefore = userFiles(project);
    const size_t peakBefore = peakResidentBytes();

    {
        std::optional<tolvin::testing::WithoutFileAccessOverride> limited;
        if (hostile.needsFilePermissions)
            limited.emplace();
        OpenBoard board(project);
        ASSERT_TRUE(board.model.loadProject());
        EXPECT_EQ(board.model.cards().size(), 4u);
        for (const auto& card : board.model.cards()) {
            const bool isUnreadable = card->id == hostile.unreadable;
            EXPECT_EQ(card->unreadableReason, isUnreadable ? std::optional(hostile.reason) : std::nullopt) << card->card.title;
        }
        EXPECT_FALSE(board.model.canUndo.get());

        // An edit elsewhere goes out with the autosave, then the board is written whole as
        // at quitting.
        board.model.updateCard(inlineId, [](CardData& card) { card.title = "Inline, edited"; });
        board.autosave();
        EXPECT_FALSE(board.model.hasUnsavedChanges());
        EXPECT_TRUE(board.model.saveProject(true));
        EXPECT_TRUE(board.blockReasons.empty());

        // Read again, the card is the same placeholder.
        OpenBoard reopened(project);
        ASSERT_TRUE(reopened.model.loadProject());
        ASSERT_EQ(reopened.model.cards().size(), 4u);
        if (hostile.unreadable) {
            ASSERT_NE(reopened.model.card(*hostile.unreadable), nullptr);
            EXPECT_EQ(reopened.model.card(*hostile.unreadable)->unreadableReason, hostile.reason);
        }
    }

    auto entriesAfter = entries(project);
    ASSERT_EQ(entriesAfter.size(), entriesBefore.size());
    for (const auto& [id, entry] : entriesBefore) {
        ASSERT_TRUE(entriesAfter.contains(id)) << id.uppercaseString();
        if (id != inlineId) {
            EXPECT_EQ(entriesAfter.at(id), entry) << id.uppercaseString();
        }
    }
    EXPECT_EQ(userFiles(project), filesBefore);
    EXPECT_EQ(FileSystem::readFile(outside / "secret.md"), "secret");
    EXPECT_LT(fs::file_size(boardFile(project)), 64u << 10) << "card content went into the board file";
    EXPECT_LT(peakResidentBytes() - peakBefore, size_t(512) << 20) << "a file above the limit was read whole";
}

INSTANTIATE_TEST_SUITE_P(BoardIntegrity, HostileBoardTest, ::testing::ValuesIn(hostileBoards()),
    [](const ::testing::TestParamInfo<HostileBoard>& info) { return info.param.name; });

// A history that would fit the board, kept outside it and linked in: never read.
TEST(BoardIntegrity, AHistoryFileLinkedOutOfTheBoardIsNotRead)
{
    tolvin::testing::TestFolder folder;
    const fs::path project = folder.path() / "board";
    fs::create_directories(project);
    writeBoard(project);
    const fs::path history = project / std::string(CanvasViewModel::projectHistoryFileName);
    {
        OpenBoard board(project);
        ASSERT_TRUE(board.model.loadProject());
        board.model.updateCard(inlineId, [](CardData& card) { card.title = "Renamed"; });
        ASSERT_TRUE(board.model.saveProject(true, true, HistoryPersistenceMode::synchronous));
        ASSERT_TRUE(board.model.canUndo.get());
    }
    {
        // Read where it is, the history comes back.
        OpenBoard board(project);
        ASSERT_TRUE(board.model.loadProject());
        ASSERT_TRUE(board.model.canUndo.get());
    }
    const fs::path elsewhere = folder.path() / "elsewhere-history";
    fs::rename(history, elsewhere);
    fs::create_symlink(elsewhere, history);
    const std::string kept = FileSystem::readFile(elsewhere);

    OpenBoard board(project);
    ASSERT_TRUE(board.model.loadProject());
    EXPECT_FALSE(board.model.canUndo.get());
    board.model.updateCard(inlineId, [](CardData& card) { card.title = "Renamed again"; });
    EXPECT_TRUE(board.model.saveProject(true, true, HistoryPersistenceMode::synchronous));
    EXPECT_EQ(FileSystem::readFile(elsewhere), kept);
}

// Repaired: a board file whose entries share an id lost all but the first card at the
// next save. A different entry under a repeated id is kept as a card of its own (a new
// id, its file still its own); an exact copy of an entry is the same card.
TEST(BoardIntegrity, EntriesSharingAnIdLoseNoCard)
{
    tolvin::testing::TestFolder folder;
    const fs::path project = folder.path() / "board";
    fs::create_directories(project);
    writeBoard(project);
    folder.write("board/second.md", "# Second\nits own file");
    changeEntry(project, noteId, [](FilesystemWorkspaceEntry&) { });
    auto state = boardState(project);
    FilesystemWorkspaceEntry second = state.entries.front();
    ASSERT_EQ(second.id, noteId);
    second.title = "Second";
    second.relativePath = "second.md";
    second.layout.position = CGPointCodable(Point { 0, 800 });
    state.entries.push_back(state.entries.front());
    state.entries.push_back(second);
    FileSystem::writeFileAtomically(boardFile(project), CardCoding::write(state, CardCodingProfile::board));
    const auto filesBefore = userFiles(project);

    {
        OpenBoard board(project);
        ASSERT_TRUE(board.model.loadProject());
        ASSERT_EQ(board.model.cards().size(), 5u);
        // The save of an edit elsewhere writes the board.
        board.model.updateCard(inlineId, [](CardData& card) { card.title = "Inline, edited"; });
        EXPECT_TRUE(board.model.saveProject(true));
    }
    std::map<std::string, std::optional<std::string>> byTitle;
    std::set<Uuid> ids;
    for (const auto& entry : boardState(project).entries) {
        byTitle.emplace(entry.title, entry.relativePath);
        ids.insert(entry.id);
    }
    EXPECT_EQ(ids.size(), 5u);
    EXPECT_EQ(byTitle.at("Plan"), "notes.md");
    EXPECT_EQ(byTitle.at("Second"), "second.md");
    EXPECT_EQ(userFiles(project), filesBefore);
}

// Repaired: a board folder the user may not look into opened as a new, empty board. Its
// board file reads as unreadable now: the notice says so, and nothing is saved over it.
TEST(BoardIntegrity, ABoardFolderThatCannotBeReadIsNoEmptyBoard)
{
    tolvin::testing::TestFolder folder;
    const fs::path project = folder.path() / "board";
    fs::create_directories(project);
    writeBoard(project);
    const auto filesBefore = userFiles(project);
    const std::string boardBefore = FileSystem::readFile(boardFile(project));
    fs::permissions(project, fs::perms::none);
    {
        tolvin::testing::WithoutFileAccessOverride limited;
        OpenBoard board(project);
        ASSERT_TRUE(board.model.loadProject());
        const auto& unreadable = board.model.projectStore().unreadableBoardFile();
        ASSERT_TRUE(unreadable);
        EXPECT_THAT(unreadable->failure, ::testing::HasSubstr("Permission denied"));
        const SaveBlockedNotice notice(board.model, nullptr, nullptr);
        ASSERT_TRUE(notice.notice.get());
        EXPECT_EQ(notice.notice.get()->message, "The board file of “board” cannot be read; nothing is saved.");
        EXPECT_THAT(notice.notice.get()->detail, ::testing::HasSubstr("Permission denied")) << "no copy was kept";
        EXPECT_FALSE(board.model.saveProject(true));
    }
    fs::permissions(project, fs::perms::owner_all);
    EXPECT_EQ(FileSystem::readFile(boardFile(project)), boardBefore);
    EXPECT_EQ(userFiles(project), filesBefore);
}

// MARK: An outside edit of a card's file between the model's read and its save

class BoardIntegrityRace : public ::testing::Test {
protected:
    BoardIntegrityRace()
    {
        fs::create_directories(project);
        writeBoard(project);
        EXPECT_TRUE(board.model.loadProject());
    }

    std::string read(const std::string& relative) const { return FileSystem::readFile(project / relative); }

    tolvin::testing::TestFolder folder;
    fs::path project = folder.path() / "board";
    OpenBoard board { project };
};

TEST_F(BoardIntegrityRace, TheSaveKeepsTheEdit)
{
    // The agent's edit lands before the folder watch has told the model anything.
    folder.write("board/notes.md", "# Plan\nShip it on Friday (agent).");
    folder.write("board/tables/data.csv", "a,b\n3,4");
    board.model.updateCard(inlineId, [](CardData& card) { card.title = "Inline, edited"; });
    EXPECT_TRUE(board.model.saveProject(true));
    EXPECT_EQ(read("notes.md"), "# Plan\nShip it on Friday (agent).");
    EXPECT_EQ(read("tables/data.csv"), "a,b\n3,4");
    EXPECT_EQ(boardState(project).entries.size(), 4u);
    EXPECT_TRUE(board.blockReasons.empty());
}

TEST_F(BoardIntegrityRace, AnEditOfTheSameCardHereIsRefusedAndReportedNotWrittenOverIt)
{
    folder.write("board/notes.md", "agent text");
    board.model.updateCard(noteId, [](CardData& card) { card.setRichText("user text"); });
    board.model.updateCard(inlineId, [](CardData& card) { card.title = "Inline, edited"; });
    const std::string boardBefore = read(".tolvin/workspace.json");

    EXPECT_FALSE(board.model.saveProject(true));
    EXPECT_EQ(read("notes.md"), "agent text");
    EXPECT_EQ(read(".tolvin/workspace.json"), boardBefore);
    EXPECT_EQ(board.model.card(noteId)->card.richText(), "user text") << "the edit here is kept in the model";
    // The conflict is announced; the next saves are refused until the user chooses.
    board.autosave();
    EXPECT_THAT(board.blockReasons, ::testing::ElementsAre("sideFileChangedOnDisk", "unresolvedExternalCardConflicts"));
    ASSERT_TRUE(board.model.lastProjectSaveBlockReason());
    EXPECT_EQ(board.model.lastProjectSaveBlockReason()->unresolvedExternalCardConflicts, std::set { noteId });
    EXPECT_EQ(read("notes.md"), "agent text");

    // Keeping this side's version writes it.
    board.model.startFresh();
    EXPECT_EQ(read("notes.md"), "user text");
}

TEST_F(BoardIntegrityRace, AnEditOfAnotherFieldMergesWithTheOutsideEdit)
{
    folder.write("board/notes.md", "agent text");
    board.model.updateCard(noteId, [](CardData& card) { card.title = "Plan (renamed here)"; });
    EXPECT_TRUE(board.model.saveProject());
    EXPECT_EQ(read("notes.md"), "agent text");

    // When the watch reports the change, the card takes it and keeps its title.
    board.watch.fire({ project / "notes.md" });
    board.pump.advance(ProjectPackageMonitor::eventDebounceInterval);
    board.pump.advance(ProjectPackageMonitor::snapshotStabilityInterval);
    EXPECT_EQ(board.model.card(noteId)->card.richText(), "agent text");
    EXPECT_EQ(board.model.card(noteId)->card.title, "Plan (renamed here)");
}

} // namespace
} // namespace tolvin::desktop::testing
