#include "Canvas/CanvasModel.hpp"

#include "BoardTestSupport.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace tolvin;
using namespace tolvin::testing;

namespace {

class CanvasPhysicsLoopTest : public ::testing::Test {
protected:
    NodePtr addCard(Point at, bool attracted = false)
    {
        auto node = Node::create({ .size = { 100, 100 }, .pole = attracted ? std::optional<std::string>("p") : std::nullopt, .position = at });
        board->append(node);
        return node;
    }

    size_t notificationsDuring(const std::function<void()>& change)
    {
        size_t count = 0;
        const auto connection = board->objectWillChange.connect([&] { ++count; });
        change();
        return count;
    }

    // One requested tick run to its end; returns how many steps the engine ran.
    size_t runTick()
    {
        board->tick();
        loop.main.runAll();
        const size_t steps = loop.physics.runAll();
        loop.main.runAll();
        return steps;
    }

    // Runs what the timer queues, so ask last.
    bool isTimerRunning()
    {
        const bool isQueued = loop.ticksQueuedByNextInterval() > 0;
        loop.drain();
        return isQueued;
    }

    BoardLoop loop;
    std::shared_ptr<CanvasModel> board = loop.board();
};

TEST_F(CanvasPhysicsLoopTest, TimerTicksSixtyTimesASecondFromTheStart)
{
    addCard({ 0, 0 }, true);
    board->poles = { Pole("p", { 1000, 1000 }) };
    board->start();
    board->start();
    // The first firing is due at once; a second start() adds no second timer.
    loop.clock.advance({});
    EXPECT_EQ(loop.main.runAll(), 1u);
    loop.drain();
    size_t ticks = 0;
    for (int i = 0; i < 60; ++i) {
        ticks += loop.ticksQueuedByNextInterval();
        loop.drain();
    }
    EXPECT_EQ(ticks, 60u);
    EXPECT_EQ(loop.clock.now() - Clock::TimePoint {}, CanvasModel::tickInterval * 60);
}

TEST_F(CanvasPhysicsLoopTest, StepsGoThroughTheEngineAndComeBackByID)
{
    const auto node = addCard({ 0, 0 }, true);
    board->poles = { Pole("p", { 100, 0 }) };
    bool isDone = false;
    board->tickAsync([&] { isDone = true; });
    // The snapshot is taken at once; the node moves only when the results are written back.
    EXPECT_EQ(loop.main.runAll(), 0u);
    EXPECT_EQ(loop.physics.runAll(), 1u);
    EXPECT_EQ(node->x, 0);
    EXPECT_FALSE(isDone);
    EXPECT_EQ(notificationsDuring([&] { loop.main.runAll(); }), 1u);
    EXPECT_TRUE(isDone);
    EXPECT_DOUBLE_EQ(node->x, 2);
    EXPECT_EQ(node->px, 0);
}

TEST_F(CanvasPhysicsLoopTest, ChangesBetweenSnapshotAndWriteBackAreRespected)
{
    const auto kept = addCard({ 0, 0 }, true);
    const auto removed = addCard({ 500, 0 }, true);
    board->poles = { Pole("p", { 100, 0 }) };
    board->tick();
    loop.main.runAll();
    // While the engine works: one node leaves, another arrives.
    board->remove({ removed->id });
    const auto arrived = addCard({ 900, 900 }, true);
    loop.drain();
    EXPECT_GT(kept->x, 0);
    EXPECT_EQ(removed->x, 500);
    EXPECT_EQ(arrived->x, 900);
    EXPECT_EQ(arrived->px, 900);
}

TEST_F(CanvasPhysicsLoopTest, LockedGroupingStopsEverything)
{
    const auto node = addCard({ 0, 0 }, true);
    board->start();
    board->groupingLocked = true;
    board->playing = false;
    board->start();
    EXPECT_FALSE(board->playing.get());
    board->shuffle();
    EXPECT_EQ(node->x, 0);
    // A requested tick takes no snapshot and stops the running timer.
    EXPECT_EQ(runTick(), 0u);
    EXPECT_FALSE(isTimerRunning());
    EXPECT_FALSE(board->playing.get());
}

TEST_F(CanvasPhysicsLoopTest, NotPlayingStepsOnlyWhileSomethingIsDragged)
{
    const auto still = addCard({ 0, 0 });
    const auto dragged = addCard({ 50, 0 });
    board->start();
    board->playing = false;

    EXPECT_EQ(notificationsDuring([&] { EXPECT_EQ(runTick(), 0u); }), 0u);
    EXPECT_FALSE(isTimerRunning());

    dragged->dragging = true;
    EXPECT_EQ(runTick(), 1u);
    // The dragged card holds its place; the other is pushed out of its way.
    EXPECT_EQ(dragged->x, 50);
    EXPECT_LT(still->x, -60);
    EXPECT_FALSE(board->playing.get());
}

TEST_F(CanvasPhysicsLoopTest, ABoardAtRestStopsBeforeCallingTheEngine)
{
    const auto node = addCard({ 0, 0 });
    // Moved by exactly the rest threshold: still at rest.
    node->x = CanvasModel::restThreshold;
    board->start();
    EXPECT_EQ(notificationsDuring([&] { EXPECT_EQ(runTick(), 0u); }), 1u);
    EXPECT_FALSE(board->playing.get());
    EXPECT_FALSE(isTimerRunning());
    EXPECT_EQ(node->x, CanvasModel::restThreshold);
}

TEST_F(CanvasPhysicsLoopTest, OnlyNodesBelowTheRestThresholdAreStatic)
{
    // A pole-attracted card far away keeps the loop stepping.
    addCard({ 5000, 5000 }, true);
    board->poles = { Pole("p", { 0, 0 }) };
    const auto justMoving = addCard({ 0, 0 });
    justMoving->x = CanvasModel::restThreshold;
    const auto resting = addCard({ 1000, 0 });
    resting->x = 1000 + CanvasModel::restThreshold / 2;
    EXPECT_EQ(runTick(), 1u);
    // Integrated: the motion carries on, damped.
    EXPECT_DOUBLE_EQ(justMoving->x, CanvasModel::restThreshold * 1.75);
    EXPECT_EQ(resting->x, 1000 + CanvasModel::restThreshold / 2);
}

TEST_F(CanvasPhysicsLoopTest, StopsAfterFortyFiveQuietTicksInARow)
{
    // At its pole and still: every tick is quiet.
    const auto node = addCard({ 100, 100 }, true);
    board->poles = { Pole("p", { 100, 100 }) };
    board->start();
    for (int i = 0; i < CanvasModel::idleIterations - 1; ++i)
        ASSERT_EQ(runTick(), 1u);
    // A busy tick starts the count again.
    node->dragging = true;
    runTick();
    node->dragging = false;
    for (int i = 0; i < CanvasModel::idleIterations - 1; ++i)
        ASSERT_EQ(runTick(), 1u);
    EXPECT_TRUE(board->playing.get());
    EXPECT_EQ(notificationsDuring([&] { runTick(); }), 2u);
    EXPECT_FALSE(board->playing.get());
    EXPECT_FALSE(isTimerRunning());
}

TEST_F(CanvasPhysicsLoopTest, CardsHeldAwayFromTheirPoleLetTheLoopStop)
{
    // Two cards cannot both sit on their pole: they come to rest side by side, touching
    // (100 wide plus twice the padding apart), and the loop stops there.
    const auto first = addCard({ -300, 0 }, true);
    const auto second = addCard({ 300, 0 }, true);
    board->poles = { Pole("p", { 0, 0 }) };
    board->start();
    for (int tick = 0; tick < 3000 && board->playing.get(); ++tick)
        runTick();
    EXPECT_FALSE(board->playing.get());
    EXPECT_FALSE(isTimerRunning());
    EXPECT_NEAR(second->x - first->x, 140, 0.5);
    EXPECT_GT(std::abs(first->x), 60);
}

TEST_F(CanvasPhysicsLoopTest, CardsPushedToAndFroForGoodLetTheLoopStop)
{
    // Scattered so that the cards end in a cycle of two layouts: some of them move by
    // about 0.3 every tick and are back where they were two ticks later.
    BoardLoop demoLoop;
    const auto demo = CanvasModel::makeVideoDemo(demoLoop.environment(seeded(185)));
    EXPECT_LT(demoLoop.runTimer(600), 600);
    EXPECT_FALSE(demo->playing.get());

    // It stopped in the cycle, not at rest: the next two ticks move cards far enough to
    // keep the loop busy, and bring them back.
    const auto places = [&] {
        std::vector<Point> result;
        for (const auto& node : demo->allNodes())
            result.push_back({ node->x, node->y });
        return result;
    };
    const auto largestMove = [](const std::vector<Point>& from, const std::vector<Point>& to) {
        double largest = 0;
        for (size_t i = 0; i < from.size(); ++i)
            largest = std::max(largest, std::hypot(to[i].x - from[i].x, to[i].y - from[i].y));
        return largest;
    };
    const auto stopped = places();
    demo->playing = true;
    demo->tickAsync(nullptr);
    demoLoop.drain();
    EXPECT_GT(largestMove(stopped, places()), CanvasModel::idleDisplacementThreshold);
    demo->tickAsync(nullptr);
    demoLoop.drain();
    EXPECT_LT(largestMove(stopped, places()), CanvasModel::idleDisplacementThreshold);
}

TEST_F(CanvasPhysicsLoopTest, StopKeepsPlayingAndExplicitTicksStillStep)
{
    addCard({ 0, 0 }, true);
    board->poles = { Pole("p", { 100, 0 }) };
    board->start();
    board->stop();
    EXPECT_TRUE(board->playing.get());
    EXPECT_FALSE(isTimerRunning());
    EXPECT_EQ(runTick(), 1u);
    board->stepPhysicsOnce();
    EXPECT_EQ(loop.drain(), 3u);
}

TEST_F(CanvasPhysicsLoopTest, ShuffleJigglesEveryCardWithinFortyAndStarts)
{
    for (const bool highest : { false, true }) {
        SCOPED_TRACE(highest);
        BoardLoop shuffleLoop;
        const auto shuffled = CanvasModel::create(shuffleLoop.environment([highest] { return highest ? ~uint64_t(0) : 0; }));
        const auto outer = card("Outer", { card("Inner") });
        shuffled->append(outer);
        const auto inner = outer->children[0];
        inner->x = 10;
        shuffled->playing = false;
        shuffled->shuffle();
        const double offset = highest ? 40 : -40;
        EXPECT_EQ(outer->x, offset);
        EXPECT_EQ(outer->y, offset);
        EXPECT_EQ(inner->x, 10 + offset);
        EXPECT_EQ(inner->px, inner->x);
        EXPECT_EQ(inner->py, inner->y);
        EXPECT_TRUE(shuffled->playing.get());
        EXPECT_GT(shuffleLoop.ticksQueuedByNextInterval(), 0u);
    }
}

TEST_F(CanvasPhysicsLoopTest, ATickKeepsTheBoardAliveAndTheTimerDoesNot)
{
    addCard({ 0, 0 }, true);
    board->poles = { Pole("p", { 100, 0 }) };
    const std::weak_ptr<CanvasModel> weakBoard = board;
    bool isDone = false;
    board->tickAsync([&] { isDone = true; });
    board->start();
    board.reset();
    EXPECT_FALSE(weakBoard.expired());
    loop.drain();
    EXPECT_TRUE(isDone);
    EXPECT_TRUE(weakBoard.expired());
    // The timer went with the board.
    EXPECT_EQ(loop.ticksQueuedByNextInterval(), 0u);
}

} // namespace
