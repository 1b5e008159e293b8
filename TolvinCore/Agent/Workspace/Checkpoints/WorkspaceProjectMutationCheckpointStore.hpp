// Keeps a project's checkpoints as JSON files inside its control folder
// ".tolvin-control": one mutation checkpoint per captured board mutation (with per-card
// differences), project state checkpoints with optional snapshot archives, each folder
// pruned to the newest `maxEntriesPerProject` files; and reads them back as recent
// lists, per-card histories and a digest for agents.
//
// Every operation is synchronous, loads a fresh snapshot when it needs one and keeps
// nothing between calls: the files are the only state. The folders are reached through
// the control folder held open, never through a symbolic link, and pruning removes only
// the store's own files. There is no lock; every file is
// written atomically under a unique name, and readers skip any file they cannot read or
// decode, so the desktop application may write while the command-line tool reads.
// Captures throw the snapshot loader's and the file system's errors; the read side never
// throws for missing folders or bad files.
#pragma once

#include "Agent/Workspace/Checkpoints/WorkspaceProjectCheckpointDigest.hpp"
#include "Agent/Workspace/Checkpoints/WorkspaceProjectMutationCheckpoint.hpp"
#include "Agent/Workspace/Project/WorkspaceProjectSnapshotStore.hpp"
#include "Agent/Workspace/Checkpoints/WorkspaceProjectStateCheckpoint.hpp"
#include "Platform/DirectoryHandle.hpp"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin {

class WorkspaceProjectMutationCheckpointStore {
public:
    // What a capture keeps between its two halves; owned by the caller, dropped when a
    // mutation is abandoned.
    struct CaptureContext {
        // Standardised, symbolic links resolved; used for both loads and for writing.
        std::filesystem::path projectURL {};
        std::string command {};
        // normalizedCardIDs of what the caller named.
        std::vector<std::string> targetCardIDs {};
        WorkspaceProjectSnapshot beforeSnapshot {};
        std::string beforeStateHash {};
        // Never written to the checkpoint.
        Date startedAt {};
    };

    static constexpr std::string_view controlFolderName = ".tolvin-control";
    // What the desktop application's stores keep per folder.
    static constexpr int64_t desktopMaxEntriesPerProject = 120;
    // The hash text of a value that JSON cannot hold (a NaN or an infinity). Followed by
    // ":" and a digest of the value, so that two different such boards or cards do not
    // compare equal.
    static constexpr std::string_view hashErrorText = "hash_error";
    // Query previews in chat-turn reasons are cut to this many characters, then "...".
    static constexpr size_t queryPreviewLimit = 140;

    // A maximum below 1 counts as 1.
    WorkspaceProjectMutationCheckpointStore(std::shared_ptr<const WorkspaceProjectSnapshotStore> snapshotStore, int64_t maxEntriesPerProject);

    int64_t maxEntriesPerProject() const { return m_maxEntriesPerProject; }

    // Mutation capture ------------------------------------------------------------------

    // Loads the project before a mutation. Writes nothing; throws the loader's errors.
    CaptureContext beginCapture(const std::filesystem::path& projectURL, std::string command, const std::vector<std::string>& targetCardIDs) const;
    // Loads the project again, compares it card by card with the context's snapshot,
    // writes the checkpoint to "mutation-checkpoints", prunes that folder and returns
    // the checkpoint. Throws the loader's and the file system's errors; a failed write
    // leaves the folder as it was.
    WorkspaceProjectMutationCheckpoint finishCapture(const CaptureContext& context) const;

    // Project state checkpoints ---------------------------------------------------------

    // Loads the project and writes a state checkpoint entry to "checkpoints/entries",
    // with a snapshot archive of the same file name under "checkpoints/snapshots" first
    // when `includeSnapshot`. Throws the loader's and the file system's errors; a failed
    // entry write leaves a written archive in place. The returned entry keeps the clock's
    // full precision, while its file holds whole seconds.
    WorkspaceProjectStateCheckpoint captureProjectCheckpoint(const std::filesystem::path& projectURL,
        WorkspaceProjectCheckpointTrigger trigger, const std::optional<std::string>& reason, bool includeSnapshot) const;

    // Queries ---------------------------------------------------------------------------
    // Lists are newest first (by creation time, then descending checkpoint id); a limit
    // below 1 counts as 1. Unreadable and undecodable files are skipped.

    // The newest `limit` state checkpoints among those whose trigger is in `triggers`
    // (all when absent; none for an empty set).
    std::vector<WorkspaceProjectStateCheckpoint> recentProjectCheckpoints(const std::filesystem::path& projectURL,
        int64_t limit, const std::optional<std::set<WorkspaceProjectCheckpointTrigger>>& triggers) const;
    std::vector<WorkspaceProjectMutationCheckpoint> recentCheckpoints(const std::filesystem::path& projectURL, int64_t limit) const;
    // By id, ignoring letter case and surrounding white space; absent for a blank id.
    std::optional<WorkspaceProjectMutationCheckpoint> mutationCheckpoint(const std::filesystem::path& projectURL, std::string_view checkpointID) const;
    // The newest `limit` mutation checkpoints, then those whose command (trimmed, lower
    // case) is in `commands` (normalised the same way; blank entries dropped).
    std::vector<WorkspaceProjectMutationCheckpointSummary> recentMutationCheckpointSummaries(const std::filesystem::path& projectURL,
        int64_t limit, const std::optional<std::set<std::string>>& commands) const;
    // One summary per requested card id (trimmed, blank ones dropped, ascending), or,
    // when none is requested, per card changed within the newest `mutationWindow`
    // mutation checkpoints. Ids match in either letter case and are reported in upper
    // case. Loads the current snapshot only when there are targets, and throws its
    // errors. Cards changed most recently come first, then the rest by id.
    std::vector<WorkspaceProjectCardCheckpointSummary> cardCheckpointSummaries(const std::filesystem::path& projectURL,
        int64_t mutationWindow, const std::optional<std::vector<std::string>>& cardIDs) const;
    // The three queries above at once; throws what cardCheckpointSummaries throws.
    WorkspaceProjectCheckpointDigest checkpointDigest(const std::filesystem::path& projectURL, int64_t stateLimit,
        int64_t mutationLimit, int64_t mutationWindowForCards, const std::optional<std::vector<std::string>>& cardIDs,
        const std::optional<std::set<WorkspaceProjectCheckpointTrigger>>& triggers) const;
    // Captures a "periodic" state checkpoint unless the newest readable periodic one is
    // younger than `intervalSeconds` (at least 1) at `now`; absent when none was due.
    std::optional<WorkspaceProjectStateCheckpoint> capturePeriodicCheckpointIfDue(const std::filesystem::path& projectURL,
        double intervalSeconds, const std::optional<std::string>& reason, bool includeSnapshot, Date now) const;

    // State hash ------------------------------------------------------------------------
    // SHA-256 (64 lower-case hex digits) of the canonical text: compact JSON, keys
    // ascending at every level, "/" escaped, raw UTF-8, whole doubles without a fraction,
    // ids in upper case, absent optionals left out and payload nulls kept.

    // The board: its cards sorted by id (stably) and the project settings that change
    // what it shows; times, view state and load details stay out.
    static std::string stateHash(const WorkspaceProjectSnapshot& snapshot);
    static std::string cardHash(const WorkspaceProjectSnapshot::CardRecord& card);
    static AnyCodableValue cardHashPayload(const WorkspaceProjectSnapshot::CardRecord& card);
    static AnyCodableValue stateHashPayload(const WorkspaceProjectSnapshot& snapshot);
    // The hash text of any value: its digest, or hashErrorText + ":" + a digest of its
    // text with NaN and infinities written as words when JSON cannot hold it.
    static std::string digestHex(const AnyCodableValue& value);

    // Files and names -------------------------------------------------------------------

    enum class Folder { mutationCheckpoints, stateEntries, snapshotArchives };
    // One of the store's folders held open, each folder on the way reached through the one
    // before it from the control folder (RuntimeControlFolders::openControlFolder): a
    // symbolic link or anything but a folder in the way throws FileSystemError, so that
    // nothing is written, removed or read outside the project. `create` makes the missing
    // ones (private to the user); otherwise they throw too.
    static DirectoryHandle openFolder(const std::filesystem::path& projectURL, Folder folder, bool create);

    static std::filesystem::path mutationCheckpointsDirectoryURL(const std::filesystem::path& projectURL);
    static std::filesystem::path projectCheckpointsRootDirectoryURL(const std::filesystem::path& projectURL);
    static std::filesystem::path projectCheckpointEntriesDirectoryURL(const std::filesystem::path& projectURL);
    static std::filesystem::path projectCheckpointSnapshotsDirectoryURL(const std::filesystem::path& projectURL);
    // ".tolvin-control/checkpoints/snapshots/" + fileName.
    static std::string projectCheckpointSnapshotRelativePath(std::string_view fileName);
    // Whole epoch milliseconds, "-", the checkpoint id, ".json".
    static std::string checkpointFileName(Date createdAt, std::string_view checkpointID);
    // Compact JSON with sorted keys and whole-second ISO 8601 dates: the checkpoint
    // files' form.
    template<JsonRecord Record>
    static std::string encodeCheckpointFile(const Record& record);

    // Absolute, ".", ".." and doubled separators removed by text, then symbolic links
    // resolved (a link loop leaves the path standardised).
    static std::filesystem::path normalizedProjectURL(const std::filesystem::path& projectURL);
    // Trimmed, without repeats and empty ids, in ascending text order; case kept.
    static std::vector<std::string> normalizedCardIDs(const std::vector<std::string>& cardIDs);

    // The reason of a chat turn's checkpoints: "mode=" + agentMode ("codex_agent",
    // "claude_agent") + ";chat_id=" + chat id + ";run_id=" + run id + ";query=" + the
    // trimmed query, cut after queryPreviewLimit characters with "..." added.
    static std::string chatTurnReason(std::string_view agentMode, const Uuid& chatID, const Uuid& runID, std::string_view query);

private:
    WorkspaceProjectMutationCheckpoint buildCheckpoint(const CaptureContext& context, const WorkspaceProjectSnapshot& beforeSnapshot,
        const WorkspaceProjectSnapshot& afterSnapshot) const;
    void persist(const WorkspaceProjectMutationCheckpoint& checkpoint, const std::filesystem::path& projectURL) const;
    // Returns the archive's path relative to the project.
    std::string persistSnapshotArchive(const WorkspaceProjectSnapshot& snapshot, const std::string& stateHashText, const std::string& checkpointID,
        WorkspaceProjectCheckpointTrigger trigger, const std::optional<std::string>& reason, Date createdAt,
        const std::string& fileName, const std::filesystem::path& projectURL) const;
    void persistProjectCheckpoint(const WorkspaceProjectStateCheckpoint& checkpoint, const std::filesystem::path& projectURL) const;
    // Writes one file atomically into `folder`, then prunes it.
    void writeAndPrune(const DirectoryHandle& folder, const std::string& fileName, const std::string& bytes) const;
    // Keeps the newest `maxEntriesPerProject` checkpoint files of the folder: regular files
    // named as this store names them (checkpointFileName), never any other entry, never
    // `justWritten`. Throws when the folder cannot be listed; a failed removal is skipped.
    void pruneOldJSONEntries(const DirectoryHandle& folder, const std::string& justWritten) const;

    std::vector<WorkspaceProjectMutationCheckpoint> allMutationCheckpoints(const std::filesystem::path& projectURL) const;

    std::shared_ptr<const WorkspaceProjectSnapshotStore> m_snapshotStore;
    int64_t m_maxEntriesPerProject;
};

template<JsonRecord Record>
std::string WorkspaceProjectMutationCheckpointStore::encodeCheckpointFile(const Record& record)
{
    const DateCodingScope dates(DateCodingStrategy::iso8601);
    return record.toJSON().serialized(JsonWriteOptions::canonical());
}

} // namespace tolvin
