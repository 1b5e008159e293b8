/*
 * Pins the exact text NumberText produces for numbers and the text it reads back. The formatting
 * tests differ mainly in when a fraction is kept, how it is rounded and where exponent form
 * starts. The parsing tests demand that the whole text be a number and expect nullopt otherwise.
 * One round trip ties the two directions together.
 */
#include "Platform/NumberText.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tolvin {
namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

struct TextCase {
    double value;
    const char* expected;
};

TEST(NumberText, SwiftDescription)
{
    // Whole values keep ".0" while written plainly, which still holds at 9007199254740992 (2^53)
    // but no longer at 1e16; below 0.0001 the exponent form starts too. Exponents have at least
    // two digits. Zero keeps its minus sign, NaN loses it.
    const TextCase cases[] = {
        { 2.0, "2.0" },
        { 100.0, "100.0" },
        { 0.1, "0.1" },
        { -2.5, "-2.5" },
        { 1234.5, "1234.5" },
        { 1.0 / 3.0, "0.3333333333333333" },
        { 0.0001, "0.0001" },
        { 0.00012, "0.00012" },
        { 0.00001, "1e-05" },
        { 1.5e-7, "1.5e-07" },
        { 1e15, "1000000000000000.0" },
        { 9007199254740992.0, "9007199254740992.0" },
        { 1e16, "1e+16" },
        { -1.25e17, "-1.25e+17" },
        { 1e100, "1e+100" },
        { 5e-324, "5e-324" },
        { 0.0, "0.0" },
        { -0.0, "-0.0" },
        { nan, "nan" },
        { -nan, "nan" },
        { infinity, "inf" },
        { -infinity, "-inf" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(NumberText::swiftDescription(c.value), c.expected) << c.expected;
}

TEST(NumberText, ShortestTextAndPrintfG)
{
    // The digits are those of swiftDescription, but a whole value gets no ".0": 2.0 gives "2" and
    // negative zero "-0".
    const TextCase shortest[] = { { 2.0, "2" }, { 0.1, "0.1" }, { 1e16, "1e+16" }, { 0.00001, "1e-05" }, { 1.0 / 3.0, "0.3333333333333333" }, { -0.0, "-0" } };
    for (const auto& c : shortest)
        EXPECT_EQ(NumberText::shortestText(c.value), c.expected);

    // Six significant digits with trailing zeros dropped, as %g does: 123456789 becomes
    // 1.23457e+08, and 1e6 is already too long for plain form while 100000 is not.
    const TextCase g[] = {
        { 0.0, "0" }, { 1.5, "1.5" }, { 3.14159265, "3.14159" }, { 100000.0, "100000" }, { 1e6, "1e+06" },
        { 123456789.0, "1.23457e+08" }, { 0.0001, "0.0001" }, { 0.00001, "1e-05" }, { -2.50, "-2.5" }, { infinity, "inf" },
    };
    for (const auto& c : g)
        EXPECT_EQ(NumberText::formatPrintfG(c.value), c.expected);
}

struct FixedCase {
    double value;
    int decimals;
    const char* fixed;
    // Drops the decimals when the value itself is whole, so 12.0 gives "12" where fixed gives
    // "12.00".
    const char* integerOrFixed;
};

TEST(NumberText, FixedDecimalsRoundAsPrintf)
{
    // Rounding works on the exact binary value and sends true ties to the even digit: 2.5 gives 2
    // and 3.5 gives 4. Being whole is judged before rounding, so -0.004 stays "-0.00" in both
    // columns. A negative count of decimals acts as zero.
    const FixedCase cases[] = {
        { 4.5, 2, "4.50", "4.50" },
        { 12.0, 2, "12.00", "12" },
        { 0.125, 2, "0.12", "0.12" }, // an exact half rounds to even
        { 0.375, 2, "0.38", "0.38" },
        { 1.005, 2, "1.00", "1.00" }, // 1.005 is slightly below the half
        { 2.5, 0, "2", "2" },
        { 3.5, 0, "4", "4" },
        { -0.004, 2, "-0.00", "-0.00" },
        { -3.0, 1, "-3.0", "-3" },
        { 1e21, 1, "1000000000000000000000.0", "1000000000000000000000" },
        { 3.14159, 4, "3.1416", "3.1416" },
        { 7.25, -1, "7", "7" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixed);
        EXPECT_EQ(NumberText::formatFixed(c.value, c.decimals), c.fixed);
        EXPECT_EQ(NumberText::integerOrFixed(c.value, c.decimals), c.integerOrFixed);
    }
    // The largest double has 309 digits before the point; with the minus sign that makes 310, so
    // this fails if the text is cut to a shorter buffer.
    EXPECT_EQ(NumberText::formatFixed(-std::numeric_limits<double>::max(), 0).size(), 310u);
}

TEST(NumberText, ParseDoubleReadsTheWholeText)
{
    // Leading white space and a single plus are accepted, trailing characters of any kind are not.
    // Out of range is no failure: 1e400 becomes infinity and 1e-400 becomes zero.
    const std::pair<const char*, std::optional<double>> cases[] = {
        { "1.5", 1.5 },
        { "-4.25", -4.25 },
        { "+3", 3.0 },
        { " \t\n2", 2.0 },
        { "1e3", 1000.0 },
        { "1E-2", 0.01 },
        { ".5", 0.5 },
        { "5.", 5.0 },
        { "-infinity", -infinity },
        { "inf", infinity },
        { "1e400", infinity },
        { "-1e400", -infinity },
        { "1e-400", 0.0 },
        { "", std::nullopt },
        { " ", std::nullopt },
        { "+", std::nullopt },
        { "1.5x", std::nullopt },
        { "1.5 ", std::nullopt },
        { "1,5", std::nullopt },
        { "+-1", std::nullopt },
        { "++1", std::nullopt },
        { "- 1", std::nullopt },
        { "1e", std::nullopt },
        { "0x10", std::nullopt },
        { "abc", std::nullopt },
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(NumberText::parseDouble(text), expected) << '"' << text << '"';
    // NaN equals nothing, itself included, so it can't sit in the table above. The fallback of 0
    // makes a failed parse fail this check as well.
    EXPECT_TRUE(std::isnan(NumberText::parseDouble("nan").value_or(0)));
    // The sum is not the double nearest to 0.3, so the shortest text must carry enough digits to
    // bring back exactly the same value.
    EXPECT_EQ(NumberText::parseDouble(NumberText::shortestText(0.1 + 0.2)), 0.1 + 0.2);
}

TEST(NumberText, ParseIntegerReadsTheWholeText)
{
    // Stricter than parseDouble: white space is refused in front as well. One past the largest
    // value gives nullopt instead of wrapping or clamping, while the smallest value is still read.
    const std::pair<const char*, std::optional<int64_t>> cases[] = {
        { "42", 42 },
        { "-7", -7 },
        { "+7", 7 },
        { "007", 7 },
        { "9223372036854775807", std::numeric_limits<int64_t>::max() },
        { "-9223372036854775808", std::numeric_limits<int64_t>::min() },
        { "9223372036854775808", std::nullopt },
        { "", std::nullopt },
        { "+", std::nullopt },
        { "+-1", std::nullopt },
        { " 1", std::nullopt },
        { "1 ", std::nullopt },
        { "1.0", std::nullopt },
        { "0x1", std::nullopt },
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(NumberText::parseInteger(text), expected) << '"' << text << '"';
}

TEST(NumberText, TruncatedIntegerCutsTowardZeroWithinSixtyFourBits)
{
    // Converting an out-of-range double to an integer is undefined in C++, so the bounds matter.
    // -2^63 is exact and allowed; 2^63 is not, and the largest double below it is 2^63 - 1024, or
    // 9223372036854774784.
    const std::pair<double, std::optional<int64_t>> cases[] = {
        { 3.0, 3 },
        { 3.9, 3 },
        { -3.9, -3 },
        { -9223372036854775808.0, std::numeric_limits<int64_t>::min() },
        { 9223372036854775807.0, std::nullopt }, // rounds to 2^63
        { 9223372036854774784.0, 9223372036854774784 },
        { -9223372036854777856.0, std::nullopt },
        { 1e300, std::nullopt },
        { std::numeric_limits<double>::infinity(), std::nullopt },
        { std::numeric_limits<double>::quiet_NaN(), std::nullopt },
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(NumberText::truncatedInteger(value), expected) << value;
}

} // namespace
} // namespace tolvin
