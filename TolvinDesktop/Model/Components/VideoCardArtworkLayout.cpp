/*
 * Scales the play badge and its triangle by the still's smaller side. All the minimums take over
 * below the same side, 100, so the two keep their proportions at every size.
 */
#include "Model/Components/VideoCardArtworkLayout.hpp"

#include <algorithm>

namespace tolvin::desktop {

namespace {

double smallerSide(Size size)
{
    return std::min(size.width, size.height);
}

} // namespace

Rect VideoCardArtworkLayout::badgeRect(Size size)
{
    const double diameter = std::max(0.22 * smallerSide(size), 22.0);
    return Rect((size.width - diameter) / 2, (size.height - diameter) / 2, diameter, diameter);
}

Rect VideoCardArtworkLayout::triangleRect(Size size)
{
    const double m = smallerSide(size);
    const double width = std::max(0.08 * m, 8.0);
    const double height = std::max(0.10 * m, 10.0);
    const double shift = std::max(0.01 * m, 1.0);
    // A 400 × 200 still gives a 16 × 20 triangle at (194, 90), the shift being 2.
    return Rect((size.width - width) / 2 + shift, (size.height - height) / 2, width, height);
}

} // namespace tolvin::desktop
