/*
 * Writes a card's size into its CSS as a marked block and reads it back. appendingSizeLock strips
 * earlier blocks, then adds the text from sizeLockCSS; lockedSize cuts out the marked section and
 * parses its numbers. Both directions must agree on the marker text and on the "px !important"
 * form, or a written size can no longer be read.
 */
#include "Model/Agent/Tools/HTMLCardSizingContract.hpp"

#include "Platform/AsciiCase.hpp"
#include "Platform/NumberText.hpp"
#include "Platform/Regex.hpp"

#include <cmath>
#include <cstdint>
#include <string>

namespace tolvin::desktop {

namespace {

// Byte offsets into the lowered copy, usable on the original sheet because ASCII lowering keeps
// the length. The two searches are independent, so end may lie before start and callers must
// compare them.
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

std::string HTMLCardSizingContract::cssPixel(double value)
{
    // Whole numbers print as a 64-bit integer, so never "-0" and never a whole number
    // beyond that range: those take the two-decimal form.
    const double rounded = std::round(value);
    // The upper limit is excluded because int64_t ends one below it and casting a double beyond
    // the range is undefined; -2^63 itself fits. NaN and the infinities fail the first comparison
    // and go to formatFixed.
    constexpr double integerLimit = 9223372036854775808.0; // 2^63
    if (std::abs(value - rounded) < 0.001 && rounded >= -integerLimit && rounded < integerLimit)
        return std::to_string(static_cast<int64_t>(rounded));
    return NumberText::formatFixed(value, 2);
}

std::string HTMLCardSizingContract::sizeLockCSS(Size size)
{
    const std::string width = cssPixel(size.width);
    const std::string height = cssPixel(size.height);
    std::string block(startMarker);
    // The plain, min and max properties carry one number, so parseSizeLockDimensions, whose
    // patterns also match inside "min-width", gets the same result from whichever it meets first.
    block += "\nhtml, body {\n    width: " + width;
    block += "px !important;\n    min-width: " + width;
    block += "px !important;\n    max-width: " + width;
    block += "px !important;\n    height: " + height;
    block += "px !important;\n    min-height: " + height;
    block += "px !important;\n    max-height: " + height;
    block += "px !important;\n    margin: 0 !important;\n    padding: 0 !important;\n    box-sizing: border-box !important;\n"
             "    overflow: hidden !important;\n}\n";
    block += endMarker;
    return block;
}

std::string HTMLCardSizingContract::removingMarkedSizeLocks(std::string_view css)
{
    // From a start marker, through text holding no other start marker, to the nearest end
    // marker: the search moves past a start marker that another one follows, so each block
    // begins at the last start marker before its end marker.
    static const Regex block = Regex::fixed(R"((?is)/\*\s*tolvin-html-size-lock:start\s*\*/)"
                                            R"((?:(?!/\*\s*tolvin-html-size-lock:start\s*\*/).)*?)"
                                            R"(/\*\s*tolvin-html-size-lock:end\s*\*/\s*)");
    try {
        return block.replacingMatches(css, "");
    } catch (const RegexError&) {
        return std::string(css);
    }
}

std::string HTMLCardSizingContract::appendingSizeLock(std::string_view css, Size size)
{
    // Trimming keeps repeated calls from piling up blank lines: "a{}" with a block after it loses
    // the block, is left as "a{}" and two line feeds, and is "a{}" again before the new block is
    // added.
    const std::string kept = trimmed(removingMarkedSizeLocks(css));
    return kept.empty() ? sizeLockCSS(size) : kept + "\n\n" + sizeLockCSS(size);
}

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
    // With the end marker at 0 and the start marker at 40, the section would end at 31, before it
    // begins. Without the check below, the unsigned length would wrap and substr would return
    // everything from the start marker on.
    const size_t sectionEnd = found->end + endMarker.size();
    if (sectionEnd <= found->start)
        return std::nullopt;
    return std::string(css.substr(found->start, sectionEnd - found->start));
}

std::optional<Size> HTMLCardSizingContract::parseSizeLockDimensions(std::string_view text)
{
    static const Regex widthPattern = Regex::fixed(R"((?i)width\s*:\s*([-+]?[0-9]*\.?[0-9]+)px\s*!important)");
    static const Regex heightPattern = Regex::fixed(R"((?i)height\s*:\s*([-+]?[0-9]*\.?[0-9]+)px\s*!important)");
    std::optional<double> width;
    std::optional<double> height;
    try {
        width = firstPixelValue(widthPattern, text);
        height = firstPixelValue(heightPattern, text);
    } catch (const RegexError&) {
        return std::nullopt;
    }
    // The patterns admit a sign and zero, so "-5px" and "0px" are turned down only here.
    if (!width || !height || !std::isfinite(*width) || !std::isfinite(*height) || !(*width > 0) || !(*height > 0))
        return std::nullopt;
    return Size { *width, *height };
}

std::optional<Size> HTMLCardSizingContract::lockedSize(std::string_view css)
{
    // Parsing sees only the marked section, so a width rule elsewhere in the sheet is not taken
    // for the card's size.
    const auto section = markedSizeLockSection(css);
    return section ? parseSizeLockDimensions(*section) : std::nullopt;
}

} // namespace tolvin::desktop
