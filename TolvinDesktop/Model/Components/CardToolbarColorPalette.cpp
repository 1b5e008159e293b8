/*
 * Reads colour strings into colour values and into comparable hex text, and holds the preset
 * table. `parseColor` and `normalizeColorToHex` share the number scanner for "rgb" strings but
 * differ afterwards: the first keeps fractions and opacity, the second reduces the channels to
 * bytes. `isCurrentColor` builds on the normalised text. Unreadable input ends in a fallback
 * value, not an error.
 */
#include "Model/Components/CardToolbarColorPalette.hpp"

#include "Platform/Unicode.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

namespace tolvin::desktop {

namespace {

// The order is the grid order. With 12 columns the entries fill three rows, and each light variant
// sits under its full colour, so inserting or moving an entry shifts the cells after it.
constexpr std::array<CardToolbarColorPalette::Entry, 36> paletteEntries { {
    { "transparent", "None" },
    { "#FFFFFF", "White" },
    { "#F5F5F5", "Gray 100" },
    { "#E5E5E5", "Gray 200" },
    { "#D4D4D4", "Gray 300" },
    { "#A3A3A3", "Gray 400" },
    { "#737373", "Gray 500" },
    { "#525252", "Gray 600" },
    { "#404040", "Gray 700" },
    { "#262626", "Gray 800" },
    { "#171717", "Gray 900" },
    { "#000000", "Black" },
    { "#EF4444", "Red" },
    { "#F97316", "Orange" },
    { "#EAB308", "Yellow" },
    { "#22C55E", "Green" },
    { "#14B8A6", "Teal" },
    { "#3B82F6", "Blue" },
    { "#6366F1", "Indigo" },
    { "#8B5CF6", "Violet" },
    { "#A855F7", "Purple" },
    { "#EC4899", "Pink" },
    { "#F43F5E", "Rose" },
    { "#06B6D4", "Cyan" },
    { "#FCA5A5", "Red Light" },
    { "#FDBA74", "Orange Light" },
    { "#FDE047", "Yellow Light" },
    { "#86EFAC", "Green Light" },
    { "#5EEAD4", "Teal Light" },
    { "#93C5FD", "Blue Light" },
    { "#A5B4FC", "Indigo Light" },
    { "#C4B5FD", "Violet Light" },
    { "#D8B4FE", "Purple Light" },
    { "#F9A8D4", "Pink Light" },
    { "#FDA4AF", "Rose Light" },
    { "#67E8F9", "Cyan Light" },
} };

bool isNumberCharacter(char c)
{
    return (c >= '0' && c <= '9') || c == '.';
}

// A piece of digits and points as a number: at most one point and at least one digit.
// Digits beyond a double's range read as infinity, below it as zero.
std::optional<double> decimalNumber(std::string_view piece)
{
    if (std::count(piece.begin(), piece.end(), '.') > 1 || piece.find_first_of("0123456789") == std::string_view::npos)
        return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value, std::chars_format::fixed);
    // from_chars reports too large and too small alike and leaves `value` untouched, so the digits
    // before the point decide: all zeros or none means the number was too small, anything else
    // that it was too large.
    if (error == std::errc::result_out_of_range) {
        const std::string_view whole = piece.substr(0, piece.find('.'));
        return whole.find_first_not_of('0') == std::string_view::npos ? 0.0 : std::numeric_limits<double>::infinity();
    }
    if (error != std::errc() || end != piece.data() + piece.size())
        return std::nullopt;
    return value;
}

// The numbers of an "rgb…" string: pieces between characters that are neither digits
// nor points, each kept when it reads completely as a decimal number.
std::vector<double> rgbNumbers(std::string_view text)
{
    // "rgba(12, 34, 56, 0.5)" yields 12, 34, 56 and 0.5; letters, brackets, commas and spaces only
    // separate.
    std::vector<double> numbers;
    size_t index = 0;
    while (index < text.size()) {
        const size_t start = index;
        while (index < text.size() && isNumberCharacter(text[index]))
            ++index;
        if (index > start) {
            if (const auto number = decimalNumber(text.substr(start, index - start)))
                numbers.push_back(*number);
        }
        ++index;
    }
    return numbers;
}

// from_chars stops at the first character that is not a hexadecimal digit, so the test of `end` is
// what rejects "#12G456". "#FF8000" gives 1, about 0.502 and 0.
std::optional<Rgba> hexColor(std::string_view text)
{
    if (text.size() != 7 || text.front() != '#')
        return std::nullopt;
    unsigned value = 0;
    const std::string_view digits = text.substr(1);
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    if (error != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    return Rgba { ((value >> 16) & 0xFF) / 255.0, ((value >> 8) & 0xFF) / 255.0, (value & 0xFF) / 255.0, 1 };
}

constexpr std::string_view upperHexDigits = "0123456789ABCDEF";

// Clamping comes before the cast, which would be undefined for infinity or other values an int
// cannot hold. 300 becomes 255 and 127.9 becomes 127.
int clampedByte(double value)
{
    return static_cast<int>(std::clamp(value, 0.0, 255.0));
}

} // namespace

// The span views a constant table, so it stays valid for the whole run of the program.
std::span<const CardToolbarColorPalette::Entry> CardToolbarColorPalette::entries()
{
    return paletteEntries;
}

Rgba CardToolbarColorPalette::parseColor(std::string_view colorString)
{
    if (colorString.empty() || colorString == "transparent")
        return { 0, 0, 0, 0 };
    if (colorString.starts_with("rgb")) {
        const std::vector<double> numbers = rgbNumbers(colorString);
        if (numbers.size() >= 3)
            return { numbers[0] / 255, numbers[1] / 255, numbers[2] / 255, numbers.size() == 3 ? 1.0 : numbers[3] };
    }
    // An "rgb" string with fewer than three numbers also arrives here, is no hex colour, and so
    // turns gray.
    return hexColor(colorString).value_or(standardGray);
}

// "rgb(239, 68, 68)" becomes "#EF4444", the text of the Red preset. With fewer than three numbers
// the string itself is upper-cased, so "rgb(1, 2)" gives "RGB(1, 2)".
std::string CardToolbarColorPalette::normalizeColorToHex(std::string_view colorString)
{
    if (colorString.starts_with("rgb")) {
        const std::vector<double> numbers = rgbNumbers(colorString);
        if (numbers.size() >= 3) {
            std::string hex = "#";
            for (size_t channel = 0; channel < 3; ++channel) {
                const int byte = clampedByte(numbers[channel]);
                // The high four bits come first: 239 is 14 and 15, hence "EF".
                hex += upperHexDigits[byte >> 4];
                hex += upperHexDigits[byte & 0xF];
            }
            return hex;
        }
    }
    return unicode::uppercased(colorString);
}

bool CardToolbarColorPalette::isCurrentColor(std::string_view paletteColor, std::string_view colorString)
{
    if (paletteColor == "transparent") {
        return colorString == "transparent" || colorString.empty()
            || (colorString.find("rgba") != std::string_view::npos && colorString.find(", 0)") != std::string_view::npos);
    }
    // Both sides are upper-cased, so "#ef4444" matches Red. Opacity plays no part, so "rgba(239,
    // 68, 68, 0.5)" matches it too.
    return normalizeColorToHex(colorString) == unicode::uppercased(paletteColor);
}

} // namespace tolvin::desktop
