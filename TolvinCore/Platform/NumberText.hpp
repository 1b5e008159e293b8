// The named rules for turning numbers into text and back. Each rule is one function so
// callers pick a rule by name; none depends on the process locale.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tolvin {

struct NumberText {
    NumberText() = delete;

    // The shortest text that reads back to the same double: "2", "0.1", "1e+16".
    static std::string shortestText(double value);

    // Shortest digits as Swift's Double.description prints them: always a fraction part
    // in plain notation ("2.0", "1234.5", "0.0001", "-0.0"); exponent notation below 1e-4
    // and from 1e16 ("1e-05", "1.5e+16"); "nan", "inf", "-inf".
    static std::string swiftDescription(double value);

    // printf "%.Nf": 4.5 with 2 decimals is "4.50"; exact halves round to even as printf
    // does. Negative decimals count as 0.
    static std::string formatFixed(double value, int decimals);

    // printf "%g": six significant digits, trailing zeros dropped, exponent notation
    // below 1e-4 and from 1e6.
    static std::string formatPrintfG(double value);

    // printf "%.0f" for a whole value, otherwise "%.Nf".
    static std::string integerOrFixed(double value, int decimals);

    // The whole text as strtod would read it: optional leading white space, an optional
    // sign, decimal digits with an optional point and exponent, or "inf"/"infinity"/"nan";
    // absent on anything else, trailing text included. Overflow reads as an infinity and
    // underflow as zero, as strtod gives them.
    static std::optional<double> parseDouble(std::string_view text);

    // The value cut toward zero; absent when it is not finite or the result does not fit
    // a signed 64-bit integer (a plain conversion would be undefined there).
    static std::optional<int64_t> truncatedInteger(double value);

    // The whole text as decimal digits with an optional sign; absent on anything else,
    // white space included, or when the value does not fit.
    static std::optional<int64_t> parseInteger(std::string_view text);
};

} // namespace tolvin
