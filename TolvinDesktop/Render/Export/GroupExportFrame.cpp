/*
 * Paints a group's frame into a new bitmap and, when a slider status is passed in, draws the
 * slider strip over it. Both are drawn in points under one scaled context, so the layout constants
 * hold at any scale. An unusable scale, a missing bitmap or a Cairo error gives null and not a
 * partial picture.
 */
#include "Render/Export/GroupExportFrame.hpp"

#include "Model/Components/GroupSliderControlsLayout.hpp"
#include "Render/Controls/ContinuousCorners.hpp"
#include "Render/Controls/SymbolImages.hpp"
#include "Render/Painters/GroupFramePainter.hpp"
#include "Render/Painters/PaintedText.hpp"

#include <algorithm>
#include <cmath>

namespace tolvin::desktop {

namespace {

using Layout = GroupSliderControlsLayout;

void paintSliderStrip(cairo_t* cr, const GroupSliderStatus& status)
{
    const Rect bounds(0, 0, Layout::size.width, Layout::size.height);
    fillContinuousRoundedRect(cr, bounds, Layout::cornerRadius, Layout::background);
    const Layout::State state = Layout::state(status.currentIndex, status.totalCount, true, true);
    const auto chevron = [&](std::string_view symbol, const Rect& button, bool enabled) {
        const double side = 11;
        // Centres the square symbol on the button, whatever the button's own proportions.
        const Rect box(button.midX() - side / 2, button.midY() - side / 2, side, side);
        SymbolImages::draw(cr, symbol, box, Layout::tint(enabled));
    };
    chevron("chevron.left", Layout::previousButton, state.previousEnabled);
    chevron("chevron.right", Layout::nextButton, state.nextEnabled);
    const PaintedText counter(cr, state.counter,
        PaintedTextStyle { .font = TextFont::system(Layout::counterFontSize, TextFont::medium), .color = Layout::counterColor }, 0);
    const Size size = counter.size();
    counter.draw(cr, Point { Layout::counter.midX() - size.width / 2, Layout::counter.midY() - size.height / 2 });
}

} // namespace

SharedSnapshotBitmap renderGroupExportFrame(const CanvasCard& group, double scale, const std::optional<GroupSliderStatus>& sliderStatus)
{
    const Size size { std::max(group.actualWidth, 1.0), std::max(group.actualHeight, 1.0) };
    // Written as a negation so that NaN is refused along with infinity, zero and negative scales,
    // before the pixel sizes are converted to int.
    if (!(std::isfinite(scale) && scale > 0))
        return nullptr;
    // Rounding up keeps the last partial pixel: 100.5 points at scale 1.5 are 150.75, so 151
    // pixels.
    auto bitmap = SnapshotBitmap::create(int(std::ceil(size.width * scale)), int(std::ceil(size.height * scale)), size);
    if (!bitmap)
        return nullptr;
    cairo_t* cr = cairo_create(bitmap->surface());
    cairo_scale(cr, scale, scale);
    paintGroupFrame(cr, group.card, size, GroupFramePaintOptions { .drawsBackground = true, .isSelected = false });
    if (sliderStatus) {
        cairo_save(cr);
        // Moves the origin to the strip's top-left corner, leaving rightInset between the strip
        // and the frame's right edge.
        cairo_translate(cr, size.width - Layout::rightInset - Layout::size.width, Layout::topInset);
        paintSliderStrip(cr, *sliderStatus);
        cairo_restore(cr);
    }
    const bool drawn = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cr);
    if (!drawn)
        return nullptr;
    bitmap->flush();
    return bitmap;
}

} // namespace tolvin::desktop
