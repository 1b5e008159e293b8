// The counting state of one style extraction: a weighted total of declarations and one
// tally of tokens per kind (colours by role, typography, spacing, geometry, motion and
// custom properties).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace tolvin {

struct StyleTokenTallies {
    // Token -> weighted count. Keys are normalised values.
    using Tally = std::map<std::string, int64_t, std::less<>>;

    // Separates a custom property's name from its value in `variables`' keys.
    static constexpr std::string_view variableKeySeparator = "\x1F";

    int64_t declarationCount = 0;
    // "name U+001F value".
    Tally variables {};
    Tally allColors {};
    Tally backgroundColors {};
    Tally textColors {};
    Tally borderColors {};
    Tally accentColors {};
    Tally fontFamilies {};
    Tally fontSizes {};
    Tally fontWeights {};
    Tally lineHeights {};
    Tally spacing {};
    Tally radii {};
    Tally shadows {};
    Tally durations {};
    Tally easings {};

    // Counts one declaration `weight` times into the total and every tally whose rule
    // its property and value meet. A weight below 1, or a property or value that is empty
    // once trimmed and normalised, counts nothing. Counts stop at the largest integer
    // rather than overflow.
    void recordDeclaration(std::string_view property, std::string_view value, int64_t weight);
};

} // namespace tolvin
