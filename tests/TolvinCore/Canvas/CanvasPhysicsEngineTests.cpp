/*
 * Runs single physics steps over hand-built card snapshots and checks where the cards end up. A
 * step first integrates the cards that are free to move, then pushes overlapping cards of the same
 * parent apart in one or more passes. The small tests isolate one rule at a time, starting from a
 * snapshot whose other forces are zero. referenceStep is a plain second implementation of the same
 * step; random crowded boards and an oversized card go through both, and the results must be
 * equal. The last test covers the queued form of step, which hands its results to a callback once
 * the executor runs.
 */
#include "Canvas/CanvasPhysicsEngine.hpp"

#include "Canvas/PoleCentroid.hpp"
#include "Platform/Clock.hpp"
#include "Platform/ManualExecutor.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <random>
#include <set>

using namespace tolvin;

namespace {

using NodeState = CanvasPhysicsSnapshot::NodeState;

// The previous position equals the current one, so the card starts without speed. A test that
// wants motion has to shift px or py itself.
NodeState card(Point at, Size size = { 100, 100 })
{
    return { .id = Uuid::random(), .size = size, .x = at.x, .y = at.y, .px = at.x, .py = at.y };
}

// With attract and damping at zero, integration leaves a card where it is, so any change of
// position comes from the collision pass. Tests of the other forces set those fields afterwards.
CanvasPhysicsSnapshot snapshotOf(std::vector<NodeState> nodes, double padding = 0)
{
    return { .nodes = std::move(nodes), .padding = padding, .attract = 0, .damping = 0, .iterations = 1 };
}

Point positionOf(const CanvasPhysicsResult& result)
{
    return result.position;
}

TEST(CanvasPhysicsEngine, ResultsFollowTheSnapshotOrder)
{
    EXPECT_TRUE(CanvasPhysicsEngine::step(snapshotOf({})).empty());
    const auto snapshot = snapshotOf({ card({ 0, 0 }), card({ 1000, 0 }), card({ 0, 1000 }) });
    const auto results = CanvasPhysicsEngine::step(snapshot);
    ASSERT_EQ(results.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(results[i].id, snapshot.nodes[i].id);
}

TEST(CanvasPhysicsEngine, IntegratesWithInertiaDampingAndPoleAttraction)
{
    const Uuid folder = Uuid::random();
    // The nodes are filled in per case. A snapshot of one card has no pairs, so no collision push
    // can disturb the expected x.
    auto snapshot = snapshotOf({});
    snapshot.attract = 0.1;
    snapshot.damping = 0.5;
    // The poles lie 100, 200 and 300 to the right of the card, so attract 0.1 adds 10, 20 or 30
    // and the result tells which pole was chosen. They share the card's y, so y must not change.
    snapshot.poles = { Pole("root", { 110, 10 }), Pole("first", { 210, 10 }, folder), Pole("second", { 310, 10 }, folder) };
    struct Case {
        const char* name;
        std::optional<std::string> pole;
        bool isAttracted;
        std::optional<Uuid> parent;
        double expectedX;
    };
    // From x = 10 moving +2 per step: 10 + 2 × 0.5, plus a tenth of the way to the target.
    const Case cases[] {
        { "drawn to its own pole", "root", true, std::nullopt, 11 + 10 },
        { "drawn to the pole of its folder", "second", true, folder, 11 + 30 },
        { "unknown id: the folder's first pole", "other", true, folder, 11 + 20 },
        { "a folder without poles: no force", "root", true, Uuid::random(), 11 },
        { "attraction off", "root", false, std::nullopt, 11 },
        { "no pole", std::nullopt, true, std::nullopt, 11 },
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        auto node = card({ 10, 10 });
        // Speed is not stored but read as x minus px: 10 - 8 = 2, of which damping 0.5 keeps 1.
        node.px = 8;
        node.pole = test.pole;
        node.isPoleAttractionEnabled = test.isAttracted;
        node.parentID = test.parent;
        snapshot.nodes = { node };
        const auto result = CanvasPhysicsEngine::step(snapshot).at(0);
        EXPECT_DOUBLE_EQ(result.position.x, test.expectedX);
        EXPECT_EQ(result.position.y, 10);
        // The position before the step becomes the previous one, which is what carries the speed
        // into the next step.
        EXPECT_EQ(result.previous, (Point { 10, 10 }));
    }
}

TEST(CanvasPhysicsEngine, DraggedAndRestingCardsAreNotIntegrated)
{
    auto dragged = card({ 10, 10 });
    dragged.dragging = true;
    auto resting = card({ 500, 500 });
    resting.isStatic = true;
    // Gives both cards speed and a pole, so that either would move if it were integrated: the
    // dragged card's y would go from 10 to 5, and the resting card's x from 500 to 500 + 5 - 250 =
    // 255. They lie too far apart to push each other.
    for (auto* node : { &dragged, &resting }) {
        node->px -= 5;
        node->pole = "p";
        node->isPoleAttractionEnabled = true;
    }
    auto snapshot = snapshotOf({ dragged, resting });
    snapshot.poles = { Pole("p", { 0, 0 }) };
    snapshot.attract = 0.5;
    snapshot.damping = 1;
    const auto results = CanvasPhysicsEngine::step(snapshot);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(results[i].position, (Point { snapshot.nodes[i].x, snapshot.nodes[i].y }));
        // The previous position must stay as given too (x 5 and 495); overwriting it with the
        // current one would erase the speed.
        EXPECT_EQ(results[i].previous, (Point { snapshot.nodes[i].px, snapshot.nodes[i].py }));
    }
}

// Each card gives way by half the overlap. For the second card at (100, 30) the overlap is 120 -
// 100 = 20 along x and 120 - 30 = 90 along y, so x is chosen and each card moves 10.
TEST(CanvasPhysicsEngine, OverlapsResolveAlongTheAxisOfSmallerPenetration)
{
    struct Case {
        const char* name;
        Point second;
        Point expectedFirst;
        Point expectedSecond;
    };
    // Two 100 × 100 cards with padding 10: centres must lie 120 apart on one axis.
    const Case cases[] {
        { "x penetration smaller", { 100, 30 }, { -10, 0 }, { 110, 30 } },
        { "y penetration smaller", { 30, -100 }, { 0, 10 }, { 30, -110 } },
        { "equal penetrations: along y", { 100, 100 }, { 0, -10 }, { 100, 110 } },
        { "same centre: first toward +", { 0, 0 }, { 0, 60 }, { 0, -60 } },
        { "exactly touching: left alone", { 120, 0 }, { 0, 0 }, { 120, 0 } },
        { "apart: left alone", { 300, 300 }, { 0, 0 }, { 300, 300 } },
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const auto results = CanvasPhysicsEngine::step(snapshotOf({ card({ 0, 0 }), card(test.second) }, 10));
        EXPECT_EQ(positionOf(results[0]), test.expectedFirst);
        EXPECT_EQ(positionOf(results[1]), test.expectedSecond);
        // Separation moves positions only.
        EXPECT_EQ(results[0].previous, (Point { 0, 0 }));
    }
}

// A dragged card holds its place and leaves the whole push to the other, unless both are dragged.
// Resting only exempts a card from integration: it is still pushed by a card that is not resting,
// and only a pair of two resting cards is skipped.
TEST(CanvasPhysicsEngine, WhoTakesThePush)
{
    struct Case {
        const char* name;
        bool firstDragged;
        bool secondDragged;
        bool firstStatic;
        bool secondStatic;
        bool allowOverlap;
        double expectedFirstX;
        double expectedSecondX;
    };
    // Cards 100 wide at x 0 and 80 overlap by 20 along x.
    const Case cases[] {
        { "both free: half each", false, false, false, false, false, -10, 90 },
        { "first dragged: second takes all", true, false, false, false, false, 0, 100 },
        { "second dragged: first takes all", false, true, false, false, false, -20, 80 },
        { "both dragged: half each", true, true, false, false, false, -10, 90 },
        { "dragging with overlap allowed", true, false, false, false, true, 0, 80 },
        { "a resting card is still pushed", false, false, true, false, false, -10, 90 },
        { "two resting cards are not tested", false, false, true, true, false, 0, 80 },
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        auto first = card({ 0, 0 });
        auto second = card({ 80, 0 });
        first.dragging = test.firstDragged;
        second.dragging = test.secondDragged;
        first.isStatic = test.firstStatic;
        second.isStatic = test.secondStatic;
        auto snapshot = snapshotOf({ first, second });
        // The flag matters only for a pair with a dragged card in it; such a pair is then left
        // overlapping.
        snapshot.allowOverlapWhileDragging = test.allowOverlap;
        const auto results = CanvasPhysicsEngine::step(snapshot);
        EXPECT_EQ(results[0].position.x, test.expectedFirstX);
        EXPECT_EQ(results[1].position.x, test.expectedSecondX);
    }
}

TEST(CanvasPhysicsEngine, CardsOfDifferentParentsNeverCollide)
{
    auto first = card({ 0, 0 });
    auto second = card({ 10, 0 });
    // The first card keeps no parent, so this also shows that having no parent counts as a group
    // of its own. The cards overlap by 90 and would be pushed apart if they shared one.
    second.parentID = Uuid::random();
    const auto results = CanvasPhysicsEngine::step(snapshotOf({ first, second }));
    EXPECT_EQ(positionOf(results[0]), (Point { 0, 0 }));
    EXPECT_EQ(positionOf(results[1]), (Point { 10, 0 }));
}

TEST(CanvasPhysicsEngine, IterationsBelowOneRunOnePass)
{
    // A row of three overlapping cards needs more than one pass to come apart.
    auto snapshot = snapshotOf({ card({ 0, 0 }), card({ 60, 0 }), card({ 120, 0 }) });
    // Following referenceStep, the first pair goes to -20 and 80, then the second pair to 50 and
    // 150. That leaves the first two cards only 70 apart, so a second pass has work to do.
    snapshot.iterations = 1;
    const auto onePass = CanvasPhysicsEngine::step(snapshot);
    snapshot.iterations = 2;
    EXPECT_NE(CanvasPhysicsEngine::step(snapshot), onePass);
    // Zero and negative counts are raised to one, so collisions are resolved at least once in
    // every step.
    for (const int iterations : { 0, -5 }) {
        snapshot.iterations = iterations;
        EXPECT_EQ(CanvasPhysicsEngine::step(snapshot), onePass);
    }
}

TEST(CanvasPhysicsEngine, NumbersOutsideTheModelDoNotStopTheStep)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double infinity = std::numeric_limits<double>::infinity();
    // Converting a double that is NaN, infinite or too large to an integer is undefined in C++, so
    // such cards need care wherever a position becomes a cell index. Only the number of results is
    // checked, not where these cards end up.
    auto snapshot = snapshotOf({ card({ nan, 0 }), card({ 0, 0 }), card({ 30, 0 }), card({ infinity, 0 }), card({ 0, 0 }, { 1e300, 1e300 }) });
    const auto results = CanvasPhysicsEngine::step(snapshot);
    ASSERT_EQ(results.size(), 5u);

    // A negative padding larger than half a card covers no cells: no collisions.
    snapshot = snapshotOf({ card({ 0, 0 }), card({ 30, 0 }) }, -80);
    // Half a card plus the padding is 50 - 80 = -30, so the range of rows runs from 30 / 96, row
    // 0, down to -30 / 96, row -1, and is empty.
    EXPECT_EQ(positionOf(CanvasPhysicsEngine::step(snapshot)[1]), (Point { 30, 0 }));
}

// The step as its description reads: a map from cell to cards, cells visited in
// (column, row) order, and a set of the pairs projected in the pass.
std::vector<CanvasPhysicsResult> referenceStep(const CanvasPhysicsSnapshot& snapshot)
{
    // Works on a copy, since positions change in place while the poles and settings are still read
    // from the snapshot.
    auto nodes = snapshot.nodes;
    for (auto& node : nodes) {
        // Skips integration only. These cards still enter the grid below and can push or be
        // pushed.
        if (node.dragging || node.isStatic)
            continue;
        Point force {};
        if (node.isPoleAttractionEnabled && node.pole) {
            if (const auto target = poleCentroid(snapshot.poles, *node.pole, node.parentID))
                force = { (target->x - node.x) * snapshot.attract, (target->y - node.y) * snapshot.attract };
        }
        // Computed before px and py are overwritten, since the speed is read from them. The
        // grouping of the sums matters as well: floating-point addition is not associative, and
        // the results are compared without a tolerance.
        const Point next { force.x + (node.x + (node.x - node.px) * snapshot.damping), force.y + (node.y + (node.y - node.py) * snapshot.damping) };
        node.px = node.x;
        node.py = node.y;
        node.x = next.x;
        node.y = next.y;
    }
    double meanWidth = 0;
    double meanHeight = 0;
    for (const auto& node : nodes) {
        // Dividing inside the loop means that an empty snapshot never divides by zero.
        meanWidth += node.size.width / double(nodes.size());
        meanHeight += node.size.height / double(nodes.size());
    }
    // A cell is at least 96 wide and otherwise the mean card width plus the padding: cards 100
    // wide with padding 10 give 110.
    const double cellWidth = std::max(96.0, snapshot.padding + std::max(1.0, meanWidth));
    const double cellHeight = std::max(96.0, snapshot.padding + std::max(1.0, meanHeight));
    for (int pass = 0; pass < std::max(1, snapshot.iterations); ++pass) {
        // The parent is part of the key, so cards of different parents never meet in a cell. The
        // map's order fixes the order of the pushes, which matters because each push moves cards
        // that later pairs read.
        std::map<std::tuple<std::optional<Uuid>, int64_t, int64_t>, std::vector<size_t>> grid;
        for (size_t i = 0; i < nodes.size(); ++i) {
            const double hx = snapshot.padding + nodes[i].size.width * 0.5;
            const double hy = snapshot.padding + nodes[i].size.height * 0.5;
            // Both ends are included, so a card is entered in every cell it touches. With cells
            // 100 wide, a card of width 100 centred on 0 covers columns -1 and 0. Pushes later in
            // the pass do not move it to other cells; the next pass builds a new grid.
            for (auto column = int64_t(std::floor((nodes[i].x - hx) / cellWidth)); column <= int64_t(std::floor((nodes[i].x + hx) / cellWidth)); ++column) {
                for (auto row = int64_t(std::floor((nodes[i].y - hy) / cellHeight)); row <= int64_t(std::floor((nodes[i].y + hy) / cellHeight)); ++row)
                    grid[{ nodes[i].parentID, column, row }].push_back(i);
            }
        }
        // Two cards often share several cells, but a pair is handled once per pass. Indices enter
        // the cells in ascending order, so a pair has the same form in each of them.
        std::set<std::pair<size_t, size_t>> projected;
        for (const auto& [cell, members] : grid) {
            for (size_t i = 0; i < members.size(); ++i) {
                for (size_t j = i + 1; j < members.size(); ++j) {
                    auto& a = nodes[members[i]];
                    auto& b = nodes[members[j]];
                    if ((a.isStatic && b.isStatic) || !projected.insert({ members[i], members[j] }).second)
                        continue;
                    if (snapshot.allowOverlapWhileDragging && (a.dragging || b.dragging))
                        continue;
                    const Point d { a.x - b.x, a.y - b.y };
                    // A negative component means the padded cards overlap on that axis, by that
                    // amount.
                    const Point q { std::abs(d.x) - ((a.size.width * 0.5 + snapshot.padding) + b.size.width * 0.5 + snapshot.padding),
                        std::abs(d.y) - ((a.size.height * 0.5 + snapshot.padding) + b.size.height * 0.5 + snapshot.padding) };
                    // Signed distance between the two boxes: negative only when both axes overlap,
                    // and then it is the smaller overlap negated. Overlaps of 20 and 90 give -20;
                    // cards that just touch give 0 and are left alone.
                    const double distance = std::hypot(std::max(q.x, 0.0), std::max(q.y, 0.0)) + std::min(std::max(q.x, q.y), 0.0);
                    if (distance >= 0)
                        continue;
                    // The push points from b to a. Equal overlaps go along y, and a difference of
                    // zero counts as positive, so cards with the same centre still separate.
                    const Point push = q.x > q.y ? Point { (d.x >= 0 ? 1.0 : -1.0) * -distance, 0 } : Point { 0, (d.y >= 0 ? 1.0 : -1.0) * -distance };
                    // The two shares add up to 1, so the pair always separates by the full
                    // overlap, whoever moves.
                    const double aShare = a.dragging && !b.dragging ? 0 : b.dragging && !a.dragging ? 1 : 0.5;
                    const double bShare = b.dragging && !a.dragging ? 0 : a.dragging && !b.dragging ? 1 : 0.5;
                    // px and py are left alone, so a following step fed with these results reads
                    // the push as speed.
                    a.x += push.x * aShare;
                    a.y += push.y * aShare;
                    b.x -= push.x * bShare;
                    b.y -= push.y * bShare;
                }
            }
        }
    }
    std::vector<CanvasPhysicsResult> results;
    for (const auto& node : nodes)
        results.push_back({ node.id, { node.x, node.y }, { node.px, node.py } });
    return results;
}

TEST(CanvasPhysicsEngine, AgreesWithTheStepAsDescribedOnCrowdedBoards)
{
    // The fixed seed repeats the same draws on each run. The standard leaves the distributions to
    // the library, so boards may differ between platforms; the test holds anyway, as the expected
    // result is computed from the same board.
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> coordinate(0, 1500);
    std::uniform_real_distribution<double> extent(40, 400);
    std::uniform_int_distribution<int> choice(0, 9);
    const std::vector<std::optional<Uuid>> parents { std::nullopt, Uuid::random(), Uuid::random() };
    for (int board = 0; board < 20; ++board) {
        SCOPED_TRACE(board);
        CanvasPhysicsSnapshot snapshot {
            .poles = { Pole("a", { 300, 300 }), Pole("b", { 1200, 900 }, parents[1]) },
            .padding = board % 2 ? 20.0 : 0.0,
            .attract = 0.02,
            .damping = 0.75,
            .iterations = 1 + board % 4,
            .allowOverlapWhileDragging = board % 3 == 0,
        };
        // Every few boards, outliers far away spread the grid too wide to count through.
        const double outlierScale = board % 4 == 3 ? 1000 : 1;
        for (int i = 0; i < 120; ++i) {
            // On every fourth board, 12 of the 120 cards lie up to 1.5 million away on each axis,
            // while the rest stay within 1500.
            const double scale = i % 10 == 0 ? outlierScale : 1;
            auto node = card({ coordinate(random) * scale, coordinate(random) * scale }, { extent(random), extent(random) });
            node.px = node.x - 3;
            node.parentID = parents[size_t(choice(random)) % parents.size()];
            node.pole = choice(random) < 5 ? "a" : "b";
            node.isPoleAttractionEnabled = choice(random) < 7;
            node.dragging = choice(random) == 0;
            // A resting card is never dragged or attracted here. The last draw happens only when
            // the first two conditions hold, so reordering them changes every card that follows.
            node.isStatic = !node.dragging && !node.isPoleAttractionEnabled && choice(random) < 5;
            snapshot.nodes.push_back(node);
        }
        EXPECT_EQ(CanvasPhysicsEngine::step(snapshot), referenceStep(snapshot));
    }
}

TEST(CanvasPhysicsEngine, ACardCoveringMoreCellsThanThereAreCardsStillCollides)
{
    // Twenty small cards make cells of about 96: the large card would cover thousands.
    // It is tested against every card instead, with the same outcome.
    std::vector<NodeState> nodes { card({ 0, 0 }, { 5000, 5000 }), card({ 2495, 0 }, { 10, 10 }) };
    // These cards stand 100 apart and need only 20, and they are far from the large card, so they
    // stay put and merely raise the card count.
    for (int i = 0; i < 18; ++i)
        nodes.push_back(card({ 10000.0 + 100 * i, 10000 }, { 10, 10 }));
    auto snapshot = snapshotOf(nodes, 5);
    snapshot.nodes[1].isStatic = true;
    const auto results = CanvasPhysicsEngine::step(snapshot);
    EXPECT_EQ(results, referenceStep(snapshot));
    // The centres must lie 2500 + 5 + 5 + 5 = 2515 apart but are 2495 apart, so each card moves
    // 10. The small one rests, yet takes its half because the large one does not.
    EXPECT_EQ(positionOf(results[0]), (Point { -10, 0 }));
    EXPECT_EQ(positionOf(results[1]), (Point { 2505, 0 }));

    // A card far beyond the grid's reach still meets its neighbour there.
    snapshot = snapshotOf({ card({ 1e18, 0 }), card({ 1e18, 64 }) });
    const auto farResults = CanvasPhysicsEngine::step(snapshot);
    // The overlap is 100 - 64 = 36 along y, half for each card. Near 1e18 neighbouring doubles are
    // 128 apart, so a push this small would vanish along x; along y it stays exact.
    EXPECT_EQ(positionOf(farResults[0]).y, -18);
    EXPECT_EQ(positionOf(farResults[1]).y, 82);
}

TEST(CanvasPhysicsEngine, QueuedStepsRunOnTheEnginesExecutorInOrder)
{
    FakeClock clock;
    ManualExecutor executor(clock);
    CanvasPhysicsEngine engine(executor);
    std::vector<size_t> sizes;
    engine.step(snapshotOf({ card({ 0, 0 }) }), [&](std::vector<CanvasPhysicsResult> results) { sizes.push_back(results.size()); });
    engine.step(snapshotOf({}), [&](std::vector<CanvasPhysicsResult> results) { sizes.push_back(results.size()); });
    // This form of step only queues the work: no callback may run before the executor does.
    EXPECT_TRUE(sizes.empty());
    EXPECT_EQ(executor.runAll(), 2u);
    // One task per step, in the order of the calls: the board with one card first, then the empty
    // one, which still gets its callback.
    EXPECT_EQ(sizes, (std::vector<size_t> { 1, 0 }));
}

} // namespace
