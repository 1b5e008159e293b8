// Selecting by place: a shift-click range along a corridor from the anchor to the clicked
// card, lifted to the level of the card tree where both ends meet, and the arrow keys'
// move to the nearest sibling in a direction.
#include "Model/Kit/CanvasNotifications.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace tolvin::desktop {

namespace {

using ParentMap = std::unordered_map<Uuid, std::optional<Uuid>>;

// The pointer does not own the card and is null when the id is not in the list. After a call that
// may change the cards it must be looked up again, as selectDirectionalNeighbor does.
const CanvasCard* findCard(const CanvasCardList& cards, const Uuid& id)
{
    const auto found = std::ranges::find_if(cards, [&](const SharedCanvasCard& card) { return card->id == id; });
    return found != cards.end() ? found->get() : nullptr;
}

Rect frameForCard(const CanvasCard& card)
{
    return { card.position, CanvasViewModel::displaySize(card) };
}

// A cheap first look along the segment from `a` to `b`: false only when `frame`, grown by
// `padding`, certainly misses it (outside the segment's bounding box, or every corner well
// to one side of its line). Cards that pass get the exact test.
class SegmentPrefilter {
public:
    SegmentPrefilter(Point a, Point b)
        : m_a(a)
        , m_dx(b.x - a.x)
        , m_dy(b.y - a.y)
        , m_minX(std::min(a.x, b.x))
        , m_maxX(std::max(a.x, b.x))
        , m_minY(std::min(a.y, b.y))
        , m_maxY(std::max(a.y, b.y))
        , m_margin(1e-3 * std::hypot(m_dx, m_dy))
    {
    }

    bool mayMeet(const Rect& frame, double padding) const
    {
        // Taking the smaller and larger edge handles frames with a negative width or height.
        const double x0 = std::min(frame.origin.x, frame.origin.x + frame.size.width) - padding;
        const double x1 = std::max(frame.origin.x, frame.origin.x + frame.size.width) + padding;
        const double y0 = std::min(frame.origin.y, frame.origin.y + frame.size.height) - padding;
        const double y1 = std::max(frame.origin.y, frame.origin.y + frame.size.height) + padding;
        // Written as a negation so that a NaN edge, for which each comparison is false, ends up
        // here as well.
        if (!(x0 <= x1 && y0 <= y1))
            return true; // not a plain rectangle: leave it to the exact test
        if (m_minX > x1 || x0 > m_maxX || m_minY > y1 || y0 > m_maxY)
            return false;
        // A segment of no length has no line to be on one side of, so the box test above is all
        // that can be said.
        if (!(m_margin > 0))
            return true;
        int above = 0;
        int below = 0;
        for (const Point corner : { Point { x0, y0 }, Point { x1, y0 }, Point { x1, y1 }, Point { x0, y1 } }) {
            // The cross product is the corner's distance from the line times the segment's length,
            // and its sign tells the side. From (0, 0) to (100, 0), the corner (20, 30) gives 100
            // * 30 = 3000, which is 30 units off the line.
            const double side = m_dx * (corner.y - m_a.y) - m_dy * (corner.x - m_a.x);
            above += side > m_margin;
            below += side < -m_margin;
        }
        // Four corners on one side mean that the line passes the frame by. Corners within the
        // margin count for neither side, so a near miss goes on to the exact test.
        return above < 4 && below < 4;
    }

private:
    Point m_a;
    double m_dx, m_dy;
    double m_minX, m_maxX, m_minY, m_maxY;
    // Scaled by the segment's length because the cross product is: for a length of 100 it is 0.1,
    // which always amounts to 0.001 units from the line.
    double m_margin;
};

} // namespace

std::optional<Uuid> CanvasViewModel::selectionAnchorForShiftSelection() const
{
    return m_document.normalizedSelectionAnchor(selectionAnchorCardId(), selectedCardIds());
}

// Replaces the selection by the range from the anchor to the target. Without an anchor, with the
// anchor as target, or when either end is not visible, only the target is selected.
std::set<Uuid> CanvasViewModel::selectCardsAlongSelectionCorridor(const Uuid& target, double corridorPadding)
{
    const std::optional<Uuid> anchor = selectionAnchorForShiftSelection();
    if (!anchor || *anchor == target) {
        selectCard(target, false);
        return selectedCardIds();
    }
    std::set<Uuid> resolved = resolveCardsIntersectingSelectionCorridor(*anchor, target, corridorPadding);
    if (resolved.empty()) {
        selectCard(target, false);
        return selectedCardIds();
    }
    endCardToolModes();
    setSelectedCardIds(resolved);
    // The anchor stays at the old end, so the next shift-click measures its range from the same
    // card and not from this target.
    setSelectionAnchorCardId(anchor);
    return resolved;
}

// Both ends are always part of a range; an empty set means that one of them is not among the
// visible cards. Cards crossed on the way are replaced by the ancestor lying directly in the
// scope, so the range holds whole containers rather than their parts.
std::set<Uuid> CanvasViewModel::resolveCardsIntersectingSelectionCorridor(const Uuid& from, const Uuid& to, double corridorPadding) const
{
    const CanvasCardList& visible = visibleCards();
    const CanvasCard* fromCard = findCard(visible, from);
    const CanvasCard* toCard = findCard(visible, to);
    if (!fromCard || !toCard)
        return {};
    const Point a = centerForCard(*fromCard);
    const Point b = centerForCard(*toCard);

    // Cards at the board's root need no entry: a card without one has no parent.
    ParentMap parentById;
    // Built from all cards, not just the visible ones, so a climb does not break off at a
    // container missing from the visible list.
    for (const auto& card : cards()) {
        if (card->parentID)
            parentById.emplace(card->id, card->parentID);
    }
    const std::optional<Uuid> scope = lowestCommonContainerForSelectionScope(from, to, parentById);
    const std::optional<Uuid> fromRepresentative = selectionScopeRepresentative(from, scope, parentById);
    const std::optional<Uuid> toRepresentative = selectionScopeRepresentative(to, scope, parentById);

    std::set<Uuid> result { from, to };
    const SegmentPrefilter prefilter(a, b);
    // A negative padding counts as none, here for the first look and below for the exact test, so
    // both judge the same frame.
    const double padding = std::max(corridorPadding, 0.0);
    for (const auto& card : visible) {
        Rect frame = frameForCard(*card);
        if (!prefilter.mayMeet(frame, padding) || card->id == from || card->id == to)
            continue;
        // A negative inset grows the frame: with a padding of 10, a card of 100 by 50 is tested as
        // 120 by 70.
        if (corridorPadding > 0)
            frame = frame.insetBy(-corridorPadding, -corridorPadding);
        if (!selectionSegment(a, b, frame))
            continue;
        // A card directly in the scope stands for itself; others climb to the scope.
        const std::optional<Uuid> representative = card->parentID == scope && card->id != scope
            ? std::optional<Uuid>(card->id)
            : selectionScopeRepresentative(card->id, scope, parentById);
        // Nothing stands for the scope itself, nor for a card outside it, such as a container
        // around both ends; the line crosses these without meaning to select them.
        if (!representative)
            continue;
        // Inside the container that holds one end: the range passes through it.
        if ((representative == fromRepresentative && fromRepresentative != from) || (representative == toRepresentative && toRepresentative != to))
            continue;
        // Several crossed cards in one container share a representative, and the set keeps it
        // once.
        result.insert(*representative);
    }
    return result;
}

// Walks both lineages from the root while they agree: [P, Q] and [P, S] give P. Lineages that
// differ from the start give nothing, which stands for the board's root.
std::optional<Uuid> CanvasViewModel::lowestCommonContainerForSelectionScope(const Uuid& a, const Uuid& b, const ParentMap& parentById)
{
    const std::vector<Uuid> lineageA = containerLineageFromRoot(a, parentById);
    const std::vector<Uuid> lineageB = containerLineageFromRoot(b, parentById);
    std::optional<Uuid> scope;
    for (size_t i = 0; i < lineageA.size() && i < lineageB.size() && lineageA[i] == lineageB[i]; ++i)
        scope = lineageA[i];
    return scope;
}

// Climbs from the card to the ancestor whose parent is the scope. The scope has no representative
// within itself, and a card that does not lie under it gives nothing.
std::optional<Uuid> CanvasViewModel::selectionScopeRepresentative(const Uuid& id, const std::optional<Uuid>& scope, const ParentMap& parentById)
{
    if (scope == id)
        return std::nullopt;
    std::unordered_set<Uuid> visited;
    for (Uuid current = id;;) {
        // Meeting a card twice means that the parents form a loop, which would otherwise never
        // end.
        if (!visited.insert(current).second)
            return std::nullopt;
        const auto entry = parentById.find(current);
        const std::optional<Uuid> parent = entry != parentById.end() ? entry->second : std::nullopt;
        // Must come before the test for a missing parent: when the scope is the board's root, both
        // sides are empty, and a card at the root has to be returned rather than refused.
        if (parent == scope)
            return current;
        if (!parent)
            return std::nullopt;
        current = *parent;
    }
}

bool CanvasViewModel::selectionSegment(Point a, Point b, const Rect& rect)
{
    if (rect.isNull())
        return false;
    // Needed besides the edge tests below: a segment lying wholly inside the rectangle crosses
    // none of its edges.
    if (rect.contains(a) || rect.contains(b))
        return true;
    if (a == b)
        return false;
    // Segments whose bounding box misses the rectangle are settled here, without the four edge
    // tests.
    if (std::min(a.x, b.x) > rect.maxX() || rect.minX() > std::max(a.x, b.x) || rect.maxY() < std::min(a.y, b.y)
        || rect.minY() > std::max(a.y, b.y))
        return false;
    const Point topLeft { rect.minX(), rect.minY() };
    const Point topRight { rect.maxX(), rect.minY() };
    const Point bottomRight { rect.maxX(), rect.maxY() };
    const Point bottomLeft { rect.minX(), rect.maxY() };
    return selectionSegmentsIntersect(a, b, topLeft, topRight) || selectionSegmentsIntersect(a, b, topRight, bottomRight)
        || selectionSegmentsIntersect(a, b, bottomRight, bottomLeft) || selectionSegmentsIntersect(a, b, bottomLeft, topLeft);
}

std::optional<Uuid> CanvasViewModel::selectDirectionalNeighbor(const Uuid& from, CanvasDirectionalSelection::Direction direction)
{
    const CanvasCardList& visible = visibleCards();
    const CanvasCard* source = findCard(visible, from);
    if (!source)
        return std::nullopt;
    const Size size = displaySize(*source);
    // Cards further away than eight times the longer side are not considered: a source of 200 by
    // 100 reaches 1600 units from centre to centre.
    const double reach = 8 * std::max(size.width, size.height);
    if (!(reach > 0))
        return std::nullopt;
    const Point c = centerForCard(*source);
    const Point u = CanvasDirectionalSelection::unitVector(direction);

    std::optional<CanvasDirectionalSelection::CandidateScore> best;
    for (const auto& card : visible) {
        // Only cards with the same parent qualify, so the arrow keys never enter or leave a
        // container.
        if (card->id == from || card->parentID != source->parentID)
            continue;
        const Point center = centerForCard(*card);
        const double dx = center.x - c.x;
        const double dy = center.y - c.y;
        const double distance = std::hypot(dx, dy);
        // The part of the way that runs in the wanted direction. Zero or less means that the card
        // lies beside or behind the source, and it is skipped.
        const double forward = dx * u.x + dy * u.y;
        if (!(distance > 0) || distance > reach || !(forward > 0))
            continue;
        const double perpendicular = std::abs(dx * u.y - dy * u.x);
        // A sideways unit costs as much as a forward one. With u = (1, 0), an offset of (30, 40)
        // has 30 forward and 40 across, for a score of 70, and loses to a card straight ahead at
        // 60.
        const CanvasDirectionalSelection::CandidateScore candidate { card->id, forward + perpendicular, forward, perpendicular };
        if (!best || candidate.isBetterThan(*best))
            best = candidate;
    }
    if (!best)
        return std::nullopt;
    selectCard(best->cardId, false);
    // Looked up afresh because selecting may have changed the cards; the pointers and the list
    // from before the call are not used again.
    if (const CanvasCard* chosen = findCard(visibleCards(), best->cardId)) {
        m_notificationCenter.post(CanvasNotifications::scrollToPoint, nullptr, { { CanvasNotifications::Key::point, centerForCard(*chosen) } });
    }
    return best->cardId;
}

} // namespace tolvin::desktop
