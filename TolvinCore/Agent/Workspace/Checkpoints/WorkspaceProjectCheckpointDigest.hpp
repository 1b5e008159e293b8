// What the checkpoint store's queries hand back: mutation summaries, one card's history
// over recent mutations, and the digest that gathers everything an agent reads at once.
// Built when reading; never stored.
//
// JSON as for the checkpoint records. Times follow the thread's DateCodingScope: agents
// get the digest with the default, seconds since 2001-01-01 with their fraction.
#pragma once

#include "Agent/Workspace/Checkpoints/WorkspaceProjectMutationCheckpoint.hpp"
#include "Agent/Workspace/Checkpoints/WorkspaceProjectStateCheckpoint.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace tolvin {

// A mutation checkpoint without its project path and card differences.
struct WorkspaceProjectMutationCheckpointSummary {
    std::string checkpointID {};
    std::string command {};
    Date createdAt {};
    std::vector<std::string> targetCardIDs {};
    std::vector<std::string> changedCardIDs {};
    int64_t addedCount = 0;
    int64_t removedCount = 0;
    int64_t updatedCount = 0;
    bool changedAny = false;
    std::string beforeStateHash {};
    std::string afterStateHash {};

    static WorkspaceProjectMutationCheckpointSummary of(const WorkspaceProjectMutationCheckpoint& checkpoint);

    auto members() const
    {
        return std::tie(checkpointID, command, createdAt, targetCardIDs, changedCardIDs, addedCount, removedCount,
            updatedCount, changedAny, beforeStateHash, afterStateHash);
    }
    bool operator==(const WorkspaceProjectMutationCheckpointSummary&) const = default;
    void hash(Hasher& hasher) const { hasher.combine(members()); }
    AnyCodableValue toJSON() const;
    static WorkspaceProjectMutationCheckpointSummary fromJSON(const AnyCodableValue& json);
};

// One card's history over a window of recent mutation checkpoints. The "last" fields
// describe its difference in the newest checkpoint of the window that has one; they are
// all absent, and the counts 0, when no checkpoint in the window touched the card.
struct WorkspaceProjectCardCheckpointSummary {
    std::string cardID {};
    bool presentInCurrentSnapshot = false;
    // The card's hash now, comparable with the differences' hashes.
    std::optional<std::string> currentHash {};
    std::optional<std::string> lastMutationCheckpointID {};
    std::optional<std::string> lastMutationCommand {};
    std::optional<Date> lastMutationAt {};
    std::optional<WorkspaceProjectMutationCardDiff::ChangeType> lastChangeType {};
    std::optional<std::string> lastBeforeHash {};
    std::optional<std::string> lastAfterHash {};
    int64_t mutationCount = 0;
    int64_t addedCount = 0;
    int64_t removedCount = 0;
    int64_t updatedCount = 0;

    auto members() const
    {
        return std::tie(cardID, presentInCurrentSnapshot, currentHash, lastMutationCheckpointID, lastMutationCommand,
            lastMutationAt, lastChangeType, lastBeforeHash, lastAfterHash, mutationCount, addedCount, removedCount,
            updatedCount);
    }
    bool operator==(const WorkspaceProjectCardCheckpointSummary&) const = default;
    void hash(Hasher& hasher) const { hasher.combine(members()); }
    AnyCodableValue toJSON() const;
    static WorkspaceProjectCardCheckpointSummary fromJSON(const AnyCodableValue& json);
};

// The store at a glance; every list newest first.
struct WorkspaceProjectCheckpointDigest {
    std::string projectPath {};
    // The first of `recentProjectCheckpoints`; absent when that list is empty.
    std::optional<WorkspaceProjectStateCheckpoint> latestProjectCheckpoint {};
    std::vector<WorkspaceProjectStateCheckpoint> recentProjectCheckpoints {};
    std::vector<WorkspaceProjectMutationCheckpointSummary> recentMutationCheckpoints {};
    std::vector<WorkspaceProjectCardCheckpointSummary> cardCheckpointSummaries {};
    Date generatedAt {};

    auto members() const
    {
        return std::tie(projectPath, latestProjectCheckpoint, recentProjectCheckpoints, recentMutationCheckpoints,
            cardCheckpointSummaries, generatedAt);
    }
    bool operator==(const WorkspaceProjectCheckpointDigest&) const = default;
    void hash(Hasher& hasher) const { hasher.combine(members()); }
    AnyCodableValue toJSON() const;
    static WorkspaceProjectCheckpointDigest fromJSON(const AnyCodableValue& json);
};

} // namespace tolvin
