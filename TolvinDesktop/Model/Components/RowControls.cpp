/*
 * Places rating stars on a fixed pitch, finds the star under a point from those same frames, and
 * gives the expand arrow's angle in radians.
 */
#include "Model/Components/RowControls.hpp"

#include <numbers>

namespace tolvin::desktop {

Size RatingStars::size(double starSize)
{
    return { starCount * starSize + (starCount - 1) * spacing, starSize };
}

Rect RatingStars::starFrame(int star, double starSize)
{
    // Stars count from 1: at size 18, star 3 starts at 2 × (18 + 2) = 40.
    return { (star - 1) * (starSize + spacing), 0, starSize, starSize };
}

std::optional<int> RatingStars::starAt(const Point& point, double starSize)
{
    for (int star = 1; star <= starCount; ++star) {
        if (starFrame(star, starSize).contains(point))
            return star;
    }
    return std::nullopt;
}

double ExpandArrowStyle::rotation(bool isExpanded)
{
    return isExpanded ? std::numbers::pi : 0;
}

} // namespace tolvin::desktop
