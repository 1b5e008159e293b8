// The rectangle rules the canvas relies on, beyond the core's own geometry tests:
// containment at the edges, insets per edge and affine maps.
#include "Platform/Geometry.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace tolvin;

TEST(Geometry, SemanticsTable)
{
    // The arguments are x, y, width and height, so this rectangle spans x from 10 to 110 and y
    // from 20 to 70. The cases below probe those four edges.
    const Rect r(10, 20, 100, 50);
    const Rect flipped(110, 70, -100, -50); // the same area from the other corner
    const Rect null = Rect::null();
    struct Case {
        const char* name;
        bool actual;
        bool expected;
    };
    // Points follow a half-open rule: the min edges belong to the rectangle and the max edges do
    // not. Rectangles follow a closed one, so the empty rectangle at (110, 70) counts as contained
    // and one that starts at x = 110 still intersects.
    const Case cases[] = {
        { "min corner is inside", r.contains(Point { 10, 20 }), true },
        { "max x edge is outside", r.contains(Point { 110, 40 }), false },
        { "max y edge is outside", r.contains(Point { 50, 70 }), false },
        { "just inside the max corner", r.contains(Point { 109.999, 69.999 }), true },
        { "flipped reads as standardized", flipped.contains(Point { 10, 20 }), true },
        { "flipped max edge is outside", flipped.contains(Point { 110, 70 }), false },
        { "null contains no point", null.contains(Point { 0, 0 }), false },
        { "empty contains no point", Rect(5, 5, 0, 10).contains(Point { 5, 5 }), false },
        { "contains itself", r.contains(r), true },
        { "contains its flipped twin", r.contains(flipped), true },
        { "contains an edge-aligned part", r.contains(Rect(60, 20, 50, 50)), true },
        { "does not contain past the edge", r.contains(Rect(60, 20, 50.5, 50)), false },
        { "contains an empty rectangle on its edge", r.contains(Rect(110, 70, 0, 0)), true },
        { "null contains nothing", null.contains(r), false },
        { "nothing contains null", r.contains(null), false },
        { "touching rectangles intersect", r.intersects(Rect(110, 20, 10, 10)), true },
        { "apart rectangles do not", r.intersects(Rect(110.5, 20, 10, 10)), false },
        { "null intersects nothing", r.intersects(null), false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.name;

    EXPECT_EQ(r.unionWith(flipped), r);
    EXPECT_EQ(null.unionWith(flipped), flipped) << "union with null is the other operand as given";
    // The union runs from x = -10 to 110 and from y = 0 to 70, hence a width of 120 and a height
    // of 70.
    EXPECT_EQ(r.unionWith(Rect(-10, 0, 5, 5)), Rect(-10, 0, 120, 70));
    EXPECT_TRUE(null.unionWith(null).isNull());
    EXPECT_EQ(r.offsetBy(5, -5), Rect(15, 15, 100, 50));
    EXPECT_TRUE(null.offsetBy(5, 5).isNull());
}

TEST(Geometry, EdgeInsetsShrinkEachSideAndGoNullPastZero)
{
    const Rect r(0, 0, 100, 50);
    // The origin moves by left and top to (10, 5). The width is 100 - 10 - 20 = 70 and the height
    // 50 - 5 - 15 = 30.
    EXPECT_EQ(r.inset({ .top = 5, .left = 10, .bottom = 15, .right = 20 }), Rect(10, 5, 70, 30));
    EXPECT_EQ(r.inset({ .top = -5, .left = -5, .bottom = -5, .right = -5 }), Rect(-5, -5, 110, 60));
    // The flipped rectangle is standardized to (0, 0, 100, 50) before the insets apply. The edges
    // left out count as zero, so only one unit goes from each dimension.
    EXPECT_EQ(Rect(100, 50, -100, -50).inset({ .top = 1, .left = 1 }), Rect(1, 1, 99, 49));
    // 60 + 41 = 101 is one more than the width, and the result is null instead of a rectangle with
    // a negative width.
    EXPECT_TRUE(r.inset({ .left = 60, .right = 41 }).isNull());
    EXPECT_TRUE(Rect::null().inset({}).isNull());
}

TEST(Geometry, AffineTransformsComposeInOrderAndInvert)
{
    // The receiver of concatenating acts first: (1, 1) scales to (2, 3) and then moves to (12,
    // 23).
    const auto scaleThenMove = AffineTransform::scale(2, 3).concatenating(AffineTransform::translation(10, 20));
    EXPECT_EQ(Point(1, 1).applying(scaleThenMove), Point(12, 23));
    // The builders put their step first: translate, then scale.
    EXPECT_EQ(Point(1, 1).applying(AffineTransform::scale(2, 3).translatedBy(10, 20)), Point(22, 63));
    EXPECT_EQ(Size(4, 5).applying(scaleThenMove), Size(8, 15)) << "sizes ignore translation";

    // The cosine of a floating-point pi / 2 is not exactly zero, so the rotated values are
    // compared with a tolerance.
    const auto rotation = AffineTransform::rotation(std::numbers::pi / 2);
    const Point turned = Point(1, 0).applying(rotation);
    EXPECT_NEAR(turned.x, 0, 1e-12);
    EXPECT_NEAR(turned.y, 1, 1e-12);
    // A rotated rectangle comes back as its bounding box. This turn sends (x, y) to (-y, x), so
    // the height of 20 becomes the x range from -20 to 0.
    const Rect bounds = Rect(0, 0, 10, 20).applying(rotation);
    EXPECT_NEAR(bounds.minX(), -20, 1e-9);
    EXPECT_NEAR(bounds.width(), 20, 1e-9);
    EXPECT_NEAR(bounds.height(), 10, 1e-9);
    EXPECT_TRUE(Rect::null().applying(rotation).isNull());

    // The inverse takes the move off before the scale: (12 - 10) / 2 = 1 and (23 - 20) / 3 = 1.
    const auto inverse = scaleThenMove.inverted();
    EXPECT_EQ(Point(12, 23).applying(inverse), Point(1, 1));
    EXPECT_TRUE(scaleThenMove.concatenating(inverse).isIdentity());
    // A zero scale on x flattens every point onto one line, so the determinant is 0 and no inverse
    // exists.
    const auto singular = AffineTransform::scale(0, 1);
    EXPECT_EQ(singular.inverted(), singular) << "a map that cannot be inverted comes back unchanged";
}
