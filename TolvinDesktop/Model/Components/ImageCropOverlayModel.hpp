// The crop overlay's drags without a display: a new rectangle, a move or a corner resize
// chosen by where the drag starts, the rectangle shown while it runs, and the crop written
// into the card when it ends. Points of the overlay (top left, y down), which lies exactly
// over the card in crop mode; the card's picture is shown whole there. The rectangle drawn
// is stored through `ImageCardGeometry::storedCropFraction`, so on a turned or flipped
// card the region drawn is the region kept.
#pragma once

#include "Model/Models/CardData.hpp"

#include "Platform/Geometry.hpp"

#include <functional>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace tolvin::desktop {

class ImageCropOverlayModel {
public:
    enum class Handle { topLeft, topRight, bottomLeft, bottomRight, top, bottom, leading, trailing };
    enum class Key { returnKey, escape, other };

    static constexpr double handleSize = 10;
    static constexpr double handleHitRadius = 16;
    static constexpr double minimumHandleSide = 10;
    static constexpr double minCropFraction = 0.05;

    // `read` gives the card as the board holds it; `write` stores it back in one assignment;
    // `onCommit` ends cropping (Return, and Escape after clearing the crop).
    ImageCropOverlayModel(std::function<CardData()> read, std::function<void(const CardData&)> write, std::function<void()> onCommit);

    // The rectangle shown for an overlay of `size`.
    Rect currentCropRect(Size size) const;
    // The stored crop in the overlay's points; none without a crop.
    std::optional<Rect> storedCropRect(Size size) const;
    static std::vector<std::pair<std::string_view, Point>> cornerHandles(const Rect& rect);
    static std::optional<Handle> hitTestHandle(Point point, const Rect& rect);
    static Rect adjustedRect(const Rect& start, Handle handle, Point pointer, Size size);

    // Each change of a drag (it reports once the pointer moved 1 point): `start` is where
    // the pointer went down, `current` where it is.
    void dragChanged(Point start, Point current, Size size);
    // The end of a drag; a drag whose normalised sides are not both above 0.05 stores nothing.
    void dragEnded(Size size);
    bool isDragging() const { return m_dragOrigin || m_isMoving || m_activeHandle; }
    std::optional<Handle> activeHandle() const { return m_activeHandle; }
    bool isMoving() const { return m_isMoving; }

    // A key pressed anywhere in the key window while the overlay is shown; true when taken.
    bool keyPressed(Key key);

private:
    void reset();

    std::function<CardData()> m_read;
    std::function<void(const CardData&)> m_write;
    std::function<void()> m_onCommit;
    std::optional<Point> m_dragOrigin;
    std::optional<Point> m_dragCurrent;
    std::optional<Handle> m_activeHandle;
    std::optional<Rect> m_handleDragStart;
    bool m_isMoving = false;
    std::optional<Point> m_moveStartPoint;
};

} // namespace tolvin::desktop
