// The geometry of the canvas scroll view: a 90,000 × 90,000-point document (origin top
// left, y down) seen through a viewport of some size in view points at a magnification
// (view points per document point). The scroll position is the document point at the
// viewport's top-left corner; it is kept inside the document, as a clip view keeps it.
#pragma once

#include "Platform/Geometry.hpp"

namespace tolvin::desktop {

class CanvasViewport {
public:
    static constexpr double minMagnification = 0.1;
    static constexpr double maxMagnification = 2.0;

    explicit CanvasViewport(Size documentSize = { 90000, 90000 }) : m_documentSize(documentSize) { }

    Size documentSize() const { return m_documentSize; }
    Size viewSize() const { return m_viewSize; }
    double magnification() const { return m_magnification; }
    Point origin() const { return m_origin; }

    // The visible area in document points.
    Rect documentVisibleRect() const;
    // Whether the visible area is at least 1 × 1 point (the view has been laid out).
    bool hasVisibleArea() const;

    // Resizing keeps the top-left document point where it is.
    void setViewSize(Size size);
    // Sets the magnification (within the range; a non-finite value is ignored) so that
    // `anchor`, a document point, stays at the same place in the viewport.
    void setMagnification(double magnification, Point anchor);
    void scrollTo(Point origin);
    // Moves the visible area by a distance in view points.
    void scrollBy(double viewDeltaX, double viewDeltaY);

    Point documentPoint(Point viewPoint) const;
    Point viewPoint(Point documentPoint) const;

private:
    Point clamped(Point origin) const;

    Size m_documentSize;
    Size m_viewSize {};
    double m_magnification = 1;
    Point m_origin {};
};

} // namespace tolvin::desktop
