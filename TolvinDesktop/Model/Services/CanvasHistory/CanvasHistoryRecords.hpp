// The undo history's values: a whole-board snapshot, an entry pairing the board before
// and after one action, the two stacks as stored, and how a change may merge.
//
// JSON: keys are the field names. A snapshot requires "cards", "selectedCardIds",
// "backgroundStyle" and "agentAffinityByScope" and leaves "currentFolderId" and
// "boardAgentGuideCardId" out when absent; an entry requires all but "mergeKey", which
// is left out when absent; a state requires both stacks. Nothing has a default.
#pragma once

#include "Model/Models/CanvasCard.hpp"
#include "Model/Models/CanvasDocumentRecords.hpp"
#include "Platform/AnyCodableValue.hpp"
#include "Platform/DateTime.hpp"
#include "Platform/Uuid.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace tolvin::desktop {

struct CanvasHistorySnapshot {
    // In card-list order, groups already below their members.
    CanvasCardList cards {};
    std::set<Uuid> selectedCardIds {};
    std::optional<Uuid> currentFolderId {};
    CanvasBackgroundStyle backgroundStyle = CanvasBackgroundStyle::dots;
    std::optional<Uuid> boardAgentGuideCardId {};
    std::map<std::string, Uuid> agentAffinityByScope {};

    // Equal for snapshots of equal content within one run. Leaves out the selection and
    // each card's creation time and snap constraints; card order counts.
    uint64_t contentSignature() const;

    // By value, cards compared card by card.
    bool operator==(const CanvasHistorySnapshot& other) const;

    AnyCodableValue toJSON() const;
    static CanvasHistorySnapshot fromJSON(const AnyCodableValue& json);
};

struct CanvasHistoryEntry {
    std::string label {};
    CanvasHistorySnapshot before {};
    CanvasHistorySnapshot after {};
    std::optional<std::string> mergeKey {};
    // When recorded or last merged into.
    Date timestamp {};

    bool operator==(const CanvasHistoryEntry&) const = default;

    AnyCodableValue toJSON() const;
    static CanvasHistoryEntry fromJSON(const AnyCodableValue& json);
};

struct CanvasHistoryState {
    // Oldest first.
    std::vector<CanvasHistoryEntry> undoStack {};
    // The last one is redone next.
    std::vector<CanvasHistoryEntry> redoStack {};

    bool operator==(const CanvasHistoryState&) const = default;

    AnyCodableValue toJSON() const;
    static CanvasHistoryState fromJSON(const AnyCodableValue& json);
};

// How a new change may merge into an entry with the same merge key: into the newest
// entry recorded at most `seconds` ago, never, or into the newest such entry anywhere.
struct HistoryMergeMode {
    struct TimeBound {
        double seconds = 0;
        bool operator==(const TimeBound&) const = default;
    };
    struct None {
        bool operator==(const None&) const = default;
    };
    struct Always {
        bool operator==(const Always&) const = default;
    };
    std::variant<TimeBound, None, Always> value = None {};

    static HistoryMergeMode timeBound(double seconds) { return { TimeBound { seconds } }; }
    static HistoryMergeMode none() { return { None {} }; }
    static HistoryMergeMode always() { return { Always {} }; }

    bool operator==(const HistoryMergeMode&) const = default;
};

} // namespace tolvin::desktop
