// Saving a project folder: the board file's exact bytes, side files and their names,
// moves that never replace anything, and saves that refuse to write.
#include "ProjectStoreTestSupport.hpp"

#include "Model/Kit/CanvasNotifications.hpp"
#include "Model/Services/ProjectSync/ProjectSaveQueue.hpp"
#include "Model/Utilities/DesktopFilesystemMarkdownLinkBridge.hpp"
#include "Platform/Crypto.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <sys/stat.h>
#include <tuple>
#include <thread>

namespace tolvin::desktop {
namespace {

using namespace testing;
using tolvin::testing::expectMatchesGolden;
using Outcome = ProjectStore::SaveOutcome;
constexpr auto userFile = FilesystemCardFileOwnership::userFile;

// Builds a card with numbers for ids. The id also picks the creation date, so equal calls give
// equal boards and the result can be compared with a golden file.
ProjectNode node(int id, std::string title, CardPayload payload, std::optional<int> parent = std::nullopt)
{
    return {
        .id = fixedId(id),
        .parentID = parent ? std::optional(fixedId(*parent)) : std::nullopt,
        .title = std::move(title),
        .payload = std::move(payload),
        .createdAt = sampleDate(id),
    };
}

CardLayout layout(int id)
{
    return CardLayout(fixedId(id), Point { 45000.0 + id * 10, 45000.5 }, id, 360, 240);
}

// A board, with a layout for every card but the last.
ProjectDocument documentOf(std::vector<ProjectNode> nodes)
{
    ProjectDocument document {
        .projectId = "8A1F3C52-6B7D-4E90-A1B2-C3D4E5F60718",
        .createdAt = sampleDate(),
        .updatedAt = sampleDate(),
        .nodes = std::move(nodes),
    };
    // i + 1 < size() holds for no i when the list is empty, where size() - 1 would wrap around.
    // The layouts count from 1 whatever ids the nodes carry, so they match when the cards are
    // numbered 1, 2, 3 in order.
    for (size_t i = 0; i + 1 < document.nodes.size(); ++i)
        document.layouts.push_back(layout(static_cast<int>(i + 1)));
    return document;
}

RichTextCardContent markdown(std::string text)
{
    return { .markdown = std::move(text) };
}

LinkCardContent link(std::string url)
{
    return { .url = std::move(url), .note = "n" };
}

// Holds one project folder and one set of services for the stores a test makes. What a later store
// knows of an earlier one comes from that folder. The helpers read project at the time of the
// call, so a test may point it at the fixture copy first.
class ProjectStoreSave : public ::testing::Test {
protected:
    ProjectStore makeStore() { return ProjectStore(project, services.services()); }

    std::string read(std::string_view path) const { return FileSystem::readFile(project / path); }
    void write(std::string_view path, std::string_view text) const
    {
        FileSystem::createDirectories((project / path).parent_path());
        FileSystem::writeFileAtomically(project / path, text);
    }
    FilesystemWorkspaceState boardState() const
    {
        return CardCoding::read<FilesystemWorkspaceState>(read(".tolvin/workspace.json"), CardCodingProfile::board);
    }
    // The result refers into state, so state must be a named variable that outlives it, not a
    // temporary.
    const FilesystemWorkspaceEntry& entryOf(const FilesystemWorkspaceState& state, int id) const
    {
        for (const auto& entry : state.entries) {
            if (entry.id == fixedId(id))
                return entry;
        }
        throw std::runtime_error("no entry");
    }

    // A board file listing `entries`, as a save before would have left it.
    void writeBoard(std::vector<FilesystemWorkspaceEntry> entries) const
    {
        write(".tolvin/workspace.json", CardCoding::write(FilesystemWorkspaceState { .projectId = "P", .entries = std::move(entries) },
            CardCodingProfile::board));
    }
    static FilesystemWorkspaceEntry boundEntry(int id, std::string path, CardKind kind, CardPayload payload)
    {
        // The title is a placeholder one, which tests replace before saving to bring on a rename.
        return {
            .id = fixedId(id),
            .relativePath = std::move(path),
            .kindRawValue = std::string(rawValue(kind)),
            .title = "Loading...",
            .layout = layout(id),
            .payload = std::move(payload),
        };
    }
    // Loads through the caller's store, so that this store holds the bindings and baselines for
    // the save that follows. Titles go to nodes by position, and at() throws if there are more
    // titles than nodes.
    ProjectDocument loadedRetitled(ProjectStore& store, std::vector<std::string> titles) const
    {
        auto document = store.load();
        // EXPECT and not ASSERT, because ASSERT needs a function that returns void.
        EXPECT_TRUE(document);
        for (size_t i = 0; i < titles.size(); ++i)
            document->nodes.at(i).title = titles[i];
        return *document;
    }

    TemporaryDirectory temporary;
    fs::path project = temporary.path();
    StoreServices services;
};

TEST_F(ProjectStoreSave, GoldenBoardFile)
{
    // Card 7 gets no binding below, so its text lives in the board file alone. Its responsible
    // chat is set to show that the saved file leaves that field out.
    ProjectNode guided = node(7, "Guide", markdown("Inline, never bound."));
    guided.responsibleAgentChatId = fixedId(6);
    guided.shadowEnabled = false;
    ProjectDocument document = documentOf({
        node(1, "Research", FolderCardContent { .summary = "Papers" }),
        node(2, "Notes", markdown("# Notes\nSee \"Sales\"."), 1),
        node(3, "Sales", TableCardContent { .columns = { "Region", "Total" }, .rows = { { "North", "1,200" }, { "", "" }, { "South", "say \"hi\"" } } }),
        node(4, "Widget", HTMLCardContent { .html = "<p>w</p>", .css = "\n\n", .js = " " }),
        node(5, "Best Pasta", link("https://pasta.example/best"), 1),
        node(6, "Chat", ChatCardContent { .chat = sampleConversation(), .updatedAt = sampleDate() }),
        guided,
        node(8, "No layout", markdown("Placed by the canvas.")),
    });
    document.uiState.backgroundStyle = "Grid";
    document.uiState.chatSidebarWidth = 468;
    document.uiState.viewportCentersByFolder["root"] = CGPointCodable(45000, 45000);
    document.uiState.zoomLevelsByFolder["root"] = 1.25;
    document.uiState.agentAffinityByScope["board"] = fixedId(6);

    ProjectStore store = makeStore();
    store.registerFilesystemBinding(fixedId(1), "Research", CardKind::folder, userFile);
    store.registerFilesystemBinding(fixedId(2), "Research/Notes.md", CardKind::richText, userFile);
    store.registerFilesystemBinding(fixedId(3), "Sales.csv", CardKind::table, userFile);
    store.registerFilesystemBinding(fixedId(4), "Widget", CardKind::html, FilesystemCardFileOwnership::managedArtifact);
    // A placeholder name with a real title: the save gives this card the name “Best-Pasta.md” in
    // the same folder.
    store.registerFilesystemBinding(fixedId(5), "Research/loading-3.md", CardKind::link, userFile);
    // A chat card gets no file, so the save makes no “chat.json” and drops this binding.
    store.registerFilesystemBinding(fixedId(6), "chat.json", CardKind::chat, userFile);
    store.registerFilesystemBinding(fixedId(8), "Later.md", CardKind::richText, userFile);
    ASSERT_TRUE(store.save(document));

    const std::string boardFile = read(".tolvin/workspace.json");
    expectMatchesGolden(boardFile, "Desktop/ProjectStore/workspace.golden.json");
    EXPECT_EQ(boardFile.find("responsibleAgentChatId"), std::string::npos);
    // “1,200” is quoted for its comma and the quotes around “hi” are doubled; the row of two empty
    // cells comes down to one comma, and the last row has no line end.
    EXPECT_EQ(read("Sales.csv"), "Region,Total\nNorth,\"1,200\"\n,\nSouth,\"say \"\"hi\"\"\"");
    EXPECT_EQ(read("Research/Notes.md"), "# Notes\nSee \"Sales\".");
    EXPECT_EQ(read("Widget/index.html"), "<p>w</p>");
    // Line breaks alone count as no styles and make no file, while the single space of the script
    // is written as it stands.
    EXPECT_FALSE(fs::exists(project / "Widget/styles.css"));
    EXPECT_EQ(read("Widget/script.js"), " ");
    EXPECT_EQ(read("Research/Best-Pasta.md"), FilesystemMarkdownLinkCardCodec::encode(DesktopFilesystemMarkdownLinkBridge::document(link("https://pasta.example/best"))));
    EXPECT_FALSE(fs::exists(project / "chat.json"));
    EXPECT_EQ(store.filesystemBinding(fixedId(5))->relativePath, "Research/Best-Pasta.md");
    EXPECT_FALSE(store.filesystemBinding(fixedId(6)));
    EXPECT_FALSE(store.filesystemBinding(fixedId(7)));
}

TEST_F(ProjectStoreSave, LoadSaveLoadIsStableByteForByte)
{
    project = copyFixtureBoard(temporary);
    ProjectStore first = makeStore();
    const auto loaded = first.load();
    ASSERT_TRUE(loaded);
    ASSERT_TRUE(first.save(*loaded));
    // The first save may change the fixture, so the stable state is measured from here on.
    const auto afterFirstSave = fileTree(project);

    ProjectStore second = makeStore();
    const auto reloaded = second.load();
    ASSERT_TRUE(reloaded);
    ASSERT_TRUE(second.save(*reloaded));
    EXPECT_EQ(fileTree(project), afterFirstSave);

    ProjectStore third = makeStore();
    const auto again = third.load();
    ASSERT_TRUE(again);
    EXPECT_EQ(documentText(*again, project), documentText(*reloaded, project));
    EXPECT_EQ(third.filesystemBindingsByCardID(), second.filesystemBindingsByCardID());

    // What the first save made of the fixture: every entry kept, those whose files could
    // not be read as the board file had them and their files untouched, the legacy link
    // file moved to markdown, a kept project id and creation time.
    const auto state = boardState();
    EXPECT_EQ(state.entries.size(), 19u);
    // Read from the fixture itself, since the copy has been rewritten by the saves.
    const auto original = CardCoding::read<FilesystemWorkspaceState>(
        FileSystem::readFile(tolvin::testing::fixturePath("Desktop/ProjectStore/board/.tolvin/workspace.json")), CardCodingProfile::board);
    for (const int unreadable : { 11, 12, 13, 19 }) {
        const auto& before = entryOf(original, unreadable);
        const auto& after = entryOf(state, unreadable);
        EXPECT_EQ(after.toJSON(), before.toJSON()) << unreadable;
    }
    EXPECT_EQ(state.version, 1);
    EXPECT_EQ(state.projectId, "7D9C2F0E-1B1A-4C55-9E00-3B2A1C0D9E8F");
    EXPECT_EQ(state.updatedAt, saveTime());
    EXPECT_EQ(entryOf(state, 8).relativePath, "clip.md");
    EXPECT_FALSE(fs::exists(project / "clip.link.json"));
    EXPECT_EQ(entryOf(state, 18).relativePath, "Notes/spaced.md");
    EXPECT_EQ(entryOf(state, 1).ownershipRawValue, "tolvinManagedArtifact");
    // A file read as another kind than its entry said stays the card's file, of the kind
    // it was read as.
    EXPECT_EQ(entryOf(state, 7).relativePath, "plain.md");
    EXPECT_EQ(entryOf(state, 7).kindRawValue, "richText");
    EXPECT_EQ(entryOf(state, 7).ownershipRawValue, "userFile");
    EXPECT_EQ(read("plain.md"), "Just a plain note.\n");
    EXPECT_EQ(entryOf(state, 3).ownershipRawValue, "userFile");
    EXPECT_EQ(entryOf(state, 17).ownershipRawValue, "internalSidecar");
    // The links still lead outside, but nothing was written through them, and “leak.md” was not
    // replaced by a regular file.
    EXPECT_EQ(FileSystem::readFile(temporary.path() / "outside/secret.md"), "secret");
    EXPECT_TRUE(fs::is_symlink(project / "leak.md"));
}

// Every file and link below `root` with what changes when it is written or replaced: its
// inode, modification and status-change times.
std::map<std::string, std::tuple<ino_t, int64_t, int64_t>> fileStamps(const fs::path& root)
{
    // A file replaced by an equal one has the same bytes but other stamps, which comparing
    // contents would miss.
    std::map<std::string, std::tuple<ino_t, int64_t, int64_t>> stamps;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        struct stat info { };
        // lstat describes a link itself, not its target. Folders are left out because their times
        // change whenever a file in them is replaced.
        if (entry.is_directory() || ::lstat(entry.path().c_str(), &info) != 0)
            continue;
        const auto nanoseconds = [](const timespec& time) { return int64_t(time.tv_sec) * 1'000'000'000 + time.tv_nsec; };
        stamps[entry.path().lexically_relative(root).generic_string()] = { info.st_ino, nanoseconds(info.st_mtim), nanoseconds(info.st_ctim) };
    }
    return stamps;
}

TEST_F(ProjectStoreSave, ASaveWritesOnlyTheFilesWhoseBytesChange)
{
    project = copyFixtureBoard(temporary);
    {
        // This save brings the fixture into its saved form, with migrated names and trimmed paths.
        // Stamps taken before it would show those changes as well.
        ProjectStore first = makeStore();
        ASSERT_TRUE(first.save(*first.load()));
    }
    const auto saved = fileStamps(project);

    // Saving the board as it was loaded writes nothing, the board file included, though
    // its update time would be an hour later.
    Date now = saveTime() + std::chrono::hours(1);
    // The clock captures now by reference, an hour later than saveTime(), so a board file
    // rewritten just for its update time would show up in the stamps.
    ProjectStore store(project, { .now = [&] { return now; }, .notificationCenter = &services.center });
    auto document = store.load();
    ASSERT_TRUE(document);
    ASSERT_TRUE(store.save(*document));
    EXPECT_EQ(fileStamps(project), saved);
    // Saving again checks that a save which wrote nothing leaves the baselines fit for the next
    // one.
    ASSERT_TRUE(store.save(*document));
    EXPECT_EQ(fileStamps(project), saved);

    // One note edited: its file and the board file, nothing else.
    auto note = std::ranges::find_if(document->nodes, [](const ProjectNode& node) { return node.id == fixedId(7); });
    ASSERT_NE(note, document->nodes.end());
    note->payload = CardPayload(RichTextCardContent { .markdown = "Edited.\n" });
    ASSERT_TRUE(store.save(*document));
    const auto edited = fileStamps(project);
    std::vector<std::string> written;
    // The map runs in path order, so written comes out sorted as well. A new path counts as
    // written too; a removed one shows in the size check below.
    for (const auto& [path, stamp] : edited) {
        if (!saved.contains(path) || saved.at(path) != stamp)
            written.push_back(path);
    }
    EXPECT_EQ(written, (std::vector<std::string> { ".tolvin/workspace.json", "plain.md" }));
    EXPECT_EQ(edited.size(), saved.size());
    EXPECT_EQ(read("plain.md"), "Edited.\n");
    EXPECT_EQ(boardState().updatedAt, now);
}

TEST_F(ProjectStoreSave, OnlyCardsBoundWithTheirOwnKindGetFiles)
{
    write("old.md", "kept");
    ProjectStore store = makeStore();
    // Card 1 holds text but is bound as a link to a file that exists. A save that went by the path
    // alone would overwrite “old.md”.
    store.registerFilesystemBinding(fixedId(1), "old.md", CardKind::link, userFile);
    store.registerFilesystemBinding(fixedId(3), "any", CardKind::browser, userFile);
    const auto document = documentOf({
        node(1, "Was a link", markdown("now text")),
        node(2, "Never bound", markdown("inline")),
        node(3, "Browser", BrowserCardContent {}),
        node(4, "Last", markdown("x")),
    });
    ASSERT_TRUE(store.save(document));
    EXPECT_EQ(read("old.md"), "kept");
    // The save also drops the bindings it could not use, so the entries come out without a path
    // and as internal sidecars.
    EXPECT_TRUE(store.filesystemBindingsByCardID().empty());
    for (const auto& entry : boardState().entries) {
        EXPECT_FALSE(entry.relativePath);
        EXPECT_EQ(entry.ownershipRawValue, "internalSidecar");
    }
    const auto state = boardState();
    const auto& last = entryOf(state, 4);
    // The last card has no layout in the document, so the save gives it a default one at the
    // origin, 360 by 1200.
    EXPECT_EQ(last.layout, CardLayout(fixedId(4), Point {}, 0, 360, 1200));
}

TEST_F(ProjectStoreSave, LegacyLinkFileMigratesWithoutReplacingAnExistingNote)
{
    // Three legacy files: one whose new name is taken from the start, one whose new name is free,
    // and one that vanishes while its new name gets taken.
    write("Shop.LINK.JSON", R"({"url": "https://shop.example"})");
    write("Shop.md", "The user's own note.");
    write("Gift.link.json", R"({"url": "https://gift.example"})");
    write("Old.link.json", R"({"url": "https://old.example"})");
    // The stored links have empty addresses, so an address found in a new file must have come from
    // the legacy file.
    writeBoard({
        boundEntry(1, "Shop.LINK.JSON", CardKind::link, link("")),
        boundEntry(2, "Gift.link.json", CardKind::link, link("")),
        boundEntry(3, "Old.link.json", CardKind::link, link("")),
    });
    ProjectStore store = makeStore();
    const ProjectDocument document = loadedRetitled(store, { "Shop", "Gift", "Old" });
    // The third card's file goes while the board is open, and a note takes its new name.
    fs::remove(project / "Old.link.json");
    write("Old.md", "Another note.");
    ASSERT_TRUE(store.save(document));

    EXPECT_EQ(read("Shop.md"), "The user's own note.");
    // “Shop.md” is the user's own file, so the card's name gets a 1 after the stem. The legacy
    // file is gone afterwards, because it was moved and not copied.
    EXPECT_EQ(store.filesystemBinding(fixedId(1))->relativePath, "Shop-1.md");
    EXPECT_NE(read("Shop-1.md").find("url: https://shop.example"), std::string::npos);
    EXPECT_FALSE(fs::exists(project / "Shop.LINK.JSON"));
    EXPECT_EQ(store.filesystemBinding(fixedId(2))->relativePath, "Gift.md");
    EXPECT_NE(read("Gift.md").find("url: https://gift.example"), std::string::npos);
    EXPECT_FALSE(fs::exists(project / "Gift.link.json"));
    EXPECT_EQ(read("Old.md"), "Another note.");
    // With no old file left to move, the card still gets a numbered name and does not take over
    // the note now at “Old.md”.
    EXPECT_EQ(store.filesystemBinding(fixedId(3))->relativePath, "Old-1.md");
}

TEST_F(ProjectStoreSave, PlaceholderLinkNamesGiveWayToTitles)
{
    write("Links/loading.md", FilesystemMarkdownLinkCardCodec::encode(DesktopFilesystemMarkdownLinkBridge::document(link("https://a.example"))));
    write("loading-7.md", FilesystemMarkdownLinkCardCodec::encode(DesktopFilesystemMarkdownLinkBridge::document(link("https://b.example"))));
    write("recipe-final.md", FilesystemMarkdownLinkCardCodec::encode(DesktopFilesystemMarkdownLinkBridge::document(link("https://c.example"))));
    write("Best-Pasta.md", "taken");
    writeBoard({
        boundEntry(1, "Links/loading.md", CardKind::link, link("")),
        boundEntry(2, "loading-7.md", CardKind::link, link("")),
        boundEntry(3, "recipe-final.md", CardKind::link, link("")),
    });
    ProjectStore store = makeStore();
    ASSERT_TRUE(store.save(loadedRetitled(store, { "Best Pasta", "Loading...", "Recipe" })));
    // The card has no parent, and its new name is placed at the top of the project, not in
    // “Links”; “Best-Pasta.md” is taken there, hence the 1.
    EXPECT_EQ(store.filesystemBinding(fixedId(1))->relativePath, "Best-Pasta-1.md");
    EXPECT_NE(read("Best-Pasta-1.md").find("https://a.example"), std::string::npos);
    EXPECT_EQ(read("Best-Pasta.md"), "taken");
    EXPECT_FALSE(fs::exists(project / "Links/loading.md"));
    EXPECT_EQ(store.filesystemBinding(fixedId(2))->relativePath, "loading-7.md");
    EXPECT_EQ(store.filesystemBinding(fixedId(3))->relativePath, "recipe-final.md");
}

TEST_F(ProjectStoreSave, SharedPathsGoToTheFirstCard)
{
    write("a.md", "old");
    // Two entries claim the same path. Claims go in card order, so card 1 keeps “a.md” and card 2
    // moves to “a-1.md” with its own text.
    writeBoard({ boundEntry(1, "a.md", CardKind::richText, markdown("")), boundEntry(2, "a.md", CardKind::richText, markdown("")) });
    ProjectStore store = makeStore();
    auto document = store.load();
    ASSERT_TRUE(document);
    document->nodes[0].payload = markdown("first");
    document->nodes[1].payload = markdown("second");
    ASSERT_TRUE(store.save(*document));
    EXPECT_EQ(read("a.md"), "first");
    EXPECT_EQ(read("a-1.md"), "second");
    EXPECT_EQ(store.filesystemBinding(fixedId(2))->relativePath, "a-1.md");
}

TEST_F(ProjectStoreSave, EmptyFolderDirectoriesOfRemovedCardsGo)
{
    ProjectStore store = makeStore();
    store.registerFilesystemBinding(fixedId(1), "Top/Empty", CardKind::folder, userFile);
    store.registerFilesystemBinding(fixedId(2), "Kept", CardKind::folder, userFile);
    ASSERT_TRUE(store.save(documentOf({ node(1, "Empty", FolderCardContent {}), node(2, "Kept", FolderCardContent {}) })));
    // A hidden file is enough to count as content, so this folder has to survive its card.
    write("Kept/.hidden", "");
    ASSERT_TRUE(fs::is_directory(project / "Top/Empty"));

    ASSERT_TRUE(store.save(documentOf({})));
    EXPECT_FALSE(fs::exists(project / "Top"));
    EXPECT_TRUE(fs::is_directory(project / "Kept"));
    EXPECT_TRUE(boardState().entries.empty());
    EXPECT_TRUE(fs::is_directory(project));
}

TEST_F(ProjectStoreSave, AMissingProjectFolderIsNeverCreated)
{
    std::vector<Notification> posted;
    const auto token = services.center.addObserver(CanvasNotifications::projectSaveBlocked, nullptr,
        [&](const Notification& notification) { posted.push_back(notification); });
    ProjectStore store = makeStore();
    ASSERT_TRUE(store.load());
    // Taken while the folder exists, for the static save below, which works from a state handed in
    // instead of a store's own.
    const auto state = store.saveSessionState();
    fs::remove_all(project);

    EXPECT_FALSE(store.save(documentOf({})));
    EXPECT_EQ(store.lastSaveOutcome(), Outcome::projectFolderMissing);
    const auto result = ProjectStore::save(documentOf({}), state, services.services());
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.outcome, Outcome::projectFolderMissing);
    // A refused save hands back the state it was given, so a caller can go on from it.
    EXPECT_EQ(result.state, state);
    EXPECT_FALSE(fs::exists(project));

    // Hands the waiting notifications to the observer. There are two, one for each refused save:
    // the store's own and the static one.
    services.deliver();
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[0].object, nullptr);
    EXPECT_EQ(*posted[0].userInfo.get<std::string>(CanvasNotifications::Key::reason), "projectFolderMissing");
    EXPECT_EQ(posted[0].userInfo.get<Url>(CanvasNotifications::Key::projectURL)->string(), Url::fromFilePath(project).string());
}

TEST_F(ProjectStoreSave, ABoardFileChangedByAnotherProgramIsNotOverwritten)
{
    ProjectStore store = makeStore();
    // This save writes the board file and records it as the baseline that the next save checks the
    // disk against.
    ASSERT_TRUE(store.save(documentOf({})));
    const std::string outside = CardCoding::write(FilesystemWorkspaceState { .projectId = "theirs" }, CardCodingProfile::board);
    write(".tolvin/workspace.json", outside);

    EXPECT_FALSE(store.save(documentOf({ node(1, "Mine", markdown("x")) })));
    EXPECT_EQ(store.lastSaveOutcome(), Outcome::boardFileChangedOnDisk);
    EXPECT_EQ(read(".tolvin/workspace.json"), outside);

    // A store that never loaded does not replace a board file either.
    EXPECT_FALSE(makeStore().save(documentOf({})));
    // A deleted board file holds nothing to protect: the save puts the board back.
    fs::remove_all(project / ".tolvin");
    EXPECT_TRUE(store.save(documentOf({})));
    write(".tolvin/workspace.json", outside);
    // After this the store may replace the file it did not write. The project id is still taken
    // from that file, which is why “theirs” and not the id in documentOf() comes out.
    store.startFresh();
    EXPECT_TRUE(store.save(documentOf({})));
    EXPECT_EQ(boardState().projectId, "theirs");
}

TEST_F(ProjectStoreSave, AFailedWriteKeepsTheBoardFileAndTheBindings)
{
    ProjectStore store = makeStore();
    store.registerFilesystemBinding(fixedId(1), "a.md", CardKind::richText, userFile);
    ASSERT_TRUE(store.save(documentOf({ node(1, "A", markdown("a")) })));
    const std::string boardFile = read(".tolvin/workspace.json");
    // A copy, so the count below is not moved by bindings registered later.
    const auto bindings = store.filesystemBindingsByCardID();

    // A folder where a card's file goes, a number JSON cannot hold, a folder linked out
    // of the project: each save fails and leaves the board file as it was.
    fs::create_directories(project / "blocked.md");
    store.registerFilesystemBinding(fixedId(2), "blocked.md", CardKind::richText, userFile);
    EXPECT_FALSE(store.save(documentOf({ node(1, "A", markdown("changed")), node(2, "B", markdown("b")) })));
    EXPECT_EQ(store.lastSaveOutcome(), Outcome::writeFailed);
    // Card files are written before the board file, and a failure does not take them back: “a.md”
    // has its new text although the save failed.
    EXPECT_EQ(read("a.md"), "changed");
    EXPECT_EQ(read(".tolvin/workspace.json"), boardFile);

    TableCardContent table { .columns = { "a" } };
    // JSON has no NaN, so writing this board fails. The table is not bound to a file, which leaves
    // the board file as the place where the failure arises.
    table.fontSize = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(store.save(documentOf({ node(3, "T", table), node(4, "Last", markdown("")) })));
    EXPECT_EQ(read(".tolvin/workspace.json"), boardFile);

    const TemporaryDirectory elsewhere;
    // The path registered next looks as if it lay inside the project; it is this link that leads
    // out, so a check of the path's text alone would accept it.
    fs::create_directory_symlink(elsewhere.path(), project / "Out");
    store.registerFilesystemBinding(fixedId(5), "Out/escape.md", CardKind::richText, userFile);
    EXPECT_FALSE(store.save(documentOf({ node(5, "E", markdown("must stay inside")), node(6, "Last", markdown("")) })));
    EXPECT_TRUE(fs::is_empty(elsewhere.path()));
    EXPECT_EQ(read(".tolvin/workspace.json"), boardFile);
    // One binding from the start and two registered since make three. The last two saves left out
    // card 1, yet its binding stays, since a failed save drops none.
    EXPECT_EQ(store.filesystemBindingsByCardID().size(), bindings.size() + 2);
}

TEST_F(ProjectStoreSave, QueuedSavesRunInTurnFromTheLastSavedState)
{
    ProjectStore store = makeStore();
    ASSERT_TRUE(store.load());
    // Registered before the queue is made, because the queue starts from the store's state at that
    // moment and would not learn of a later binding.
    store.registerFilesystemBinding(fixedId(1), "note.md", CardKind::richText, userFile);
    std::vector<std::shared_future<ProjectSaveQueue::Result>> results;
    {
        ProjectSaveQueue queue(store.saveSessionState(), services.services());
        std::vector<std::thread> threads;
        for (int thread = 0; thread < 4; ++thread) {
            threads.emplace_back([&, thread] {
                for (int i = 0; i < 10; ++i)
                    queue.save(documentOf({ node(1, "Note", markdown("draft " + std::to_string(thread * 10 + i))) }));
            });
        }
        // Joined first, so that the final text is queued after the drafts and must be the one left
        // in the file.
        for (auto& thread : threads)
            thread.join();
        results.push_back(queue.save(documentOf({ node(1, "Note", markdown("final")) })));
        results.front().wait();
        EXPECT_TRUE(results.front().get().success);
        EXPECT_EQ(queue.state().filesystemBindings->at(fixedId(1)).relativePath, "note.md");
        // Hands the queue's result to the store. Without it the store would still hold the
        // baselines from before the queue, and its own save at the end would meet a board file it
        // does not know.
        store.applySaveSessionState(results.front().get().state);
        // One copy of the bindings and baselines for the store and its queue, until one
        // of them changes its own.
        EXPECT_EQ(&store.filesystemBindingsByCardID(), &*queue.state().filesystemBindings);
        EXPECT_EQ(&store.sideFileBaselines(), &*queue.state().sideFiles);
        // The store changes its bindings here and gets a copy of its own, so card 2 appears in the
        // store and not in the queue's state.
        store.registerFilesystemBinding(fixedId(2), "other.md", CardKind::richText, userFile);
        EXPECT_TRUE(store.filesystemBinding(fixedId(2)));
        EXPECT_FALSE(queue.state().filesystemBindings->contains(fixedId(2))) << "a binding the store made reached its queue's state";
        EXPECT_FALSE(queue.state().sideFiles->contains("other.md"));
    }
    EXPECT_EQ(read("note.md"), "final");
    EXPECT_EQ(store.boardFileBaseline().digest, sha256Hex(read(".tolvin/workspace.json")));
    EXPECT_TRUE(store.save(documentOf({ node(1, "Note", markdown("after")) })));
}

} // namespace
} // namespace tolvin::desktop
