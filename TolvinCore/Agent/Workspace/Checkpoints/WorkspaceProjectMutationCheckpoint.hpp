// The record of one board mutation as the checkpoint store writes it to
// ".tolvin-control/mutation-checkpoints/": the state hashes before and after, and one
// difference per card whose hash changed. Also the short reference that mutating tools
// return, and the envelopes that carry a checkpoint or the reason there is none.
//
// JSON: snake_case keys; optionals left out when absent and read as absent when missing
// or null; every other key required, with a missing, null or mistyped value, or an
// unknown enumeration text, failing the whole record. Times follow the thread's
// DateCodingScope (the store's files use whole-second ISO 8601).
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
#include <vector>

namespace tolvin {

// One card's change in one mutation.
struct WorkspaceProjectMutationCardDiff {
    enum class ChangeType {
        // Only after the mutation: no before hash.
        added,
        // Only before: no after hash.
        removed,
        // On both sides with different card hashes.
        updated,
    };

    // Upper-case UUID text.
    std::string cardID {};
    ChangeType changeType = ChangeType::added;
    std::optional<std::string> beforeHash {};
    std::optional<std::string> afterHash {};

    auto members() const { return std::tie(cardID, changeType, beforeHash, afterHash); }
    bool operator==(const WorkspaceProjectMutationCardDiff&) const = default;
    void hash(Hasher& hasher) const { hasher.combine(members()); }
    AnyCodableValue toJSON() const;
    static WorkspaceProjectMutationCardDiff fromJSON(const AnyCodableValue& json);
};

template<>
struct EnumTraits<WorkspaceProjectMutationCardDiff::ChangeType> {
    static constexpr std::string_view name = "ChangeType";
    static constexpr std::array values {
        std::pair { WorkspaceProjectMutationCardDiff::ChangeType::added, std::string_view("added") },
        std::pair { WorkspaceProjectMutationCardDiff::ChangeType::removed, std::string_view("removed") },
        std::pair { WorkspaceProjectMutationCardDiff::ChangeType::updated, std::string_view("updated") },
    };
};

// What tool results carry in "project_checkpoint_ref".
struct WorkspaceProjectMutationCheckpointRef {
    std::string checkpointID {};
    std::string command {};
    std::string beforeStateHash {};
    std::string afterStateHash {};
    bool changedAny = false;

    auto members() const { return std::tie(checkpointID, command, beforeStateHash, afterStateHash, changedAny); }
    bool operator==(const WorkspaceProjectMutationCheckpointRef&) const = default;
    void hash(Hasher& hasher) const { hasher.combine(members()); }
    AnyCodableValue toJSON() const;
    static WorkspaceProjectMutationCheckpointRef fromJSON(const AnyCodableValue& json);
};

// One mutation of the board, written once and never changed.
struct WorkspaceProjectMutationCheckpoint {
    // Lower-case UUID text.
    std::string checkpointID {};
    // The mutating operation's name, as its caller gave it.
    std::string command {};
    // After the mutation.
    Date createdAt {};
    std::string projectPath {};
    // Trimmed, without repeats or empty ids, ascending; need not name existing cards.
    std::vector<std::string> targetCardIDs {};
    // The ids of `cardDiffs`, ascending.
    std::vector<std::string> changedCardIDs {};
    int64_t addedCount = 0;
    int64_t removedCount = 0;
    int64_t updatedCount = 0;
    // Whether any card changed; a change to project settings alone leaves it false.
    bool changedAny = false;
    std::string beforeStateHash {};
    std::string afterStateHash {};
    // Ascending by card id.
    std::vector<WorkspaceProjectMutationCardDiff> cardDiffs {};

    WorkspaceProjectMutationCheckpointRef reference() const
    {
        return { checkpointID, command, beforeStateHash, afterStateHash, changedAny };
    }

    auto members() const
    {
        return std::tie(checkpointID, command, createdAt, projectPath, targetCardIDs, changedCardIDs, addedCount,
            removedCount, updatedCount, changedAny, beforeStateHash, afterStateHash, cardDiffs);
    }
    bool operator==(const WorkspaceProjectMutationCheckpoint&) const = default;
    void hash(Hasher& hasher) const { hasher.combine(members()); }
    AnyCodableValue toJSON() const;
    static WorkspaceProjectMutationCheckpoint fromJSON(const AnyCodableValue& json);
};

enum class WorkspaceProjectCheckpointEnvelopeStatus { ok, unavailable };

template<>
struct EnumTraits<WorkspaceProjectCheckpointEnvelopeStatus> {
    static constexpr std::string_view name = "Status";
    static constexpr std::array values {
        std::pair { WorkspaceProjectCheckpointEnvelopeStatus::ok, std::string_view("ok") },
        std::pair { WorkspaceProjectCheckpointEnvelopeStatus::unavailable, std::string_view("unavailable") },
    };
};

// Either a checkpoint ("ok") or the reason there is none ("unavailable"). The factories
// build consistent envelopes; reading takes the three keys as they stand.
template<typename Checkpoint>
struct WorkspaceProjectCheckpointEnvelope {
    using Status = WorkspaceProjectCheckpointEnvelopeStatus;

    Status status = Status::ok;
    std::optional<Checkpoint> checkpoint {};
    std::optional<std::string> message {};

    static WorkspaceProjectCheckpointEnvelope ok(Checkpoint value) { return { Status::ok, std::move(value), std::nullopt }; }
    static WorkspaceProjectCheckpointEnvelope unavailable(std::string text) { return { Status::unavailable, std::nullopt, std::move(text) }; }

    auto members() const { return std::tie(status, checkpoint, message); }
    bool operator==(const WorkspaceProjectCheckpointEnvelope&) const = default;
    void hash(Hasher& hasher) const { hasher.combine(members()); }
    AnyCodableValue toJSON() const;
    static WorkspaceProjectCheckpointEnvelope fromJSON(const AnyCodableValue& json);
};

using WorkspaceProjectMutationCheckpointEnvelope = WorkspaceProjectCheckpointEnvelope<WorkspaceProjectMutationCheckpoint>;
using WorkspaceProjectMutationCheckpointRefEnvelope = WorkspaceProjectCheckpointEnvelope<WorkspaceProjectMutationCheckpointRef>;

extern template struct WorkspaceProjectCheckpointEnvelope<WorkspaceProjectMutationCheckpoint>;
extern template struct WorkspaceProjectCheckpointEnvelope<WorkspaceProjectMutationCheckpointRef>;

} // namespace tolvin
