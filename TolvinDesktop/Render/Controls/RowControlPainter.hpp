// Cairo drawing of the controls that card pictures show: the to-do checkbox, the rating
// stars, the expand arrow, the drag handle and the drop indicator line. The live widgets
// draw through the same functions, so a painted card looks like the live one. Each draws
// in its own coordinates, origin at its top-left corner.
#pragma once

#include "Model/Models/Rgba.hpp"

#include <cairo.h>

namespace tolvin::desktop {

struct RowControlPainter {
    RowControlPainter() = delete;

    // A `size` × `size` box: filled with `checkedColor` and a faint dark border with a
    // white tick when checked, white with a light gray border otherwise.
    static void drawTodoCheckbox(cairo_t* cr, double size, bool isChecked, const Rgba& checkedColor);
    // Five stars of `starSize`, 2 points apart; those up to `rating` in `filledColor`.
    static void drawRatingStars(cairo_t* cr, int rating, double starSize, const Rgba& filledColor, const Rgba& emptyColor);
    // The chevron in its 22 × 22 square, pointing up while expanded.
    static void drawExpandArrow(cairo_t* cr, bool isExpanded);
    // The six dots, and while hovering the background that reaches past them (outside
    // the handle's layout frame, which starts at the first dot).
    static void drawDragHandle(cairo_t* cr, bool isHovering);
    // A 2-point line `width` long.
    static void drawDropIndicatorLine(cairo_t* cr, double width);
};

} // namespace tolvin::desktop
