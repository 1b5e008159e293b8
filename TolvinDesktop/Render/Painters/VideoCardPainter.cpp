/*
 * Draws a video card's picture from back to front: the still or a flat colour, the badge's shadow,
 * the badge disc, then the play triangle. The painter settles only the size, the rounded clip, the
 * still and the palette and leaves the drawing to the shared artwork. Both save and restore the
 * Cairo state, so the caller's clip and transform come back unchanged.
 */
#include "Render/Painters/VideoCardPainter.hpp"

#include "Render/Controls/ContinuousCorners.hpp"

#include <algorithm>
#include <cmath>

namespace tolvin::desktop {

namespace {

// Cairo has no blur: the shadow is a few widening discs whose opacities add up to the
// shadow's, which reads as a soft edge at these sizes.
void drawBadgeShadow(cairo_t* cr, const Rect& badge)
{
    constexpr int rings = 4;
    for (int ring = rings; ring >= 1; --ring) {
        const double grow = VideoCardArtworkLayout::shadowRadius * ring / rings;
        setSourceColor(cr, VideoCardArtworkLayout::shadowColor.withAlpha(VideoCardArtworkLayout::shadowColor.alpha / rings));
        // With a shadow radius R the discs reach R/2, R/4 and 0 beyond the badge's edge and R/4
        // inside it, so the outermost band gets one layer and the middle all four.
        cairo_arc(cr, badge.midX(), badge.midY() + VideoCardArtworkLayout::shadowOffsetY, badge.width() / 2 + grow - VideoCardArtworkLayout::shadowRadius / 2,
            0, 2 * M_PI);
        cairo_fill(cr);
    }
}

} // namespace

void VideoCardArtwork::draw(cairo_t* cr, const SharedSnapshotBitmap& still, Size size, const VideoCardArtworkLayout::Palette& palette)
{
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, size.width, size.height);
    cairo_clip(cr);
    if (still && still->pixelWidth() > 0 && still->pixelHeight() > 0) {
        // The larger ratio covers both sides: a 400 × 100 still in 200 × 120 scales by max(0.5,
        // 1.2) = 1.2 to 480 × 120, and an offset of -140 leaves equal overhang left and right for
        // the clip to cut.
        const double scale = std::max(size.width / still->pixelWidth(), size.height / still->pixelHeight());
        cairo_save(cr);
        cairo_translate(cr, (size.width - still->pixelWidth() * scale) / 2, (size.height - still->pixelHeight() * scale) / 2);
        cairo_scale(cr, scale, scale);
        cairo_set_source_surface(cr, still->surface(), 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_paint(cr);
        cairo_restore(cr);
    } else {
        setSourceColor(cr, palette.placeholder);
        cairo_paint(cr);
    }
    const Rect badge = VideoCardArtworkLayout::badgeRect(size);
    drawBadgeShadow(cr, badge);
    setSourceColor(cr, palette.playButtonFill);
    cairo_arc(cr, badge.midX(), badge.midY(), badge.width() / 2, 0, 2 * M_PI);
    cairo_fill(cr);
    const Rect triangle = VideoCardArtworkLayout::triangleRect(size);
    cairo_move_to(cr, triangle.minX(), triangle.minY());
    cairo_line_to(cr, triangle.maxX(), triangle.midY());
    cairo_line_to(cr, triangle.minX(), triangle.maxY());
    cairo_close_path(cr);
    setSourceColor(cr, palette.playIconFill);
    cairo_fill(cr);
    cairo_restore(cr);
}

void VideoCardPainter::paint(cairo_t* cr, const CanvasCard& card, Size size) const
{
    const Size drawn { std::max(size.width, 200.0), std::max(size.height, 120.0) };
    cairo_save(cr);
    appendContinuousRoundedRect(cr, Rect(0, 0, drawn.width, drawn.height), 5);
    cairo_clip(cr);
    // Without a thumbnail function, or when it returns null, the artwork falls back to the
    // placeholder colour.
    VideoCardArtwork::draw(cr, m_thumbnail ? m_thumbnail(card.card) : nullptr, drawn, VideoCardArtworkLayout::snapshotPalette);
    cairo_restore(cr);
}

} // namespace tolvin::desktop
