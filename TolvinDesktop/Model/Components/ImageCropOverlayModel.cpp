/*
 * Turns pointer drags over the picture into a crop rectangle and stores it on the card. The first
 * dragChanged of a drag chooses between resizing by a handle, moving the crop and drawing a new
 * one; later calls only update the current point. currentCropRect derives the rectangle from that
 * state, and falls back to the stored crop when no drag is running. The card is written only when
 * dragEnded accepts the result or Escape removes the crop, and dragEnded then clears the drag
 * state for the next one.
 */
#include "Model/Components/ImageCropOverlayModel.hpp"

#include "Model/Components/ImageCardGeometry.hpp"

#include <algorithm>
#include <cmath>

namespace tolvin::desktop {

// The read and write callbacks are called without a check and must be set; onCommit may be empty.
ImageCropOverlayModel::ImageCropOverlayModel(std::function<CardData()> read, std::function<void(const CardData&)> write,
    std::function<void()> onCommit)
    : m_read(std::move(read))
    , m_write(std::move(write))
    , m_onCommit(std::move(onCommit))
{
}

std::optional<Rect> ImageCropOverlayModel::storedCropRect(Size size) const
{
    const CardData card = m_read();
    // This takes the stored crop itself, not activeCrop, so a crop too small to be applied still
    // shows in the overlay.
    const auto crop = card.imageCropRect();
    if (!crop)
        return std::nullopt;
    return ImageCardGeometry::displayedCropRect(card, *crop, size);
}

Rect ImageCropOverlayModel::currentCropRect(Size size) const
{
    const double W = size.width;
    const double H = size.height;
    // A move and a resize both set m_handleDragStart; m_isMoving and m_activeHandle tell them
    // apart.
    if (m_isMoving && m_moveStartPoint && m_dragCurrent && m_handleDragStart) {
        const Rect& s = *m_handleDragStart;
        const double dx = m_dragCurrent->x - m_moveStartPoint->x;
        const double dy = m_dragCurrent->y - m_moveStartPoint->y;
        // The crop keeps its size and stops at the edges: in a width of 200, a crop 50 wide at x
        // 140 dragged by 30 stops at 150, not 170.
        const double x = std::max(0.0, std::min(W - s.width(), s.minX() + dx));
        const double y = std::max(0.0, std::min(H - s.height(), s.minY() + dy));
        return Rect(x, y, s.width(), s.height());
    }
    if (m_dragOrigin && m_dragCurrent && !m_activeHandle) {
        const Point o = *m_dragOrigin;
        const Point c = *m_dragCurrent;
        // Taking the smaller and larger coordinate lets the drag run in any direction; the result
        // is then cut to the overlay.
        const double x0 = std::max(0.0, std::min(o.x, c.x));
        const double y0 = std::max(0.0, std::min(o.y, c.y));
        const double x1 = std::min(W, std::max(o.x, c.x));
        const double y1 = std::min(H, std::max(o.y, c.y));
        return Rect(x0, y0, x1 - x0, y1 - y0);
    }
    if (m_handleDragStart && m_dragCurrent && m_activeHandle)
        return adjustedRect(*m_handleDragStart, *m_activeHandle, *m_dragCurrent, size);
    if (const auto stored = storedCropRect(size))
        return *stored;
    return Rect(0, 0, W, H);
}

std::vector<std::pair<std::string_view, Point>> ImageCropOverlayModel::cornerHandles(const Rect& rect)
{
    // Same corners and order as in hitTestHandle, so the handles shown are the ones that can be
    // grabbed.
    return {
        { "tl", { rect.minX(), rect.minY() } },
        { "tr", { rect.maxX(), rect.minY() } },
        { "bl", { rect.minX(), rect.maxY() } },
        { "br", { rect.maxX(), rect.maxY() } },
    };
}

std::optional<ImageCropOverlayModel::Handle> ImageCropOverlayModel::hitTestHandle(Point point, const Rect& rect)
{
    const std::pair<Handle, Point> corners[] = {
        { Handle::topLeft, { rect.minX(), rect.minY() } },
        { Handle::topRight, { rect.maxX(), rect.minY() } },
        { Handle::bottomLeft, { rect.minX(), rect.maxY() } },
        { Handle::bottomRight, { rect.maxX(), rect.maxY() } },
    };
    // The first corner in range wins, so on a crop small enough for the circles to overlap, the
    // top left one takes precedence.
    for (const auto& [handle, corner] : corners) {
        if (std::hypot(point.x - corner.x, point.y - corner.y) < handleHitRadius)
            return handle;
    }
    return std::nullopt;
}

Rect ImageCropOverlayModel::adjustedRect(const Rect& start, Handle handle, Point p, Size size)
{
    double minX = start.minX(), minY = start.minY(), maxX = start.maxX(), maxY = start.maxY();
    // Each moved edge is held inside the overlay first and then kept minimumHandleSide from the
    // opposite edge, which stays put. The minimum comes last, so it wins where both cannot hold,
    // and dragging past the opposite edge never turns the rectangle inside out.
    const double left = std::min(std::max(p.x, 0.0), maxX - minimumHandleSide);
    const double top = std::min(std::max(p.y, 0.0), maxY - minimumHandleSide);
    const double right = std::max(std::min(p.x, size.width), minX + minimumHandleSide);
    const double bottom = std::max(std::min(p.y, size.height), minY + minimumHandleSide);
    switch (handle) {
    case Handle::topLeft:
        minX = left;
        minY = top;
        break;
    case Handle::topRight:
        maxX = right;
        minY = top;
        break;
    case Handle::bottomLeft:
        minX = left;
        maxY = bottom;
        break;
    case Handle::bottomRight:
        maxX = right;
        maxY = bottom;
        break;
    case Handle::top:
        minY = top;
        break;
    case Handle::bottom:
        maxY = bottom;
        break;
    case Handle::leading:
        minX = left;
        break;
    case Handle::trailing:
        maxX = right;
        break;
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

void ImageCropOverlayModel::dragChanged(Point start, Point current, Size size)
{
    // The gesture is chosen once, from the start point, so it does not change when the pointer
    // later crosses a handle or leaves the crop.
    if (!isDragging()) {
        if (const auto stored = storedCropRect(size)) {
            // Handles are tested before the inside, because their circles reach into the crop and
            // a grab there would otherwise start a move.
            if (const auto handle = hitTestHandle(start, *stored)) {
                m_activeHandle = handle;
                // Later positions are worked out from this starting rectangle, so rounding does
                // not build up over the drag.
                m_handleDragStart = stored;
            } else if (stored->contains(start)) {
                m_isMoving = true;
                m_moveStartPoint = start;
                m_handleDragStart = stored;
            } else {
                m_dragOrigin = start;
            }
        } else {
            m_dragOrigin = start;
        }
    }
    m_dragCurrent = current;
}

void ImageCropOverlayModel::dragEnded(Size size)
{
    // Must be read before reset, which discards the drag it is computed from.
    const Rect shown = currentCropRect(size);
    const double w = std::max(size.width, 1.0);
    const double h = std::max(size.height, 1.0);
    // A click outside the crop draws a rectangle of no size, fails this test and leaves the stored
    // crop as it was.
    if (shown.width() / w > minCropFraction && shown.height() / h > minCropFraction) {
        CardData card = m_read();
        card.setImageCropRect(ImageCardGeometry::storedCropFraction(card, shown, Size { w, h }));
        m_write(card);
    }
    reset();
}

bool ImageCropOverlayModel::keyPressed(Key key)
{
    switch (key) {
    case Key::returnKey:
        if (m_onCommit)
            m_onCommit();
        return true;
    case Key::escape: {
        CardData card = m_read();
        // Escape removes the crop rather than restoring an earlier one, and writes the card before
        // onCommit runs.
        card.setImageCropRect(std::nullopt);
        m_write(card);
        if (m_onCommit)
            m_onCommit();
        return true;
    }
    case Key::other:
        return false;
    }
    return false;
}

void ImageCropOverlayModel::reset()
{
    // All of it has to go: a leftover m_activeHandle, for one, would keep currentCropRect from
    // showing a newly drawn rectangle.
    m_dragOrigin.reset();
    m_dragCurrent.reset();
    m_activeHandle.reset();
    m_handleDragStart.reset();
    m_isMoving = false;
    m_moveStartPoint.reset();
}

} // namespace tolvin::desktop
