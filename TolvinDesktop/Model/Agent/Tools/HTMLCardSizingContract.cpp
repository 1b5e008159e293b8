#include "Model/Agent/Tools/HTMLCardSizingContract.hpp"

#include "Platform/AsciiCase.hpp"
#include "Platform/NumberText.hpp"
#include "Platform/Regex.hpp"

#include <cmath>

namespace tolvin::desktop {

namespace {

struct MarkerPositions {
    size_t start;
    size_t end;
};

// Where the first of each marker starts, letter case ignored (the markers are lower case).
std::optional<MarkerPositions> markers(std::string_view css)
{
    const std::string lowered = ascii::lowercased(css);
    const size_t start = lowered.find(HTMLCardSizingContract::startMarker);
    const size_t end = lowered.find(HTMLCardSizingContract::endMarker);
    if (start == std::string::npos || end == std::string::npos)
        return std::nullopt;
    return MarkerPositions { start, end };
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
