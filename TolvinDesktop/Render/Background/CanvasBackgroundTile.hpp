// The canvas's background pattern (a grid of thin lines every 50 points, dots of radius
// 1.5 every 25 points, or nothing) as one opaque tile the view repeats over the visible
// area. The pattern lives in canvas coordinates: the tile starts at the canvas origin and
// spans whole periods, so repeating it from there keeps lines and dots on the multiples
// of their spacing while the canvas scrolls and zooms.
//
// The tile is a function of its layout key (style and scale key) alone: scrolling reuses
// it, and it is drawn again only when the key changes. Below 4 device pixels of spacing
// the pattern is skipped and there is no tile (the canvas is plain white).
#pragma once

#include "Model/Models/CanvasDocumentRecords.hpp"
#include "Render/Snapshot/SnapshotBitmap.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace tolvin::desktop {

struct CanvasBackgroundMetrics {
    static constexpr double dotSpacing = 25;
    static constexpr double dotRadius = 1.5;
    static constexpr double gridSpacing = 50;
    static constexpr double minimumSpacingPixels = 4;
    // Darkest shade of a line or dot, as a fraction towards black.
    static constexpr double gridStrength = 0.032;
    static constexpr double dotStrength = 0.075;
    // A tile spans whole periods and at least this many pixels a side, so a repeat node
    // draws few of them.
    static constexpr int minimumTilePixels = 256;
};

// Device pixels per canvas point: backing scale × magnification, never below 0.01.
double canvasBackgroundRenderScale(double backingScale, double magnification);
// The render scale × 128, rounded half away from zero.
int64_t canvasBackgroundScaleKey(double renderScale);
// The render scale a scale key stands for.
double canvasBackgroundScaleForKey(int64_t scaleKey);
// Whether the style draws anything at this render scale (plain never does; the grid and
// the dots only when their spacing covers at least 4 device pixels).
bool canvasBackgroundPatternDrawn(CanvasBackgroundStyle style, double renderScale);
// The grey of the pattern at a canvas point drawn at `renderScale` pixels a point: 1 is
// white, lower is darker. White where the pattern is not drawn.
double canvasBackgroundShade(CanvasBackgroundStyle style, Point canvasPoint, double renderScale);

class CanvasBackgroundTile {
public:
    struct LayoutKey {
        CanvasBackgroundStyle style = CanvasBackgroundStyle::dots;
        int64_t scaleKey = 0;
        bool operator==(const LayoutKey&) const = default;
    };

    // One tile: its pixels, and the canvas square it covers from the canvas origin.
    struct Tile {
        SharedSnapshotBitmap bitmap;
        // Side of the square in canvas points (whole periods of the pattern).
        double side = 0;
        // Pixels a point the tile was drawn at (its pixel side ÷ `side`).
        double pixelScale = 0;
    };

    // Draws the tile for a key at the key's scale (the 4-pixel rule is the caller's):
    // none for plain or when memory runs out.
    static std::optional<Tile> make(LayoutKey key);

    // The tile to draw for the style at this render scale, drawn again only when the key
    // differs from the held tile's; none when nothing is drawn (the tile is kept).
    const Tile* update(CanvasBackgroundStyle style, double renderScale);
    // The key of the held tile.
    const std::optional<LayoutKey>& layoutKey() const { return m_key; }
    // Tiles drawn so far.
    size_t regenerations() const { return m_regenerations; }

private:
    std::optional<LayoutKey> m_key;
    std::optional<Tile> m_tile;
    size_t m_regenerations = 0;
};

} // namespace tolvin::desktop
