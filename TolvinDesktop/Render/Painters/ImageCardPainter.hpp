// An image card drawn with Cairo: its picture laid out by `ImageCardGeometry`, filtered by
// its adjustments, with its pencil strokes, cropped, flipped and turned, inside a rounded
// rectangle of radius 5. The snapshot painter and the live `ImageCardView` both draw
// through `ImageCardDrawing::draw`, so live and painted cards match.
#pragma once

#include "Model/Components/ImageCardGeometry.hpp"
#include "Render/Painters/CardPainter.hpp"

#include <cairo.h>

#include <optional>
#include <string>

namespace tolvin::desktop {

struct ImageCardDrawing {
    enum class PictureState { loading, loaded, failed };

    struct Inputs {
        // The decoded picture; its pixel ratio is the aspect ratio when present.
        SharedSnapshotBitmap picture;
        // A ratio learnt otherwise (a header read) while the picture is not at hand.
        std::optional<double> aspectRatio;
        PictureState state = PictureState::loading;
        ImageDisplayMode displayMode = ImageDisplayMode::aspectFill;
        bool cropModeActive = false;
        // Device pixels per point of the target, for the filter's pixel size.
        double pixelsPerPoint = 1;
    };

    // The picture's ratio: the bitmap's pixel ratio, else the given one.
    static std::optional<double> aspectRatio(const Inputs& inputs);
    // Draws the card filling 0, 0 … size.
    static void draw(cairo_t* cr, const CardData& card, Size size, const Inputs& inputs);
    // Draws the strokes laid out in `strokeRect` (points of the unit square scaled into it).
    static void drawStrokes(cairo_t* cr, const std::vector<ImageDrawingStroke>& strokes, const Rect& strokeRect);
    // Strokes a live line of points (already in frame coordinates).
    static void strokePolyline(cairo_t* cr, const std::vector<Point>& points, const Rgba& color, double lineWidth);
};

class ImageCardPainter final : public CardPainter {
public:
    // `images`: the cached picture of a URL (null while not ready).
    // `isInSlideVisualGroup`: fitted instead of filled when it says so.
    explicit ImageCardPainter(std::function<SharedSnapshotBitmap(const std::string& url)> images = {},
        std::function<bool(const Uuid& cardId)> isInSlideVisualGroup = {});
    void paint(cairo_t* cr, const CanvasCard& card, Size size) const override;

private:
    std::function<SharedSnapshotBitmap(const std::string& url)> m_images;
    std::function<bool(const Uuid& cardId)> m_isInSlideVisualGroup;
};

} // namespace tolvin::desktop
