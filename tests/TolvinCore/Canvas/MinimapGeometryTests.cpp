/*
 * Runs the two rectangle calculations of the minimap over tables of named cases. contentRect joins
 * the padded box of the cards with the viewport and fits the result to the canvas, while
 * clampViewport keeps a viewport within given bounds. The tables pin the results for empty, null,
 * flipped and non-finite rectangles as well as ordinary ones. Each result goes through expectRect,
 * which treats null apart from other rectangles.
 */
#include "Canvas/MinimapGeometry.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace tolvin;

namespace {

// Inputs for the cases in which a rectangle with a non-finite part has to be ignored.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

void expectRect(const Rect& actual, const Rect& expected, const char* name)
{
    // Null is asked for through isNull(), so the check does not rest on the coordinates a null
    // rectangle holds or on how two of them compare.
    if (expected.isNull()) {
        EXPECT_TRUE(actual.isNull()) << name;
        return;
    }
    EXPECT_EQ(actual, expected) << name;
}

TEST(MinimapGeometry, ContentRect)
{
    struct Case {
        const char* name;
        Rect nodes;
        Rect viewport;
        Size canvas;
        double padding;
        Rect expected;
    };
    const Size canvas { 1000, 800 };
    // Padding is applied before the union and the fit to the canvas after it. Cards at 10 to 110
    // padded by 40 span -30 to 150; joined with a viewport ending at 410 they span 440, and the
    // result is then moved to start at 0. A box past an edge is moved, not cut: 850 + 200 exceeds
    // 1000 by 50, so x becomes 800. With nothing to show the result is a zero rectangle, but a
    // canvas without area gives null.
    const Case cases[] = {
        { "no cards: the viewport", Rect::null(), { 100, 100, 300, 200 }, canvas, 40, { 100, 100, 300, 200 } },
        { "empty cards' box: the viewport", { 50, 50, 0, 10 }, { 100, 100, 300, 200 }, canvas, 0, { 100, 100, 300, 200 } },
        { "padding makes an empty box count", { 50, 50, 0, 10 }, { 100, 100, 300, 200 }, canvas, 40, { 10, 10, 390, 290 } },
        { "padded cards inside the viewport", { 150, 150, 50, 50 }, { 100, 100, 300, 200 }, canvas, 10, { 100, 100, 300, 200 } },
        { "padding grows the cards before the union", { 10, 10, 100, 100 }, { 400, 400, 10, 10 }, canvas, 40, { 0, 0, 440, 440 } },
        { "no padding", { 10, 10, 100, 100 }, { 400, 400, 10, 10 }, canvas, 0, { 10, 10, 400, 400 } },
        { "padding alone", { 100, 100, 100, 100 }, Rect::null(), canvas, 40, { 60, 60, 180, 180 } },
        { "shrinking past zero leaves the viewport", { 100, 100, 10, 10 }, { 0, 0, 50, 50 }, canvas, -20, { 0, 0, 50, 50 } },
        { "flipped cards' box", { 200, 200, -100, -100 }, Rect::null(), canvas, 0, { 100, 100, 100, 100 } },
        { "wider than the canvas", { -500, 10, 3000, 100 }, Rect::null(), canvas, 0, { 0, 10, 1000, 100 } },
        { "over the right edge by 50", { 850, 10, 200, 100 }, Rect::null(), canvas, 0, { 800, 10, 200, 100 } },
        { "over the left edge", { -30, 10, 200, 100 }, Rect::null(), canvas, 0, { 0, 10, 200, 100 } },
        { "non-finite viewport counts as none", { 10, 10, 100, 100 }, { nan, 0, 100, 100 }, canvas, 0, { 10, 10, 100, 100 } },
        { "infinite viewport counts as none", Rect::null(), { 0, 0, infinity, 100 }, canvas, 0, { 0, 0, 0, 0 } },
        { "zero-width canvas", { 10, 10, 100, 100 }, { 0, 0, 100, 100 }, { 0, 800 }, 0, Rect::null() },
        { "zero-height canvas", { 10, 10, 100, 100 }, { 0, 0, 100, 100 }, { 1000, 0 }, 0, Rect::null() },
        { "flipped canvas", { 10, 10, 100, 100 }, Rect::null(), { -1000, -800 }, 0, { -100, -100, 100, 100 } },
    };
    for (const auto& c : cases)
        expectRect(MinimapGeometry::contentRect(c.nodes, c.viewport, c.canvas, c.padding), c.expected, c.name);
}

TEST(MinimapGeometry, ClampViewport)
{
    struct Case {
        const char* name;
        Rect viewport;
        Rect bounds;
        Rect expected;
    };
    // Shared by all the cases: x from 0 to 500, y from 0 to 400.
    const Rect bounds { 0, 0, 500, 400 };
    // A partial overlap is cut: 450 to 550 becomes 450 to 500, and -50 to 50 becomes 0 to 50.
    // Without any overlap the viewport keeps its size, capped at that of the bounds, and moves to
    // their origin. Starting exactly at 500 shares no area with the bounds, so it is treated as
    // outside.
    const Case cases[] = {
        { "inside", { 10, 10, 100, 100 }, bounds, { 10, 10, 100, 100 } },
        { "overlapping: only the overlap", { 450, -50, 100, 100 }, bounds, { 450, 0, 50, 50 } },
        { "flipped viewport", { 110, 110, -100, -100 }, bounds, { 10, 10, 100, 100 } },
        { "wholly outside: moved to the origin", { 900, 900, 100, 50 }, bounds, { 0, 0, 100, 50 } },
        { "wholly outside and larger: capped", { -2000, 0, 1000, 1000 }, bounds, { 0, 0, 500, 400 } },
        { "touching edge counts as outside", { 500, 0, 100, 100 }, bounds, { 0, 0, 100, 100 } },
        { "empty viewport", { 10, 10, 0, 100 }, bounds, Rect::null() },
        { "null viewport", Rect::null(), bounds, Rect::null() },
        { "non-finite viewport", { 10, nan, 100, 100 }, bounds, Rect::null() },
        { "infinite size", { 10, 10, infinity, 100 }, bounds, Rect::null() },
    };
    for (const auto& c : cases)
        expectRect(MinimapGeometry::clampViewport(c.viewport, c.bounds), c.expected, c.name);
}

} // namespace
