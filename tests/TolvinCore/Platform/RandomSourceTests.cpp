/*
 * Checks that closedRange maps 64-bit words onto a range with both ends reachable, first with
 * fixed words and then with self-seeded sources.
 */
#include "Platform/RandomSource.hpp"

#include <gtest/gtest.h>

using namespace tolvin;

namespace {

TEST(RandomSource, ClosedRangesIncludeBothEnds)
{
    struct Case {
        uint64_t word;
        double lower;
        double upper;
        double expected;
    };
    // Results are compared exactly. Word 0 gives the lower end and all ones the upper; the middle
    // word gives 2^-47, the spacing of doubles near 40, not 0.
    const Case cases[] {
        { 0, -180, 180, -180 },
        { ~uint64_t(0), -180, 180, 180 },
        { uint64_t(1) << 63, -40, 40, 7.105427357601002e-15 },
        // Ends that lower + (upper - lower) × 1 would miss.
        { ~uint64_t(0), 0.1, 0.7, 0.7 },
        { ~uint64_t(0), 5, 5, 5 },
    };
    for (const auto& test : cases) {
        RandomSource random([&] { return test.word; });
        EXPECT_EQ(random.closedRange(test.lower, test.upper), test.expected) << test.word;
    }
}

TEST(RandomSource, SeededSourcesStayInRangeAndDiffer)
{
    RandomSource first;
    RandomSource second;
    bool isDifferent = false;
    for (int i = 0; i < 1000; ++i) {
        const double value = first.closedRange(-1, 1);
        ASSERT_GE(value, -1);
        ASSERT_LE(value, 1);
        // Once a draw has differed, the second source is no longer advanced.
        isDifferent = isDifferent || value != second.closedRange(-1, 1);
    }
    EXPECT_TRUE(isDifferent);
}

} // namespace
