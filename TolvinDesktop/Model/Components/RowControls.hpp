// The small controls at the trailing edge of a key-value row: the to-do checkbox, the
// five rating stars and the expand arrow. Their measures, colours and click rules; the
// live widgets and the card painters draw them alike from these.
#pragma once

#include "Model/Models/Rgba.hpp"
#include "Platform/Geometry.hpp"

#include <optional>

namespace tolvin::desktop {

struct TodoCheckboxStyle {
    TodoCheckboxStyle() = delete;

    // What a key-value row gives its checkbox.
    static constexpr double rowSize = 22;
    static constexpr Rgba rowCheckedColor { 0, 133 / 255.0, 233 / 255.0, 1 };

    static constexpr double cornerRadius = 3;
    static constexpr double borderWidth = 1;
    static constexpr Rgba uncheckedFill { 1, 1, 1, 1 };
    static constexpr Rgba checkedBorderColor { 0, 0, 0, 0.07 };
    // The standard gray at 0.3.
    static constexpr Rgba uncheckedBorderColor { 0.5, 0.5, 0.5, 0.3 };
    // The white "checkmark" symbol, 12 points, on a ticked box.
    static constexpr double checkmarkSize = 12;
    static constexpr Rgba checkmarkColor { 1, 1, 1, 1 };
};

struct RatingStars {
    RatingStars() = delete;

    static constexpr int starCount = 5;
    static constexpr double spacing = 2;
    // What a key-value row gives its stars.
    static constexpr double rowStarSize = 18;
    static constexpr Rgba rowFilledColor { 244 / 255.0, 192 / 255.0, 22 / 255.0, 1 };
    static constexpr Rgba rowEmptyColor { 217 / 255.0, 217 / 255.0, 217 / 255.0, 1 };

    // Five stars of `starSize` in one line, `spacing` apart.
    static Size size(double starSize);
    // Star `star` (1 to 5) in the view's own coordinates.
    static Rect starFrame(int star, double starSize);
    // The star under `point`: stars take clicks inside their own frames only, the gaps
    // between them take none.
    static std::optional<int> starAt(const Point& point, double starSize);
    // Star `star` shows filled for `rating`: below 1 none is, above 5 all are.
    static bool isFilled(int star, int rating) { return star <= rating; }
    // The rating a click on `star` asks for: 0 when it is the current rating (the last
    // filled star clears it), else that star's number.
    static int ratingAfterClick(int rating, int star) { return star == rating ? 0 : star; }
};

struct ExpandArrowStyle {
    ExpandArrowStyle() = delete;

    // The whole square takes clicks, transparent parts included.
    static constexpr double size = 22;
    // The "chevron.down" symbol, 14 points, black at 0.4; turned half a circle (up)
    // while expanded.
    static constexpr double glyphSize = 14;
    static constexpr Rgba color { 0, 0, 0, 0.4 };
    static double rotation(bool isExpanded);
};

} // namespace tolvin::desktop
