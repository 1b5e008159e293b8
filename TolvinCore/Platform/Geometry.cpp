/*
 * Computes rectangle arithmetic and the composition of affine maps, all by value: no function here
 * changes its object or keeps state between calls. Rectangle operations first settle the null
 * case, then work on edges read through minX() to maxY(), which take a negative width or height
 * into account. A transformed rectangle goes corner by corner through Point::applying and comes
 * back as the upright box around the results. Transforms are built up through concatenating(),
 * whose order of operands decides which step acts first.
 */
#include "Platform/Geometry.hpp"

#include <algorithm>
#include <cmath>

namespace tolvin {

bool Rect::isNull() const
{
    constexpr double infinity = std::numeric_limits<double>::infinity();
    return origin.x == infinity || origin.y == infinity;
}

bool Rect::isEmpty() const
{
    // A negative width or height does not count as empty, since it still covers an area.
    return isNull() || size.width == 0 || size.height == 0;
}

Rect Rect::standardized() const
{
    if (isNull())
        return null();
    Rect result = *this;
    if (result.size.width < 0) {
        // The origin moves before the sign flips, because the shift needs the negative width: x 10
        // with width -4 becomes x 6 with width 4.
        result.origin.x += result.size.width;
        result.size.width = -result.size.width;
    }
    if (result.size.height < 0) {
        result.origin.y += result.size.height;
        result.size.height = -result.size.height;
    }
    return result;
}

double Rect::minX() const { return standardized().origin.x; }
double Rect::minY() const { return standardized().origin.y; }
double Rect::maxX() const { return minX() + width(); }
double Rect::maxY() const { return minY() + height(); }
double Rect::midX() const { return minX() + width() / 2; }
double Rect::midY() const { return minY() + height() / 2; }
double Rect::width() const { return std::fabs(size.width); }
double Rect::height() const { return std::fabs(size.height); }

Rect Rect::insetBy(double dx, double dy) const
{
    if (isNull())
        return null();
    Rect result = standardized();
    result.origin.x += dx;
    result.origin.y += dy;
    result.size.width -= 2 * dx;
    result.size.height -= 2 * dy;
    // Zero is allowed: a width of 10 inset by 5 on both sides leaves a zero-width rectangle, by 6
    // it gives null.
    if (result.size.width < 0 || result.size.height < 0)
        return null();
    return result;
}

Rect Rect::inset(const EdgeInsets& insets) const
{
    if (isNull())
        return null();
    Rect result = standardized();
    result.origin.x += insets.left;
    result.origin.y += insets.top;
    result.size.width -= insets.left + insets.right;
    result.size.height -= insets.top + insets.bottom;
    if (result.size.width < 0 || result.size.height < 0)
        return null();
    return result;
}

Rect Rect::offsetBy(double dx, double dy) const
{
    if (isNull())
        return null();
    // The size keeps its sign, so a rectangle that was not standardized stays that way.
    return { origin.x + dx, origin.y + dy, size.width, size.height };
}

Rect Rect::unionWith(const Rect& other) const
{
    // Null has to leave early, as its infinite maximum edges would make the union infinite. The
    // other operand is returned as it stands, not standardized.
    if (isNull())
        return other;
    if (other.isNull())
        return *this;
    const double left = std::min(minX(), other.minX());
    const double top = std::min(minY(), other.minY());
    const double right = std::max(maxX(), other.maxX());
    const double bottom = std::max(maxY(), other.maxY());
    return { left, top, right - left, bottom - top };
}

Rect Rect::intersection(const Rect& other) const
{
    if (isNull() || other.isNull())
        return null();
    const double left = std::max(minX(), other.minX());
    const double top = std::max(minY(), other.minY());
    const double right = std::min(maxX(), other.maxX());
    const double bottom = std::min(maxY(), other.maxY());
    if (left > right || top > bottom)
        return null();
    return { left, top, right - left, bottom - top };
}

bool Rect::intersects(const Rect& other) const
{
    return !intersection(other).isNull();
}

bool Rect::contains(const Point& point) const
{
    if (isNull())
        return false;
    // With the maximum edges excluded, a rectangle of zero width or height contains no point.
    return point.x >= minX() && point.x < maxX() && point.y >= minY() && point.y < maxY();
}

bool Rect::contains(const Rect& other) const
{
    if (isNull() || other.isNull())
        return false;
    return other.minX() >= minX() && other.maxX() <= maxX() && other.minY() >= minY() && other.maxY() <= maxY();
}

Rect Rect::applying(const AffineTransform& transform) const
{
    if (isNull())
        return null();
    // All four corners are needed, since a rotation or shear can make any of them the outermost.
    // Null never gets here: infinity times a zero coefficient would be NaN.
    const Point corners[] = {
        Point { minX(), minY() }.applying(transform),
        Point { maxX(), minY() }.applying(transform),
        Point { minX(), maxY() }.applying(transform),
        Point { maxX(), maxY() }.applying(transform),
    };
    // Starting from a real corner rather than from zeros keeps (0, 0) out of the box unless the
    // corners reach it.
    double left = corners[0].x, right = corners[0].x, top = corners[0].y, bottom = corners[0].y;
    for (const auto& corner : corners) {
        left = std::min(left, corner.x);
        right = std::max(right, corner.x);
        top = std::min(top, corner.y);
        bottom = std::max(bottom, corner.y);
    }
    return { left, top, right - left, bottom - top };
}

Point Point::applying(const AffineTransform& t) const
{
    return { t.a * x + t.c * y + t.tx, t.b * x + t.d * y + t.ty };
}

Size Size::applying(const AffineTransform& t) const
{
    return { t.a * width + t.c * height, t.b * width + t.d * height };
}

AffineTransform AffineTransform::rotation(double radians)
{
    const double cosine = std::cos(radians);
    const double sine = std::sin(radians);
    return { cosine, sine, -sine, cosine, 0, 0 };
}

AffineTransform AffineTransform::concatenating(const AffineTransform& u) const
{
    // Example: translation(10, 0) followed by scale(2, 2) gives tx = 10 * 2 = 20, while the
    // opposite order leaves tx at 10.
    return {
        a * u.a + b * u.c,
        a * u.b + b * u.d,
        c * u.a + d * u.c,
        c * u.b + d * u.d,
        tx * u.a + ty * u.c + u.tx,
        tx * u.b + ty * u.d + u.ty,
    };
}

AffineTransform AffineTransform::translatedBy(double x, double y) const
{
    // The new step is the receiver, so it acts first: scale(2, 2).translatedBy(10, 0) takes x = 1
    // to 11 and then to 22.
    return translation(x, y).concatenating(*this);
}

AffineTransform AffineTransform::scaledBy(double x, double y) const
{
    return scale(x, y).concatenating(*this);
}

AffineTransform AffineTransform::rotatedBy(double radians) const
{
    return rotation(radians).concatenating(*this);
}

AffineTransform AffineTransform::inverted() const
{
    const double determinant = a * d - b * c;
    if (determinant == 0)
        return *this;
    const double ia = d / determinant;
    const double ib = -b / determinant;
    const double ic = -c / determinant;
    const double id = a / determinant;
    // The translation is undone in the inverse's own scale. For a scale of 2 with tx 10, ia is 0.5
    // and the new tx is -5, so 3 goes to 16 and back to 3.
    return { ia, ib, ic, id, -(tx * ia + ty * ic), -(tx * ib + ty * id) };
}

} // namespace tolvin
