/*
 * Formats fixed instants with explicit patterns and zones, then checks that the host zone is taken
 * from the TZ environment variable.
 */
#include "Platform/DateFormatting.hpp"

#include "support/ScopedEnvironmentVariable.hpp"

#include <gtest/gtest.h>

namespace tolvin {
namespace {

// New York is five hours behind UTC in December, so this instant is 22:30:05 on the 15th there. A
// formatter that picked the day before applying the zone would print the 16th.
const Date lateEvening = *DateTime::parseISO8601("2026-12-16T03:30:05Z");

TEST(DateFormattingTests, PatternsFormatInTheNamedZone)
{
    EXPECT_EQ(DateFormatting::format(lateEvening, "MMMM d, yyyy", "America/New_York"), "December 15, 2026");
    EXPECT_EQ(DateFormatting::format(lateEvening, "yyyy-MM-dd'T'HH:mm:ssXXXXX", "America/New_York"), "2026-12-15T22:30:05-05:00");
    EXPECT_EQ(DateFormatting::format(lateEvening, "yyyy-MM-dd'T'HH:mm:ssXXXXX", DateFormatting::gmtTimeZone), "2026-12-16T03:30:05Z");
    EXPECT_EQ(DateFormatting::format(lateEvening, "yyyy-MM-dd'T'HH:mm:ssXXXXX", "Asia/Kolkata"), "2026-12-16T09:00:05+05:30");
    EXPECT_EQ(DateFormatting::format(*DateTime::parseISO8601("2026-03-05T12:00:00Z"), "MMMM d, yyyy", "Europe/Berlin"), "March 5, 2026");
    // An unknown zone reads as GMT.
    EXPECT_EQ(DateFormatting::format(lateEvening, "yyyy-MM-dd HH:mm", "Nowhere/Unknown"), "2026-12-16 03:30");
}

// The inner block ends the first variable's lifetime before the second is set. A zone cached by
// the first call would still read America/New_York in the last check.
TEST(DateFormattingTests, TheHostZoneFollowsTZOnEveryCall)
{
    {
        testing::ScopedEnvironmentVariable zone("TZ", "America/New_York");
        EXPECT_EQ(DateFormatting::currentTimeZoneIdentifier(), "America/New_York");
    }
    testing::ScopedEnvironmentVariable zone("TZ", "Asia/Tokyo");
    EXPECT_EQ(DateFormatting::currentTimeZoneIdentifier(), "Asia/Tokyo");
}

} // namespace
} // namespace tolvin
