/*
 * Checks a grid index that files ids under fixed-size cells, and the card frame index that sits on
 * top of it. The grid answers with candidates: an id comes back when one of its cells is also a
 * cell of the query, whether or not the two rectangles overlap. The frame index narrows such
 * candidates to the cards whose frames meet the query and reports each of them once. Insert
 * remembers the cells an id was filed under and remove goes by that memory, so moving an id takes
 * a remove before the next insert.
 */
#include "Render/Frames/CardFrameIndex.hpp"
#include "Render/Index/SpatialHashIndex.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace tolvin::desktop {
namespace {

using Index = SpatialHashIndex<int>;
constexpr double infinity = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

TEST(RenderCoreSpatialHash, QueriesReturnCandidatesByCellWithFloorAndInclusiveMaximumEdges)
{
    struct Case {
        const char* name;
        Rect inserted;
        Rect queried;
        bool found;
    };
    // With 800-point cells a coordinate falls in cell floor(x / 800), and the maximum edge counts
    // as covered: 0 to 800 covers columns 0 and 1, while 799.5 stops in column 0. Rounding down,
    // not toward zero, puts -800.5 in column -2, since -800.5 / 800 is about -1.0006.
    const Case cases[] = {
        { "same cell, no overlap", { 100, 100, 50, 50 }, { 700, 700, 50, 50 }, true },
        { "negative coordinates floor to cell -1", { -10, -10, 5, 5 }, { 0, 0, 10, 10 }, false },
        { "negative query reaches cell -1", { -10, -10, 5, 5 }, { -800, -800, 1, 1 }, true },
        { "maximum edge on a boundary covers the next cell", { 0, 0, 800, 800 }, { 800, 800, 1, 1 }, true },
        { "just short of the boundary stays in column 0", { 0, 0, 799.5, 10 }, { 800, 0, 1, 1 }, false },
        { "x -800.5 lies in column -2", { -800.5, 0, 0.25, 1 }, { -1600, 0, 1, 1 }, true },
        { "negative sizes count as their mirror", { 10, 10, -20, -20 }, { -5, -5, 1, 1 }, true },
        { "zero width records no cell", { 10, 10, 0, 50 }, { 0, 0, 800, 800 }, false },
        { "null rectangle records no cell", Rect::null(), { 0, 0, 800, 800 }, false },
        { "infinite query origin finds nothing", { 0, 0, 10, 10 }, { -infinity, 0, 10, 10 }, false },
        { "NaN query finds nothing", { 0, 0, 10, 10 }, { nan, 0, 10, 10 }, false },
        { "cells beyond 64-bit numbers cover nothing", { 0, 0, 10, 10 }, { 0, 0, 1e300, 10 }, false },
    };
    for (const auto& testCase : cases) {
        // Each row files its rectangle as id 1, so a shared index would let one row's cells answer
        // for the next.
        Index index(800);
        index.insert(1, testCase.inserted);
        EXPECT_EQ(index.query(testCase.queried).contains(1), testCase.found) << testCase.name;
    }
}

TEST(RenderCoreSpatialHash, KeysRunColumnByColumn)
{
    const Index index(800);
    const auto keys = index.keysForRect({ 0, 0, 800, 800 });
    ASSERT_EQ(keys.size(), 4u);
    // Rows advance before columns, so the second key is { 0, 1 } and not { 1, 0 }.
    EXPECT_EQ(keys[0], (Index::Key { 0, 0 }));
    EXPECT_EQ(keys[1], (Index::Key { 0, 1 }));
    EXPECT_EQ(keys[2], (Index::Key { 1, 0 }));
    EXPECT_EQ(keys[3], (Index::Key { 1, 1 }));
}

TEST(RenderCoreSpatialHash, RemoveUsesRememberedCellsAndReinsertWithoutRemoveKeepsOldCells)
{
    Index index(800);
    index.insert(1, { 0, 0, 10, 10 });
    // The second insert replaces the remembered cells with column and row 6 (5000 / 800 = 6.25)
    // but leaves the entry in cell 0 where it was.
    index.insert(1, { 5000, 5000, 10, 10 });
    EXPECT_TRUE(index.query({ 0, 0, 1, 1 }).contains(1));
    EXPECT_TRUE(index.query({ 5000, 5000, 1, 1 }).contains(1));

    // The rectangle passed here touches neither place; it is ignored because the id has remembered
    // cells.
    index.remove(1, { 99999, 99999, 1, 1 });
    EXPECT_TRUE(index.query({ 0, 0, 1, 1 }).contains(1)) << "only the second rectangle's cells are remembered";
    EXPECT_FALSE(index.query({ 5000, 5000, 1, 1 }).contains(1));

    // An id without remembered cells is taken out of the given rectangle's cells.
    index.remove(1, { 0, 0, 1, 1 });
    // From -10000 to 10000 is cells -13 to 12 on both axes, so an entry left in either place would
    // show up.
    EXPECT_TRUE(index.query({ -10000, -10000, 20000, 20000 }).empty());

    index.insert(2, { 0, 0, 10, 10 });
    index.removeAll();
    EXPECT_TRUE(index.query({ -10000, -10000, 20000, 20000 }).empty());
}

TEST(RenderCoreSpatialHash, WideQueryWalkingBucketsAgreesWithCellWalk)
{
    Index index(800);
    // The x origins run from -25000 to 24000 and the y origins from -3000 to 2400, so the wide
    // query encloses all fifty.
    for (int i = 0; i < 50; ++i)
        index.insert(i, { i * 1000.0 - 25000, (i % 7) * 900.0 - 3000, 300, 300 });
    // 1e6-point query spans far more cells than buckets; a narrow one walks cells.
    const auto wide = index.query({ -1e6, -1e6, 2e6, 2e6 });
    EXPECT_EQ(wide.size(), 50u);
    const auto narrow = index.query({ -25000, -3000, 4000, 1000 });
    for (int id : narrow)
        EXPECT_TRUE(wide.contains(id));
    EXPECT_TRUE(narrow.contains(0));
    // Id 49 has the same y as id 0, because 49 % 7 is 0, but its x of 24000 lies far beyond the
    // query's right edge at -21000.
    EXPECT_FALSE(narrow.contains(49));
}

TEST(RenderCoreSpatialHash, AnAbsurdlyLargeRectangleIsOneEntryEveryQueryReturns)
{
    Index index(800);
    index.insert(1, { 0, 0, 1e15, 1e15 }); // would be ~1.6e24 cells
    index.insert(2, { 0, 0, 10, 10 });
    EXPECT_TRUE(index.query({ 5e14, 5e14, 1, 1 }).contains(1));
    EXPECT_FALSE(index.query({ 5e14, 5e14, 1, 1 }).contains(2));
    EXPECT_TRUE(index.query({ -5000, -5000, 1, 1 }).contains(1)) << "a candidate, filtered by its frame later";
    // An empty rectangle names no cells, so the entry can be found only through what insert
    // remembered.
    index.remove(1, {});
    EXPECT_FALSE(index.query({ 5e14, 5e14, 1, 1 }).contains(1));
}

TEST(RenderCoreFrameIndex, OverridesWinMinimumSizesApplyAndUpdateRefiles)
{
    CanvasCard card(CardData::create(CardKind::link, "Link"), { 100, 100 });
    card.actualWidth = 10; // below the link minimum of 360
    card.actualHeight = 50;
    CardFrameIndex frames;
    frames.rebuild({ makeSharedCard(card) });
    EXPECT_GE(frames.cachedFrame(card.id)->width(), 360);

    frames.setFrameOverrides({ { card.id, Rect(5000, 5000, 400, 300) } });
    // The override alone is not enough here: update takes the card out of its old cells and files
    // it under the overriding frame.
    frames.update(card);
    bool found = false;
    frames.forEachCardIn({ 5100, 5100, 10, 10 }, [&](const Uuid& id, const Rect&) { found = id == card.id; });
    EXPECT_TRUE(found);
    EXPECT_TRUE(frames.index().query({ 100, 100, 1, 1 }).empty()) << "the old cells are left";
}

TEST(RenderCoreFrameIndex, ReportsEachCardOnceWhateverCellsItSpansAndAgreesWithMeets)
{
    // Cards across cell boundaries (one over four cells, one over a row of them, one kept
    // apart for its size), a card far away, and queries walking cells or, for a wide
    // rectangle, the buckets.
    CardIdMap<Rect> placed;
    CanvasCardList cards;
    for (const Rect& frame : { Rect(700, 700, 400, 300), Rect(-100, 10, 2000, 200), Rect(3000, 3000, 1e9, 1e9), Rect(50000, 50000, 400, 300) }) {
        CanvasCard card(CardData::create(CardKind::link, "Card"), frame.origin);
        card.actualWidth = frame.width();
        card.actualHeight = frame.height();
        // The expected results use the frame as given, so it must not fall below the link card's
        // minimum size; the narrowest, 400, clears 360.
        placed[card.id] = frame;
        cards.push_back(makeSharedCard(card));
    }
    CardFrameIndex frames;
    frames.rebuild(cards);
    for (const Rect& query : { Rect(0, 0, 1600, 1600), Rect(1000, 900, 10, 10), Rect(1100, 1000, 5, 5), Rect(-1e6, -1e6, 2e6, 2e6), Rect(60000, 0, 10, 10) }) {
        // Counting the calls, instead of collecting ids, exposes a card that is reported once for
        // every cell it shares with the query.
        CardIdMap<int> reported;
        frames.forEachCardIn(query, [&](const Uuid& id, const Rect&) { ++reported[id]; });
        for (const auto& [id, frame] : placed) {
            const int expected = frame.intersects(query) ? 1 : 0;
            EXPECT_EQ(reported.contains(id) ? reported[id] : 0, expected) << query.minX() << "," << query.minY();
            EXPECT_EQ(frames.meets(id, query), expected == 1) << query.minX() << "," << query.minY();
        }
    }
}

} // namespace
} // namespace tolvin::desktop
