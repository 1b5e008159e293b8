/*
 * Captures what a board mutation changed, and what state a project is in, as JSON files in the
 * project's control folder. A mutation capture has two halves around the caller's change:
 * beginCapture loads and hashes the board, then finishCapture loads it again, compares the two
 * card by card and writes the result. A state capture loads once and, if asked, writes a full
 * archive before the entry that refers to it. Both kinds end in writeAndPrune, which relies on
 * file names having exactly the form that checkpointFileName gives them. The object itself holds
 * just the snapshot loader and the file limit.
 */
#include "Agent/Workspace/Checkpoints/WorkspaceProjectMutationCheckpointStore.hpp"

#include "Agent/Tools/RuntimeControl/RuntimeControlChannel.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/JsonCoding.hpp"
#include "Platform/Unicode.hpp"

#include <algorithm>
#include <charconv>
#include <map>
#include <system_error>
#include <tuple>
#include <utility>

namespace tolvin {

namespace fs = std::filesystem;
using Store = WorkspaceProjectMutationCheckpointStore;
using Snapshot = WorkspaceProjectSnapshot;
using ChangeType = WorkspaceProjectMutationCardDiff::ChangeType;

namespace {

constexpr std::string_view checkpointsFolderName = "checkpoints";
constexpr std::string_view mutationCheckpointsFolderName = "mutation-checkpoints";
constexpr std::string_view entriesFolderName = "entries";
constexpr std::string_view snapshotsFolderName = "snapshots";
// Has to agree with the control folder name and the folder names above: openFolder reaches the
// archive folder through those, while state entries record this text.
constexpr std::string_view snapshotRelativeFolder = ".tolvin-control/checkpoints/snapshots/";

// Lower case matters, because PruneOrder::of turns away any id that is not in lower case, and such
// a file would never be pruned.
std::string newCheckpointID()
{
    return Uuid::random().lowercaseString();
}

// A checkpoint file's place among the store's files of its folder: its creation
// milliseconds read as a number (names are not padded), then its name. Absent for a name
// the store does not write (milliseconds, "-", a lower-case UUID, ".json"): such a file is
// not the store's to remove.
struct PruneOrder {
    int64_t milliseconds = 0;
    std::string name;

    static std::optional<PruneOrder> of(std::string name)
    {
        constexpr std::string_view extension = ".json";
        // The first dash ends the milliseconds; the dashes inside the UUID come later. A name that
        // starts with a dash has no number and is refused.
        const auto dash = name.find('-');
        if (dash == 0 || dash == std::string::npos || !name.ends_with(extension))
            return std::nullopt;
        // For a 4-digit time the name has 46 characters with its dash at 4, so the id is 46 - 4 -
        // 1 - 5 = 36 long. The subtraction cannot wrap, since ".json" holds no dash and the one
        // found must stand before it.
        const std::string_view id = std::string_view(name).substr(dash + 1, name.size() - dash - 1 - extension.size());
        const auto uuid = Uuid::fromString(id);
        int64_t milliseconds = 0;
        const char* first = name.data();
        const auto [end, error] = std::from_chars(first, first + dash, milliseconds);
        // Parsing must stop exactly at the dash, so "12x-" fails, as does a number too large for
        // 64 bits. Comparing the id with its own lower-case form refuses other spellings that
        // still parse as a UUID.
        if (error != std::errc {} || end != first + dash || milliseconds < 0 || !uuid || uuid->lowercaseString() != id)
            return std::nullopt;
        return PruneOrder { milliseconds, std::move(name) };
    }

    // By number, 999 comes before 1000, which text order would reverse. The name settles files
    // made in the same millisecond.
    bool operator<(const PruneOrder& other) const { return std::tie(milliseconds, name) < std::tie(other.milliseconds, other.name); }
};

// Viewport and zoom are kept here although the state hash leaves view state out, so archives with
// equal hashes may still differ in them.
AnyCodableValue archiveFolderRecord(const Snapshot::FolderRecord& folder)
{
    return JsonKeyedWriter()
        .encodeIfPresent("folder_id", folder.folderID)
        .encode("path", folder.path)
        .encodeIfPresent("viewport_center", folder.viewportCenter)
        .encodeIfPresent("zoom_level", folder.zoomLevel)
        .finish();
}

// The card's created_at follows the date scope that persistSnapshotArchive holds open around this
// call.
AnyCodableValue archiveCardRecord(const Snapshot::CardRecord& card)
{
    const auto& frame = card.frame;
    return JsonKeyedWriter()
        .encode("id", card.id)
        .encodeIfPresent("parent_id", card.parentID)
        .encode("title", card.title)
        .encode("created_at", card.createdAt)
        .encode("path", card.path)
        .encodeIfPresent("folder_id", card.folderID)
        .encode("frame", AnyCodableValue(JsonObject { { "x", frame.x }, { "y", frame.y }, { "width", frame.width }, { "height", frame.height } }))
        .encode("z_index", card.zIndex)
        .encodeIfPresent("snap_constraints", card.snapConstraints)
        .encode("payload", card.payload)
        .encode("group_stacks", card.groupStacks)
        .finish();
}

} // namespace

// At least 1 leaves room for the file just written and keeps the limit from turning into a huge
// number when pruning casts it to size_t.
Store::WorkspaceProjectMutationCheckpointStore(std::shared_ptr<const WorkspaceProjectSnapshotStore> snapshotStore, int64_t maxEntriesPerProject)
    : m_snapshotStore(std::move(snapshotStore))
    , m_maxEntriesPerProject(std::max<int64_t>(maxEntriesPerProject, 1))
{
}

// Files and names ---------------------------------------------------------------------

fs::path Store::mutationCheckpointsDirectoryURL(const fs::path& projectURL)
{
    // Only joins names, without creating or checking anything; captures reach the folder through
    // openFolder.
    return projectURL / controlFolderName / mutationCheckpointsFolderName;
}

fs::path Store::projectCheckpointsRootDirectoryURL(const fs::path& projectURL)
{
    return projectURL / controlFolderName / checkpointsFolderName;
}

fs::path Store::projectCheckpointEntriesDirectoryURL(const fs::path& projectURL)
{
    return projectCheckpointsRootDirectoryURL(projectURL) / entriesFolderName;
}

fs::path Store::projectCheckpointSnapshotsDirectoryURL(const fs::path& projectURL)
{
    return projectCheckpointsRootDirectoryURL(projectURL) / snapshotsFolderName;
}

std::string Store::projectCheckpointSnapshotRelativePath(std::string_view fileName)
{
    return std::string(snapshotRelativeFolder) + std::string(fileName);
}

// PruneOrder::of parses this form, so the two must change together. The name keeps milliseconds
// that the file's created_at drops: a capture at 1700000000123 has that full number in its name
// but a whole second inside.
std::string Store::checkpointFileName(Date createdAt, std::string_view checkpointID)
{
    return std::to_string(DateTime::epochMilliseconds(createdAt)) + "-" + std::string(checkpointID) + ".json";
}

fs::path Store::normalizedProjectURL(const fs::path& projectURL)
{
    // ".." goes first, by text, as a file URL is standardised: "link/../link" is "link".
    const auto standardized = FileSystem::standardized(projectURL);
    try {
        return FileSystem::resolvingSymlinks(standardized);
    } catch (const FileSystemError&) {
        // When links cannot be resolved, the path is at least made absolute. This overload reports
        // failure through the error code instead of throwing, and the standardised path is then
        // returned as it is.
        std::error_code error;
        const auto absolute = fs::absolute(standardized, error);
        return error ? standardized : FileSystem::standardized(absolute);
    }
}

std::vector<std::string> Store::normalizedCardIDs(const std::vector<std::string>& cardIDs)
{
    std::vector<std::string> normalized;
    normalized.reserve(cardIDs.size());
    for (const auto& id : cardIDs) {
        if (auto trimmed = unicode::trimmingWhitespace(id); !trimmed.empty())
            normalized.push_back(std::move(trimmed));
    }
    // Sorting must come first, as std::unique drops only neighbouring repeats: " b", "a", "b" is
    // trimmed and sorted to "a", "b", "b" and ends as "a", "b".
    std::sort(normalized.begin(), normalized.end());
    normalized.erase(std::unique(normalized.begin(), normalized.end()), normalized.end());
    return normalized;
}

std::string Store::chatTurnReason(std::string_view agentMode, const Uuid& chatID, const Uuid& runID, std::string_view query)
{
    auto preview = unicode::trimmingWhitespace(query);
    // Counts whole characters, not bytes, so the cut never splits one. A query of 140 stays as it
    // is; one of 141 keeps 140 and gains the three dots.
    if (unicode::graphemeCount(preview) > queryPreviewLimit)
        preview = unicode::prefixGraphemes(preview, queryPreviewLimit) + "...";
    // The query goes last and unescaped, so a ";" inside it can only be told from a separator by
    // taking everything after the first ";query=" as the query.
    return "mode=" + std::string(agentMode) + ";chat_id=" + chatID.uppercaseString() + ";run_id=" + runID.uppercaseString()
        + ";query=" + preview;
}

DirectoryHandle Store::openFolder(const fs::path& projectURL, Folder which, bool create)
{
    std::vector<std::string_view> names;
    switch (which) {
    case Folder::mutationCheckpoints:
        names = { mutationCheckpointsFolderName };
        break;
    case Folder::stateEntries:
        names = { checkpointsFolderName, entriesFolderName };
        break;
    case Folder::snapshotArchives:
        names = { checkpointsFolderName, snapshotsFolderName };
        break;
    }
    DirectoryHandle folder = create ? RuntimeControlFolders::openControlFolder(projectURL) : RuntimeControlFolders::openExistingControlFolder(projectURL);
    // Each child is opened from the handle of its parent, which is replaced only once the child is
    // open. Joining the names into one path would lose the check made at each step.
    for (const std::string_view name : names)
        folder = create ? folder.openOrCreateChild(name, RuntimeControlPaths::folderMode) : folder.openChild(name);
    return folder;
}

void Store::writeAndPrune(const DirectoryHandle& folder, const std::string& fileName, const std::string& bytes) const
{
    // Writing comes first, so a failed write throws before any older checkpoint is removed.
    folder.writeFileAtomically(fileName, bytes);
    pruneOldJSONEntries(folder, fileName);
}

void Store::pruneOldJSONEntries(const DirectoryHandle& folder, const std::string& justWritten) const
{
    std::vector<PruneOrder> files;
    for (auto& name : folder.entryNames()) {
        // The name is moved into the order, so from here on it is read from there. The name test
        // runs first, and only names of the store's form are looked up as files.
        if (auto order = PruneOrder::of(std::move(name)); order && folder.holdsRegularFile(order->name))
            files.push_back(std::move(*order));
    }
    // Compares a size_t with an int64_t without a sign conversion. Returning here also keeps the
    // subtraction below from wrapping.
    if (std::cmp_less_equal(files.size(), m_maxEntriesPerProject))
        return;

    std::sort(files.begin(), files.end());
    // The file just written stays even when older-looking names (a clock set back, files
    // copied from elsewhere) outnumber it: a capture that reports success keeps its file.
    auto excess = files.size() - static_cast<size_t>(m_maxEntriesPerProject);
    // With a limit of 3 and times 1 to 5, where 1 was just written, the excess is 2: 1 is skipped,
    // 2 and 3 go, and 1, 4 and 5 stay.
    for (const auto& file : files) {
        if (excess == 0)
            break;
        if (file.name == justWritten)
            continue;
        // Removed inside the folder held open: a link there goes, never what it names.
        folder.removeFile(file.name);
        // Counts the attempt, so a file that could not be removed does not cost a newer one its
        // place.
        --excess;
    }
}

// Mutation capture --------------------------------------------------------------------

Store::CaptureContext Store::beginCapture(const fs::path& projectURL, std::string command, const std::vector<std::string>& targetCardIDs) const
{
    auto url = normalizedProjectURL(projectURL);
    auto snapshot = m_snapshotStore->loadSnapshot(url);
    // Must be taken before the snapshot is moved into the context below.
    auto hash = stateHash(snapshot);
    return {
        .projectURL = std::move(url),
        .command = std::move(command),
        .targetCardIDs = normalizedCardIDs(targetCardIDs),
        .beforeSnapshot = std::move(snapshot),
        .beforeStateHash = std::move(hash),
        .startedAt = std::chrono::system_clock::now(),
    };
}

// Call it after the mutation, with the context from beginCapture. The comparison covers everything
// that changed on disk between the two loads, including changes made by others.
WorkspaceProjectMutationCheckpoint Store::finishCapture(const CaptureContext& context) const
{
    // Uses the path resolved at the start, so a link redirected in the meantime cannot make it
    // compare two different projects.
    const auto afterSnapshot = m_snapshotStore->loadSnapshot(context.projectURL);
    auto checkpoint = buildCheckpoint(context, context.beforeSnapshot, afterSnapshot);
    persist(checkpoint, context.projectURL);
    return checkpoint;
}

WorkspaceProjectMutationCheckpoint Store::buildCheckpoint(const CaptureContext& context, const Snapshot& beforeSnapshot, const Snapshot& afterSnapshot) const
{
    // By upper-case id text; where ids repeat, the later card stands for the id.
    using CardIndex = std::map<std::string, const Snapshot::CardRecord*>;
    // The maps hold pointers into the snapshots' cards, so both snapshots must outlive them and
    // stay unchanged during the merge.
    auto index = [](const Snapshot& snapshot) {
        CardIndex cards;
        for (const auto& card : snapshot.cards)
            cards[card.id.uppercaseString()] = &card;
        return cards;
    };
    const CardIndex before = index(beforeSnapshot);
    const CardIndex after = index(afterSnapshot);

    WorkspaceProjectMutationCheckpoint checkpoint;
    auto addDiff = [&](const std::string& id, ChangeType type, std::optional<std::string> beforeHash, std::optional<std::string> afterHash) {
        checkpoint.cardDiffs.push_back({ id, type, std::move(beforeHash), std::move(afterHash) });
        checkpoint.changedCardIDs.push_back(id);
        // The conditional yields the chosen counter itself, not a copy, so the increment lands in
        // the checkpoint. Every type other than added and removed counts as updated.
        ++(type == ChangeType::added ? checkpoint.addedCount : type == ChangeType::removed ? checkpoint.removedCount : checkpoint.updatedCount);
    };
    // Both maps are ordered, so one merge walks the union of ids in ascending order.
    auto b = before.begin();
    auto a = after.begin();
    // With A and B before, and B and C after, A is removed, B is compared by hash and C is added.
    while (b != before.end() || a != after.end()) {
        // The end tests stand before the key comparisons so that neither iterator is read past its
        // end.
        if (a == after.end() || (b != before.end() && b->first < a->first)) {
            addDiff(b->first, ChangeType::removed, cardHash(*b->second), std::nullopt);
            ++b;
        } else if (b == before.end() || a->first < b->first) {
            addDiff(a->first, ChangeType::added, std::nullopt, cardHash(*a->second));
            ++a;
        } else {
            auto beforeHash = cardHash(*b->second);
            auto afterHash = cardHash(*a->second);
            // A card with equal hashes leaves no trace in the differences, the ids or the counts.
            if (beforeHash != afterHash)
                addDiff(a->first, ChangeType::updated, std::move(beforeHash), std::move(afterHash));
            ++b;
            ++a;
        }
    }

    checkpoint.checkpointID = newCheckpointID();
    checkpoint.command = context.command;
    checkpoint.createdAt = std::chrono::system_clock::now();
    checkpoint.projectPath = context.projectURL.string();
    checkpoint.targetCardIDs = context.targetCardIDs;
    checkpoint.changedAny = !checkpoint.cardDiffs.empty();
    checkpoint.beforeStateHash = context.beforeStateHash;
    checkpoint.afterStateHash = stateHash(afterSnapshot);
    return checkpoint;
}

void Store::persist(const WorkspaceProjectMutationCheckpoint& checkpoint, const fs::path& projectURL) const
{
    // The file name comes from the record's own time and id, so name and content agree. The folder
    // handle lives until the whole statement ends, which keeps the folder open through both
    // writing and pruning.
    writeAndPrune(openFolder(projectURL, Folder::mutationCheckpoints, true),
        checkpointFileName(checkpoint.createdAt, checkpoint.checkpointID), encodeCheckpointFile(checkpoint));
}

// Project state checkpoints -----------------------------------------------------------

WorkspaceProjectStateCheckpoint Store::captureProjectCheckpoint(const fs::path& projectURL, WorkspaceProjectCheckpointTrigger trigger,
    const std::optional<std::string>& reason, bool includeSnapshot) const
{
    const auto url = normalizedProjectURL(projectURL);
    const auto snapshot = m_snapshotStore->loadSnapshot(url);
    const Date createdAt = std::chrono::system_clock::now();
    const auto checkpointID = newCheckpointID();
    // Time, id and name are fixed once, before either file is written, so that the archive and its
    // entry carry the same ones.
    const auto fileName = checkpointFileName(createdAt, checkpointID);

    auto hash = stateHash(snapshot);
    std::optional<std::string> snapshotPath;
    // The archive comes first, so an entry never names one that failed to be written. The two
    // folders are pruned separately: with a limit of 2, a capture with an archive followed by two
    // without leaves that archive but drops its entry.
    if (includeSnapshot)
        snapshotPath = persistSnapshotArchive(snapshot, hash, checkpointID, trigger, reason, createdAt, fileName, url);

    WorkspaceProjectStateCheckpoint checkpoint {
        .checkpointID = checkpointID,
        .createdAt = createdAt,
        .projectPath = url.string(),
        .trigger = trigger,
        .reason = unicode::trimmedUnlessBlank(reason),
        .stateHash = std::move(hash),
        .projectFingerprint = snapshot.projectFingerprint,
        .cardCount = static_cast<int64_t>(snapshot.cards.size()),
        .folderCount = static_cast<int64_t>(snapshot.folders.size()),
        .checkedFiles = snapshot.checkedFiles,
        .snapshotPath = std::move(snapshotPath),
    };
    persistProjectCheckpoint(checkpoint, url);
    return checkpoint;
}

std::string Store::persistSnapshotArchive(const Snapshot& snapshot, const std::string& stateHashText, const std::string& checkpointID,
    WorkspaceProjectCheckpointTrigger trigger, const std::optional<std::string>& reason, Date createdAt, const std::string& fileName,
    const fs::path& projectURL) const
{
    std::string bytes;
    {
        // Dates in the archive get their whole-second form from this scope, so both building and
        // serialising stay inside the block. It closes before the folder work begins.
        const DateCodingScope dates(DateCodingStrategy::iso8601);
        // Folders and cards keep the snapshot's order, whereas the state hash sorts cards by id,
        // so equal hashes do not promise identical archive text.
        JsonArray folders;
        folders.reserve(snapshot.folders.size());
        for (const auto& record : snapshot.folders)
            folders.push_back(archiveFolderRecord(record));
        JsonArray cards;
        cards.reserve(snapshot.cards.size());
        for (const auto& card : snapshot.cards)
            cards.push_back(archiveCardRecord(card));
        const auto archive = JsonKeyedWriter()
                                 .encode("checkpoint_id", checkpointID)
                                 .encode("created_at", createdAt)
                                 .encode("trigger", trigger)
                                 .encodeIfPresent("reason", unicode::trimmedUnlessBlank(reason))
                                 .encode("state_hash", stateHashText)
                                 .encode("project_fingerprint", snapshot.projectFingerprint)
                                 .encode("metadata", snapshot.metadata)
                                 .encode("folders", AnyCodableValue(std::move(folders)))
                                 .encode("cards", AnyCodableValue(std::move(cards)))
                                 .finish();
        // A NaN anywhere in the board throws here, before anything is written.
        bytes = archive.serialized(JsonWriteOptions::canonical());
    }
    writeAndPrune(openFolder(projectURL, Folder::snapshotArchives, true), fileName, bytes);
    return projectCheckpointSnapshotRelativePath(fileName);
}

void Store::persistProjectCheckpoint(const WorkspaceProjectStateCheckpoint& checkpoint, const fs::path& projectURL) const
{
    // Rebuilds the name from the same time and id that captureProjectCheckpoint used, which is
    // what gives the entry its archive's file name.
    writeAndPrune(openFolder(projectURL, Folder::stateEntries, true),
        checkpointFileName(checkpoint.createdAt, checkpoint.checkpointID), encodeCheckpointFile(checkpoint));
}

} // namespace tolvin
