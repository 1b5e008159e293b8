/*
 * Finds the card and side that a drop at the cursor would group with. resolve filters the
 * candidates, orders them from front to back and measures each one left: dropZones and centerZone
 * build its hit areas, side picks the one that is hit, and the best match so far is kept by rank,
 * edge distance and centre distance. The card pointers it collects borrow from the candidate list,
 * which has to stay unchanged during the call.
 */
#include "Model/ViewModels/Input/GroupDropTargetResolver.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace tolvin::desktop::GroupDropTargetResolver {

namespace {

constexpr double edgeInsetFraction = 0.18;
constexpr double minimumEdgeInset = 18;
constexpr double maximumEdgeInset = 40;
constexpr double magnet = edgeBandReach;
constexpr double equalDistanceTolerance = 0.5;

struct Zones {
    Rect left, top, bottom, right;
};

struct Match {
    GroupDropSide side;
    bool fromCenter;
};

// Each band runs from 60 points outside its edge to the inset inside it, but only along the card's
// own length, so a point diagonally off a corner hits none. For a card at x 100 and 200 wide the
// inset is 36, and the left band covers x 40 to 136.
Zones dropZones(const Rect& f, double xInset, double yInset)
{
    return {
        .left = Rect(f.minX() - magnet, f.minY(), xInset + magnet, f.height()),
        .top = Rect(f.minX(), f.minY() - magnet, f.width(), yInset + magnet),
        .bottom = Rect(f.minX(), f.maxY() - yInset, f.width(), yInset + magnet),
        .right = Rect(f.maxX() - xInset, f.minY(), xInset + magnet, f.height()),
    };
}

// The sizes stop at 0 because two insets can exceed a small card: a width of 30 would give 30 -
// 36.
Rect centerZone(const Rect& f, double xInset, double yInset)
{
    return Rect(f.minX() + xInset, f.minY() + yInset, std::max(f.width() - 2 * xInset, 0.0), std::max(f.height() - 2 * yInset, 0.0));
}

// Only a strictly smaller distance replaces the best, so ties go to the earlier entry; the exact
// middle of a square gives left.
GroupDropSide nearestEdge(Point p, const Rect& f)
{
    const std::pair<double, GroupDropSide> distances[] = {
        { std::abs(p.x - f.minX()), GroupDropSide::left },
        { std::abs(f.maxX() - p.x), GroupDropSide::right },
        { std::abs(p.y - f.minY()), GroupDropSide::top },
        { std::abs(f.maxY() - p.y), GroupDropSide::bottom },
    };
    const auto* best = &distances[0];
    for (const auto& entry : distances)
        if (entry.first < best->first)
            best = &entry;
    return best->second;
}

// Where bands overlap, near the corners and across small cards, the order of the tests decides.
// The middle comes last, so fromCenter also means that no band was hit.
std::optional<Match> side(Point p, const Rect& f, const Zones& zones, const std::optional<Rect>& center)
{
    if (zones.left.contains(p))
        return Match { GroupDropSide::left, false };
    if (zones.top.contains(p))
        return Match { GroupDropSide::top, false };
    if (zones.bottom.contains(p))
        return Match { GroupDropSide::bottom, false };
    if (zones.right.contains(p))
        return Match { GroupDropSide::right, false };
    if (center && center->contains(p))
        return Match { nearestEdge(p, f), true };
    return std::nullopt;
}

double edgeDistance(Point p, const Rect& f, GroupDropSide side)
{
    switch (side) {
    case GroupDropSide::right: return std::abs(p.x - f.maxX());
    case GroupDropSide::left: return std::abs(p.x - f.minX());
    case GroupDropSide::top: return std::abs(p.y - f.minY());
    case GroupDropSide::bottom: return std::abs(p.y - f.maxY());
    }
    return 0;
}

FolderLayout layoutFor(GroupDropSide side)
{
    return side == GroupDropSide::left || side == GroupDropSide::right ? FolderLayout::horizontal : FolderLayout::vertical;
}

} // namespace

double clampedEdgeInset(double length)
{
    // A length of 50 gives 9, raised to 18; 200 gives 36; 300 gives 54, cut to 40.
    return std::min(std::max(edgeInsetFraction * length, minimumEdgeInset), maximumEdgeInset);
}

std::optional<Target> resolve(Point cursor, const CanvasCardList& candidates, const std::set<Uuid>& excluding,
    const std::set<Uuid>& disallowingCenterFallbackFor, const Callbacks& callbacks)
{
    std::vector<const CanvasCard*> kept;
    kept.reserve(candidates.size());
    for (const auto& shared : candidates) {
        const CanvasCard& card = *shared;
        if (excluding.contains(card.id) || card.card.isSlideGroupNode())
            continue;
        if (callbacks.isCardInSlideVisualGroup && callbacks.isCardInSlideVisualGroup(card.id))
            continue;
        // An unset canAcceptFolderDrop refuses every folder, while an unset
        // isCardInSlideVisualGroup above excludes nothing.
        if (card.card.isFolderNode() && !(callbacks.canAcceptFolderDrop && callbacks.canAcceptFolderDrop(card)))
            continue;
        kept.push_back(&card);
    }
    // Equal z keeps the candidates' order. A later card has to be strictly better to replace an
    // earlier one, so this order settles complete ties.
    std::stable_sort(kept.begin(), kept.end(), [](const CanvasCard* a, const CanvasCard* b) { return a->zIndex > b->zIndex; });

    std::optional<Target> target;
    int bestRank = std::numeric_limits<int>::max();
    double bestEdge = std::numeric_limits<double>::max();
    double bestCenter = std::numeric_limits<double>::max();
    for (const CanvasCard* card : kept) {
        // frameForCard has to be set: unlike the other two callbacks it is called without a test,
        // and an empty std::function throws.
        const Rect frame = callbacks.frameForCard(*card);
        const double xInset = clampedEdgeInset(frame.width());
        const double yInset = clampedEdgeInset(frame.height());
        std::optional<Rect> center;
        if (!disallowingCenterFallbackFor.contains(card->id))
            center = centerZone(frame, xInset, yInset);
        const auto match = side(cursor, frame, dropZones(frame, xInset, yInset), center);
        if (!match)
            continue;
        const double edge = edgeDistance(cursor, frame, match->side);
        const double centerDistance = std::abs(cursor.x - frame.midX()) + std::abs(cursor.y - frame.midY());
        // Only the middle of a group ranks 1, so any hit on another card under the cursor beats
        // it, whatever the distances.
        const int rank = match->fromCenter && card->card.isGroupNode() ? 1 : 0;
        // A lower rank wins outright, then the nearer edge. When the edges are within half a
        // point, the nearer centre can win instead: after a best of 10 with centre distance 80, a
        // card with 10.4 and 50 takes over.
        const bool better = rank < bestRank || (rank == bestRank && edge < bestEdge)
            || (rank == bestRank && std::abs(edge - bestEdge) <= equalDistanceTolerance && centerDistance < bestCenter);
        if (!better)
            continue;
        target = Target { .cardId = card->id, .layout = layoutFor(match->side), .side = match->side, .cardFrame = frame };
        bestRank = rank;
        bestEdge = edge;
        bestCenter = centerDistance;
    }
    return target;
}

} // namespace tolvin::desktop::GroupDropTargetResolver
