/*
 * Arranges a group's members in rows and columns around one card that keeps its place. It first
 * brings the stored order up to date and drops leftovers of other layouts, then sizes each column
 * and row by its largest card. Cell offsets are computed from a grid starting at zero, shifted so
 * that the anchor card lands where it already is, and handed over together to be written to the
 * members.
 */
#include "Model/Layout/GridGroupLayout.hpp"

#include "Model/Layout/CardConstraintSystem.hpp"
#include "Model/Layout/GroupLayoutShared.hpp"
#include "Model/Layout/GroupMembers.hpp"

#include <algorithm>

namespace tolvin::desktop::GridGroupLayout {

namespace {

// Picks the card that stays still: the primary card if locked, else the first locked card in grid
// order, else the primary card, else the first card. Ids outside the grid are passed over, and
// `order` must not be empty.
Uuid gridAnchor(const std::vector<Uuid>& order, const std::set<Uuid>& lockedIds, const std::optional<Uuid>& primaryId)
{
    const auto inGrid = [&](const Uuid& id) { return std::ranges::find(order, id) != order.end(); };
    if (primaryId && lockedIds.contains(*primaryId) && inGrid(*primaryId))
        return *primaryId;
    if (const auto locked = std::ranges::find_if(order, [&](const Uuid& id) { return lockedIds.contains(id); }); locked != order.end())
        return *locked;
    if (primaryId && inGrid(*primaryId))
        return *primaryId;
    return order.front();
}

} // namespace

int64_t clampedGridColumnCount(std::optional<int64_t> requested)
{
    // A missing count takes the default, and zero or a negative count becomes 1, so the result can
    // be divided by.
    return std::clamp(requested.value_or(defaultColumnCount), int64_t { 1 }, maxColumnCount);
}

std::vector<std::string> gridColumnAliases(int64_t columns, bool includeGroupPrefix, bool includeLayoutPrefix)
{
    const std::string n = std::to_string(columns);
    std::vector<std::string> aliases { "grid " + n + "x" };
    // Both forms are added whatever the number, so 1 yields "grid 1 column" as well as "grid 1
    // columns".
    for (const char* word : { "column", "columns" }) {
        aliases.push_back("grid " + n + " " + word);
        aliases.push_back(n + " " + word);
        if (includeGroupPrefix)
            aliases.push_back("group " + n + " " + word);
        if (includeLayoutPrefix) {
            aliases.push_back("layout " + n + " " + word);
            aliases.push_back("layout grid " + n + " " + word);
        }
    }
    if (includeLayoutPrefix)
        aliases.push_back("layout grid " + n);
    std::ranges::sort(aliases);
    return aliases;
}

void layoutGridGroup(MutationScope& scope, const Uuid& folderId, const std::set<Uuid>& lockedIds, const std::optional<Uuid>& primaryId)
{
    const auto container = containerWithMembers(scope, folderId);
    if (!container)
        return;
    const size_t groupIndex = container->index;
    const GroupMembers& members = container->members;
    const CardData& group = scope.cards()[groupIndex]->card;
    const std::vector<Uuid> order = GroupOrder::normalizedGridOrder(group.orderedChildIDs(), members.ids, members.cardsById, primaryId);
    // Both flags are read before the first edit, and `group` is not used after it; later reads
    // fetch the card from the scope again. Testing first also avoids editing a group that needs no
    // change.
    const bool orderChanged = order != group.orderedChildIDs();
    const bool hasStacks = !group.groupStacks().empty();
    if (orderChanged)
        scope.edit(groupIndex).card.setOrderedChildIDs(order);
    if (hasStacks)
        scope.edit(groupIndex).card.setGroupStacks({});

    const auto count = static_cast<int64_t>(order.size());
    // Never more columns than cards, so 2 cards with 4 columns requested make 2 columns and no
    // empty ones.
    const int64_t columns = std::max<int64_t>(1, std::min(clampedGridColumnCount(scope.cards()[groupIndex]->card.gridColumnCount()), count));
    // Division rounded up: 7 cards in 3 columns give (7 + 2) / 3 = 3 rows, the last holding one
    // card.
    const int64_t rows = (count + columns - 1) / columns;
    for (const size_t index : members.indices) {
        if (scope.cards()[index]->snapConstraints)
            scope.edit(index).snapConstraints.reset();
    }
    std::vector<double> columnWidths(static_cast<size_t>(columns), 0);
    std::vector<double> rowHeights(static_cast<size_t>(rows), 0);
    for (int64_t i = 0; i < count; ++i) {
        // The lookup throws for an unknown id, so the normalized order may name only members.
        const Size size = CardConstraintSystem::size(*members.cardsById.at(order[static_cast<size_t>(i)]));
        // Cells fill row by row: in 3 columns, index 4 falls in column 1 of row 1, both counted
        // from 0.
        double& width = columnWidths[static_cast<size_t>(i % columns)];
        double& height = rowHeights[static_cast<size_t>(i / columns)];
        width = std::max(width, size.width);
        height = std::max(height, size.height);
    }
    // Column and row starts: the sizes before them plus one gap each.
    std::vector<double> columnStarts(columnWidths.size(), 0);
    // Widths of 200, 300 and 250 with a gap of 24, say, would start at 0, 224 and 548; the last
    // width is not needed.
    for (size_t c = 1; c < columnWidths.size(); ++c)
        columnStarts[c] = columnStarts[c - 1] + columnWidths[c - 1] + GroupLayoutShared::memberGap;
    std::vector<double> rowStarts(rowHeights.size(), 0);
    for (size_t r = 1; r < rowHeights.size(); ++r)
        rowStarts[r] = rowStarts[r - 1] + rowHeights[r - 1] + GroupLayoutShared::memberGap;

    const Uuid anchor = gridAnchor(order, lockedIds, primaryId);
    GroupOrder::PositionsById positions;
    Point anchorOffset {};
    for (int64_t i = 0; i < count; ++i) {
        const Point offset { columnStarts[static_cast<size_t>(i % columns)], rowStarts[static_cast<size_t>(i / columns)] };
        positions.emplace(order[static_cast<size_t>(i)], offset);
        if (order[static_cast<size_t>(i)] == anchor)
            anchorOffset = offset;
    }
    const Point anchorPosition = members.cardsById.at(anchor)->position;
    // With the anchor at (500, 400) and its cell at (224, 0), the shift is (276, 400): the first
    // cell lands there and the anchor gets its own position back.
    const Size delta { anchorPosition.x - anchorOffset.x, anchorPosition.y - anchorOffset.y };
    for (auto& [id, position] : positions)
        position = { position.x + delta.width, position.y + delta.height };
    placeMembers(scope, folderId, members, positions);
}

} // namespace tolvin::desktop::GridGroupLayout
