// What the "screenshot" command needs of the drawing layers: a picture of the
// application's own window, cards drawn alone off the canvas, and image files. The
// render layer draws the cards with its Cairo painters; the user interface adds the
// window. Main thread only.
#pragma once

#include "Model/Kit/Task.hpp"
#include "Model/Models/CanvasCard.hpp"

#include "Platform/Geometry.hpp"
#include "Platform/ImageCodec.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

namespace tolvin::desktop {

class CanvasViewModel;

// A card drawn alone: its pixels and the size in points they stand for.
struct CardSnapshotImage {
    RasterImage image;
    Size pointSize {};
};

class ScreenshotCapturer {
public:
    // A picture of one card has no side beyond 4096 pixels and no more than 16 million
    // pixels, however large the card.
    static constexpr double maxPixelSide = 4096;
    static constexpr double maxPixelArea = 16'777'216;
    // `scale` lowered as far as `pointSize` drawn at it needs to stay within those limits.
    static double boundedScale(Size pointSize, double scale)
    {
        const double width = std::max(pointSize.width, 1.0);
        const double height = std::max(pointSize.height, 1.0);
        if (!std::isfinite(width) || !std::isfinite(height))
            return scale;
        return std::min({ scale, maxPixelSide / width, maxPixelSide / height, std::sqrt(maxPixelArea / width / height) });
    }

    virtual ~ScreenshotCapturer() = default;

    // The whole of one of the application's windows at its pixel size, the active one
    // tried first; none when no window can be drawn.
    virtual std::optional<RasterImage> captureMainWindowImage() = 0;
    // Pixels per point of the screen cards are captured for (2 without a screen).
    virtual double screenScale() const = 0;
    // Waits a bounded time until the card's pictures are in memory, so the render that
    // follows finds them; never fails.
    virtual Task<void> prefetchPrimarySnapshotImageIfNeeded(SharedCanvasCard card) = 0;
    // The card drawn by itself at `scale` pixels per point; none when it cannot be drawn.
    virtual std::optional<CardSnapshotImage> renderIsolatedCardSnapshot(const CanvasCard& card, const CanvasViewModel& viewModel,
        double scale) = 0;
    // The file bytes of `image` as "png" or "jpeg"; throws std::runtime_error "Unable to
    // render image data" when the encoder gives nothing.
    virtual std::string encodeImage(const RasterImage& image, const std::string& format) const = 0;
};

} // namespace tolvin::desktop
