// Plane geometry in points: positions, sizes and rectangles with the rectangle
// arithmetic of the platform's 2-D graphics layer, null rectangle included.
#pragma once

#include <limits>

namespace tolvin {

struct Point {
    double x = 0;
    double y = 0;

    bool operator==(const Point&) const = default;
};

struct Size {
    double width = 0;
    double height = 0;

    bool operator==(const Size&) const = default;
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
    // The smallest rectangle containing both; a null operand is ignored.
    Rect unionWith(const Rect& other) const;
    // The common area, standardized; rectangles that merely touch give a zero-width or
    // zero-height rectangle on the shared edge, disjoint ones (or a null operand) null.
    Rect intersection(const Rect& other) const;

    // Memberwise: a rectangle and its standardized form are not equal.
    bool operator==(const Rect&) const = default;
};

} // namespace tolvin
