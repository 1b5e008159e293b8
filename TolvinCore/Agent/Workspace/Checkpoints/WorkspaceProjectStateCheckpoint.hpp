// The whole project's state at one moment, as the checkpoint store writes it to
// ".tolvin-control/checkpoints/entries/": its state hash, fingerprint and counts, why it
// was taken, and where its snapshot archive is when one was written.
//
// JSON as for the mutation checkpoint records: snake_case keys, "reason" and
// "snapshot_path" left out when absent, every other key required.
#pragma once

#include "Platform/AnyCodableValue.hpp"
#include "Platform/DateTime.hpp"
#include "Platform/Enum.hpp"
#include "Platform/Hasher.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

namespace tolvin {

// Why a state checkpoint was taken.
enum class WorkspaceProjectCheckpointTrigger {
    // A timed capture that was due.
    periodic,
    // An explicit request.
    onDemand,
    // Before an agent turn in the chat.
    turnStart,
    // After an agent turn.
    turnEnd,
    // Before a mutating tool changes the board.
    mutationBefore,
    // After a mutating tool has changed the board.
    mutationAfter,
};

template<>
struct EnumTraits<WorkspaceProjectCheckpointTrigger> {
    static constexpr std::string_view name = "WorkspaceProjectCheckpointTrigger";
    static constexpr std::array values {
        std::pair { WorkspaceProjectCheckpointTrigger::periodic, std::string_view("periodic") },
        std::pair { WorkspaceProjectCheckpointTrigger::onDemand, std::string_view("on_demand") },
        std::pair { WorkspaceProjectCheckpointTrigger::turnStart, std::string_view("turn_start") },
        std::pair { WorkspaceProjectCheckpointTrigger::turnEnd, std::string_view("turn_end") },
        std::pair { WorkspaceProjectCheckpointTrigger::mutationBefore, std::string_view("mutation_before") },
        std::pair { WorkspaceProjectCheckpointTrigger::mutationAfter, std::string_view("mutation_after") },
    };
};

struct WorkspaceProjectStateCheckpoint {
    // Lower-case UUID text.
    std::string checkpointID {};
    Date createdAt {};
    std::string projectPath {};
    WorkspaceProjectCheckpointTrigger trigger = WorkspaceProjectCheckpointTrigger::onDemand;
    // The caller's text, trimmed; absent when empty.
    std::optional<std::string> reason {};
    std::string stateHash {};
    std::string projectFingerprint {};
    int64_t cardCount = 0;
    int64_t folderCount = 0;
    int64_t checkedFiles = 0;
    // ".tolvin-control/checkpoints/snapshots/" + the archive's file name, when one was written.
    std::optional<std::string> snapshotPath {};

    auto members() const
    {
        return std::tie(checkpointID, createdAt, projectPath, trigger, reason, stateHash, projectFingerprint, cardCount,
            folderCount, checkedFiles, snapshotPath);
    }
    bool operator==(const WorkspaceProjectStateCheckpoint&) const = default;
    void hash(Hasher& hasher) const { hasher.combine(members()); }
    AnyCodableValue toJSON() const;
    static WorkspaceProjectStateCheckpoint fromJSON(const AnyCodableValue& json);
};

} // namespace tolvin
