#include "Platform/LocalizedCaseInsensitiveCompare.hpp"

#include "Platform/UTF8.hpp"
#include "Platform/UnicodeModule.hpp"

#include <array>
#include <cstdint>

namespace tolvin {

namespace {

// The root collation's primary weights of the ASCII characters, as ranks: white space,
// punctuation, symbols, digits, then letters (a letter's two cases share one); -1 for the
// control characters it ignores. Every ASCII character has one weight and no accent
// (secondary) difference, so two ASCII texts compare at secondary strength as their rank
// sequences do.
constexpr std::array<int8_t, 128> asciiRanks {
    -1, -1, -1, -1, -1, -1, -1, -1, -1, 1, 2, 3, 4, 5, -1, -1,
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
    6, 12, 16, 28, 38, 29, 27, 15, 17, 18, 24, 32, 9, 8, 14, 25,
    39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 11, 10, 33, 34, 35, 13,
    23, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63,
    64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 19, 26, 20, 31, 7,
    30, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63,
    64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 21, 36, 22, 37, -1,
};

std::weak_ordering asciiCompare(std::string_view a, std::string_view b)
{
    size_t i = 0;
    size_t j = 0;
    while (true) {
        while (i < a.size() && asciiRanks[static_cast<unsigned char>(a[i])] < 0)
            ++i;
        while (j < b.size() && asciiRanks[static_cast<unsigned char>(b[j])] < 0)
            ++j;
        const bool aEnded = i == a.size();
        const bool bEnded = j == b.size();
        if (aEnded || bEnded)
            return aEnded && bEnded ? std::weak_ordering::equivalent : aEnded ? std::weak_ordering::less : std::weak_ordering::greater;
        const int rankA = asciiRanks[static_cast<unsigned char>(a[i++])];
        const int rankB = asciiRanks[static_cast<unsigned char>(b[j++])];
        if (rankA != rankB)
            return rankA <=> rankB;
    }
}

} // namespace

std::weak_ordering localizedCaseInsensitiveCompare(std::string_view a, std::string_view b)
{
    if (utf8::isASCII(a) && utf8::isASCII(b))
        return asciiCompare(a, b);
    return unicodeModule().compareIgnoringCase(a, b);
}

} // namespace tolvin
