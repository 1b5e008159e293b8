/*
 * Gathers a pencil drag in `m_points`, the only state kept between calls, and turns it into one
 * stored stroke. `dragChanged` works in render-frame points, while `dragEnded` converts the whole
 * batch to fractions and writes the card once. Nothing reaches the card before that write.
 */
#include "Model/Components/ImageDrawingOverlayModel.hpp"

#include "Model/Components/ImageCardGeometry.hpp"

#include <algorithm>
#include <cmath>

namespace tolvin::desktop {

ImageDrawingOverlayModel::ImageDrawingOverlayModel(std::function<CardData()> read, std::function<void(const CardData&)> write)
    : m_read(std::move(read))
    , m_write(std::move(write))
{
}

Point ImageDrawingOverlayModel::clamped(Point point, Size size)
{
    const auto limit = [](double value, double bound) {
        // NaN needs its own test, since it is not below 0 and `std::min` would return it. With a
        // bound of 200, -5 gives 0 and 250 gives 200.
        if (std::isnan(value) || value < 0)
            return 0.0;
        return std::min(value, bound);
    };
    return { limit(point.x, size.width), limit(point.y, size.height) };
}

void ImageDrawingOverlayModel::dragChanged(Point location, Size size)
{
    const CardData card = m_read();
    const Size overlay = ImageCardGeometry::canvasSize(size);
    const Point render = ImageCardGeometry::renderPoint(card, location, overlay);
    m_points.push_back(clamped(render, ImageCardGeometry::renderSize(overlay, card.imageRotation())));
}

void ImageDrawingOverlayModel::dragEnded(Size size, const std::string& pencilColor, std::optional<double> aspectRatio, bool cropModeActive)
{
    // A single point has no segment to draw, so the card is neither read nor written.
    if (m_points.size() < 2) {
        m_points.clear();
        return;
    }
    // The write replaces the whole card, so it starts from a fresh read to keep changes made
    // during the drag.
    CardData card = m_read();
    const Size overlay = ImageCardGeometry::canvasSize(size);
    ImageDrawingStroke stroke;
    stroke.color = pencilColor;
    stroke.lineWidth = lineWidth;
    stroke.points.reserve(m_points.size());
    for (const Point& point : m_points)
        stroke.points.push_back(ImageCardGeometry::strokeFraction(card, point, overlay, aspectRatio, cropModeActive));
    m_points.clear();
    auto drawings = card.imageDrawings();
    drawings.push_back(std::move(stroke));
    card.setImageDrawings(std::move(drawings));
    m_write(card);
}

} // namespace tolvin::desktop
