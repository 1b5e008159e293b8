/*
 * Exercises the writing half of the checkpoint store against real folders on disk. A state capture
 * records the whole board in one call, while a mutation capture takes beginCapture, a change to
 * the board and then finishCapture with the returned context. The tests next list the control
 * folder, parse what was written there and compare it with the returned record. Tests that touch
 * the disk create their own project folder and store, so nothing carries over between them.
 * Several depend on order: the board is loaded before anything is written, the archive goes before
 * the entry, and pruning comes last.
 */
#include "Agent/Workspace/Checkpoints/WorkspaceProjectMutationCheckpointStore.hpp"
#include "Agent/Workspace/Project/WorkspaceProjectSnapshotError.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/JsonCoding.hpp"
#include "TolvinCore/Agent/Workspace/Project/WorkspaceProjectTestSupport.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

using namespace tolvin;
using namespace tolvin::testing;
namespace fs = std::filesystem;
using Store = WorkspaceProjectMutationCheckpointStore;
using ChangeType = WorkspaceProjectMutationCardDiff::ChangeType;
using Trigger = WorkspaceProjectCheckpointTrigger;

namespace {

// The maximum is the number of checkpoint files kept per folder. Tests about pruning pass a small
// one so that one or two captures reach it; the others take the desktop default.
Store makeStore(int64_t maxEntries = Store::desktopMaxEntriesPerProject)
{
    return Store(std::make_shared<const WorkspaceProjectSnapshotStore>(), maxEntries);
}

// Sorted because directory_iterator promises no order, which lets tests compare whole lists. The
// order is by bytes and not by time: "1-" comes before "1700", and digits come before letters. A
// missing folder gives an empty list, so callers that need to know whether the folder exists must
// check that themselves.
std::vector<std::string> fileNames(const fs::path& folder)
{
    std::vector<std::string> names;
    if (!fs::exists(folder))
        return names;
    // Folders and links are listed along with regular files, so a directory named like a
    // checkpoint appears in the expected lists too.
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

AnyCodableValue readJSON(const fs::path& file)
{
    return AnyCodableValue::parse(FileSystem::readFile(file));
}

template<typename Record>
Record readRecord(const fs::path& file)
{
    // The scope needs a name so that it lives until fromJSON has returned; an unnamed temporary
    // would end with its own statement, before any date is decoded.
    const DateCodingScope dates(DateCodingStrategy::iso8601);
    return Record::fromJSON(readJSON(file));
}

// Record files hold ISO 8601 text without fractions, so 10:00:00.900 in a returned record reads
// back as 10:00:00. Tests floor the returned time before they compare it with the file.
Date wholeSeconds(Date date)
{
    return std::chrono::floor<std::chrono::seconds>(date);
}

// The title is spliced into the JSON without escaping, so it must not contain quotes or
// backslashes. Two notes with the same number but different titles are the same card with
// different content, which is how the diff tests make an update.
BoardEntry note(int number, std::string title = "Card")
{
    return { .id = testID(number), .payload = R"({"type":"text","text":{"value":")" + title + R"("}})" };
}

// A checkpoint file of the store's naming with the given millisecond prefix.
void writeCheckpointFile(const fs::path& folder, const std::string& name)
{
    // Pruning judges files by name and kind, so an empty object is enough as the body and no real
    // record is needed.
    FileSystem::createDirectories(folder);
    FileSystem::writeFileAtomically(folder / name, "{}");
}

// Follows one capture through its three results: the returned record, the entry file and the
// archive. The entry and the archive share one file name, so either leads to the other.
TEST(WorkspaceProjectCheckpointCapture, StateCheckpointWritesEntryAndArchiveUnderOneName)
{
    const ProjectFolder project;
    // Card 2 is stored ahead of folder 1 on purpose. The archive check at the end expects card 2
    // first, which shows that cards keep their board order and are not sorted by id.
    project.writeBoard({ note(2), { .id = testID(1), .kind = "folder", .parentID = std::nullopt, .payload = R"({"type":"folder","folder":{}})" } });
    const auto store = makeStore();
    const auto checkpoint = store.captureProjectCheckpoint(project.path(), Trigger::turnStart, "  mode=codex_agent;query=hi \n", true);

    // The store records the path with links resolved, and a temporary directory may itself sit
    // behind a link, so expected paths are built from the resolved root.
    const auto root = FileSystem::resolvingSymlinks(project.path());
    const auto entries = fileNames(Store::projectCheckpointEntriesDirectoryURL(root));
    ASSERT_EQ(entries.size(), 1u);
    const auto name = entries[0];
    EXPECT_EQ(fileNames(Store::projectCheckpointSnapshotsDirectoryURL(root)), entries);
    // The prefix keeps the milliseconds that the time inside the file loses, so the name is the
    // finer record of when the capture happened.
    EXPECT_EQ(name, std::to_string(DateTime::epochMilliseconds(checkpoint.createdAt)) + "-" + checkpoint.checkpointID + ".json");
    // A round trip through Uuid proves that the id is a valid UUID in lower case. The case matters
    // for pruning, which passes over names whose id has capital letters.
    EXPECT_EQ(checkpoint.checkpointID, Uuid::fromString(checkpoint.checkpointID)->lowercaseString());

    EXPECT_EQ(checkpoint.projectPath, root.string());
    EXPECT_EQ(checkpoint.trigger, Trigger::turnStart);
    EXPECT_EQ(checkpoint.reason, "mode=codex_agent;query=hi");
    // Both board entries count as cards, the folder included. The single folder counted next is
    // the project root, listed as "." in the archive.
    EXPECT_EQ(checkpoint.cardCount, 2);
    EXPECT_EQ(checkpoint.folderCount, 1);
    EXPECT_EQ(checkpoint.checkedFiles, 1);
    // The project is loaded afresh once the capture has put its own files into it. Equal values
    // therefore also show that the control folder enters neither the state hash nor the
    // fingerprint.
    const auto snapshot = WorkspaceProjectSnapshotStore().loadSnapshot(root);
    EXPECT_EQ(checkpoint.stateHash, Store::stateHash(snapshot));
    EXPECT_EQ(checkpoint.projectFingerprint, snapshot.projectFingerprint);
    // The path is relative to the project root, so it has to be joined to the root before the
    // archive can be opened, as is done below.
    EXPECT_EQ(checkpoint.snapshotPath, ".tolvin-control/checkpoints/snapshots/" + name);

    // The file holds the entry to the whole second.
    auto stored = checkpoint;
    stored.createdAt = wholeSeconds(checkpoint.createdAt);
    EXPECT_EQ(readRecord<WorkspaceProjectStateCheckpoint>(Store::projectCheckpointEntriesDirectoryURL(root) / name), stored);

    const auto archive = readJSON(root / *checkpoint.snapshotPath);
    // The key list is exact: a key added to the archive or dropped from it fails here, even if
    // every value checked below is still right.
    EXPECT_EQ(archive.objectValue()->keys(), (std::vector<std::string> { "cards", "checkpoint_id", "created_at", "folders", "metadata",
                                                  "project_fingerprint", "reason", "state_hash", "trigger" }));
    EXPECT_EQ(*archive["checkpoint_id"], AnyCodableValue(checkpoint.checkpointID));
    EXPECT_EQ(*archive["created_at"], AnyCodableValue(DateTime::formatISO8601(checkpoint.createdAt)));
    EXPECT_EQ(*archive["trigger"], AnyCodableValue("turn_start"));
    EXPECT_EQ(*archive["reason"], AnyCodableValue("mode=codex_agent;query=hi"));
    EXPECT_EQ(*archive["state_hash"], AnyCodableValue(checkpoint.stateHash));
    EXPECT_EQ(archive["folders"]->serialized(), R"([{"path":"."}])");
    EXPECT_EQ(*(*archive["metadata"])["projectId"], AnyCodableValue("test-project"));
    const auto& cards = *archive["cards"]->arrayValue();
    ASSERT_EQ(cards.size(), 2u);
    // The canonical form makes the whole card comparable as one string, so a changed, missing or
    // additional field shows up at once.
    EXPECT_EQ(cards[0].serialized(JsonWriteOptions::canonical()),
        R"({"created_at":"2024-05-01T09:30:00Z","frame":{"height":50,"width":100,"x":0,"y":0},"group_stacks":[],)"
        R"("id":"00000000-0000-4000-8000-000000000002","path":".tolvin\/workspace.json#00000000-0000-4000-8000-000000000002",)"
        R"("payload":{"text":{"value":"Card"},"type":"text"},"title":"Card","z_index":0})");
}

TEST(WorkspaceProjectCheckpointCapture, WithoutArchiveOrReasonOnlyTheBareEntryIsWritten)
{
    const ProjectFolder project;
    const auto store = makeStore();
    // A reason made only of blanks is trimmed to nothing and then treated like no reason at all.
    for (const std::optional<std::string>& reason : { std::optional<std::string> {}, std::optional<std::string>(" \n\t ") }) {
        const auto checkpoint = store.captureProjectCheckpoint(project.path(), Trigger::onDemand, reason, false);
        EXPECT_FALSE(checkpoint.reason);
        EXPECT_FALSE(checkpoint.snapshotPath);
        // A folder without a board file is the loader's empty board.
        EXPECT_EQ(checkpoint.cardCount, 0);
        EXPECT_EQ(checkpoint.folderCount, 1);
        const auto root = FileSystem::resolvingSymlinks(project.path());
        // The entry is looked up by its computed name because the second pass leaves two files in
        // the folder. Absent values are left out of the JSON as keys.
        const auto json = readJSON(Store::projectCheckpointEntriesDirectoryURL(root) / Store::checkpointFileName(checkpoint.createdAt, checkpoint.checkpointID));
        EXPECT_FALSE(json["reason"]);
        EXPECT_FALSE(json["snapshot_path"]);
    }
    // Without an archive the snapshots folder is not even created.
    EXPECT_FALSE(fs::exists(Store::projectCheckpointSnapshotsDirectoryURL(project.path())));
}

TEST(WorkspaceProjectCheckpointCapture, ProjectGivenThroughALinkOrDotDotIsRecordedWhereItIs)
{
    const ProjectFolder project;
    const TemporaryDirectory elsewhere;
    fs::create_directory(project.path() / "real");
    fs::create_directory_symlink(project.path() / "real", elsewhere.path() / "link");
    const auto store = makeStore();
    // The order of resolution matters here. For the file system, "link/.." is the parent of the
    // link's target, the project folder, which has no entry called "link". Taking the dots away as
    // text first gives elsewhere/link, and following that link then leads to "real".
    const auto checkpoint = store.captureProjectCheckpoint(elsewhere.path() / "link" / ".." / "link", Trigger::onDemand, std::nullopt, false);
    const auto real = FileSystem::resolvingSymlinks(project.path() / "real");
    EXPECT_EQ(checkpoint.projectPath, real.string());
    EXPECT_EQ(fileNames(Store::projectCheckpointEntriesDirectoryURL(real)).size(), 1u);
}

TEST(WorkspaceProjectCheckpointCapture, UnloadableProjectThrowsAndWritesNothing)
{
    const ProjectFolder project;
    project.write(".tolvin/workspace.json", "{ not json");
    const auto store = makeStore();
    // Loading the board has to come before any folder is created. If it came later, a broken board
    // would leave an empty control folder behind, which the last check would find.
    EXPECT_THROW(store.captureProjectCheckpoint(project.path(), Trigger::turnEnd, std::nullopt, true), WorkspaceProjectSnapshotError);
    EXPECT_THROW(store.beginCapture(project.path(), "edit_cards", {}), WorkspaceProjectSnapshotError);
    EXPECT_FALSE(fs::exists(project.path() / ".tolvin-control"));
}

TEST(WorkspaceProjectCheckpointCapture, FailedWriteKeepsEarlierCheckpoints)
{
    const ProjectFolder project;
    // Two captures fill the maximum of 2 exactly, so a third that pruned too early would cost one
    // of them and change the list.
    const auto store = makeStore(2);
    store.captureProjectCheckpoint(project.path(), Trigger::turnStart, std::nullopt, false);
    store.captureProjectCheckpoint(project.path(), Trigger::turnEnd, std::nullopt, false);
    const auto entries = Store::projectCheckpointEntriesDirectoryURL(project.path());
    const auto before = fileNames(entries);
    ASSERT_EQ(before.size(), 2u);

    // The archive cannot be written: the capture fails before its entry is written or
    // anything is pruned.
    project.write(".tolvin-control/checkpoints/snapshots", "not a folder");
    EXPECT_THROW(store.captureProjectCheckpoint(project.path(), Trigger::turnStart, std::nullopt, true), FileSystemError);
    EXPECT_EQ(fileNames(entries), before);
}

TEST(WorkspaceProjectCheckpointCapture, PruningKeepsTheNewestByTime)
{
    const ProjectFolder project;
    const auto entries = Store::projectCheckpointEntriesDirectoryURL(FileSystem::resolvingSymlinks(project.path()));
    // Older checkpoints, one with a shorter (unpadded) millisecond prefix, which sorts
    // after the others as text but is the oldest by time; and files that are not
    // checkpoints of this store (not of its naming, or not regular files).
    writeCheckpointFile(entries, "999-00000000-0000-4000-8000-000000000001.json");
    writeCheckpointFile(entries, "1700000000000-00000000-0000-4000-8000-000000000002.json");
    writeCheckpointFile(entries, "1700000000001-00000000-0000-4000-8000-000000000004.json");
    // This name and the next miss the store's naming by an upper-case extension and an upper-case
    // id digit. Their prefix of 1 would make them the oldest, so they would be the first to go if
    // they counted.
    writeCheckpointFile(entries, "1-00000000-0000-4000-8000-000000000003.JSON");
    writeCheckpointFile(entries, "1-00000000-0000-4000-8000-00000000000A.json");
    writeCheckpointFile(entries, "notes.txt");
    fs::create_directories(entries / "2-00000000-0000-4000-8000-000000000005.json");

    const auto store = makeStore(3);
    // Four files count: 999, 1700000000000, 1700000000001 and the new one. With a maximum of 3 one
    // must go, and by number that is 999. Sorted as text, "999-" would come last and 1700000000000
    // would be lost instead.
    const auto checkpoint = store.captureProjectCheckpoint(project.path(), Trigger::turnEnd, std::nullopt, false);
    EXPECT_EQ(fileNames(entries), (std::vector<std::string> { "1-00000000-0000-4000-8000-000000000003.JSON", "1-00000000-0000-4000-8000-00000000000A.json",
                                      "1700000000000-00000000-0000-4000-8000-000000000002.json", "1700000000001-00000000-0000-4000-8000-000000000004.json",
                                      Store::checkpointFileName(checkpoint.createdAt, checkpoint.checkpointID),
                                      "2-00000000-0000-4000-8000-000000000005.json", "notes.txt" }));
}

// Repaired: by name order, JSON files whose names start with a letter (or carry a time
// ahead of the clock) counted as the newest, so once there were enough of them every new
// checkpoint was removed right after being written while the capture reported success.
// Files the store did not write are neither counted nor removed.
TEST(WorkspaceProjectCheckpointCapture, StrayFilesNeverPushNewCheckpointsOut)
{
    const ProjectFolder project;
    const auto entries = Store::projectCheckpointEntriesDirectoryURL(FileSystem::resolvingSymlinks(project.path()));
    writeCheckpointFile(entries, "backup.json");
    writeCheckpointFile(entries, "zz-old.json");
    // Unlike the two files above, this one and the next fit the store's naming and do count. Their
    // times are far ahead of the clock, so by prefix alone they are newer than whatever is
    // captured below.
    writeCheckpointFile(entries, "99999999999998-00000000-0000-4000-8000-000000000008.json");
    writeCheckpointFile(entries, "99999999999999-00000000-0000-4000-8000-000000000009.json");

    const auto store = makeStore(2);
    std::vector<std::string> written;
    for (int i = 0; i < 3; ++i) {
        const auto checkpoint = store.captureProjectCheckpoint(project.path(), Trigger::periodic, std::nullopt, false);
        written.push_back(Store::checkpointFileName(checkpoint.createdAt, checkpoint.checkpointID));
        const auto names = fileNames(entries);
        // With a maximum of 2, the new file and one other of the store's naming remain, and the
        // two strays bring the total to four in each round.
        EXPECT_EQ(names.size(), 4u);
        EXPECT_TRUE(std::ranges::count(names, written.back())) << "capture " << i << " lost its own file";
        EXPECT_TRUE(std::ranges::count(names, "backup.json") && std::ranges::count(names, "zz-old.json"));
    }
    EXPECT_EQ(store.recentProjectCheckpoints(project.path(), 5, std::nullopt).front().checkpointID,
        readRecord<WorkspaceProjectStateCheckpoint>(entries / written.back()).checkpointID);
}

// Repaired: with ".tolvin-control/mutation-checkpoints" a symbolic link to another folder,
// one capture pruned that folder's ordinary JSON files (181 of 300). A link anywhere on the
// way to the store's folders now fails the captures that would go through it before
// anything is written or removed, reads find no checkpoints there, and pruning takes only
// regular files: a link named like a checkpoint stays, and so does what it names.
TEST(WorkspaceProjectCheckpointCapture, LinksInTheControlFolderLeadNowhere)
{
    struct Case {
        const char* name;
        // Where the link stands, relative to the project; it leads to the outside folder.
        const char* link;
        // Mutation and state checkpoints live in separate subfolders, so a link in one must not
        // stop captures into the other. Only a link at the shared control folder stops both.
        bool stopsMutations;
        bool stopsStates;
    };
    const Case cases[] = {
        { "control folder", ".tolvin-control", true, true },
        { "mutation checkpoints", ".tolvin-control/mutation-checkpoints", true, false },
        { "state checkpoints", ".tolvin-control/checkpoints", false, true },
        { "state entries", ".tolvin-control/checkpoints/entries", false, true },
        { "snapshot archives", ".tolvin-control/checkpoints/snapshots", false, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ProjectFolder project;
        project.writeBoard({ note(1) });
        const TestFolder outside;
        // The 40 names fit the store's naming and carry past times. If pruning went through the
        // link with a maximum of 1, it would empty this folder almost completely.
        for (int i = 0; i < 40; ++i)
            outside.write("data/" + std::to_string(1700000000000 + i) + "-" + testID(i) + ".json", R"({"secret":true})");
        const auto before = fileNames(outside.path() / "data");
        const fs::path link = project.path() / c.link;
        fs::create_directories(link.parent_path());
        fs::create_symlink(outside.path() / "data", link);

        const auto store = makeStore(1);
        const auto mutation = [&] { store.finishCapture(store.beginCapture(project.path(), "create_cards", {})); };
        // The archive is asked for so that the capture needs the snapshots folder as well;
        // otherwise the last case would never meet its link.
        const auto state = [&] { store.captureProjectCheckpoint(project.path(), Trigger::turnEnd, std::nullopt, true); };
        if (c.stopsMutations)
            EXPECT_THROW(mutation(), FileSystemError);
        else
            EXPECT_NO_THROW(mutation());
        if (c.stopsStates)
            EXPECT_THROW(state(), FileSystemError);
        else
            EXPECT_NO_THROW(state());
        // Compared after both captures, whether they threw or went through, so one list covers
        // failed writes and stray pruning alike.
        EXPECT_EQ(fileNames(outside.path() / "data"), before);
        EXPECT_EQ(store.recentCheckpoints(project.path(), 10).empty(), c.stopsMutations);
        // Where the capture was stopped, this also shows that the files behind the link are not
        // read as checkpoints. In the archive case the entries folder is an ordinary one, and it
        // yields nothing because the capture failed before writing its entry.
        EXPECT_EQ(store.recentProjectCheckpoints(project.path(), 10, std::nullopt).empty(), c.stopsStates);
    }

    const ProjectFolder project;
    project.writeBoard({ note(1) });
    const TestFolder outside;
    const fs::path target = outside.write("precious.json", "{}");
    const auto folder = Store::mutationCheckpointsDirectoryURL(FileSystem::resolvingSymlinks(project.path()));
    fs::create_directories(folder);
    // The prefix of 1 makes the link the oldest name in the folder, so it would be the first
    // choice for removal if links counted.
    fs::create_symlink(target, folder / "1-00000000-0000-4000-8000-000000000001.json");
    const auto store = makeStore(1);
    const auto checkpoint = store.finishCapture(store.beginCapture(project.path(), "create_cards", {}));
    // The second capture forces the pruning: at a maximum of 1, the file of the first one has to
    // go. Two names are left, the link and the second checkpoint.
    store.finishCapture(store.beginCapture(project.path(), "create_cards", {}));
    EXPECT_EQ(fileNames(folder).size(), 2u);
    EXPECT_TRUE(fs::is_symlink(folder / "1-00000000-0000-4000-8000-000000000001.json"));
    EXPECT_FALSE(fs::exists(folder / Store::checkpointFileName(checkpoint.createdAt, checkpoint.checkpointID)));
    EXPECT_EQ(FileSystem::readFile(target), "{}");
}

// The control folder is private whoever makes it first.
TEST(WorkspaceProjectCheckpointCapture, TheControlFolderIsMadePrivate)
{
    const ProjectFolder project;
    project.writeBoard({ note(1) });
    makeStore().captureProjectCheckpoint(project.path(), Trigger::turnStart, std::nullopt, true);
    // The parent folders are checked too, since creating a nested path in one step could leave the
    // upper ones with wider default permissions. The mask limits the comparison to the read, write
    // and execute bits.
    for (const char* folder : { ".tolvin-control", ".tolvin-control/checkpoints", ".tolvin-control/checkpoints/entries" })
        EXPECT_EQ(fs::status(project.path() / folder).permissions() & fs::perms::all, fs::perms::owner_all) << folder;
}

TEST(WorkspaceProjectCheckpointCapture, MaximumBelowOneKeepsOnlyTheNewestFile)
{
    // Both values are raised to 1. Taken literally, a maximum of 0 would remove the checkpoint
    // that was just written.
    for (const int64_t maximum : { 0, -4 }) {
        const ProjectFolder project;
        const auto store = makeStore(maximum);
        EXPECT_EQ(store.maxEntriesPerProject(), 1);
        // Both captures ask for an archive so that each folder has something to prune. The same
        // single name must remain in the two folders, or an entry would point to an archive that
        // is gone.
        store.captureProjectCheckpoint(project.path(), Trigger::turnStart, std::nullopt, true);
        const auto last = store.captureProjectCheckpoint(project.path(), Trigger::turnEnd, std::nullopt, true);
        const auto name = Store::checkpointFileName(last.createdAt, last.checkpointID);
        EXPECT_EQ(fileNames(Store::projectCheckpointEntriesDirectoryURL(project.path())), std::vector { name });
        EXPECT_EQ(fileNames(Store::projectCheckpointSnapshotsDirectoryURL(project.path())), std::vector { name });
    }
}

TEST(WorkspaceProjectCheckpointCapture, MutationCaptureRecordsCardDiffs)
{
    const ProjectFolder project;
    project.writeBoard({ note(1, "kept"), note(2, "edited"), note(3, "deleted") });
    const auto store = makeStore();
    // Target ids are trimmed, rid of blanks and duplicates, and sorted, so five inputs become
    // three. "lower" stays although it is not a UUID. Targets are only recorded and do not narrow
    // the diff: card 1 is a target without a change, while cards 3 and 4 change without being
    // targets.
    const auto context = store.beginCapture(project.path(), "edit_cards", { " " + testID(2) + "\n", testID(1), testID(2), "", "lower" });
    EXPECT_EQ(context.targetCardIDs, (std::vector<std::string> { testID(1), testID(2), "lower" }));
    // The earlier state is held by the context and not fetched from disk again, so rewriting the
    // board below leaves it intact.
    const auto beforeSnapshot = context.beforeSnapshot;

    // Cards stored in another order, one edited, one deleted, one created.
    project.writeBoard({ note(4, "created"), note(2, "edited!"), note(1, "kept") });
    const auto checkpoint = store.finishCapture(context);

    const auto after = WorkspaceProjectSnapshotStore().loadSnapshot(project.path());
    // A card that is not found gives an empty string, which shows up as a mismatch against the
    // recorded hash.
    auto hashOf = [](const WorkspaceProjectSnapshot& snapshot, int number) {
        for (const auto& card : snapshot.cards) {
            if (card.id.uppercaseString() == testID(number))
                return Store::cardHash(card);
        }
        return std::string();
    };
    // Diffs come in id order, whatever the board order or kind of change. An added card has no
    // hash before and a removed one has none after. Card 1 moved to another place but kept its
    // content, so it is missing here.
    EXPECT_EQ(checkpoint.cardDiffs, (std::vector<WorkspaceProjectMutationCardDiff> {
                                        { testID(2), ChangeType::updated, hashOf(beforeSnapshot, 2), hashOf(after, 2) },
                                        { testID(3), ChangeType::removed, hashOf(beforeSnapshot, 3), std::nullopt },
                                        { testID(4), ChangeType::added, std::nullopt, hashOf(after, 4) },
                                    }));
    EXPECT_EQ(checkpoint.changedCardIDs, (std::vector<std::string> { testID(2), testID(3), testID(4) }));
    EXPECT_EQ(std::tie(checkpoint.addedCount, checkpoint.removedCount, checkpoint.updatedCount), std::tuple(1, 1, 1));
    EXPECT_TRUE(checkpoint.changedAny);
    EXPECT_EQ(checkpoint.command, "edit_cards");
    EXPECT_EQ(checkpoint.targetCardIDs, context.targetCardIDs);
    EXPECT_EQ(checkpoint.beforeStateHash, Store::stateHash(beforeSnapshot));
    EXPECT_EQ(checkpoint.afterStateHash, Store::stateHash(after));
    EXPECT_EQ(checkpoint.projectPath, FileSystem::resolvingSymlinks(project.path()).string());

    const auto folder = Store::mutationCheckpointsDirectoryURL(FileSystem::resolvingSymlinks(project.path()));
    const auto name = Store::checkpointFileName(checkpoint.createdAt, checkpoint.checkpointID);
    EXPECT_EQ(fileNames(folder), std::vector { name });
    auto stored = checkpoint;
    stored.createdAt = wholeSeconds(checkpoint.createdAt);
    EXPECT_EQ(readRecord<WorkspaceProjectMutationCheckpoint>(folder / name), stored);
}

TEST(WorkspaceProjectCheckpointCapture, MutationOutsideTheCardsChangesOnlyTheStateHash)
{
    const ProjectFolder project;
    project.writeBoard({ note(1), note(2) });
    const auto store = makeStore();
    // An empty target list is valid; the comparison covers the whole board either way.
    const auto context = store.beginCapture(project.path(), "group_cards", {});
    // Reordered entries and a new current folder: no card changed.
    project.writeBoard({ note(2), note(1) }, R"({"currentFolderId":")" + testID(1) + R"("})");
    const auto checkpoint = store.finishCapture(context);
    EXPECT_TRUE(checkpoint.cardDiffs.empty());
    EXPECT_TRUE(checkpoint.changedCardIDs.empty());
    EXPECT_FALSE(checkpoint.changedAny);
    EXPECT_EQ(std::tie(checkpoint.addedCount, checkpoint.removedCount, checkpoint.updatedCount), std::tuple(0, 0, 0));
    // The state hash takes in more than the content of the cards, whereas changedAny goes by the
    // card diffs. Equal cards therefore do not imply equal state hashes.
    EXPECT_NE(checkpoint.beforeStateHash, checkpoint.afterStateHash);

    // Finishing the same context again writes a further checkpoint.
    const auto again = store.finishCapture(context);
    // Each finish draws a new id, so two that fall within the same millisecond still get separate
    // file names.
    EXPECT_NE(again.checkpointID, checkpoint.checkpointID);
    EXPECT_EQ(fileNames(Store::mutationCheckpointsDirectoryURL(FileSystem::resolvingSymlinks(project.path()))).size(), 2u);
}

// The before state resolves card 1 to "second". The first rewrite still ends with "second", so the
// edit to the earlier copy goes unnoticed. The next rewrite ends with "changed" and gives one
// update, not one per copy.
TEST(WorkspaceProjectCheckpointCapture, DuplicateIdsCompareTheLaterCard)
{
    const ProjectFolder project;
    project.writeBoard({ note(1, "first"), note(1, "second") });
    const auto store = makeStore();
    const auto context = store.beginCapture(project.path(), "edit_cards", {});
    project.writeBoard({ note(1, "changed"), note(1, "second") });
    EXPECT_TRUE(store.finishCapture(context).cardDiffs.empty());
    project.writeBoard({ note(1, "second"), note(1, "changed") });
    const auto checkpoint = store.finishCapture(context);
    ASSERT_EQ(checkpoint.cardDiffs.size(), 1u);
    EXPECT_EQ(checkpoint.cardDiffs[0].changeType, ChangeType::updated);
}

TEST(WorkspaceProjectCheckpointCapture, MutationFolderIsPrunedByCount)
{
    const ProjectFolder project;
    const auto folder = Store::mutationCheckpointsDirectoryURL(FileSystem::resolvingSymlinks(project.path()));
    writeCheckpointFile(folder, "1000-00000000-0000-4000-8000-000000000001.json");
    writeCheckpointFile(folder, "1001-00000000-0000-4000-8000-000000000002.json");
    writeCheckpointFile(folder, "keep.md");
    const auto store = makeStore(2);
    // There is no board file, so both halves load an empty board, and a checkpoint is written
    // although nothing changed. Prefixes 1000 and 1001 plus the new file make three; the maximum
    // of 2 drops 1000, and keep.md does not count.
    const auto checkpoint = store.finishCapture(store.beginCapture(project.path(), "create_cards", {}));
    EXPECT_EQ(fileNames(folder), (std::vector<std::string> { "1001-00000000-0000-4000-8000-000000000002.json",
                                     Store::checkpointFileName(checkpoint.createdAt, checkpoint.checkpointID), "keep.md" }));
}

TEST(WorkspaceProjectCheckpointCapture, ChatTurnReasonCutsLongQueriesByCharacter)
{
    const auto chat = *Uuid::fromString(testID(1));
    const auto run = *Uuid::fromString("0a0b0c0d-0000-4000-8000-00000000000e");
    // The run id is given in lower case above and expected in upper case here, so ids are written
    // in one form however they were parsed.
    const std::string prefix = "mode=claude_agent;chat_id=" + testID(1) + ";run_id=0A0B0C0D-0000-4000-8000-00000000000E;query=";
    EXPECT_EQ(Store::chatTurnReason("claude_agent", chat, run, "  tidy the board\n"), prefix + "tidy the board");

    // "é" as e + combining accent and a flag are one character each.
    std::string exactly;
    // Each round adds two characters made of four code points, so 70 rounds give 140 characters
    // but 280 code points. That is exactly the limit and stays whole. One more "x" makes 141: the
    // first 140 are kept and the dots are added on top of them.
    for (int i = 0; i < 70; ++i)
        exactly += "e\u0301\U0001F1EB\U0001F1F7";
    EXPECT_EQ(Store::chatTurnReason("claude_agent", chat, run, exactly), prefix + exactly);
    EXPECT_EQ(Store::chatTurnReason("claude_agent", chat, run, exactly + "x"), prefix + exactly + "...");
}

} // namespace
