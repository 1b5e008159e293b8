/*
 * Converts points in time to and from ISO 8601 text, seconds since 2001 and epoch milliseconds,
 * and codes dates for JSON in one of two forms. Text is written from a floored whole second plus a
 * remainder that is not negative. Parsing runs one scanner left to right, giving up at the first
 * mismatch, and then shifts the result to UTC. The JSON form follows a thread-local strategy that
 * DateCodingScope sets and puts back, so it depends on the scopes alive on the calling thread.
 */
#include "Platform/DateTime.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace tolvin {

using namespace std::chrono;

namespace {

constexpr int64_t referenceDateUnixSeconds = 978307200;

// The whole seconds a Date can hold with room left for any sub-second part.
constexpr int64_t lowestUnixSecond = ceil<seconds>(Date::min().time_since_epoch()).count();
// One second is held back because a fraction can add a full second, as when
// fromTimeIntervalSinceReferenceDate rounds 0.9999999999 s to 1000000000 ns.
constexpr int64_t highestUnixSecond = floor<seconds>(Date::max().time_since_epoch()).count() - 1;

Date dateFromUnixSeconds(int64_t unixSeconds, int64_t nanoseconds)
{
    // The bounds come before the sum: seconds outside them would overflow the 64-bit nanosecond
    // count.
    if (unixSeconds < lowestUnixSecond)
        return Date::min();
    if (unixSeconds > highestUnixSecond)
        return Date::max();
    return Date(duration_cast<Date::duration>(seconds(unixSeconds) + std::chrono::nanoseconds(nanoseconds)));
}

void appendPadded(std::string& out, int64_t value, int width)
{
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    // Zeros fill up to the width, so 7 at width 3 gives "007", and a longer number is written
    // whole.
    out.append(static_cast<size_t>(std::max<ptrdiff_t>(0, width - (result.ptr - buffer))), '0');
    out.append(buffer, result.ptr);
}

std::string formatWholeSeconds(sys_seconds time)
{
    const sys_days day = floor<days>(time);
    const year_month_day date { day };
    const hh_mm_ss clock { time - day };
    std::string text;
    text.reserve(24);
    appendPadded(text, int(date.year()), 4);
    text += '-';
    appendPadded(text, unsigned(date.month()), 2);
    text += '-';
    appendPadded(text, unsigned(date.day()), 2);
    text += 'T';
    appendPadded(text, clock.hours().count(), 2);
    text += ':';
    appendPadded(text, clock.minutes().count(), 2);
    text += ':';
    appendPadded(text, clock.seconds().count(), 2);
    return text;
}

// Reads the fixed-layout fields of an internet date-time left to right.
class DateTimeScanner {
public:
    explicit DateTimeScanner(std::string_view text) : m_text(text) { }

    bool atEnd() const { return m_position == m_text.size(); }

    bool literal(char expected)
    {
        if (atEnd() || m_text[m_position] != expected)
            return false;
        ++m_position;
        return true;
    }

    // Exactly `count` decimal digits.
    std::optional<int> number(size_t count)
    {
        int value = 0;
        for (size_t i = 0; i < count; ++i) {
            const auto digit = this->digit();
            if (!digit)
                return std::nullopt;
            value = value * 10 + *digit;
        }
        return value;
    }

    // One or more digits read as a fraction of a second, in nanoseconds.
    std::optional<int64_t> fractionNanoseconds()
    {
        // Digits past the ninth are consumed but not added, which keeps the value below one
        // billion. Shorter fractions are scaled up: "5" becomes 500000000 and "012" becomes
        // 12000000.
        int64_t value = 0;
        size_t count = 0;
        while (const auto digit = this->digit()) {
            if (count++ < 9)
                value = value * 10 + *digit;
        }
        if (count == 0)
            return std::nullopt;
        for (; count < 9; ++count)
            value *= 10;
        return value;
    }

    // The offset in seconds east of UTC: "Z" gives 0, "+02:00" gives 7200 and "-05:30" gives
    // -19800. A missing sign, an hour above 23 or a minute above 59 makes it absent.
    std::optional<int> zoneOffsetSeconds()
    {
        if (literal('Z'))
            return 0;
        const int sign = literal('+') ? 1 : literal('-') ? -1 : 0;
        if (sign == 0)
            return std::nullopt;
        const auto hours = number(2);
        if (!hours || *hours > 23 || !literal(':'))
            return std::nullopt;
        const auto minutes = number(2);
        if (!minutes || *minutes > 59)
            return std::nullopt;
        return sign * (*hours * 3600 + *minutes * 60);
    }

private:
    std::optional<int> digit()
    {
        if (atEnd() || m_text[m_position] < '0' || m_text[m_position] > '9')
            return std::nullopt;
        return m_text[m_position++] - '0';
    }

    std::string_view m_text;
    size_t m_position = 0;
};

// The calendar date and clock time as seconds since the epoch, absent when not a real one.
std::optional<int64_t> scanLocalUnixSeconds(DateTimeScanner& scanner)
{
    const auto yearNumber = scanner.number(4);
    if (!yearNumber || !scanner.literal('-'))
        return std::nullopt;
    const auto monthNumber = scanner.number(2);
    if (!monthNumber || !scanner.literal('-'))
        return std::nullopt;
    const auto dayNumber = scanner.number(2);
    if (!dayNumber || !scanner.literal('T'))
        return std::nullopt;
    const auto hour = scanner.number(2);
    if (!hour || *hour > 23 || !scanner.literal(':'))
        return std::nullopt;
    const auto minute = scanner.number(2);
    if (!minute || *minute > 59 || !scanner.literal(':'))
        return std::nullopt;
    // A leap second written as 60 is refused, since the count of seconds has no place for it.
    const auto second = scanner.number(2);
    if (!second || *second > 59)
        return std::nullopt;
    const year_month_day date { year(*yearNumber), month(unsigned(*monthNumber)), day(unsigned(*dayNumber)) };
    // Checked before the conversion, which would roll 2023-02-30 over to March 2 instead of
    // refusing it.
    if (!date.ok())
        return std::nullopt;
    // Dividing days by one second gives a plain number: 1970-01-02T00:00:01 is 86400 + 1 = 86401.
    return sys_days(date).time_since_epoch() / 1s + *hour * 3600 + *minute * 60 + *second;
}

enum class Fraction { forbidden, required };

std::optional<Date> parseInternetDateTime(std::string_view text, Fraction fraction)
{
    DateTimeScanner scanner(text);
    const auto localSeconds = scanLocalUnixSeconds(scanner);
    if (!localSeconds)
        return std::nullopt;
    std::optional<int64_t> nanoseconds = 0;
    // With a fraction forbidden, a '.' is left for the zone reader, which refuses it.
    if (fraction == Fraction::required)
        nanoseconds = scanner.literal('.') ? scanner.fractionNanoseconds() : std::nullopt;
    const auto offset = nanoseconds ? scanner.zoneOffsetSeconds() : std::nullopt;
    if (!offset || !scanner.atEnd())
        return std::nullopt;
    const int64_t unixSeconds = *localSeconds - *offset;
    // Text outside the range is refused here, where dateFromUnixSeconds alone would clamp it to an
    // end.
    if (unixSeconds < lowestUnixSecond || unixSeconds > highestUnixSecond)
        return std::nullopt;
    return dateFromUnixSeconds(unixSeconds, *nanoseconds);
}

thread_local DateCodingStrategy currentStrategy = DateCodingStrategy::referenceDateSeconds;

} // namespace

std::string DateTime::formatISO8601(Date date)
{
    // Flooring moves toward the past before 1970 too: half a second before the epoch reads
    // 1969-12-31T23:59:59Z.
    return formatWholeSeconds(floor<seconds>(date)) + 'Z';
}

std::optional<Date> DateTime::parseISO8601(std::string_view text)
{
    return parseInternetDateTime(text, Fraction::forbidden);
}

std::string DateTime::formatISO8601Fractional(Date date)
{
    const auto whole = floor<seconds>(date);
    std::string text = formatWholeSeconds(whole);
    text += '.';
    appendPadded(text, floor<milliseconds>(date - whole).count(), 3);
    text += 'Z';
    return text;
}

std::optional<Date> DateTime::parseISO8601Fractional(std::string_view text)
{
    return parseInternetDateTime(text, Fraction::required);
}

std::string DateTime::formatFileNameTime(Date date)
{
    std::string text = formatISO8601(date);
    std::replace(text.begin(), text.end(), ':', '-');
    return text;
}

std::string DateTime::formatISO8601Exact(Date date)
{
    const auto whole = floor<seconds>(date);
    std::string text = formatWholeSeconds(whole);
    int64_t nanoseconds = duration_cast<std::chrono::nanoseconds>(date - whole).count();
    // Trailing zeros go and the width shrinks with them: 5000000 ns becomes 5 at width 3, written
    // ".005". Zero must stay out, since the loop would never end on it.
    if (nanoseconds != 0) {
        int digits = 9;
        for (; nanoseconds % 10 == 0; nanoseconds /= 10)
            --digits;
        text += '.';
        appendPadded(text, nanoseconds, digits);
    }
    text += 'Z';
    return text;
}

double DateTime::timeIntervalSinceReferenceDate(Date date)
{
    // Whole seconds and the remainder apart, so neither loses precision to the other.
    const auto whole = floor<seconds>(date);
    const auto remainder = duration_cast<std::chrono::nanoseconds>(date - whole);
    return double(whole.time_since_epoch().count() - referenceDateUnixSeconds) + double(remainder.count()) / 1e9;
}

Date DateTime::fromTimeIntervalSinceReferenceDate(double seconds)
{
    // NaN fails both range comparisons below and would reach the integer cast, which is undefined
    // for it.
    if (std::isnan(seconds))
        return referenceDate;
    const double unixSeconds = std::floor(seconds) + double(referenceDateUnixSeconds);
    if (unixSeconds < double(lowestUnixSecond))
        return Date::min();
    if (unixSeconds > double(highestUnixSecond))
        return Date::max();
    // The fraction is measured from the floor, so it is not negative: -0.25 gives second -1 and
    // 750000000 ns. Rounding can reach a full second, which the sum carries over.
    const auto nanoseconds = std::llround((seconds - std::floor(seconds)) * 1e9);
    return dateFromUnixSeconds(static_cast<int64_t>(unixSeconds), nanoseconds);
}

int64_t DateTime::epochMilliseconds(Date date)
{
    return floor<milliseconds>(date.time_since_epoch()).count();
}

Date DateTime::fromEpochMilliseconds(int64_t count)
{
    // Rounded inward, so that either limit still fits when turned back into nanoseconds; the clamp
    // has to come before that multiplication.
    constexpr int64_t lowest = ceil<milliseconds>(Date::min().time_since_epoch()).count();
    constexpr int64_t highest = floor<milliseconds>(Date::max().time_since_epoch()).count();
    return Date(milliseconds(std::clamp(count, lowest, highest)));
}

Date::duration DateTime::distance(Date a, Date b)
{
    // With the later date first, the difference can overflow only upward. Dates in 1700 and 2200
    // lie about 500 years apart, beyond the roughly 292 years a 64-bit nanosecond count holds.
    const auto later = std::max(a, b).time_since_epoch().count();
    const auto earlier = std::min(a, b).time_since_epoch().count();
    Date::rep difference = 0;
    if (__builtin_sub_overflow(later, earlier, &difference))
        return Date::duration::max();
    return Date::duration(difference);
}

bool DateTime::isWithin(Date date, Date now, Date::duration window)
{
    return distance(date, now) <= window;
}

DateCodingStrategy currentDateCodingStrategy()
{
    return currentStrategy;
}

// Keeps the old strategy before replacing it, so nested scopes unwind in order when destroyed in
// reverse on the thread that made them.
DateCodingScope::DateCodingScope(DateCodingStrategy strategy)
    : m_previous(currentStrategy)
{
    currentStrategy = strategy;
}

DateCodingScope::~DateCodingScope()
{
    currentStrategy = m_previous;
}

AnyCodableValue JsonCoder<Date>::encode(Date date)
{
    switch (currentStrategy) {
    case DateCodingStrategy::iso8601:
        return DateTime::formatISO8601(date);
    case DateCodingStrategy::referenceDateSeconds:
        break;
    }
    return DateTime::timeIntervalSinceReferenceDate(date);
}

Date JsonCoder<Date>::decode(const AnyCodableValue& value)
{
    if (currentStrategy == DateCodingStrategy::referenceDateSeconds) {
        if (const auto seconds = value.numberValue())
            return DateTime::fromTimeIntervalSinceReferenceDate(*seconds);
        throwTypeMismatch("Double", value);
    }
    const std::string* text = value.stringValue();
    if (!text)
        throwTypeMismatch("String", value);
    // Text with fractional seconds fails here and ends as corrupted data, so what
    // formatISO8601Exact writes for a part second cannot be decoded this way.
    if (const auto date = DateTime::parseISO8601(*text))
        return *date;
    throw DecodingError::dataCorrupted("Expected date string to be ISO8601-formatted.");
}

} // namespace tolvin
