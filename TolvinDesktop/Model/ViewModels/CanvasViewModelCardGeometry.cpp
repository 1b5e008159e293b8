/*
 * Works out how large cards are and where their centres lie, tests whether selection segments
 * cross, and reads or switches the shadow of the selected cards. One table by card kind feeds the
 * minimum sizes, the estimated size and the fallbacks for cards not measured yet. The overloads
 * that take card data give group nodes a 48 by 48 square instead of the table's figures. The
 * shadow getter and setter share one support check but treat unsupported cards differently: the
 * getter gives no answer, the setter skips them.
 */
#include "Model/Markdown/MarkdownHead.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"

#include "Platform/Unicode.hpp"

#include <algorithm>
#include <cmath>
#include <set>
#include <unordered_set>

namespace tolvin::desktop {

namespace {

// In each row defaultSize is at least the minimum in both directions; keep that when adding a
// kind.
struct KindSizes {
    double minWidth;
    double minHeight;
    Size defaultSize;
};

KindSizes sizesOf(CardKind kind)
{
    // There is no default label, so a compiler can warn about a kind without a case. The return
    // after the switch serves values outside the enumeration.
    switch (kind) {
    case CardKind::link:
        return { 360, 180, { 360, 320 } };
    case CardKind::image:
        return { 120, 120, { 360, 240 } };
    case CardKind::chat:
        return { 360, 180, { 360, 320 } };
    case CardKind::richText:
        return { 30, 30, { 520, 360 } };
    case CardKind::html:
        return { 40, 40, { 640, 420 } };
    case CardKind::browser:
        return { 360, 260, { 720, 480 } };
    case CardKind::folder:
        return { 450, 70, { 450, 70 } };
    case CardKind::table:
        return { 360, 180, { 480, 240 } };
    case CardKind::video:
        return { 200, 120, { 480, 300 } };
    }
    return { 360, 180, { 360, 320 } };
}

constexpr double groupMinimumSide = 48;
// The height the layout gives an unmeasured card; it counts as unmeasured here too.
constexpr double placeholderHeight = 1200;
// Serves both as the slack on coordinates and as the limit below which an orientation counts as
// zero.
constexpr double segmentTolerance = 0.0001;

bool isMeasured(double side)
{
    // NaN fails this comparison too and so counts as unmeasured.
    return side > 1;
}

// The sign tells on which side of the line p-q the point r lies, and zero means all three are in
// line. With p (0, 0) and q (10, 0), r (5, 5) gives -50 and r (5, -5) gives 50.
double orientation(Point p, Point q, Point r)
{
    return (q.y - p.y) * (r.x - q.x) - (q.x - p.x) * (r.y - q.y);
}

bool haveOppositeSigns(double lhs, double rhs)
{
    return (lhs > 0 && rhs < 0) || (lhs < 0 && rhs > 0);
}

} // namespace

double CanvasViewModel::minWidth(CardKind kind)
{
    return sizesOf(kind).minWidth;
}

double CanvasViewModel::minHeight(CardKind kind)
{
    return sizesOf(kind).minHeight;
}

double CanvasViewModel::minWidth(const CardData& card)
{
    return card.isGroupNode() ? groupMinimumSide : minWidth(card.kind);
}

double CanvasViewModel::minHeight(const CardData& card)
{
    return card.isGroupNode() ? groupMinimumSide : minHeight(card.kind);
}

Size CanvasViewModel::estimatedSize(const CardData& card)
{
    return card.isGroupNode() ? Size { groupMinimumSide, groupMinimumSide } : sizesOf(card.kind).defaultSize;
}

// Width and height fall back separately: a rich text card 600 wide with the placeholder height
// shows as 600 by 360. The fallback goes by kind alone, so group nodes get no special size here,
// unlike in estimatedSize().
Size CanvasViewModel::displaySize(const CanvasCard& card)
{
    const Size fallback = sizesOf(card.card.kind).defaultSize;
    return {
        isMeasured(card.actualWidth) ? card.actualWidth : fallback.width,
        isMeasured(card.actualHeight) && card.actualHeight != placeholderHeight ? card.actualHeight : fallback.height,
    };
}

// An unmeasured rich text card at (0, 0) has its centre at (180, 180), although displaySize()
// calls it 520 wide.
Point CanvasViewModel::centerForCard(const CanvasCard& card)
{
    // An unmeasured width counts as 360 for every kind here, unlike displaySize().
    const double width = isMeasured(card.actualWidth) ? card.actualWidth : CanvasCard::unmeasuredWidth;
    const double height = isMeasured(card.actualHeight) && card.actualHeight != placeholderHeight ? card.actualHeight
                                                                                                    : sizesOf(card.card.kind).defaultSize.height;
    return { card.position.x + width / 2, card.position.y + height / 2 };
}

// The height is 200 when there is nothing to adapt to: adapting is off, the trimmed text is empty
// or no measuring hook is set. Otherwise a prefix of the text is laid out 496 wide, 24 is added
// back and the result is rounded up and kept within 30 to 500. A laid out height of 100.2 gives
// 125.
Size CanvasViewModel::initialRichTextSize(const CardData& card, bool adaptToContent) const
{
    constexpr double width = 520;
    const std::string text = unicode::trimmingWhitespace(card.richText());
    if (!adaptToContent || text.empty() || !hooks.measureRichTextHeight)
        return { width, 200 };
    const double laidOut = hooks.measureRichTextHeight(std::string(measuredTextPrefix(text)), width - 24);
    return { width, std::clamp(std::ceil(laidOut + 24), minHeight(CardKind::richText), 500.0) };
}

std::string_view CanvasViewModel::measuredTextPrefix(std::string_view text)
{
    return MarkdownHead::prefix(text, initialMeasureBytes);
}

// Lists the containers of a card, outermost first and without the card itself: a card in B, with B
// in C, gives C, B. A card without a parent, or missing from the map, gives an empty list.
std::vector<Uuid> CanvasViewModel::containerLineageFromRoot(const Uuid& cardId, const std::unordered_map<Uuid, std::optional<Uuid>>& parentById)
{
    auto parentOf = [&](const Uuid& id) -> std::optional<Uuid> {
        const auto found = parentById.find(id);
        return found == parentById.end() ? std::nullopt : found->second;
    };
    std::vector<Uuid> lineage;
    std::unordered_set<Uuid> seen;
    // The seen set ends the walk when parents form a loop.
    for (auto current = parentOf(cardId); current && seen.insert(*current).second; current = parentOf(*current))
        lineage.push_back(*current);
    std::reverse(lineage.begin(), lineage.end());
    return lineage;
}

// Checks only the box around a and b, widened by the tolerance. It means "on the segment" only for
// a point already known to be in line with them.
bool CanvasViewModel::selectionPoint(Point point, Point a, Point b)
{
    return point.x <= std::max(a.x, b.x) + segmentTolerance && point.x >= std::min(a.x, b.x) - segmentTolerance
        && point.y <= std::max(a.y, b.y) + segmentTolerance && point.y >= std::min(a.y, b.y) - segmentTolerance;
}

// Opposite signs on both sides mean a true crossing. The second test catches touching and
// overlapping segments, where an orientation is near zero: (0, 0)-(10, 0) meets (5, 0)-(5, 5)
// because p3 lies on the first segment.
bool CanvasViewModel::selectionSegmentsIntersect(Point p1, Point p2, Point p3, Point p4)
{
    const double o1 = orientation(p1, p2, p3);
    const double o2 = orientation(p1, p2, p4);
    const double o3 = orientation(p3, p4, p1);
    const double o4 = orientation(p3, p4, p2);
    if (haveOppositeSigns(o1, o2) && haveOppositeSigns(o3, o4))
        return true;
    return (std::abs(o1) < segmentTolerance && selectionPoint(p3, p1, p2)) || (std::abs(o2) < segmentTolerance && selectionPoint(p4, p1, p2))
        || (std::abs(o3) < segmentTolerance && selectionPoint(p1, p3, p4)) || (std::abs(o4) < segmentTolerance && selectionPoint(p2, p3, p4));
}

bool CanvasViewModel::cardSupportsShadowForActions(const CanvasCard& card)
{
    switch (card.card.kind) {
    case CardKind::folder:
        return card.card.folderAppearance() == FolderAppearance::opaque;
    case CardKind::richText: {
        const auto background = card.card.richTextBackgroundColor();
        return background && background->opacity > 0.001;
    }
    default:
        return true;
    }
}

// No value means an empty selection, mixed settings or at least one card that cannot take a
// shadow.
std::optional<bool> CanvasViewModel::sharedShadowStateForSelection() const
{
    const CanvasCardList targets = actionCardsForSelection();
    if (targets.empty())
        return std::nullopt;
    const bool shared = targets.front()->card.shadowEnabled;
    for (const auto& target : targets) {
        if (!cardSupportsShadowForActions(*target) || target->card.shadowEnabled != shared)
            return std::nullopt;
    }
    return shared;
}

void CanvasViewModel::setShadowEnabledForSelection(bool enabled)
{
    const std::vector<Uuid> ids = actionCardIdsForSelection();
    if (ids.empty())
        return;
    const std::set<Uuid> targets(ids.begin(), ids.end());
    MutationScope scope(m_document);
    for (size_t index = 0; index < scope.cards().size(); ++index) {
        const CanvasCard& card = *scope.cards()[index];
        // Cards that already have the wanted setting are never opened for editing.
        if (targets.contains(card.id) && cardSupportsShadowForActions(card) && card.card.shadowEnabled != enabled)
            scope.edit(index).card.shadowEnabled = enabled;
    }
    // The scope is opened directly here rather than through mutateCards(), so it has to be
    // committed by hand.
    scope.commit();
}

} // namespace tolvin::desktop
