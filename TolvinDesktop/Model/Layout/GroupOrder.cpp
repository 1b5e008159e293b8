#include "Model/Layout/GroupOrder.hpp"

#include <algorithm>

namespace tolvin::desktop::GroupOrder {

// Uuid orders by its bytes, most significant first, which is the order of its upper-case
// text: the digits sort below the letters A to F and the dashes stand at fixed places.

namespace {

// The rules below take a card's position from `positionOf`, which gives none for an id
// without one: the board reads the cards, the live preview its working frames.
template <typename PositionOf>
std::vector<Uuid> sortIdsForGridBy(std::vector<Uuid> ids, const PositionOf& positionOf)
{
    std::ranges::sort(ids, [&](const Uuid& a, const Uuid& b) {
        const std::optional<Point> pa = positionOf(a);
        const std::optional<Point> pb = positionOf(b);
        // Ids without a card after the cards, so the order stays a strict weak one.
        if (pa.has_value() != pb.has_value())
            return pa.has_value();
        if (pa && pb) {
            if (pa->y != pb->y)
                return pa->y < pb->y;
            if (pa->x != pb->x)
                return pa->x < pb->x;
        }
        return a < b;
    });
    return ids;
}

template <typename PositionOf>
std::vector<Uuid> normalizedGridOrderBy(const std::vector<Uuid>& stored, const std::unordered_set<Uuid>& childIds, const PositionOf& positionOf,
    const std::optional<Uuid>& primaryId)
{
    std::vector<Uuid> kept;
    std::unordered_set<Uuid> placed;
    for (const auto& id : stored) {
        if (childIds.contains(id) && placed.insert(id).second)
            kept.push_back(id);
    }
    std::vector<Uuid> remaining;
    for (const auto& id : childIds) {
        if (!placed.contains(id))
            remaining.push_back(id);
    }
    remaining = sortIdsForGridBy(std::move(remaining), positionOf);
    if (remaining.empty())
        return kept;
    if (kept.empty() && primaryId) {
        const auto primary = std::ranges::find(remaining, *primaryId);
        if (primary != remaining.end()) {
            std::ranges::rotate(remaining, primary);
            return remaining;
        }
    }
    kept.insert(kept.end(), remaining.begin(), remaining.end());
    return kept;
}

auto cardPosition(const CardsById& cardsById)
{
    return [&cardsById](const Uuid& id) -> std::optional<Point> {
        const auto found = cardsById.find(id);
        if (found == cardsById.end() || !found->second)
            return std::nullopt;
        return found->second->position;
    };
}

auto mappedPosition(const PositionsById& positions)
{
    return [&positions](const Uuid& id) -> std::optional<Point> {
        const auto found = positions.find(id);
        if (found == positions.end())
            return std::nullopt;
        return found->second;
    };
}

} // namespace

std::vector<Uuid> sortIdsForGrid(std::vector<Uuid> ids, const CardsById& cardsById) { return sortIdsForGridBy(std::move(ids), cardPosition(cardsById)); }

std::vector<Uuid> sortIdsForGrid(std::vector<Uuid> ids, const PositionsById& positions)
{
    return sortIdsForGridBy(std::move(ids), mappedPosition(positions));
}

std::vector<Uuid> normalizedGridOrder(const std::vector<Uuid>& stored, const std::unordered_set<Uuid>& childIds,
    const CardsById& cardsById, const std::optional<Uuid>& primaryId)
{
    return normalizedGridOrderBy(stored, childIds, cardPosition(cardsById), primaryId);
}

std::vector<Uuid> normalizedGridOrder(const std::vector<Uuid>& stored, const std::unordered_set<Uuid>& childIds,
    const PositionsById& positions, const std::optional<Uuid>& primaryId)
{
    return normalizedGridOrderBy(stored, childIds, mappedPosition(positions), primaryId);
}

PositionsById positionsById(const CardsById& cardsById)
{
    PositionsById positions;
    for (const auto& [id, card] : cardsById) {
        if (card)
            positions.emplace(id, card->position);
    }
    return positions;
}

std::vector<Uuid> orderedChildIDsForGroup(const CanvasCard& group, const std::unordered_set<Uuid>& childIds, const CardsById& cardsById)
{
    const CardData& data = group.card;
    if (data.folderLayout() == FolderLayout::grid)
        return normalizedGridOrder(data.orderedChildIDs(), childIds, cardsById, std::nullopt);
    std::vector<Uuid> ordered;
    std::unordered_set<Uuid> placed;
    for (const auto& stack : data.groupStacks()) {
        for (const auto& id : stack.orderedIds) {
            if (childIds.contains(id) && placed.insert(id).second)
                ordered.push_back(id);
        }
    }
    std::vector<Uuid> remaining;
    for (const auto& id : childIds) {
        if (!placed.contains(id))
            remaining.push_back(id);
    }
    // From the id text, so that members at one position come out alike on every run.
    std::ranges::sort(remaining);
    remaining = GroupLayoutShared::sortIdsByAxis(std::move(remaining), GroupLayoutShared::axis(data.folderLayout()), positionsById(cardsById));
    ordered.insert(ordered.end(), remaining.begin(), remaining.end());
    return ordered;
}

} // namespace tolvin::desktop::GroupOrder
