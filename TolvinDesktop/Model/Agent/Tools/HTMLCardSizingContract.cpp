#include "Model/Agent/Tools/HTMLCardSizingContract.hpp"

#include "Platform/NumberText.hpp"
#include "Platform/Regex.hpp"

#include <cmath>

namespace tolvin::desktop {

namespace {

char asciiLower(char character)
{
    return character >= 'A' && character <= 'Z' ? static_cast<char>(character - 'A' + 'a') : character;
}

// Where the first occurrence of the ASCII `needle` starts, letter case ignored.
std::optional<size_t> findIgnoringCase(std::string_view text, std::string_view needle)
{
    if (needle.size() > text.size())
        return std::nullopt;
    for (size_t start = 0; start + needle.size() <= text.size(); ++start) {
        size_t matched = 0;
        while (matched < needle.size() && asciiLower(text[start + matched]) == asciiLower(needle[matched]))
            ++matched;
        if (matched == needle.size())
            return start;
    }
    return std::nullopt;
}

struct MarkerPositions {
    size_t start;
    size_t end;
};

std::optional<MarkerPositions> markers(std::string_view css)
{
    const auto start = findIgnoringCase(css, HTMLCardSizingContract::startMarker);
    const auto end = findIgnoringCase(css, HTMLCardSizingContract::endMarker);
    if (!start || !end)
        return std::nullopt;
    return MarkerPositions { *start, *end };
}

std::optional<double> firstPixelValue(const Regex& pattern, std::string_view text)
{
    const auto match = pattern.firstMatch(text);
    if (!match || !match->group(1))
        return std::nullopt;
    return NumberText::parseDouble(*match->group(1));
}

} // namespace

bool HTMLCardSizingContract::containsMarkedSizeLock(std::string_view css)
{
    const auto found = markers(css);
    return found && found->start < found->end;
}

std::optional<std::string> HTMLCardSizingContract::markedSizeLockSection(std::string_view css)
{
    const auto found = markers(css);
    if (!found)
        return std::nullopt;
    const size_t sectionEnd = found->end + endMarker.size();
    if (sectionEnd <= found->start)
        return std::nullopt;
    return std::string(css.substr(found->start, sectionEnd - found->start));
}

std::optional<Size> HTMLCardSizingContract::parseSizeLockDimensions(std::string_view text)
{
    static const Regex widthPattern = Regex::fixed(R"((?i)width\s*:\s*([-+]?[0-9]*\.?[0-9]+)px\s*!important)");
    static const Regex heightPattern = Regex::fixed(R"((?i)height\s*:\s*([-+]?[0-9]*\.?[0-9]+)px\s*!important)");
    const auto width = firstPixelValue(widthPattern, text);
    const auto height = firstPixelValue(heightPattern, text);
    if (!width || !height || !std::isfinite(*width) || !std::isfinite(*height) || !(*width > 0) || !(*height > 0))
        return std::nullopt;
    return Size { *width, *height };
}

} // namespace tolvin::desktop
