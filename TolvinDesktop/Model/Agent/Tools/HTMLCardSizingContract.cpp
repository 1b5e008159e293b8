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
    const std::string lowered = ascii::lowercased(css);
    const size_t start = lowered.find(startMarker);
    return start != std::string::npos && lowered.find(endMarker, start + startMarker.size()) != std::string::npos;
}

namespace {

// A whole number when the value is within 0.001 of one.
std::string pixelText(double value)
{
    const double rounded = std::round(value);
    if (std::abs(value - rounded) < 0.001 && std::abs(rounded) < 9e15)
        return std::to_string(static_cast<int64_t>(rounded));
    return NumberText::shortestText(value);
}

std::string trimmed(std::string_view text)
{
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return std::string(text);
}

} // namespace

std::string HTMLCardSizingContract::appendingSizeLock(std::string_view css, Size size)
{
    // Every marked block goes: a start marker through the next end marker after it.
    std::string rest(css);
    for (;;) {
        const std::string lowered = ascii::lowercased(rest);
        const size_t start = lowered.find(startMarker);
        if (start == std::string::npos)
            break;
        const size_t end = lowered.find(endMarker, start + startMarker.size());
        if (end == std::string::npos)
            break;
        rest.erase(start, end + endMarker.size() - start);
    }
    const std::string width = pixelText(size.width) + "px !important";
    const std::string height = pixelText(size.height) + "px !important";
    std::string block = std::string(startMarker) + "\n";
    block += "html, body {\n";
    block += "  width: " + width + ";\n  min-width: " + width + ";\n  max-width: " + width + ";\n";
    block += "  height: " + height + ";\n  min-height: " + height + ";\n  max-height: " + height + ";\n";
    block += "  margin: 0 !important;\n  padding: 0 !important;\n  box-sizing: border-box !important;\n  overflow: hidden !important;\n";
    block += "}\n";
    block += endMarker;
    const std::string kept = trimmed(rest);
    return kept.empty() ? block : kept + "\n\n" + block;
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
