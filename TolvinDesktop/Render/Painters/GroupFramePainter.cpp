/*
 * Lays out and paints a group's frame: an optional panel, an optional symbol and the title. The
 * texts are measured first, and the layout made from those sizes then decides where each part
 * goes. Measuring and drawing share one text style, so the sizes match what is painted.
 */
#include "Render/Painters/GroupFramePainter.hpp"

#include "Render/Controls/ContinuousCorners.hpp"
#include "Render/Painters/PaintedText.hpp"

#include <optional>

namespace tolvin::desktop {

namespace {

using Layout = GroupFrameLayout;

PaintedTextStyle titleStyle()
{
    return { Layout::titleFont(), Layout::titleColor, 0, 0, 1 };
}

} // namespace

GroupFrameLayout measuredGroupFrameLayout(cairo_t* cr, const CardData& group, Size size, const GroupFramePaintOptions& options)
{
    const auto symbol = group.groupChromePrefixSymbol();
    // A group without a symbol passes no size at all, rather than a zero size.
    const std::optional<Size> prefixSize = symbol ? std::optional<Size>(PaintedText(cr, *symbol, titleStyle(), 0).size()) : std::nullopt;
    const Size titleSize = PaintedText(cr, group.groupChromeTitle(), titleStyle(), 0).size();
    return Layout::make(group, size, options.drawsBackground, options.isSelected, prefixSize, titleSize);
}

void paintGroupFrame(cairo_t* cr, const CardData& group, Size size, const GroupFramePaintOptions& options)
{
    const Layout layout = measuredGroupFrameLayout(cr, group, size, options);
    cairo_save(cr);
    // A fully transparent fill would change nothing, so it is skipped.
    if (layout.fill.alpha > 0)
        fillContinuousRoundedRect(cr, Rect({ 0, 0 }, layout.size), Layout::cornerRadius, layout.fill);
    if (layout.prefix)
        PaintedText(cr, *layout.prefixSymbol, titleStyle(), 0).draw(cr, layout.prefix->origin);
    // A row with no room left gets no title, even when the options ask for one.
    if (options.drawsTitle && layout.titleFrame.width() > 0) {
        // One line, ending in "…" where the row ends.
        const PaintedText title(cr, layout.title, titleStyle(), layout.titleFrame.width() + 0.5);
        title.draw(cr, layout.titleFrame.origin);
    }
    cairo_restore(cr);
}

} // namespace tolvin::desktop
