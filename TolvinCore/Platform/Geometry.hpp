// Plane geometry in points: positions, sizes, rectangles with the rectangle arithmetic
// of the platform's 2-D graphics layer (null rectangle included), edge insets and affine
// transforms. Coordinates are the canvas's: origin at the top left, y growing downward.
#pragma once

#include <limits>

namespace tolvin {

struct AffineTransform;

struct Point {
    double x = 0;
    double y = 0;

    Point applying(const AffineTransform& transform) const;

    bool operator==(const Point&) const = default;
};

struct Size {
    double width = 0;
    double height = 0;

    // The transform without its translation, as for a vector.
    Size applying(const AffineTransform& transform) const;

    bool operator==(const Size&) const = default;
};

// Distances inward from each edge of a rectangle; negative values reach outward.
struct EdgeInsets {
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;

    bool operator==(const EdgeInsets&) const = default;
};

// A rectangle may have a negative width or height, standing for the same area reached
// from the other corner; the min/max/width/height getters read it as if standardized.
// The null rectangle stands for "no rectangle at all" (for instance the intersection of
// disjoint rectangles): its origin is infinite and its size zero. Union and intersection
// take it as the identity and the absorbing element respectively.
struct Rect {
    Point origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(Point origin, Size size) : origin(origin), size(size) { }
    constexpr Rect(double x, double y, double width, double height) : origin { x, y }, size { width, height } { }

    static constexpr Rect null()
    {
        constexpr double infinity = std::numeric_limits<double>::infinity();
        return { infinity, infinity, 0, 0 };
    }

    // True when either origin coordinate is +infinity, as for null() and what it yields.
    bool isNull() const;
    // Null, or zero width or height.
    bool isEmpty() const;

    // The same area with a non-negative width and height; null stays null.
    Rect standardized() const;

    double minX() const;
    double midX() const;
    double maxX() const;
    double minY() const;
    double midY() const;
    double maxY() const;
    // Absolute values; 0 for the null rectangle.
    double width() const;
    double height() const;

    // Shrinks by dx on the left and right and by dy at the top and bottom (negative
    // amounts grow it), after standardizing. Null when the result would have a negative
    // width or height, and for the null rectangle.
    Rect insetBy(double dx, double dy) const;
    // The same for each edge on its own; null under the same conditions.
    Rect inset(const EdgeInsets& insets) const;
    // Moved by (dx, dy); null stays null.
    Rect offsetBy(double dx, double dy) const;
    // The smallest rectangle containing both; a null operand is ignored.
    Rect unionWith(const Rect& other) const;
    // The common area, standardized; rectangles that merely touch give a zero-width or
    // zero-height rectangle on the shared edge, disjoint ones (or a null operand) null.
    Rect intersection(const Rect& other) const;
    // Whether intersection() is not null: rectangles that touch intersect.
    bool intersects(const Rect& other) const;

    // Half-open, as a pixel grid is: the minimum edges belong to the rectangle, the
    // maximum edges do not, so adjacent rectangles never both contain a point.
    bool contains(const Point& point) const;
    // Whether `other` lies inside, edges included (a rectangle contains itself).
    bool contains(const Rect& other) const;

    // The smallest rectangle holding the transformed corners; null stays null.
    Rect applying(const AffineTransform& transform) const;

    // Memberwise: a rectangle and its standardized form are not equal.
    bool operator==(const Rect&) const = default;
};

// A 2-D affine map, (x, y) -> (a x + c y + tx, b x + d y + ty), as the platform's
// graphics layer composes them: `t.concatenating(u)` applies t first, then u, and the
// builders (translatedBy, scaledBy, rotatedBy) apply their step before the transform.
struct AffineTransform {
    double a = 1;
    double b = 0;
    double c = 0;
    double d = 1;
    double tx = 0;
    double ty = 0;

    static constexpr AffineTransform identity() { return {}; }
    static constexpr AffineTransform translation(double tx, double ty) { return { 1, 0, 0, 1, tx, ty }; }
    static constexpr AffineTransform scale(double sx, double sy) { return { sx, 0, 0, sy, 0, 0 }; }
    // Counter-clockwise in a y-up system, so clockwise on the canvas, whose y grows downward.
    static AffineTransform rotation(double radians);

    bool isIdentity() const { return *this == identity(); }

    AffineTransform concatenating(const AffineTransform& other) const;
    AffineTransform translatedBy(double x, double y) const;
    AffineTransform scaledBy(double x, double y) const;
    AffineTransform rotatedBy(double radians) const;
    // The inverse map; a transform that cannot be inverted (determinant 0) comes back
    // unchanged.
    AffineTransform inverted() const;

    bool operator==(const AffineTransform&) const = default;
};

} // namespace tolvin
