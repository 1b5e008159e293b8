/*
 * Drives the snapshot cache and the render queue by hand, with no real rendering. The cache tests
 * give 1 × 1 bitmaps made-up costs, so budgets are met or passed by a single byte, and hand
 * pressure levels straight to the trimmer. The queue tests use jobs that only note their name in a
 * shared list. Queued jobs wait until runOne or runAll lets the manual executor take a turn, so
 * the list shows both the order and the number of runs.
 */
#include "Render/Snapshot/MemoryPressureTrimmer.hpp"
#include "Render/Snapshot/SnapshotCache.hpp"
#include "Render/Snapshot/SnapshotRenderQueue.hpp"

#include "Platform/Clock.hpp"
#include "Platform/ManualExecutor.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tolvin::desktop {
namespace {

// The cache goes by the cost passed to set and not by the bitmap's real size, so one pixel can
// stand for 32 MiB.
SharedSnapshotBitmap tinyBitmap() { return SnapshotBitmap::create(1, 1); }

TEST(RenderCoreSnapshotCache, EntryLimitIsInclusiveAndTheBudgetDropsLeastRecentlyUsed)
{
    SnapshotCache cache;
    const Uuid id = Uuid::random();
    // 33,554,432 is 32 × 1,048,576, the default limit for one entry; one byte more is refused and
    // not stored.
    EXPECT_TRUE(cache.set(tinyBitmap(), id, 1, 40, 33'554'432));
    EXPECT_FALSE(cache.set(tinyBitmap(), id, 2, 40, 33'554'433));
    EXPECT_FALSE(cache.get(id, 2, 40));

    SnapshotCache small({ .totalCostLimit = 300, .entryCostLimit = 200 });
    const Uuid a = Uuid::random(), b = Uuid::random(), c = Uuid::random();
    small.set(tinyBitmap(), a, 1, 40, 100);
    small.set(tinyBitmap(), b, 1, 40, 100);
    small.set(tinyBitmap(), c, 1, 40, 100);
    EXPECT_TRUE(small.get(a, 1, 40)); // a becomes the most recent; b is now the oldest
    // 300 + 1 passes the limit of 300, so b with its 100 goes and 201 remain.
    small.set(tinyBitmap(), Uuid::random(), 1, 40, 1);
    EXPECT_FALSE(small.get(b, 1, 40));
    EXPECT_TRUE(small.get(a, 1, 40));
    EXPECT_EQ(small.totalCost(), 201);

    // Lower limits apply at once to what is already held: 201 is over 101, so something has to go
    // without another set.
    small.setLimits({ .totalCostLimit = 101, .entryCostLimit = 200 });
    EXPECT_LE(small.totalCost(), 101);
}

TEST(RenderCoreSnapshotCache, VariantsGoTogetherAndMemoryPressureTrims)
{
    SnapshotCache cache;
    const Uuid id = Uuid::random(), other = Uuid::random();
    for (int64_t scaleKey : { 20, 40, 60 })
        cache.set(tinyBitmap(), id, 7, scaleKey, 10);
    cache.set(tinyBitmap(), other, 7, 40, 10);
    cache.removeAllVariants(Uuid::random()); // unknown card: nothing happens
    EXPECT_EQ(cache.count(), 4u);
    cache.removeAllVariants(id);
    EXPECT_EQ(cache.count(), 1u);
    EXPECT_EQ(cache.totalCost(), 10);

    // Ten entries of 10 make 100. The low warning cuts that to half, the critical one empties the
    // cache.
    for (int i = 0; i < 9; ++i)
        cache.set(tinyBitmap(), Uuid::random(), 1, 40, 10);
    MemoryPressureTrimmer::respond(cache, G_MEMORY_MONITOR_WARNING_LEVEL_LOW);
    EXPECT_EQ(cache.totalCost(), 50);
    MemoryPressureTrimmer::respond(cache, G_MEMORY_MONITOR_WARNING_LEVEL_CRITICAL);
    EXPECT_EQ(cache.count(), 0u);
    // The monitor itself attaches without a session bus.
    MemoryPressureTrimmer trimmer(cache);
}

class RenderCoreRenderQueue : public ::testing::Test {
protected:
    FakeClock clock;
    ManualExecutor executor { clock };
    std::vector<std::string> ran;

    SnapshotRenderQueue::Job record(std::string name)
    {
        // The job holds a pointer to the fixture, which outlives the queues local to each test.
        return [this, name] { ran.push_back(name); };
    }
};

TEST_F(RenderCoreRenderQueue, CoalescesABAAndRunsOneJobPerTurn)
{
    SnapshotRenderQueue queue(executor);
    const Uuid a = Uuid::random(), b = Uuid::random();
    queue.enqueue(a, record("A1"));
    queue.enqueue(b, record("B"));
    // Replaces the job waiting under a but keeps its place ahead of b, so two entries remain and
    // A1 never runs.
    queue.enqueue(a, record("A2"));
    EXPECT_EQ(queue.pendingCount(), 2u);

    ASSERT_TRUE(executor.runOne());
    EXPECT_EQ(ran, (std::vector<std::string> { "A2" }));
    ASSERT_TRUE(executor.runOne());
    EXPECT_EQ(ran, (std::vector<std::string> { "A2", "B" }));
    EXPECT_FALSE(executor.runOne()) << "no turn is posted once the line is empty";

    std::vector<Uuid> ids(10);
    for (auto& id : ids) {
        id = Uuid::random();
        queue.enqueue(id, record("x"));
    }
    EXPECT_EQ(executor.runAll(), 10u);
}

TEST_F(RenderCoreRenderQueue, ReenqueueFromAJobGoesToTheEndAndCancelThenEnqueueRunsOnce)
{
    SnapshotRenderQueue queue(executor);
    const Uuid a = Uuid::random(), b = Uuid::random();
    bool again = true;
    std::function<void()> jobA = [&] {
        ran.push_back("A");
        // The flag is cleared before the job queues itself again, so that happens once. B was
        // already waiting and runs in between.
        if (std::exchange(again, false))
            queue.enqueue(a, jobA);
    };
    queue.enqueue(a, jobA);
    queue.enqueue(b, record("B"));
    executor.runAll();
    EXPECT_EQ(ran, (std::vector<std::string> { "A", "B", "A" }));

    ran.clear();
    queue.enqueue(a, record("old"));
    // The turn posted for the first job may still be due; together with the next enqueue it must
    // not run anything twice.
    queue.cancelAll();
    queue.enqueue(b, record("new"));
    executor.runAll();
    EXPECT_EQ(ran, (std::vector<std::string> { "new" }));
}

TEST_F(RenderCoreRenderQueue, ATurnPostedBeforeTheQueueEndsDoesNothing)
{
    auto queue = std::make_unique<SnapshotRenderQueue>(executor);
    queue->enqueue(Uuid::random(), record("never"));
    // The executor still holds the posted turn, which must notice that its queue is gone.
    queue.reset();
    executor.runAll();
    EXPECT_TRUE(ran.empty());

    // A job that ends its own queue leaves the rest unrun.
    queue = std::make_unique<SnapshotRenderQueue>(executor, 2);
    queue->enqueue(Uuid::random(), [&] { queue.reset(); });
    queue->enqueue(Uuid::random(), record("after"));
    executor.runAll();
    EXPECT_TRUE(ran.empty());
}

} // namespace
} // namespace tolvin::desktop
