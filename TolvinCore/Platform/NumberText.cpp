/*
 * Converts between numbers and text with to_chars and from_chars, which ignore the process locale,
 * so the decimal point stays a dot. The formatters share toChars; swiftDescription also takes
 * digits and exponent apart to choose the notation itself. The parsers accept a text only when the
 * number reaches its end, and parseDouble turns to strtod for values outside the double range.
 */
#include "Platform/NumberText.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <locale.h>

namespace tolvin {

namespace {

// Room for any double in plain notation (309 integer digits), its sign and point.
constexpr size_t plainNotationRoom = 320;

// `room` must cover the longest result the format can give. With no format, to_chars picks the
// shorter of plain and scientific notation.
template<typename... Format>
std::string toChars(double value, size_t room, Format... format)
{
    std::string text(room, '\0');
    const auto result = std::to_chars(text.data(), text.data() + text.size(), value, format...);
    text.resize(static_cast<size_t>(result.ptr - text.data()));
    return text;
}

// The shortest round-trip digits of a finite double, read as d1.d2d3... x 10^exponent.
struct DecimalDigits {
    bool isNegative = false;
    std::string digits;
    int exponent = 0;
};

// 1234.5 is written as "1.2345e+03", giving digits "12345" and exponent 3. Zero gives "0" and 0,
// and signbit keeps the sign of -0.0.
DecimalDigits shortestDigits(double value)
{
    const std::string scientific = toChars(std::fabs(value), 32, std::chars_format::scientific);
    const size_t exponentMark = scientific.find('e');
    DecimalDigits result;
    result.isNegative = std::signbit(value);
    for (char c : std::string_view(scientific).substr(0, exponentMark)) {
        if (c != '.')
            result.digits += c;
    }
    const char* exponentText = scientific.data() + exponentMark + 1;
    // from_chars would stop at the plus sign and leave the exponent at 0.
    if (*exponentText == '+')
        ++exponentText;
    std::from_chars(exponentText, scientific.data() + scientific.size(), result.exponent);
    return result;
}

// "1234.5", "0.0001", "100.0": plain notation that always has a fraction part.
std::string plainNotation(const DecimalDigits& decimal)
{
    const std::string sign = decimal.isNegative ? "-" : "";
    // 0.0001 has digits "1" and exponent -4, so three zeros go in between.
    if (decimal.exponent < 0)
        return sign + "0." + std::string(size_t(-decimal.exponent - 1), '0') + decimal.digits;
    const size_t integerDigits = size_t(decimal.exponent) + 1;
    // 100 has digits "1" and exponent 2: three integer digits, two of them filled in as zeros.
    if (decimal.digits.size() <= integerDigits)
        return sign + decimal.digits + std::string(integerDigits - decimal.digits.size(), '0') + ".0";
    return sign + decimal.digits.substr(0, integerDigits) + "." + decimal.digits.substr(integerDigits);
}

bool isCSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

locale_t cLocale()
{
    // Made once and shared by later calls, then freed at exit.
    struct Holder {
        locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
        ~Holder()
        {
            if (locale)
                freelocale(locale);
        }
    };
    static const Holder holder;
    return holder.locale;
}

// strtod's answer for text already known to be a number beyond the double range.
double outOfRangeValue(std::string_view text)
{
    // strtod needs a terminated string, which a view does not promise. "1e999" comes back as
    // infinity and "1e-999" as zero.
    const std::string terminated(text);
    return strtod_l(terminated.c_str(), nullptr, cLocale());
}

} // namespace

std::string NumberText::shortestText(double value)
{
    return toChars(value, 32);
}

std::string NumberText::swiftDescription(double value)
{
    if (std::isnan(value))
        return "nan";
    if (std::isinf(value))
        return value < 0 ? "-inf" : "inf";
    const DecimalDigits decimal = shortestDigits(value);
    // 0.0001 stays plain and 0.00001 becomes "1e-05"; 1e15 stays plain and 1e16 becomes "1e+16".
    if (decimal.exponent < -4 || decimal.exponent >= 16)
        return toChars(value, 32, std::chars_format::scientific);
    return plainNotation(decimal);
}

std::string NumberText::formatFixed(double value, int decimals)
{
    // A negative count is taken as 0, which also keeps it from shrinking the buffer.
    const int precision = std::max(decimals, 0);
    return toChars(value, plainNotationRoom + size_t(precision), std::chars_format::fixed, precision);
}

std::string NumberText::formatPrintfG(double value)
{
    return toChars(value, 32, std::chars_format::general, 6);
}

std::string NumberText::integerOrFixed(double value, int decimals)
{
    // The test is on the value before rounding: with two decimals 3.0 gives "3", but 2.999 gives
    // "3.00".
    return formatFixed(value, std::trunc(value) == value ? 0 : decimals);
}

std::optional<double> NumberText::parseDouble(std::string_view text)
{
    while (!text.empty() && isCSpace(text.front()))
        text.remove_prefix(1);
    // from_chars takes a minus sign but not a plus.
    std::string_view number = text;
    if (!number.empty() && number.front() == '+') {
        number.remove_prefix(1);
        // With the plus gone, from_chars would read "+-5" as -5.
        if (!number.empty() && number.front() == '-')
            return std::nullopt;
    }
    double value = 0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    // Comes before the range check, so that "1e999x" is refused instead of read as infinity. White
    // space after the number is refused too.
    if (result.ptr != number.data() + number.size())
        return std::nullopt;
    if (result.ec == std::errc::result_out_of_range)
        return outOfRangeValue(text);
    // Empty text gets this far, since its start is also its end, and is refused here.
    if (result.ec != std::errc())
        return std::nullopt;
    return value;
}

std::optional<int64_t> NumberText::truncatedInteger(double value)
{
    // 2^63 is the first double above the range; every double below it that is at least
    // -2^63 fits once cut.
    constexpr double limit = 9223372036854775808.0;
    if (!std::isfinite(value))
        return std::nullopt;
    // Cuts towards zero, so -2.9 gives -2. The range check must come before the cast, which is
    // undefined for values that do not fit.
    const double whole = std::trunc(value);
    if (whole >= limit || whole < -limit)
        return std::nullopt;
    return static_cast<int64_t>(whole);
}

// Unlike parseDouble it skips no white space, and a value beyond 64 bits is absent rather than
// clamped.
std::optional<int64_t> NumberText::parseInteger(std::string_view text)
{
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-')
            return std::nullopt;
    }
    int64_t value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size())
        return std::nullopt;
    return value;
}

} // namespace tolvin
