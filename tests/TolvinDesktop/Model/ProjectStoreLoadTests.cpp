// Loading a project folder: the fixture board with every kind of side file, bad paths
// and links out of the project; missing and unreadable board files; the dev command.
#include "ProjectStoreTestSupport.hpp"

#include "Model/Models/StoredCardForm.hpp"
#include "Platform/Crypto.hpp"
#include "Platform/Process.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace tolvin::desktop {
namespace {

using namespace testing;
using tolvin::testing::expectMatchesGolden;

// Loads a copy of the fixture board once and checks the result from several sides: the whole
// document against the golden text, then the placeholders, the bindings, the baselines and the
// folder itself. Loading succeeds although four entries cannot be read; each of those costs a
// placeholder node, not the board.
TEST(ProjectStoreLoad, FixtureBoardLoadsEveryKindAndKeepsWhatItCannotReadAsPlaceholders)
{
    const TemporaryDirectory temporary;
    const fs::path board = copyFixtureBoard(temporary);
    const auto before = fileTree(board);
    StoreServices services;
    ProjectStore store(board, services.services());

    const auto document = store.load();
    ASSERT_TRUE(document);
    expectMatchesGolden(documentText(*document, board), "Desktop/ProjectStore/board.loaded.json");

    // Entries 11 (".." path), 12 (missing file), 13 (folder linked outside) and 19 (file
    // linked outside) are placeholders saying why; every entry with a path keeps its
    // binding as stored, of the kind its file was read as.
    std::map<Uuid, std::string> reasons;
    // Gathers the reason of each node that has one, so the comparison below also fails when a
    // fifth entry turns into a placeholder, not just when one of the four is missing.
    for (const auto& node : document->nodes) {
        if (node.unreadableReason)
            reasons.emplace(node.id, *node.unreadableReason);
    }
    EXPECT_EQ(reasons, (std::map<Uuid, std::string> { { fixedId(11), "“../outside.md” is not a path inside the project." },
                           { fixedId(12), "“Missing.csv” is missing." }, { fixedId(13), "“Escape/secret.md” leads outside the project." },
                           { fixedId(19), "“leak.md” leads outside the project." } }));
    const auto& bindings = store.filesystemBindingsByCardID();
    // The save tests count 19 entries in this board; the two without a path have no binding.
    EXPECT_EQ(bindings.size(), 17u);
    EXPECT_EQ(bindings.at(fixedId(12)).kindRawValue, "table");
    // The stored path keeps its outer spaces here. Loading finds the file all the same, and
    // trimming waits for the next save, which writes this entry back as “Notes/spaced.md”.
    EXPECT_EQ(bindings.at(fixedId(18)).relativePath, "  Notes/spaced.md  ");
    EXPECT_EQ(bindings.at(fixedId(7)).ownershipRawValue, "userFile");
    EXPECT_EQ(bindings.at(fixedId(1)).ownershipRawValue, "tolvinManagedArtifact");
    // The binding follows the file, not the entry: entry 7 was stored as another kind, and its
    // file was read as rich text.
    EXPECT_EQ(bindings.at(fixedId(7)).kindRawValue, "richText");
    EXPECT_EQ(bindings.at(fixedId(5)).kindRawValue, "html");
    const FileBaseline& sales = store.sideFileBaselines().at("Research/Sales.csv");
    EXPECT_TRUE(sales.isSameFile(FileBaseline::of(FileSystem::readFile(board / "Research/Sales.csv"))));
    // What a save writes for the table as read, so that it leaves the file alone until the table changes.
    const auto table = std::ranges::find(document->nodes, fixedId(3), &ProjectNode::id);
    ASSERT_NE(table, document->nodes.end());
    EXPECT_EQ(sales.contentDigest, FileBaseline::contentDigestOf(StoredCardForm::tableFileText(*table->payload.as<TableCardContent>())));

    // Loading writes nothing but the folders it needs.
    auto after = fileTree(board);
    // erase returns how many keys it removed, so the 1 proves that loading made the folder. Taking
    // it out of the map then lets the next line demand equality for the rest.
    EXPECT_EQ(after.erase("resources/"), 1u);
    EXPECT_EQ(after, before);
    EXPECT_EQ(store.boardFileBaseline().status, ProjectStore::BoardFileBaseline::Status::present);
    EXPECT_FALSE(store.unreadableBoardFile());
}

// Runs the command as a separate process and judges it by exit status and output: success with the
// board as JSON, 1 when the board cannot be loaded, 2 for the “show” call.
TEST(ProjectStoreLoad, DevCommandPrintsTheLoadedBoardWithoutWriting)
{
    const TemporaryDirectory temporary;
    const fs::path board = copyFixtureBoard(temporary);
    const auto before = fileTree(board);
    const auto run = [](std::vector<std::string> arguments) {
        return Process::runToCompletion({ .executable = TOLVIN_DESKTOP_DEV_TOOL, .arguments = std::move(arguments) });
    };

    const auto loaded = run({ "load", board.string() });
    ASSERT_TRUE(loaded.status.isSuccess()) << loaded.standardError;
    // Has to come before the store below loads the same folder, since that load creates
    // “resources/” and would change the tree.
    EXPECT_EQ(fileTree(board), before);
    ProjectStore store(board);
    const auto document = store.load();
    ASSERT_TRUE(document);
    EXPECT_EQ(loaded.standardOutput, CardCoding::write(*document, CardCodingProfile::board) + "\n");

    const auto missing = run({ "load", (temporary.path() / "nowhere").string() });
    EXPECT_EQ(missing.status, ProcessStatus::exited(1));
    EXPECT_FALSE(fs::exists(temporary.path() / "nowhere"));
    EXPECT_EQ(run({ "show" }).status, ProcessStatus::exited(2));

    FileSystem::writeFileAtomically(board / ".tolvin/workspace.json", "{ not json");
    const auto unreadable = run({ "load", board.string() });
    EXPECT_EQ(unreadable.status, ProcessStatus::exited(1));
    EXPECT_NE(unreadable.standardError.find("cannot be read"), std::string::npos);
}

// A missing folder gives no document, unlike an existing folder without a board file, which gives
// an empty board. Neither the project folder nor the folders a load otherwise adds may appear.
TEST(ProjectStoreLoad, MissingFolderGivesNothingAndCreatesNothing)
{
    const TemporaryDirectory temporary;
    const fs::path project = temporary.path() / "gone";
    ProjectStore store(project);
    EXPECT_FALSE(store.load());
    EXPECT_FALSE(fs::exists(project));
}

TEST(ProjectStoreLoad, FolderWithoutBoardFileIsANewEmptyBoard)
{
    const TemporaryDirectory temporary;
    StoreServices services;
    ProjectStore store(temporary.path(), services.services());
    const auto document = store.load();
    ASSERT_TRUE(document);
    EXPECT_EQ(document->version, 1);
    ASSERT_TRUE(Uuid::fromString(document->projectId));
    EXPECT_EQ(Uuid::fromString(document->projectId)->uppercaseString(), document->projectId);
    EXPECT_EQ(document->createdAt, saveTime());
    EXPECT_TRUE(document->nodes.empty() && document->layouts.empty());
    EXPECT_EQ(document->uiState, ProjectUIState {});
    EXPECT_TRUE(fs::is_directory(temporary.path() / ".tolvin"));
    EXPECT_TRUE(fs::is_directory(temporary.path() / "resources"));
    // Loading made the folders but no board file, so the baseline says absent and the file waits
    // for the first save.
    EXPECT_EQ(store.boardFileBaseline().status, ProjectStore::BoardFileBaseline::Status::absent);
}

TEST(ProjectStoreLoad, ExistingPathsLeaveOutHiddenItemsAndTheBoardsOwnFolders)
{
    const TemporaryDirectory temporary;
    const fs::path project = temporary.path();
    for (const std::string_view file : { "a.md", "Sub/b.csv", ".hidden.md", "resources/x.png", ".tolvin/workspace.json", "Sub/.DS_Store" }) {
        fs::create_directories((project / file).parent_path());
        FileSystem::writeFileAtomically(project / file, "x");
    }
    const ProjectStore store(project);
    // Six files come down to three paths. “Sub” is listed as a folder in its own right, the dot
    // names drop out at the top and inside “Sub” alike, and “resources” and “.tolvin” go with
    // their contents. The store need not have loaded.
    EXPECT_EQ(store.existingFilesystemPaths(), (PathSet { "a.md", "Sub", "Sub/b.csv" }));
}

// A board file of many entries is decoded on several threads: every entry lands in its own
// place with its own dates, and a file with faulty entries is refused naming the first.
TEST(ProjectStoreLoad, ALargeBoardFileReadsEveryEntryInPlaceAndNamesItsFirstFaultyEntry)
{
    const TemporaryDirectory temporary;
    const fs::path project = temporary.path();
    constexpr int count = 3000;
    FilesystemWorkspaceState state { .projectId = "P", .createdAt = saveTime(), .updatedAt = saveTime() };
    for (int index = 0; index < count; ++index) {
        const Uuid id = Uuid::random();
        // The index goes into title, date, x, z-order and note, so an entry decoded into another's
        // place shows up in several fields: entry 700 is “Card 700”, 700 seconds after saveTime(),
        // at x 700.
        state.entries.push_back({ .id = id,
            .kindRawValue = "richText",
            .ownershipRawValue = "internalSidecar",
            .title = "Card " + std::to_string(index),
            .createdAt = saveTime() + std::chrono::seconds(index),
            .layout = CardLayout(id, Point { double(index), 0 }, index, 100, 80),
            .payload = CardPayload(RichTextCardContent { .markdown = "Note " + std::to_string(index) }) });
    }
    FileSystem::createDirectories(project / ".tolvin");
    const fs::path boardFile = project / ".tolvin/workspace.json";
    const std::string text = CardCoding::write(state, CardCodingProfile::board);
    FileSystem::writeFileAtomically(boardFile, text);

    StoreServices services;
    ProjectStore store(project, services.services());
    const auto document = store.load();
    ASSERT_TRUE(document);
    EXPECT_FALSE(store.unreadableBoardFile());
    ASSERT_EQ(document->nodes.size(), size_t(count));
    ASSERT_EQ(document->layouts.size(), size_t(count));
    for (int index = 0; index < count; ++index) {
        SCOPED_TRACE(index);
        const ProjectNode& node = document->nodes[size_t(index)];
        EXPECT_EQ(node.id, state.entries[size_t(index)].id);
        EXPECT_EQ(node.title, "Card " + std::to_string(index));
        EXPECT_EQ(node.createdAt, saveTime() + std::chrono::seconds(index));
        ASSERT_TRUE(node.payload.as<RichTextCardContent>());
        EXPECT_EQ(node.payload.as<RichTextCardContent>()->markdown, "Note " + std::to_string(index));
        EXPECT_EQ(document->layouts[size_t(index)].id, node.id);
        EXPECT_EQ(document->layouts[size_t(index)].position.x, double(index));
    }
    EXPECT_EQ(store.boardFileBaseline().digest, sha256Hex(text));

    // Entries 2,500 and 700 lose their titles: the file is refused, naming entry 700.
    AnyCodableValue json = CardCoding::encode(state, CardCodingProfile::board);
    // The order of this list has no effect on the error: 700 is named because it comes first in
    // the file, even if a thread reaches 2500 sooner.
    for (const size_t faulty : { size_t(2500), size_t(700) })
        (*json.objectValue()->find("entries")->arrayValue())[faulty].objectValue()->erase("title");
    FileSystem::writeFileAtomically(boardFile, json.serialized(CardCoding::writeOptions(CardCodingProfile::board)));
    ProjectStore refusing(project, services.services());
    // A refused file still yields a document; the refusal shows in unreadableBoardFile().
    ASSERT_TRUE(refusing.load());
    EXPECT_TRUE(refusing.unreadableBoardFile());
    // fromJSON is called directly here, so the board's date strategy has to be put in force by
    // hand and kept for the length of the call.
    const DateCodingScope dates(CardCoding::dateStrategy(CardCodingProfile::board));
    try {
        FilesystemWorkspaceState::fromJSON(std::move(json));
        ADD_FAILURE() << "faulty entries were read";
    } catch (const DecodingError& error) {
        EXPECT_EQ(error.codingPathText(), "entries.Index 700.title");
    }
}

// Gives each test a project whose board file is cut-off JSON. Tests that need another kind of
// unreadable file replace it before they make their store.
class ProjectStoreUnreadableBoard : public ::testing::Test {
protected:
    void SetUp() override
    {
        FileSystem::createDirectories(project / ".tolvin");
        FileSystem::writeFileAtomically(boardFile, broken);
    }

    TemporaryDirectory temporary;
    // The initialisers run in declaration order: project needs temporary, and boardFile needs
    // project.
    fs::path project = temporary.path();
    fs::path boardFile = project / ".tolvin/workspace.json";
    // Ends inside the open entries array, so parsing fails before any decoding.
    std::string broken = R"({"version": 1, "projectId": "P", "entries": [)";
    StoreServices services;
};

// A board file that parses but does not decode: its bytes, let go once parsed, are read
// again, and the copy set aside is the file as it was.
TEST_F(ProjectStoreUnreadableBoard, ABoardFileOfTheWrongShapeIsSetAsideWhole)
{
    // Valid JSON whose version is a text where a number is due, so parsing succeeds and the
    // failure comes from decoding.
    const std::string wrongShape = R"({"version": "one", "projectId": "P", "createdAt": "2024-01-01T00:00:00Z", "updatedAt": "2024-01-01T00:00:00Z", "uiState": {}, "entries": []})";
    FileSystem::writeFileAtomically(boardFile, wrongShape);
    ProjectStore store(project, services.services());
    const auto document = store.load();
    ASSERT_TRUE(document);
    EXPECT_TRUE(document->nodes.empty());
    ASSERT_TRUE(store.unreadableBoardFile());
    ASSERT_TRUE(store.unreadableBoardFile()->copy);
    EXPECT_EQ(FileSystem::readFile(*store.unreadableBoardFile()->copy), wrongShape);
    // The document from a refused load is empty, so writing it would lose what the file holds; the
    // save is turned down until startFresh().
    EXPECT_FALSE(store.save(*document));
    EXPECT_EQ(FileSystem::readFile(boardFile), wrongShape);
}

TEST_F(ProjectStoreUnreadableBoard, IsSetAsideAndSavesWaitForStartingFresh)
{
    ProjectStore store(project, services.services());
    const auto document = store.load();
    ASSERT_TRUE(document);
    EXPECT_TRUE(document->nodes.empty());
    ASSERT_TRUE(store.unreadableBoardFile());
    const auto copy = store.unreadableBoardFile()->copy;
    ASSERT_TRUE(copy);
    // The name carries the load time from the services' clock, with hyphens where the time would
    // have colons.
    EXPECT_EQ(copy->filename(), "workspace.json.unreadable-2024-05-01T12-00-00Z");
    EXPECT_EQ(FileSystem::readFile(*copy), broken);

    EXPECT_FALSE(store.save(*document));
    EXPECT_EQ(store.lastSaveOutcome(), ProjectStore::SaveOutcome::boardFileUnreadable);
    EXPECT_EQ(FileSystem::readFile(boardFile), broken);

    // Loading the same broken file again makes no second copy.
    ASSERT_TRUE(store.load());
    EXPECT_EQ(store.unreadableBoardFile()->copy, copy);
    size_t copies = 0;
    for (const auto& item : fs::directory_iterator(project / ".tolvin"))
        copies += item.path().filename().string().starts_with("workspace.json.unreadable-");
    EXPECT_EQ(copies, 1u);

    // Lifts the block: from here on the same store may replace the broken file.
    store.startFresh();
    EXPECT_TRUE(store.save(*document));
    EXPECT_NO_THROW(CardCoding::read<FilesystemWorkspaceState>(FileSystem::readFile(boardFile), CardCodingProfile::board));
    EXPECT_EQ(FileSystem::readFile(*copy), broken);
}

// Here the board file is a link. Its target lies in the project and holds readable text, so it is
// the link itself that is refused. With nothing read there is no copy, and the save is still
// turned down.
TEST_F(ProjectStoreUnreadableBoard, ThatCannotBeReadAtAllIsNotReplacedEither)
{
    const fs::path elsewhere = temporary.path() / "elsewhere.json";
    FileSystem::writeFileAtomically(elsewhere, "{}");
    fs::remove(boardFile);
    fs::create_symlink(elsewhere, boardFile);
    ProjectStore store(project, services.services());
    const auto document = store.load();
    ASSERT_TRUE(document && store.unreadableBoardFile());
    EXPECT_FALSE(store.unreadableBoardFile()->copy);
    EXPECT_FALSE(store.save(*document));
    // Two kinds of damage are covered: replacing the link by a regular file, and writing through
    // it into its target.
    EXPECT_TRUE(fs::is_symlink(boardFile));
    EXPECT_EQ(FileSystem::readFile(elsewhere), "{}");
}

} // namespace
} // namespace tolvin::desktop
