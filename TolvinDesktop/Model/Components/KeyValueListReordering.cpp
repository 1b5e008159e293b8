/*
 * Turns a vertical drag of one row into a new list order, keeping nothing between calls. The
 * frames from `rowFrames` feed `dropTargetIndex`, and its result goes to `moved`, which itself
 * corrects the index for the row's removal.
 */
#include "Model/Components/KeyValueListReordering.hpp"

#include <algorithm>

namespace tolvin::desktop {

std::vector<std::pair<double, double>> KeyValueListReordering::rowFrames(const std::vector<CardRowItem>& items,
    const std::unordered_map<Uuid, double>& rowHeights)
{
    std::vector<std::pair<double, double>> frames;
    frames.reserve(items.size());
    double y = 0;
    for (const auto& item : items) {
        const auto found = rowHeights.find(item.id);
        const double height = found == rowHeights.end() ? fallbackRowHeight : found->second;
        frames.emplace_back(y, height);
        y += height + spacing;
    }
    return frames;
}

std::optional<int> KeyValueListReordering::dropTargetIndex(const std::vector<std::pair<double, double>>& frames, int index, double offset)
{
    if (index < 0 || size_t(index) >= frames.size())
        return std::nullopt;
    const auto middle = [&](size_t i) { return frames[i].first + frames[i].second / 2; };
    // The dragged row's middle is compared with the others' middles. Three rows of 48 have middles
    // 24, 78 and 132; row 0 dragged by 60 reaches 84, passes 78 and gets target 2.
    const double pointer = middle(size_t(index)) + offset;
    int target = 0;
    for (size_t i = 0; i < frames.size(); ++i) {
        if (int(i) != index && middle(i) < pointer)
            target = int(i) + 1;
    }
    // Inserting just before or just after the row itself changes nothing.
    if (target == index || target == index + 1)
        return std::nullopt;
    return target;
}

std::vector<CardRowItem> KeyValueListReordering::moved(std::vector<CardRowItem> items, int from, int to)
{
    if (from == to || from < 0 || size_t(from) >= items.size())
        return items;
    CardRowItem row = std::move(items[size_t(from)]);
    items.erase(items.begin() + from);
    // Erasing shifts later rows up by one, so moving 0 to 2 inserts at 1.
    if (from < to)
        --to;
    to = std::clamp(to, 0, int(items.size()));
    items.insert(items.begin() + to, std::move(row));
    return items;
}

} // namespace tolvin::desktop
