/*
 * Checks the DateTime conversions between instants, ISO 8601 text, epoch milliseconds and
 * reference-date seconds, then the date coding used when dates become JSON values. Tables pair
 * inputs with expected results, an empty optional standing for text that must be refused. The
 * coding tests rest on per-thread state: a DateCodingScope sets the current strategy, toJSONValue
 * and fromJSONValue follow it, and leaving the scope restores the previous one. The last test
 * covers distances too long for the duration type.
 */
#include "Platform/DateTime.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>

namespace tolvin {
namespace {

using namespace std::chrono;

// Builds expected instants straight from the chrono count, so the tables don't depend on
// DateTime::fromEpochMilliseconds, which is itself checked against this helper.
Date fromMilliseconds(int64_t count)
{
    return Date(milliseconds(count));
}

struct FormatCase {
    int64_t epochMilliseconds;
    const char* wholeSeconds;
    const char* fractional;
};

TEST(DateTime, FormatsUTCTruncatingTowardThePast)
{
    // Rounding goes down, not toward zero: -1 ms belongs to the second that began at 23:59:59 on
    // the last day of 1969, with 999 ms elapsed. Truncating toward zero would print
    // 1970-01-01T00:00:00Z.
    const FormatCase cases[] = {
        { 1714555800000, "2024-05-01T09:30:00Z", "2024-05-01T09:30:00.000Z" },
        { 1714555800999, "2024-05-01T09:30:00Z", "2024-05-01T09:30:00.999Z" },
        { 1709164800123, "2024-02-29T00:00:00Z", "2024-02-29T00:00:00.123Z" },
        { 0, "1970-01-01T00:00:00Z", "1970-01-01T00:00:00.000Z" },
        { -1, "1969-12-31T23:59:59Z", "1969-12-31T23:59:59.999Z" },
        { -2208988800000, "1900-01-01T00:00:00Z", "1900-01-01T00:00:00.000Z" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DateTime::formatISO8601(fromMilliseconds(c.epochMilliseconds)), c.wholeSeconds);
        EXPECT_EQ(DateTime::formatISO8601Fractional(fromMilliseconds(c.epochMilliseconds)), c.fractional);
    }
    // 5.999 ms prints as .005, because digits below a millisecond are dropped rather than rounded
    // up.
    EXPECT_EQ(DateTime::formatISO8601Fractional(fromMilliseconds(5) + microseconds(999)), "1970-01-01T00:00:00.005Z");
}

struct ParseCase {
    const char* text;
    std::optional<int64_t> epochMilliseconds;
};

TEST(DateTime, ParsesWholeSecondsWithZoneDesignator)
{
    // The offset is subtracted to reach UTC: 09:30 at +02:00 is 07:30Z, 7,200,000 ms below the
    // first row, and 00:30 at +01:00 on New Year's Day falls in the previous year. This parser
    // refuses any fraction, even .0.
    const ParseCase cases[] = {
        { "2024-05-01T09:30:00Z", 1714555800000 },
        { "2024-05-01T09:30:00+02:00", 1714548600000 },
        { "2024-05-01T09:30:00-05:30", 1714575600000 },
        { "2024-01-01T00:30:00+01:00", 1704065400000 },
        { "1969-12-31T23:59:59Z", -1000 },
        { "2024-02-29T12:00:00Z", 1709208000000 },
        { "2024-05-01T09:30:00.123Z", std::nullopt },
        { "2024-05-01T09:30:00.0Z", std::nullopt },
        { "2024-05-01T09:30:00", std::nullopt },
        { "2024-05-01 09:30:00Z", std::nullopt },
        { "2024-05-01T09:30Z", std::nullopt },
        { "2024-5-01T09:30:00Z", std::nullopt },
        { "2023-02-29T00:00:00Z", std::nullopt },
        { "2024-13-01T00:00:00Z", std::nullopt },
        { "2024-05-01T24:00:00Z", std::nullopt },
        { "2024-05-01T09:60:00Z", std::nullopt },
        { "2024-05-01T09:30:60Z", std::nullopt },
        { "2024-05-01T09:30:00+0200", std::nullopt },
        { "2024-05-01T09:30:00+02", std::nullopt },
        { "2024-05-01T09:30:00Z ", std::nullopt },
        { " 2024-05-01T09:30:00Z", std::nullopt },
        { "0001-01-01T00:00:00Z", std::nullopt }, // before the earliest Date
        { "", std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto date = DateTime::parseISO8601(c.text);
        // A mismatch ends the test here, so the dereference of the expected value below is reached
        // only when both optionals hold one.
        ASSERT_EQ(date.has_value(), c.epochMilliseconds.has_value());
        if (date) {
            EXPECT_EQ(DateTime::epochMilliseconds(*date), *c.epochMilliseconds);
        }
    }
}

TEST(DateTime, ParsesFractionalSecondsOfAnyLength)
{
    // The fraction is read by position, so .1 means 100 ms. Digits past the ninth are dropped,
    // which is why the 13-digit row equals the 9-digit one. At least one digit is required, so
    // plain whole-second text is refused.
    const std::pair<const char*, std::optional<Date>> cases[] = {
        { "2024-05-01T09:30:00.123Z", fromMilliseconds(1714555800123) },
        { "2024-05-01T09:30:00.1Z", fromMilliseconds(1714555800100) },
        { "2024-05-01T09:30:00.123456789Z", fromMilliseconds(1714555800123) + nanoseconds(456789) },
        { "2024-05-01T09:30:00.1234567891234Z", fromMilliseconds(1714555800123) + nanoseconds(456789) },
        { "2024-05-01T11:30:00.500+02:00", fromMilliseconds(1714555800500) },
        { "2024-05-01T09:30:00Z", std::nullopt },
        { "2024-05-01T09:30:00.Z", std::nullopt },
        { "2024-05-01T09:30:00.12", std::nullopt },
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(DateTime::parseISO8601Fractional(text), expected) << text;
}

TEST(DateTime, TextRoundTrips)
{
    // The negative count tests flooring before the epoch: -86399001 ms floors to -86400 s, the
    // very start of 1969-12-31, and the fractional text ends in .999.
    for (const int64_t count : { int64_t(1714555800123), int64_t(-86399001), int64_t(4102444799999) }) {
        const Date date = fromMilliseconds(count);
        EXPECT_EQ(DateTime::parseISO8601Fractional(DateTime::formatISO8601Fractional(date)), date);
        EXPECT_EQ(DateTime::parseISO8601(DateTime::formatISO8601(date)), floor<seconds>(date));
    }
}

TEST(DateTime, ReferenceDateSeconds)
{
    EXPECT_EQ(DateTime::timeIntervalSinceReferenceDate(*DateTime::parseISO8601("2001-01-01T00:00:00Z")), 0.0);
    // The Unix epoch lies 978,307,200 seconds before the reference date, 2001-01-01T00:00:00Z.
    EXPECT_EQ(DateTime::timeIntervalSinceReferenceDate(Date {}), -978307200.0);
    EXPECT_EQ(DateTime::fromTimeIntervalSinceReferenceDate(0), DateTime::referenceDate);
    EXPECT_EQ(DateTime::fromTimeIntervalSinceReferenceDate(-978307200), Date {});
    EXPECT_EQ(DateTime::formatISO8601Fractional(DateTime::fromTimeIntervalSinceReferenceDate(-0.25)), "2000-12-31T23:59:59.750Z");

    const Date precise = DateTime::referenceDate + seconds(736000000) + microseconds(123456);
    // A double near 7e8 seconds resolves about a tenth of a microsecond.
    EXPECT_EQ(round<microseconds>(DateTime::fromTimeIntervalSinceReferenceDate(DateTime::timeIntervalSinceReferenceDate(precise))), precise);
    // Starting from a double, the round trip must be exact. Near 7e8 seconds neighbouring doubles
    // are about 119 ns apart, so an error of a nanosecond or so in the Date still leads back to
    // the same double.
    for (const double interval : { 736000000.123456, -31622400.5, 1e-3, 1234567890.987654 })
        EXPECT_EQ(DateTime::timeIntervalSinceReferenceDate(DateTime::fromTimeIntervalSinceReferenceDate(interval)), interval);
}

TEST(DateTime, NumbersBeyondTheDateRangeClamp)
{
    EXPECT_EQ(DateTime::fromTimeIntervalSinceReferenceDate(1e300), Date::max());
    EXPECT_EQ(DateTime::fromTimeIntervalSinceReferenceDate(-std::numeric_limits<double>::infinity()), Date::min());
    // NaN lies on neither side of the range, so it maps to the reference date instead of an end.
    EXPECT_EQ(DateTime::fromTimeIntervalSinceReferenceDate(std::nan("")), DateTime::referenceDate);
    // The limits are whole milliseconds rounded inward, down at the top and up at the bottom,
    // since rounding outward would leave the Date range.
    EXPECT_EQ(DateTime::fromEpochMilliseconds(std::numeric_limits<int64_t>::max()), floor<milliseconds>(Date::max()));
    EXPECT_EQ(DateTime::fromEpochMilliseconds(std::numeric_limits<int64_t>::min()), ceil<milliseconds>(Date::min()));
}

TEST(DateTime, EpochMilliseconds)
{
    EXPECT_EQ(DateTime::fromEpochMilliseconds(1714555800123), fromMilliseconds(1714555800123));
    EXPECT_EQ(DateTime::epochMilliseconds(fromMilliseconds(1714555800123) + microseconds(999)), 1714555800123);
    // One microsecond before the epoch counts as -1 ms; truncating toward zero would give 0.
    EXPECT_EQ(DateTime::epochMilliseconds(Date {} - microseconds(1)), -1);
}

TEST(DateCodingStrategy, NestedScopesRestoreThePreviousStrategy)
{
    EXPECT_EQ(currentDateCodingStrategy(), DateCodingStrategy::referenceDateSeconds);
    {
        DateCodingScope outer(DateCodingStrategy::iso8601);
        EXPECT_EQ(currentDateCodingStrategy(), DateCodingStrategy::iso8601);
        {
            // The inner scope picks the same strategy as the default, so the check after it tells
            // restoring the outer iso8601 apart from resetting to the default.
            DateCodingScope inner(DateCodingStrategy::referenceDateSeconds);
            EXPECT_EQ(currentDateCodingStrategy(), DateCodingStrategy::referenceDateSeconds);
        }
        EXPECT_EQ(currentDateCodingStrategy(), DateCodingStrategy::iso8601);
        // A new thread starts with the default even while this one is inside an iso8601 scope, so
        // work handed to another thread needs its own scope.
        std::thread([] { EXPECT_EQ(currentDateCodingStrategy(), DateCodingStrategy::referenceDateSeconds); }).join();
    }
    EXPECT_EQ(currentDateCodingStrategy(), DateCodingStrategy::referenceDateSeconds);
}

TEST(DateCodingStrategy, ReferenceDateSecondsCodesNumbers)
{
    const Date date = DateTime::referenceDate + milliseconds(1500);
    EXPECT_EQ(toJSONValue(date), AnyCodableValue(1.5));
    EXPECT_EQ(fromJSONValue<Date>(AnyCodableValue(1.5)), date);
    // Whole numbers stored as integers must decode too, not just doubles.
    EXPECT_EQ(fromJSONValue<Date>(AnyCodableValue(int64_t(-978307200))), Date {});
    try {
        fromJSONValue<Date>(AnyCodableValue("2024-05-01T09:30:00Z"));
        FAIL() << "text decoded as reference-date seconds";
    } catch (const DecodingError& error) {
        EXPECT_EQ(error.kind(), DecodingError::Kind::typeMismatch);
    }
}

TEST(DateCodingStrategy, ISO8601CodesWholeSecondText)
{
    // Lives to the end of the test, so every encode and decode below uses ISO 8601 text.
    DateCodingScope scope(DateCodingStrategy::iso8601);
    // The 999 ms are lost in encoding, so a date with a fraction does not survive a round trip
    // under this strategy.
    EXPECT_EQ(toJSONValue(fromMilliseconds(1714555800999)), AnyCodableValue("2024-05-01T09:30:00Z"));
    EXPECT_EQ(fromJSONValue<Date>(AnyCodableValue("2024-05-01T11:30:00+02:00")), fromMilliseconds(1714555800000));
    for (const char* text : { "2024-05-01T09:30:00.123Z", "2024-05-01", "" }) {
        try {
            fromJSONValue<Date>(AnyCodableValue(text));
            // ADD_FAILURE lets the loop go on to the remaining texts, where FAIL would leave the
            // test.
            ADD_FAILURE() << text << " decoded";
        } catch (const DecodingError& error) {
            EXPECT_EQ(error.kind(), DecodingError::Kind::dataCorrupted);
            EXPECT_EQ(error.debugDescription(), "Expected date string to be ISO8601-formatted.");
        }
    }
    EXPECT_THROW(fromJSONValue<Date>(AnyCodableValue(1.5)), DecodingError);
}

// Instants read from files may lie further apart than a nanosecond count holds; the
// distance between them must stop at the longest duration rather than wrap round.
TEST(DateTime, DistanceSaturatesInsteadOfOverflowing)
{
    const Date now = DateTime::parseISO8601("2026-03-01T12:00:00Z").value();
    struct Case {
        const char* other;
        bool withinFiveSeconds;
    };
    // The five-second limit is inclusive and applies on both sides: 12:00:05 and 11:59:55 pass,
    // while one second further fails. A signed 64-bit nanosecond count spans about 292 years, so
    // the 1678, 1700 and 1733 rows overflow a plain subtraction, 1733 only just.
    const Case cases[] = {
        { "2026-03-01T12:00:05Z", true },
        { "2026-03-01T11:59:55Z", true },
        { "2026-03-01T11:59:54Z", false },
        { "2026-03-01T12:00:06Z", false },
        { "1700-01-01T00:00:00Z", false },
        { "1678-01-01T00:00:00Z", false },
        { "1733-06-01T00:00:00Z", false },
        { "2261-12-31T23:59:59Z", false },
    };
    for (const auto& testCase : cases) {
        const Date other = DateTime::parseISO8601(testCase.other).value();
        EXPECT_EQ(DateTime::isWithin(other, now, seconds(5)), testCase.withinFiveSeconds) << testCase.other;
        // The result must not depend on argument order, even when the true difference does not
        // fit.
        EXPECT_EQ(DateTime::distance(other, now), DateTime::distance(now, other)) << testCase.other;
        EXPECT_GE(DateTime::distance(other, now), Date::duration::zero()) << testCase.other;
    }
    // The whole range is about twice the longest duration, so this must saturate.
    EXPECT_EQ(DateTime::distance(Date::min(), Date::max()), Date::duration::max());
    EXPECT_EQ(DateTime::distance(now, now), Date::duration::zero());
}

} // namespace
} // namespace tolvin
