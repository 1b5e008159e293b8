// Points in time and the text and number forms they are stored in: ISO 8601 internet
// date-time text, seconds since the reference date, and epoch milliseconds.
#pragma once

#include "Platform/JsonCoding.hpp"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tolvin {

// Nanosecond resolution, covering about the years 1678 to 2261; conversions from numbers
// outside that span clamp to its ends.
using Date = std::chrono::system_clock::time_point;

// Every conversion is calendar arithmetic in UTC, independent of TZ and the locale.
struct DateTime {
    DateTime() = delete;

    // 2001-01-01T00:00:00Z.
    static constexpr Date referenceDate { std::chrono::seconds(978307200) };

    // "2024-05-01T09:30:00Z"; the sub-second part is dropped (toward the past).
    static std::string formatISO8601(Date date);
    // Whole seconds with "Z" or a "+hh:mm"/"-hh:mm" offset; absent for anything else,
    // fractional seconds included.
    static std::optional<Date> parseISO8601(std::string_view text);

    // "2024-05-01T09:30:00.123Z": milliseconds, truncated toward the past.
    static std::string formatISO8601Fractional(Date date);
    // As parseISO8601, but with one or more fraction digits, which are required;
    // digits past nanoseconds are dropped.
    static std::optional<Date> parseISO8601Fractional(std::string_view text);
    // Whole seconds as formatISO8601 writes them, any other instant with as many fraction
    // digits as it needs (up to nine): one of the two parsers above gives it back exactly.
    static std::string formatISO8601Exact(Date date);
    // "2024-05-01T09-30-00Z": formatISO8601 without the colons file managers dislike, for
    // names of files set aside.
    static std::string formatFileNameTime(Date date);

    static double timeIntervalSinceReferenceDate(Date date);
    // NaN reads as the reference date.
    static Date fromTimeIntervalSinceReferenceDate(double seconds);

    // Floored to whole milliseconds.
    static int64_t epochMilliseconds(Date date);
    static Date fromEpochMilliseconds(int64_t milliseconds);

    // How far apart the two instants are, either way round. Dates read from outside can lie
    // centuries apart, further than a nanosecond count holds, so the distance stops at the
    // longest duration instead of overflowing.
    static Date::duration distance(Date a, Date b);
    // Whether `date` lies at most `window` from `now`, in either direction.
    static bool isWithin(Date date, Date now, Date::duration window);
};

// How JsonCoder<Date> writes and reads dates on the current thread.
enum class DateCodingStrategy {
    // A JSON number of seconds since the reference date.
    referenceDateSeconds,
    // Whole-second ISO 8601 text with "Z".
    iso8601,
};

// referenceDateSeconds unless a DateCodingScope on this thread says otherwise.
DateCodingStrategy currentDateCodingStrategy();

// Sets this thread's date coding strategy for its lifetime, then restores the one before.
class DateCodingScope {
public:
    explicit DateCodingScope(DateCodingStrategy strategy);
    ~DateCodingScope();
    DateCodingScope(const DateCodingScope&) = delete;
    DateCodingScope& operator=(const DateCodingScope&) = delete;

private:
    DateCodingStrategy m_previous;
};

template<>
struct JsonCoder<Date> {
    static AnyCodableValue encode(Date date);
    // referenceDateSeconds takes any JSON number; iso8601 takes only whole-second text
    // with a zone designator.
    static Date decode(const AnyCodableValue& value);
};

} // namespace tolvin
