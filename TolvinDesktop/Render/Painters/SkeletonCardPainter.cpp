/*
 * Paints the skeleton in layers: white card, rows, blocks with their moving highlight, and the
 * border last. Positions and colours come from the layout. The elapsed time is the sole input of
 * the animation, so no state is kept between frames and the same time gives the same picture.
 */
#include "Render/Painters/SkeletonCardPainter.hpp"

#include "Render/Controls/ContinuousCorners.hpp"

#include <cmath>

namespace tolvin::desktop {

std::optional<double> skeletonShimmerPhase(double elapsedSeconds, double delay)
{
    if (!std::isfinite(elapsedSeconds) || elapsedSeconds < delay)
        return std::nullopt;
    const double duration = SkeletonCardLayout::shimmerDuration;
    // The sweep starts over after each full duration. Halfway through, the linear value 0.5 eases
    // to 0.5; a quarter through, 0.25 gives 0.0625 * 2.5 = 0.15625, a slower start.
    const double linear = std::fmod(elapsedSeconds - delay, duration) / duration;
    // Ease in and out, as the sweep's animation curve.
    return linear * linear * (3 - 2 * linear);
}

namespace {

void paintBand(cairo_t* cr, const Rect& block, double phase)
{
    const ShimmerBand band = ShimmerBand::at(phase, block.width());
    const double x0 = block.minX() + band.minX;
    cairo_save(cr);
    // The clip to the block's rounded shape cuts off whatever part of the band lies beyond its
    // edges.
    appendContinuousRoundedRect(cr, block, SkeletonCardLayout::shimmerCornerRadius);
    cairo_clip(cr);
    // The gradient runs across the band alone, transparent at both ends and brightest in the
    // middle, so the highlight has no hard edge.
    cairo_pattern_t* gradient = cairo_pattern_create_linear(x0, 0, x0 + band.width, 0);
    cairo_pattern_add_color_stop_rgba(gradient, 0, 1, 1, 1, 0);
    cairo_pattern_add_color_stop_rgba(gradient, 0.5, 1, 1, 1, ShimmerBand::peakOpacity);
    cairo_pattern_add_color_stop_rgba(gradient, 1, 1, 1, 1, 0);
    cairo_set_source(cr, gradient);
    cairo_rectangle(cr, x0, block.minY(), band.width, block.height());
    cairo_fill(cr);
    // The context holds its own reference to the pattern, so this just gives up the local one.
    cairo_pattern_destroy(gradient);
    cairo_restore(cr);
}

} // namespace

void paintSkeletonCard(cairo_t* cr, const SkeletonCardLayout& layout, const Rgba& borderColor, std::optional<double> elapsedSeconds)
{
    const Rect card(0, 0, layout.size.width, layout.size.height);
    cairo_save(cr);
    appendContinuousRoundedRect(cr, card, SkeletonCardLayout::cornerRadius);
    cairo_clip(cr);
    setSourceColor(cr, { 1, 1, 1, 1 });
    cairo_paint(cr);
    for (const auto& row : layout.rows)
        fillContinuousRoundedRect(cr, row.frame, 5, SkeletonCardLayout::rowGray);
    for (const auto& block : layout.blocks) {
        fillContinuousRoundedRect(cr, block.frame, block.cornerRadius, block.color);
        if (elapsedSeconds) {
            // Each block has its own delay, so some may be sweeping while others are still plain.
            if (const auto phase = skeletonShimmerPhase(*elapsedSeconds, block.delay))
                paintBand(cr, block.frame, *phase);
        }
    }
    // The card's clip has to go before the border is stroked, or the outer half of the line would
    // be cut away.
    cairo_restore(cr);
    cairo_save(cr);
    appendContinuousRoundedRect(cr, card, SkeletonCardLayout::cornerRadius);
    setSourceColor(cr, borderColor);
    cairo_set_line_width(cr, SkeletonCardLayout::borderWidth);
    cairo_stroke(cr);
    cairo_restore(cr);
}

} // namespace tolvin::desktop
