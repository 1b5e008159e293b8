/*
 * Paints row controls by combining the style constants of the model components with two helpers,
 * continuous rounded rectangles for boxes and SymbolImages for glyphs. Nothing is kept between
 * calls, and later shapes cover earlier ones, so the order of drawing matters.
 */
#include "Render/Controls/RowControlPainter.hpp"

#include "Model/Components/DragHandleGeometry.hpp"
#include "Model/Components/DropIndicatorLineStyle.hpp"
#include "Model/Components/RowControls.hpp"
#include "Render/Controls/ContinuousCorners.hpp"
#include "Render/Controls/SymbolImages.hpp"

#include <algorithm>
#include <numbers>

namespace tolvin::desktop {

void RowControlPainter::drawTodoCheckbox(cairo_t* cr, double size, bool isChecked, const Rgba& checkedColor)
{
    using Style = TodoCheckboxStyle;
    const Rect box { 0, 0, size, size };
    fillContinuousRoundedRect(cr, box, Style::cornerRadius, isChecked ? checkedColor : Style::uncheckedFill);
    // Drawn after the fill, which covers the whole box and would otherwise hide the border.
    strokeContinuousRoundedRectInside(cr, box, Style::cornerRadius, Style::borderWidth,
        isChecked ? Style::checkedBorderColor : Style::uncheckedBorderColor);
    if (!isChecked)
        return;
    // The tick shrinks with a box smaller than its normal size, which keeps the centring offset
    // from going negative.
    const double tick = std::min(Style::checkmarkSize, size);
    SymbolImages::draw(cr, "checkmark", { (size - tick) / 2, (size - tick) / 2, tick, tick }, Style::checkmarkColor);
}

void RowControlPainter::drawRatingStars(cairo_t* cr, int rating, double starSize, const Rgba& filledColor, const Rgba& emptyColor)
{
    for (int star = 1; star <= RatingStars::starCount; ++star) {
        SymbolImages::draw(cr, "star.fill", RatingStars::starFrame(star, starSize),
            RatingStars::isFilled(star, rating) ? filledColor : emptyColor);
    }
}

void RowControlPainter::drawExpandArrow(cairo_t* cr, bool isExpanded)
{
    using Style = ExpandArrowStyle;
    const double inset = (Style::size - Style::glyphSize) / 2;
    // One glyph serves both states; draw turns it about the centre of its box, so the inset stays
    // the same.
    SymbolImages::draw(cr, "chevron.down", { inset, inset, Style::glyphSize, Style::glyphSize }, Style::color,
        Style::rotation(isExpanded));
}

void RowControlPainter::drawDragHandle(cairo_t* cr, bool isHovering)
{
    using Geometry = DragHandleGeometry;
    // Painted first so that the dots lie on top of it.
    if (isHovering)
        fillContinuousRoundedRect(cr, Geometry::hoverRect, Geometry::hoverCornerRadius, Geometry::hoverBackgroundColor);
    cairo_save(cr);
    // Cairo's save and restore do not cover the current path, so one left by the caller would be
    // filled along with the dots.
    cairo_new_path(cr);
    for (const Rect& dot : Geometry::dotFrames()) {
        // Without a new sub-path, cairo_arc would join each dot to the previous one with a line.
        cairo_new_sub_path(cr);
        cairo_arc(cr, dot.midX(), dot.midY(), dot.width() / 2, 0, 2 * std::numbers::pi);
    }
    setSourceColor(cr, isHovering ? Geometry::hoverDotColor : Geometry::defaultDotColor);
    cairo_fill(cr);
    cairo_restore(cr);
}

void RowControlPainter::drawDropIndicatorLine(cairo_t* cr, double width)
{
    using Style = DropIndicatorLineStyle;
    fillContinuousRoundedRect(cr, { 0, 0, width, Style::lineHeight }, Style::cornerRadius, Style::lineColor);
}

} // namespace tolvin::desktop
