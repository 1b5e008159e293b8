// Free spots for cards added without a place of their own, found among the cards the
// current folder shows.
#include "Model/ViewModels/CanvasViewModel.hpp"

#include <algorithm>
#include <cstdlib>

namespace tolvin::desktop {

// Looks for a free spot by testing a card-sized area with a margin against the frames of the
// visible cards. A chat tries the wanted point, then slots 400 by 280 apart in up to six rings,
// and takes the point itself if all are occupied. A card placed beside another only moves right
// along its row.
Point CanvasViewModel::findNonOverlappingChatPosition(Point point) const
{
    const CanvasCardList& visible = visibleCards();
    const auto isFree = [&](Point origin) {
        const Rect candidate = Rect(origin, Size { 360, 240 }).insetBy(-16, -16);
        return std::ranges::none_of(visible, [&](const SharedCanvasCard& card) { return card->frame().intersects(candidate); });
    };
    if (isFree(point))
        return point;
    // Rings of slots around the point, each ring walked column by column.
    for (int ring = 1; ring <= 6; ++ring) {
        for (int dx = -ring; dx <= ring; ++dx) {
            for (int dy = -ring; dy <= ring; ++dy) {
                // Skips the inner slots, which earlier rings have tried: ring 2 tests 16 of its
                // 25.
                if (std::abs(dx) != ring && std::abs(dy) != ring)
                    continue;
                const Point candidate { point.x + 400.0 * dx, point.y + 280.0 * dy };
                if (isFree(candidate))
                    return candidate;
            }
        }
    }
    return point;
}

Point CanvasViewModel::findNonOverlappingPosition(const CanvasCard& rightOf, const std::optional<Uuid>& excluding) const
{
    const CanvasCardList& visible = visibleCards();
    const Point start { rightOf.position.x + 360 + 40, rightOf.position.y };
    Point candidate = start;
    for (int attempt = 0; attempt < 20; ++attempt) {
        const Rect area = Rect(candidate, Size { 360, 1200 }).insetBy(-20, -20);
        const bool occupied = std::ranges::any_of(visible, [&](const SharedCanvasCard& card) {
            return card->id != excluding && card->frame().intersects(area);
        });
        if (!occupied)
            return candidate;
        candidate.x += 400;
    }
    // Twenty steps of 400 make 8000, so this is the next slot in the row, taken without a test.
    return { start.x + 8000, start.y };
}

} // namespace tolvin::desktop
