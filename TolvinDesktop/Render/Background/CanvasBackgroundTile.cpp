/*
 * Samples the background pattern into a grey tile that repeats without a seam. A render scale is
 * rounded to an integer key, the key is turned back into a scale, and one square of whole periods
 * is filled from patternShade. canvasBackgroundShade uses the same formula for a single point.
 * CanvasBackgroundTile keeps the last tile with its key, so small zoom steps that round alike
 * share it.
 */
#include "Render/Background/CanvasBackgroundTile.hpp"

#include <algorithm>
#include <cmath>

namespace tolvin::desktop {

namespace {

// Scales are told apart in steps of 1/128: 1.37 gives 175.36, so key 175, which stands for
// 1.3671875.
constexpr double scaleKeyFactor = 128;

// Distance from v to the nearest multiple of `period`.
double distanceToMultiple(double v, double period)
{
    // floor, unlike truncation, also works for negative coordinates: v = -3 with period 25 gives
    // offset 22, so a distance of 3.
    const double offset = v - std::floor(v / period) * period;
    return std::min(offset, period - offset);
}

double smoothstep(double edge0, double edge1, double x)
{
    const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

double spacing(CanvasBackgroundStyle style)
{
    return style == CanvasBackgroundStyle::grid ? CanvasBackgroundMetrics::gridSpacing : CanvasBackgroundMetrics::dotSpacing;
}

// The pattern's grey at a canvas point, whatever its spacing in pixels.
double patternShade(CanvasBackgroundStyle style, Point c, double renderScale)
{
    // Half the width of the soft edge in canvas points. It stays at 0.75 pixels up to scale 15,
    // where the 0.05 floor takes over.
    const double antialias = std::max(0.75 / renderScale, 0.05);
    if (style == CanvasBackgroundStyle::grid) {
        const double period = CanvasBackgroundMetrics::gridSpacing;
        const double d = std::min(distanceToMultiple(c.x, period), distanceToMultiple(c.y, period));
        // Keeps the line at least one pixel wide. At scale 2 this is 0.25 and the soft edge runs
        // from -0.125 to 0.625, so even the line's centre reaches a coverage of only about 0.93.
        const double halfWidth = std::max(0.5 / renderScale, 0.125);
        const double coverage = 1 - smoothstep(halfWidth - antialias, halfWidth + antialias, d);
        return 1 - coverage * CanvasBackgroundMetrics::gridStrength;
    }
    if (style == CanvasBackgroundStyle::dots) {
        const double period = CanvasBackgroundMetrics::dotSpacing;
        const double d = std::hypot(distanceToMultiple(c.x, period), distanceToMultiple(c.y, period));
        const double radius = CanvasBackgroundMetrics::dotRadius;
        const double coverage = 1 - smoothstep(radius - antialias, radius + antialias, d);
        return 1 - coverage * CanvasBackgroundMetrics::dotStrength;
    }
    return 1;
}

} // namespace

double canvasBackgroundRenderScale(double backingScale, double magnification)
{
    const double scale = backingScale * magnification;
    return std::isfinite(scale) ? std::max(scale, 0.01) : 0.01;
}

int64_t canvasBackgroundScaleKey(double renderScale) { return std::llround(renderScale * scaleKeyFactor); }

double canvasBackgroundScaleForKey(int64_t scaleKey) { return std::max(static_cast<double>(scaleKey) / scaleKeyFactor, 0.01); }

bool canvasBackgroundPatternDrawn(CanvasBackgroundStyle style, double renderScale)
{
    if (style == CanvasBackgroundStyle::plain)
        return false;
    return spacing(style) * renderScale >= CanvasBackgroundMetrics::minimumSpacingPixels;
}

double canvasBackgroundShade(CanvasBackgroundStyle style, Point c, double renderScale)
{
    return canvasBackgroundPatternDrawn(style, renderScale) ? patternShade(style, c, renderScale) : 1;
}

std::optional<CanvasBackgroundTile::Tile> CanvasBackgroundTile::make(LayoutKey key)
{
    if (key.style == CanvasBackgroundStyle::plain)
        return std::nullopt;
    const double renderScale = canvasBackgroundScaleForKey(key.scaleKey);
    const double period = spacing(key.style);
    const double periodPixels = period * renderScale;
    // For dots at scale 2 a period is 50 pixels, so 6 periods give a side of 150 points and 300
    // pixels. Once one period exceeds 256 pixels the tile is a single period and grows with the
    // zoom.
    const double periods = std::max(1.0, std::ceil(CanvasBackgroundMetrics::minimumTilePixels / periodPixels));
    const double side = periods * period;
    const int pixels = std::max(1, static_cast<int>(std::lround(side * renderScale)));
    // Whole pixels over whole periods: the tile is drawn at the scale that fits them, a
    // fraction of a pixel per tile away from the key's.
    const double pixelScale = pixels / side;

    auto bitmap = SnapshotBitmap::create(pixels, pixels, { side, side });
    if (!bitmap)
        return std::nullopt;
    cairo_surface_t* surface = bitmap->surface();
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    // Each pixel samples the pattern at its centre, as a fragment of a full-screen pass would.
    for (int y = 0; y < pixels; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
        const double cy = (y + 0.5) / pixelScale;
        for (int x = 0; x < pixels; ++x) {
            // Calls patternShade directly because the key's rounding can fall below the 4-pixel
            // rule: dots at scale 0.16 cover 4 pixels, but their key 20 stands for 0.15625, about
            // 3.9 pixels, and canvasBackgroundShade would return white.
            const double shade = patternShade(key.style, { (x + 0.5) / pixelScale, cy }, pixelScale);
            const auto grey = static_cast<uint32_t>(std::lround(std::clamp(shade, 0.0, 1.0) * 255));
            row[x] = 0xFF000000u | grey << 16 | grey << 8 | grey;
        }
    }
    cairo_surface_mark_dirty(surface);
    return Tile { std::move(bitmap), side, pixelScale };
}

const CanvasBackgroundTile::Tile* CanvasBackgroundTile::update(CanvasBackgroundStyle style, double renderScale)
{
    // Whether anything shows is decided at the scale drawn, not the key's.
    if (!canvasBackgroundPatternDrawn(style, renderScale))
        return nullptr;
    const LayoutKey key { style, canvasBackgroundScaleKey(renderScale) };
    if (m_key == key)
        return &*m_tile;
    // Cleared before drawing so that a held key implies a held tile; the shortcut above relies on
    // this when it dereferences m_tile.
    m_key.reset();
    m_tile = make(key);
    if (!m_tile)
        return nullptr; // no key: the next frame tries again
    m_key = key;
    ++m_regenerations;
    return &*m_tile;
}

} // namespace tolvin::desktop
