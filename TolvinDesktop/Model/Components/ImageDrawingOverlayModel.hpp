// The pencil overlay's strokes without a display: each change of a drag adds the pointer,
// mapped into the picture's render frame and pinned inside it; the end of the drag stores
// the points as fractions of the whole picture (`ImageCardGeometry::strokeFraction`, the
// picture's own scale and offset when cropped) in a stroke appended to the card.
#pragma once

#include "Model/Models/CardData.hpp"

#include "Platform/Geometry.hpp"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tolvin::desktop {

class ImageDrawingOverlayModel {
public:
    static constexpr double lineWidth = 3;

    ImageDrawingOverlayModel(std::function<CardData()> read, std::function<void(const CardData&)> write);

    // The pointer at `location` (overlay points) during a drag over an overlay of `size`.
    void dragChanged(Point location, Size size);
    // Stores the stroke when it has two points or more; the points are dropped either way.
    // `aspectRatio`: the picture's, when the view knows it.
    void dragEnded(Size size, const std::string& pencilColor, std::optional<double> aspectRatio, bool cropModeActive = false);
    // A drag that ends without a commit (the overlay went away).
    void cancel() { m_points.clear(); }

    // The stroke in progress, in render-frame points.
    const std::vector<Point>& currentPoints() const { return m_points; }

    // x limited to 0 … width and y to 0 … height; a coordinate that is not a number becomes 0.
    static Point clamped(Point point, Size size);

private:
    std::function<CardData()> m_read;
    std::function<void(const CardData&)> m_write;
    std::vector<Point> m_points;
};

} // namespace tolvin::desktop
