// Per-card records of the merge of changes other programs made to a board with the
// user's unsaved edits: a card's persisted state, a card as found on disk, and the
// classification of such a change against the baseline and the board.
#pragma once

#include "Model/Models/CardPayload.hpp"
#include "Model/Models/ProjectModels.hpp"
#include "Platform/Geometry.hpp"
#include "Platform/Uuid.hpp"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tolvin::desktop {

// What of one placed card reaches the board file, without its id, kind and creation time.
struct ExternalSyncPersistedCardState {
    std::string title {};
    bool shadowEnabled = true;
    CardPayload payload {};
    std::optional<Uuid> parentID {};
    Point position {};
    int64_t zIndex = 0;
    double actualWidth = 0;
    double actualHeight = 0;
    std::optional<CardSnapConstraints> snapConstraints {};
    std::optional<Uuid> responsibleAgentChatId {};

    bool operator==(const ExternalSyncPersistedCardState&) const = default;
};

// One flag per field of ExternalSyncPersistedCardState, in its order.
using ExternalSyncChangedFields = uint32_t;
struct ExternalSyncChangedField {
    static constexpr ExternalSyncChangedFields title = 0x1;
    static constexpr ExternalSyncChangedFields shadowEnabled = 0x2;
    static constexpr ExternalSyncChangedFields payload = 0x4;
    static constexpr ExternalSyncChangedFields parentID = 0x8;
    static constexpr ExternalSyncChangedFields position = 0x10;
    static constexpr ExternalSyncChangedFields zIndex = 0x20;
    static constexpr ExternalSyncChangedFields actualWidth = 0x40;
    static constexpr ExternalSyncChangedFields actualHeight = 0x80;
    static constexpr ExternalSyncChangedFields snapConstraints = 0x100;
    static constexpr ExternalSyncChangedFields responsibleAgentChatId = 0x200;
};

// A card as found on disk; without a node or a layout it was removed there.
struct ExternalCardDelta {
    Uuid cardId {};
    std::optional<ProjectNode> node {};
    std::optional<CardLayout> layout {};
};

struct ExternalCardDeltaResolution {
    struct MergeCandidate {
        ExternalCardDelta original;
        ExternalCardDelta merged;
    };
    std::vector<ExternalCardDelta> diskSafe {};
    std::vector<MergeCandidate> mergeable {};
    std::vector<ExternalCardDelta> conflicting {};
};

} // namespace tolvin::desktop
