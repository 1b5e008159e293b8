/*
 * Checks reading the process environment, as a whole snapshot and one variable at a time, against
 * the same three cases: a value with equals signs in it, an empty value and an unset variable.
 */
#include "Platform/Environment.hpp"

#include "support/ScopedEnvironmentVariable.hpp"

#include <gtest/gtest.h>

namespace tolvin {
namespace {

TEST(ProcessEnvironment, SnapshotHoldsTheVariablesOfTheMomentWithValuesAfterTheFirstEquals)
{
    // Only the first equals sign separates name and value; a split at the last one would give c.
    const testing::ScopedEnvironmentVariable set("TOLVIN_ENVIRONMENT_TEST", "a=b=c");
    const testing::ScopedEnvironmentVariable empty("TOLVIN_ENVIRONMENT_EMPTY", "");
    const testing::ScopedEnvironmentVariable unset("TOLVIN_ENVIRONMENT_UNSET", std::nullopt);

    const EnvironmentMap snapshot = ProcessEnvironment::snapshot();
    EXPECT_EQ(environmentValue(snapshot, "TOLVIN_ENVIRONMENT_TEST"), "a=b=c");
    EXPECT_EQ(environmentValue(snapshot, "TOLVIN_ENVIRONMENT_EMPTY"), "");
    // An unset variable gives a result that tests false, so callers can tell it from one set to
    // nothing.
    EXPECT_FALSE(environmentValue(snapshot, "TOLVIN_ENVIRONMENT_UNSET"));
}

TEST(ProcessEnvironment, ValueReadsOneVariableAndTellsEmptyFromUnset)
{
    const testing::ScopedEnvironmentVariable set("TOLVIN_ENVIRONMENT_TEST", "a=b=c");
    const testing::ScopedEnvironmentVariable empty("TOLVIN_ENVIRONMENT_EMPTY", "");
    const testing::ScopedEnvironmentVariable unset("TOLVIN_ENVIRONMENT_UNSET", std::nullopt);

    EXPECT_EQ(ProcessEnvironment::value("TOLVIN_ENVIRONMENT_TEST"), "a=b=c");
    EXPECT_EQ(ProcessEnvironment::value("TOLVIN_ENVIRONMENT_EMPTY"), "");
    EXPECT_FALSE(ProcessEnvironment::value("TOLVIN_ENVIRONMENT_UNSET"));
}

} // namespace
} // namespace tolvin
