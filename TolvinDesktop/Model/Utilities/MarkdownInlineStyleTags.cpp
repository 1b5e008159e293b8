/*
 * Reads three data attributes from a tag, each with its own regular expression, so that a
 * malformed one does not affect the others. The results pass through normalized(), which clamps,
 * trims and drops what would have no effect. Scale and colour are already normalised by their
 * parsers; doing it again changes nothing there, but gives a style built in another way the same
 * guarantees.
 */
#include "Model/Utilities/MarkdownInlineStyleTags.hpp"

#include "Platform/NumberText.hpp"
#include "Platform/Regex.hpp"
#include "Platform/Substrings.hpp"
#include "Platform/Unicode.hpp"

#include <algorithm>
#include <cmath>

namespace tolvin::desktop {

namespace {

// Group 1 of the first match; absent without one (or when the search gives up).
std::optional<std::string_view> firstGroup(const Regex& regex, std::string_view text)
{
    try {
        const auto match = regex.firstMatch(text);
        if (!match || match->groupCount() < 2)
            return std::nullopt;
        return match->group(1);
    } catch (const RegexError&) {
        return std::nullopt;
    }
}

const Regex& fontScaleAttributeRegex()
{
    // Takes unsigned decimals in double quotes: "1.25" and ".5" match, while "-1" and "5." do not
    // and leave the scale absent.
    static const Regex regex = Regex::fixed(R"re(data-tq-font-scale\s*=\s*"([0-9]*\.?[0-9]+)")re", true);
    return regex;
}

const Regex& fontFamilyAttributeRegex()
{
    // Needs at least one character between double quotes, so an empty value reads like a missing
    // attribute.
    static const Regex regex = Regex::fixed(R"re(data-tq-font-family\s*=\s*"([^"]+)")re", true);
    return regex;
}

const Regex& textColorAttributeRegex()
{
    static const Regex regex = Regex::fixed(R"re(data-tq-text-color\s*=\s*"([^"]+)")re", true);
    return regex;
}

bool isHexDigit(char character)
{
    return (character >= '0' && character <= '9') || (character >= 'a' && character <= 'f') || (character >= 'A' && character <= 'F');
}

} // namespace

InlineSpanStyle InlineSpanStyle::normalized() const
{
    InlineSpanStyle result;
    if (fontScale) {
        const double scale = MarkdownInlineStyleTags::clampedFontScale(*fontScale);
        // A scale this close to 1 is left out: 1.01 is dropped, 1.02 is kept. A tag that changes
        // nothing can thus end as an empty style.
        if (std::abs(scale - 1) >= 0.015)
            result.fontScale = scale;
    }
    if (fontFamily) {
        std::string family = unicode::trimmingWhitespace(*fontFamily);
        if (!family.empty())
            result.fontFamily = std::move(family);
    }
    // A colour that is no valid token becomes absent here rather than being kept as it was.
    if (textColorHex)
        result.textColorHex = MarkdownInlineStyleTags::normalizedHexColorToken(*textColorHex);
    return result;
}

InlineSpanStyle MarkdownInlineStyleTags::parseInlineSpanStyle(std::string_view htmlTag)
{
    return InlineSpanStyle {
        .fontScale = parseFontScale(htmlTag),
        .fontFamily = parseFontFamily(htmlTag),
        .textColorHex = parseTextColorHex(htmlTag),
    }
        .normalized();
}

std::optional<double> MarkdownInlineStyleTags::parseFontScale(std::string_view htmlTag)
{
    const auto digits = firstGroup(fontScaleAttributeRegex(), htmlTag);
    if (!digits)
        return std::nullopt;
    // Digits too many for a double read as infinity, and clamp to the largest scale.
    const auto scale = NumberText::parseDouble(*digits);
    if (!scale)
        return std::nullopt;
    return clampedFontScale(*scale);
}

std::optional<std::string> MarkdownInlineStyleTags::parseFontFamily(std::string_view htmlTag)
{
    const auto value = firstGroup(fontFamilyAttributeRegex(), htmlTag);
    if (!value)
        return std::nullopt;
    // Only unescaped, not trimmed: a direct caller may get surrounding white space, which
    // normalized() removes for parseInlineSpanStyle.
    return unescapeHTMLAttribute(*value);
}

std::optional<std::string> MarkdownInlineStyleTags::parseTextColorHex(std::string_view htmlTag)
{
    const auto value = firstGroup(textColorAttributeRegex(), htmlTag);
    if (!value)
        return std::nullopt;
    return normalizedHexColorToken(*value);
}

double MarkdownInlineStyleTags::clampedFontScale(double scale)
{
    // 0.1 gives 0.25 and 20 gives 8: a scale out of range is pulled to the nearer limit, not
    // rejected.
    return std::clamp(scale, 0.25, 8.0);
}

std::string MarkdownInlineStyleTags::unescapeHTMLAttribute(std::string_view value)
{
    // "&amp;" has to come last. "&amp;lt;" then ends as the text "&lt;"; replaced first, it would
    // turn into "<".
    std::string text = substrings::replacingAll(value, "&quot;", "\"");
    text = substrings::replacingAll(text, "&lt;", "<");
    text = substrings::replacingAll(text, "&gt;", ">");
    return substrings::replacingAll(text, "&amp;", "&");
}

std::optional<std::string> MarkdownInlineStyleTags::normalizedHexColorToken(std::string_view token)
{
    std::string text = unicode::trimmingWhitespace(token);
    // A view into `text`, which must stay alive and unchanged until the result is built.
    std::string_view digits = text;
    if (digits.starts_with('#'))
        digits.remove_prefix(1);
    // Short forms are not expanded: "#fff" has three digits and is absent.
    if ((digits.size() != 6 && digits.size() != 8) || !std::all_of(digits.begin(), digits.end(), isHexDigit))
        return std::nullopt;
    std::string result = "#";
    // Shifts only a to f, so "1a2b3c" gives "#1A2B3C".
    std::transform(digits.begin(), digits.end(), std::back_inserter(result), [](char character) {
        return character >= 'a' && character <= 'f' ? static_cast<char>(character - 'a' + 'A') : character;
    });
    return result;
}

} // namespace tolvin::desktop
