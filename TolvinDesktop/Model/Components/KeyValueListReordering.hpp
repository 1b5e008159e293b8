// The drag-reordering rules of a link card's row list, without a view: row frames from the
// cached row heights, the drop target a drag points at, and the move a release makes. A
// move is one write of the whole list (one undo step), its destination clamped to the list
// it lands in, so a row is never lost when the list changed during the drag.
#pragma once

#include "Model/Models/CardRowItem.hpp"
#include "Platform/Uuid.hpp"

#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tolvin::desktop {

struct KeyValueListReordering {
    KeyValueListReordering() = delete;

    static constexpr double spacing = 6;
    static constexpr double fallbackRowHeight = 48;

    // The top and height of each row, 6 apart; a row not measured yet counts 48 high.
    static std::vector<std::pair<double, double>> rowFrames(const std::vector<CardRowItem>& items,
        const std::unordered_map<Uuid, double>& rowHeights);
    // Where the row at `index`, dragged `offset` points down, would be inserted (an index
    // into the list before removal); none when releasing would leave it where it is or the
    // index lies outside the rows.
    static std::optional<int> dropTargetIndex(const std::vector<std::pair<double, double>>& frames, int index, double offset);
    // The list with the row at `from` moved to insertion index `to`; `to` is clamped into
    // the list, and an unknown `from` changes nothing.
    static std::vector<CardRowItem> moved(std::vector<CardRowItem> items, int from, int to);
};

} // namespace tolvin::desktop
