// The mutation session every board-changing agent tool wraps its change in: opening it
// saves the board and captures the project before the change, closing it saves again
// (with the undo history) and records the mutation checkpoint. From the closing envelope
// it builds the three objects the tools put into their replies: "mutation_outcome",
// "persistence" and "project_checkpoint_ref". Nothing here throws: every failure becomes
// an "unavailable" envelope whose message says why.
#pragma once

#include "Model/Kit/Task.hpp"

#include "Agent/AgentMutationOutcome.hpp"
#include "Agent/Workspace/Checkpoints/WorkspaceProjectMutationCheckpointStore.hpp"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tolvin::desktop {

class CanvasViewModel;

struct WorkspaceMutationCheckpointReporter {
    WorkspaceMutationCheckpointReporter() = delete;

    // One tool run's capture, from begin to finish.
    struct Session {
        std::filesystem::path projectURL;
        // The tool's name: the checkpoint's command and the state checkpoints' reason.
        std::string command;
        std::shared_ptr<const WorkspaceProjectMutationCheckpointStore> store;
        WorkspaceProjectMutationCheckpointStore::CaptureContext context;
    };

    // A tool's own judgement of one item of its request.
    struct MutationResultEntry {
        std::string cardID;
        bool changed = false;
    };

    // Whether the cards a tool expected to appear or disappear did so on disk.
    struct PersistenceVerification {
        // "verified", "partial", "missing" or "unverified".
        std::string status;
        std::vector<std::string> expectedCardIDs;
        std::vector<std::string> verifiedCardIDs;
        std::vector<std::string> missingCardIDs;
        std::optional<std::string> message;

        bool operator==(const PersistenceVerification&) const = default;
        AnyCodableValue toJSON() const;
        static PersistenceVerification fromJSON(const AnyCodableValue& json);
    };

    // Main thread. Saves the board (forced, without the undo history), records a
    // "mutation_before" state checkpoint (its failure ignored) and begins the capture;
    // none when the capture cannot begin.
    static std::optional<Session> begin(CanvasViewModel& viewModel, const std::string& command, const std::vector<std::string>& targetCardIDs);
    // Main thread. Saves the board with its undo history, records a "mutation_after"
    // state checkpoint and finishes the capture into the mutation checkpoint.
    static WorkspaceProjectMutationCheckpointEnvelope finish(const std::optional<Session>& session, CanvasViewModel& viewModel);
    // The same with the main loop going on meanwhile (for a large board, finish() holds it
    // for seconds): the board written and read back into the checkpoint while the
    // scheduler's worker waits, the undo history written on its own queue.
    static Task<WorkspaceProjectMutationCheckpointEnvelope> finishReadingOnWorker(std::optional<Session> session, CanvasViewModel& viewModel);

    // `cardIDs` compared, as canonical upper-case UUID text where they are UUIDs, with the
    // checkpoint's diffs of `changeType`.
    static PersistenceVerification persistenceVerification(const std::vector<std::string>& cardIDs,
        WorkspaceProjectMutationCardDiff::ChangeType changeType, const WorkspaceProjectMutationCheckpointEnvelope& projectCheckpoint);
    static AgentMutationOutcome mutationOutcome(const AgentMutationSummary& mutation, const WorkspaceProjectMutationCheckpointEnvelope& projectCheckpoint,
        const std::vector<std::string>& targetCardIDs, const std::vector<MutationResultEntry>& resultEntries);
    static WorkspaceProjectMutationCheckpointRefEnvelope checkpointRef(const WorkspaceProjectMutationCheckpointEnvelope& projectCheckpoint);

    // The summary of `entries`-like counts every tool reports: succeeded and changed of
    // `attempted`, failed never below 0.
    static AgentMutationSummary summary(int64_t attempted, int64_t succeeded, int64_t changedCount);
};

} // namespace tolvin::desktop
