/*
 * Checks the rectangle type's arithmetic, above all the difference between a null rectangle and an
 * empty one. A null rectangle stands for no area anywhere: it drops out of unions and wipes out
 * intersections. An empty one still has a position and can stretch a union. Negative sizes are a
 * second way to write the same area, so accessors and operations have to give the same answers for
 * them as for the standardized form.
 */
#include "Platform/Geometry.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace tolvin;

namespace {

TEST(Geometry, NullRectangleReadsAsNoRectangle)
{
    const Rect null = Rect::null();
    EXPECT_TRUE(null.isNull());
    EXPECT_TRUE(null.isEmpty());
    EXPECT_EQ(null.width(), 0);
    EXPECT_EQ(null.height(), 0);
    EXPECT_TRUE(null.standardized().isNull());
    // Growing by 10 on each side would turn a plain 0 by 0 rectangle into 20 by 20; null has to
    // stay null instead.
    EXPECT_TRUE(null.insetBy(-10, -10).isNull());
    // An x origin of positive infinity is enough to make a rectangle null, whatever its size;
    // negative infinity is not.
    EXPECT_TRUE(Rect(INFINITY, 0, 5, 5).isNull());
    EXPECT_FALSE(Rect(-INFINITY, 0, 5, 5).isNull());

    // Null is the neutral element of union and the absorbing one of intersection, on either side
    // of the call.
    const Rect r(1, 2, 3, 4);
    EXPECT_EQ(null.unionWith(r), r);
    EXPECT_EQ(r.unionWith(null), r);
    EXPECT_TRUE(null.intersection(r).isNull());
    EXPECT_TRUE(r.intersection(null).isNull());
}

TEST(Geometry, NegativeSizesReadAsTheSameArea)
{
    // From x 10 a width of -4 reaches back to 6, and from y 20 a height of -6 reaches back to 14.
    // The accessors below give these bounds without a prior call to standardized().
    const Rect flipped(10, 20, -4, -6);
    EXPECT_EQ(flipped.standardized(), Rect(6, 14, 4, 6));
    EXPECT_EQ(flipped.minX(), 6);
    EXPECT_EQ(flipped.maxX(), 10);
    EXPECT_EQ(flipped.minY(), 14);
    EXPECT_EQ(flipped.maxY(), 20);
    EXPECT_EQ(flipped.midX(), 8);
    EXPECT_EQ(flipped.width(), 4);
    EXPECT_EQ(flipped.height(), 6);
    EXPECT_FALSE(flipped.isEmpty());
    // One zero side is enough to be empty, while negative sides are not.
    EXPECT_TRUE(Rect(5, 5, 0, 3).isEmpty());
}

TEST(Geometry, InsetUnionAndIntersection)
{
    struct Case {
        const char* name;
        Rect result;
        Rect expected;
    };
    const Rect a(0, 0, 10, 10);
    // An inset moves the origin by the amount and takes twice that off the size: 2 and 3 on a 10
    // by 10 square leave 10 - 4 = 6 by 10 - 6 = 4. An amount of 5 leaves exactly 0 and keeps a
    // position; 6 would leave -2, which becomes null rather than a flipped rectangle. Likewise,
    // rectangles sharing an edge meet in a zero-width one, and only a real gap gives null.
    const Case cases[] = {
        { "inset shrinks", a.insetBy(2, 3), Rect(2, 3, 6, 4) },
        { "negative inset grows", Rect(10, 10, 100, 100).insetBy(-40, -40), Rect(-30, -30, 180, 180) },
        { "inset standardizes first", Rect(10, 10, -10, -10).insetBy(1, 1), Rect(1, 1, 8, 8) },
        { "inset to exactly zero keeps the rectangle", a.insetBy(5, 5), Rect(5, 5, 0, 0) },
        { "inset past zero is null", a.insetBy(6, 0), Rect::null() },
        { "union", a.unionWith(Rect(20, -5, 5, 5)), Rect(0, -5, 25, 15) },
        { "union keeps empty rectangles", a.unionWith(Rect(30, 30, 0, 0)), Rect(0, 0, 30, 30) },
        { "union of flipped", a.unionWith(Rect(15, 15, -5, -5)), Rect(0, 0, 15, 15) },
        { "overlap", a.intersection(Rect(5, -5, 10, 10)), Rect(5, 0, 5, 5) },
        { "touching edges meet in a line", a.intersection(Rect(10, 0, 5, 5)), Rect(10, 0, 0, 5) },
        { "disjoint", a.intersection(Rect(11, 0, 5, 5)), Rect::null() },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.result.isNull(), c.expected.isNull()) << c.name;
        // A null result is judged by isNull() alone, so its coordinates are not part of the
        // expectation.
        if (!c.expected.isNull()) {
            EXPECT_EQ(c.result, c.expected) << c.name;
        }
    }
}

} // namespace
