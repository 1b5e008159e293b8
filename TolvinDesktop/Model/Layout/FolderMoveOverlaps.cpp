/*
 * Places cards moved into a folder one after another so that they keep clear of its other
 * children. The children that were not moved are taken as occupied first, then each moved card is
 * tested, shifted if needed and added to the occupied area. Earlier cards therefore keep their
 * place and later ones give way, which makes the order significant.
 */
#include "Model/Layout/FolderMoveOverlaps.hpp"

#include "Model/Layout/CardConstraintSystem.hpp"
#include "Model/Layout/GroupMembers.hpp"

#include <algorithm>
#include <cstdlib>

namespace tolvin::desktop::FolderMoveOverlaps {

namespace {

bool overlaps(const Rect& a, const Rect& b) { return a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() && b.minY() < a.maxY(); }

} // namespace

bool OccupiedArea::intersectsOccupied(const Rect& rect) const
{
    // Growing only the taken side applies the gap once. With a taken card ending at x 100, a card
    // starting at 120 is blocked, while one at 124 only touches the grown edge and is free.
    return std::ranges::any_of(m_rects, [&](const Rect& taken) { return overlaps(taken.insetBy(-gap, -gap), rect); });
}

Point OccupiedArea::firstAvailableOrigin(Point near, Size size) const
{
    if (!intersectsOccupied({ near, size }))
        return near;
    // A card 200 wide steps by 224; one 60 wide would step by 84 and gets 120 instead.
    const double stepX = std::max(size.width + gap, 120.0);
    const double stepY = std::max(size.height + gap, 100.0);
    for (int ring = 1; ring <= ringCount; ++ring) {
        for (int column = -ring; column <= ring; ++column) {
            for (int row = -ring; row <= ring; ++row) {
                // Only the border of the ring is tried, since its inner cells belonged to earlier
                // rings: ring 1 has 8 cells, ring 2 has 16.
                if (std::abs(column) != ring && std::abs(row) != ring)
                    continue;
                const Point candidate { near.x + column * stepX, near.y + row * stepY };
                if (!intersectsOccupied({ candidate, size }))
                    return candidate;
            }
        }
    }
    return { near.x + stepX, near.y };
}

void resolve(MutationScope& scope, const Uuid& folderId, const std::set<Uuid>& movedIds, const std::vector<Uuid>& selectionOrder)
{
    if (movedIds.empty())
        return;
    const auto folderIndex = scope.indexOf(folderId);
    if (!folderIndex || !scope.cards()[*folderIndex]->card.isFolderNode())
        return;
    std::set<Uuid> movedChildren;
    OccupiedArea occupied;
    for (const auto& card : scope.cards()) {
        if (card->parentID != folderId)
            continue;
        if (movedIds.contains(card->id))
            movedChildren.insert(card->id);
        else
            occupied.add(CardConstraintSystem::frame(*card));
    }
    if (movedChildren.empty())
        return;
    std::vector<Uuid> order;
    for (const auto& id : selectionOrder) {
        // Erasing reports whether the id was still waiting, so repeated ids and ids that are not
        // moved children are skipped. With children A, B, C and selection C, X, C the order
        // becomes C, A, B.
        if (movedChildren.erase(id))
            order.push_back(id);
    }
    // The rest by id text, which is the Uuid order.
    order.insert(order.end(), movedChildren.begin(), movedChildren.end());
    for (const auto& id : order) {
        const auto index = scope.indexOf(id);
        if (!index || scope.cards()[*index]->parentID != folderId)
            continue;
        Rect frame = CardConstraintSystem::frame(*scope.cards()[*index]);
        if (occupied.intersectsOccupied(frame)) {
            const Point origin = occupied.firstAvailableOrigin(frame.origin, frame.size);
            const Size offset { origin.x - frame.origin.x, origin.y - frame.origin.y };
            CanvasCard& card = scope.edit(*index);
            card.position = origin;
            // The local frame must follow the card, because it is what gets added as occupied
            // below; the old origin would leave the new place open to the next card.
            frame.origin = origin;
            if (card.card.isGroupNode())
                translateDescendants(scope, id, offset);
        }
        occupied.add(frame);
    }
}

} // namespace tolvin::desktop::FolderMoveOverlaps
