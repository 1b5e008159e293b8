/*
 * Checks how a ledger of byte costs per id decides what to give up when a new cost would push the
 * sum past its budget. Tracking an id records its cost and a recency stamp. Eviction then takes
 * ids in order until the new cost fits, calling the drop callback for each, and untracking takes a
 * cost back out. The tests read the outcome from the returned ids, the total, the stamps and the
 * applied keys.
 */
#include "Render/Layers/AppliedSurfaceLedger.hpp"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace tolvin::desktop {
namespace {

constexpr int64_t budget = 805'306'368;

TEST(RenderCoreEviction, BudgetHoldsExactlyAndEvictionStopsAsSoonAsItFits)
{
    AppliedSurfaceLedger ledger;
    EXPECT_EQ(ledger.budget(), budget);
    const Uuid a = Uuid::random(), b = Uuid::random();
    ledger.track(a, budget - 1000);
    ledger.track(b, 500);
    const auto never = [](const Uuid&) { return false; };
    int dropped = 0;
    const auto drop = [&](const Uuid&) { ++dropped; };

    // The sum is budget - 1000 + 500, so 500 more lands on the budget itself and 501 is one over.
    // Dropping a leaves 500, which fits at once, so b stays.
    EXPECT_TRUE(ledger.evictIfNeeded(500, {}, never, drop).empty()) << "exactly the budget fits";
    const auto evicted = ledger.evictIfNeeded(501, {}, never, drop);
    ASSERT_EQ(evicted.size(), 1u) << "one byte over evicts, and only until it fits";
    EXPECT_EQ(evicted[0], a);
    EXPECT_EQ(dropped, 1);
    EXPECT_EQ(ledger.totalCost(), 500);
}

TEST(RenderCoreEviction, OffScreenLeastRecentFirstThenOnScreenAndNeverProtected)
{
    AppliedSurfaceLedger ledger(100);
    std::map<int, Uuid> byStamp;
    // Stamps follow tracking order: track so that stamps 1 … 9 exist, keep 1, 2, 5, 9.
    std::vector<Uuid> tracked;
    for (int stamp = 1; stamp <= 9; ++stamp) {
        const Uuid id = Uuid::random();
        ledger.track(id, 10);
        byStamp[stamp] = id;
    }
    for (int stamp : { 3, 4, 6, 7, 8 })
        ledger.untrack(byStamp[stamp]);
    const Uuid onScreen = byStamp[1];
    const Uuid isProtected = Uuid::random();
    ledger.track(isProtected, 10);
    ledger.setApplied(byStamp[2], 1, 2);

    const auto evicted = ledger.evictIfNeeded(
        1000, { isProtected }, [&](const Uuid& id) { return id == onScreen; }, [](const Uuid&) { });
    // Five ids of cost 10 remain, and 1000 more cannot fit a budget of 100, so what may be evicted
    // goes. The on-screen id has the oldest stamp and still comes last.
    EXPECT_EQ(evicted, (std::vector<Uuid> { byStamp[2], byStamp[5], byStamp[9], onScreen }));
    EXPECT_EQ(ledger.totalCost(), 10) << "the protected card stays, though the sum does not fit";
    EXPECT_FALSE(ledger.appliedKey(byStamp[2])) << "an evicted card loses its applied key";
}

TEST(RenderCoreEviction, RetrackingReplacesCostAndUntrackingUnknownIdsChangesNothing)
{
    AppliedSurfaceLedger ledger;
    const Uuid a = Uuid::random(), b = Uuid::random();
    ledger.track(a, 100);
    ledger.track(b, 7);
    ledger.track(a, 40);
    // 40 replaces the earlier 100, so the sum is 40 + 7.
    EXPECT_EQ(ledger.totalCost(), 47);
    EXPECT_GT(ledger.stamp(a), ledger.stamp(b));
    ledger.untrack(Uuid::random());
    EXPECT_EQ(ledger.totalCost(), 47);
    EXPECT_TRUE(ledger.fits(budget - 47));
    EXPECT_FALSE(ledger.fits(INT64_MAX)) << "the sum saturates instead of wrapping";
}

} // namespace
} // namespace tolvin::desktop
