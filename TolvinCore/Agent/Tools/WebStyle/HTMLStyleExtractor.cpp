/*
 * Turns a parsed page and raw CSS text into normalised style tokens. CSS texts are collected from
 * style tags and style attributes, parseDeclarations cuts each into property and value pairs, the
 * property tests tell which role a name plays, and the token extractors pull colours, fonts,
 * lengths and timings out of the values. Every token passes through normalizeValue, so equal
 * styles written differently compare and count as one. Apart from the patterns compiled on first
 * use, nothing is kept between calls.
 */
#include "Agent/Tools/WebStyle/HTMLStyleExtractor.hpp"

#include "Data/Model/URLTools.hpp"
#include "Platform/HtmlNode.hpp"
#include "Platform/NumberText.hpp"
#include "Platform/Regex.hpp"
#include "Platform/Unicode.hpp"

#include <algorithm>
#include <array>

namespace tolvin {

namespace {

// The patterns, compiled once for the process (function-local statics).
const Regex& declarationRegex()
{
    // A name must start the text or follow a semicolon, an opening brace or whitespace, and its
    // value runs up to the next semicolon or brace. That delimiter isn't consumed, so it can
    // introduce the next name: "p{color:red;--gap: 4px}" gives color with red, then --gap with
    // 4px.
    static const Regex regex = Regex::fixed(R"((?:^|[;{\s])((?:--[A-Za-z0-9_-]+)|(?:[A-Za-z_-][A-Za-z0-9_-]*))\s*:\s*([^;}{]+))", true);
    return regex;
}

const Regex& hexColorRegex()
{
    // The closing word boundary permits exactly 3, 4, 6 or 8 digits; "#12345" gives no match
    // rather than a shortened one.
    static const Regex regex = Regex::fixed(R"(#(?:[0-9A-Fa-f]{3}|[0-9A-Fa-f]{4}|[0-9A-Fa-f]{6}|[0-9A-Fa-f]{8})\b)");
    return regex;
}

const Regex& functionalColorRegex()
{
    static const Regex regex = Regex::fixed(R"(\b(?:rgb|rgba|hsl|hsla|hwb|lab|lch|oklab|oklch|color)\([^\)]*\))", true);
    return regex;
}

const Regex& lengthRegex()
{
    static const Regex regex = Regex::fixed(R"(\b(?:0|[0-9]*\.?[0-9]+(?:px|rem|em|%|vw|vh|vmin|vmax|ch|ex|pt))\b)", true);
    return regex;
}

const Regex& durationRegex()
{
    static const Regex regex = Regex::fixed(R"(\b[0-9]*\.?[0-9]+(?:ms|s)\b)", true);
    return regex;
}

const Regex& easingRegex()
{
    static const Regex regex
        = Regex::fixed(R"(\b(?:ease|ease-in|ease-out|ease-in-out|linear|step-start|step-end)\b|cubic-bezier\([^\)]*\)|steps\([^\)]*\))", true);
    return regex;
}

const Regex& unitlessNumberRegex()
{
    static const Regex regex = Regex::fixed(R"(^[0-9]*\.?[0-9]+$)");
    return regex;
}

const Regex& whitespaceRunRegex()
{
    static const Regex regex = Regex::fixed(R"(\s+)");
    return regex;
}

const Regex& commaRegex()
{
    static const Regex regex = Regex::fixed(R"(\s*,\s*)");
    return regex;
}

// Each match normalised, empty ones and repeats dropped, first occurrence first.
void appendUniqueMatches(const Regex& regex, std::string_view text, std::vector<std::string>& into)
{
    for (const auto& match : regex.allMatches(text)) {
        auto token = HTMLStyleExtractor::normalizeValue(*match.group(0));
        if (!token.empty() && std::find(into.begin(), into.end(), token) == into.end())
            into.push_back(std::move(token));
    }
}

std::vector<std::string> uniqueMatches(const Regex& regex, std::string_view text)
{
    std::vector<std::string> tokens;
    appendUniqueMatches(regex, text, tokens);
    return tokens;
}

// `text` split at `separator`, empty pieces dropped.
std::vector<std::string_view> splitDroppingEmpty(std::string_view text, char separator)
{
    // The pieces are views into the given text, which must outlive them.
    std::vector<std::string_view> pieces;
    size_t start = 0;
    while (start <= text.size()) {
        // At the last piece find returns npos, which min turns into the text's length; start then
        // passes the end and the loop stops.
        const size_t end = std::min(text.find(separator, start), text.size());
        if (end > start)
            pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

bool contains(std::string_view text, std::string_view part)
{
    return text.find(part) != std::string_view::npos;
}

// Leading and trailing double and single quotation marks removed.
std::string_view trimmingQuotes(std::string_view text)
{
    const auto first = text.find_first_not_of("\"'");
    if (first == std::string_view::npos)
        return {};
    // A character that isn't a quotation mark is known to exist here, so the search from the end
    // can't fail.
    return text.substr(first, text.find_last_not_of("\"'") - first + 1);
}

std::string replacingEscapedLineBreaks(std::string_view css)
{
    std::string text;
    text.reserve(css.size());
    for (size_t index = 0; index < css.size(); ++index) {
        // Handles a backslash followed by the letter n, not a real line break. It becomes a space
        // because declarationRegex needs a delimiter before a name; otherwise the property right
        // after it would be missed.
        if (css[index] == '\\' && index + 1 < css.size() && css[index + 1] == 'n') {
            text += ' ';
            ++index;
        } else {
            text += css[index];
        }
    }
    return text;
}

} // namespace

std::vector<std::string> HTMLStyleExtractor::extractStyleTagContents(const HtmlDocument& document)
{
    std::vector<std::string> texts;
    for (const HtmlNode* element : document.select("style")) {
        auto text = unicode::trimmingWhitespace(element->ownText());
        if (!text.empty())
            texts.push_back(std::move(text));
    }
    return texts;
}

std::vector<std::string> HTMLStyleExtractor::extractInlineStyleAttributes(const HtmlDocument& document)
{
    std::vector<std::string> values;
    for (const HtmlNode* element : document.select("[style]")) {
        auto value = unicode::trimmingWhitespace(element->attribute("style"));
        if (!value.empty())
            values.push_back(std::move(value));
    }
    return values;
}

std::vector<std::string> HTMLStyleExtractor::extractExternalStylesheetURLs(const HtmlDocument& document, const Url& baseURL)
{
    std::vector<std::string> urls;
    for (const HtmlNode* element : document.select("link[rel][href]")) {
        const std::string rel = unicode::lowercased(element->attribute("rel"));
        // The attribute is split because rel can hold several words: "preload stylesheet" is
        // accepted, "icon" isn't. The lower-cased text stays in a local since the pieces point
        // into it.
        const auto pieces = splitDroppingEmpty(rel, ' ');
        const bool isStylesheet = std::any_of(pieces.begin(), pieces.end(),
            [](std::string_view piece) { return unicode::trimmingWhitespace(piece) == "stylesheet"; });
        if (!isStylesheet)
            continue;
        const std::string href = element->attribute("href");
        if (href.empty())
            continue;
        auto resolved = URLTools::resolve(href, baseURL);
        if (!resolved)
            continue;
        // Repeats are detected on the resolved address, so a relative and an absolute link to one
        // file count once and don't use up the cap.
        if (std::find(urls.begin(), urls.end(), *resolved) == urls.end())
            urls.push_back(std::move(*resolved));
        if (urls.size() >= maximumExternalStylesheetCount)
            break;
    }
    return urls;
}

// Keeps source order and repeated declarations, since each occurrence adds to the tallies. Pairs
// left blank after normalising are dropped.
std::vector<CSSDeclaration> HTMLStyleExtractor::parseDeclarations(std::string_view css)
{
    const std::string text = replacingEscapedLineBreaks(css);
    std::vector<CSSDeclaration> declarations;
    for (const auto& match : declarationRegex().allMatches(text)) {
        const auto property = match.group(1);
        const auto value = match.group(2);
        if (!property || !value)
            continue;
        CSSDeclaration declaration { unicode::lowercased(unicode::trimmingWhitespace(*property)), normalizeValue(*value) };
        if (!declaration.property.empty() && !declaration.value.empty())
            declarations.push_back(std::move(declaration));
    }
    return declarations;
}

// Lower-cases and trims, then collapses whitespace runs, then removes spaces around commas: "
// RGBA(0, 0, 0 , 0) " becomes "rgba(0,0,0,0)". Comparisons elsewhere rely on this exact form, so
// changing it affects matching as well as display.
std::string HTMLStyleExtractor::normalizeValue(std::string_view value)
{
    const std::string trimmed = unicode::trimmingWhitespace(unicode::lowercased(value));
    if (trimmed.empty())
        return {};
    const std::string spaced = whitespaceRunRegex().replacingMatches(trimmed, " ");
    return unicode::trimmingWhitespace(commaRegex().replacingMatches(spaced, ","));
}

// Hex colours come before functional ones whatever their order in the text: "rgb(1,2,3) #fff"
// gives #fff, then rgb(1,2,3).
std::vector<std::string> HTMLStyleExtractor::extractColors(std::string_view value)
{
    std::vector<std::string> colors;
    appendUniqueMatches(hexColorRegex(), value, colors);
    appendUniqueMatches(functionalColorRegex(), value, colors);
    return colors;
}

bool HTMLStyleExtractor::isTransparentColor(std::string_view color)
{
    const std::string normalized = normalizeValue(color);
    if (normalized.empty())
        return false;
    if (normalized == "transparent" || normalized == "rgba(0,0,0,0)")
        return true;
    if (!normalized.starts_with("rgba(") || !normalized.ends_with(")"))
        return false;
    // Drops the 5 characters of "rgba(" and the closing parenthesis, 6 in all: "rgba(1,2,3,0)"
    // leaves "1,2,3,0", whose fourth piece is the alpha.
    const std::string_view inner = std::string_view(normalized).substr(5, normalized.size() - 6);
    const auto pieces = splitDroppingEmpty(inner, ',');
    if (pieces.size() != 4)
        return false;
    const auto alpha = NumberText::parseDouble(unicode::trimmingWhitespace(pieces[3]));
    return alpha && *alpha == 0;
}

// The four colour-role tests expect lower-case names and aren't exclusive: "--primary-background"
// passes both this one and isAccentProperty.
bool HTMLStyleExtractor::isBackgroundProperty(std::string_view property)
{
    return contains(property, "background") || property == "fill";
}

bool HTMLStyleExtractor::isTextProperty(std::string_view property)
{
    // "color" must match whole, so that "background-color" and "border-color" aren't taken for
    // text colours.
    return property == "color" || contains(property, "text");
}

bool HTMLStyleExtractor::isBorderProperty(std::string_view property)
{
    return contains(property, "border") || contains(property, "outline") || contains(property, "stroke");
}

bool HTMLStyleExtractor::isAccentProperty(std::string_view property)
{
    return contains(property, "accent") || contains(property, "primary") || contains(property, "brand") || contains(property, "highlight");
}

bool HTMLStyleExtractor::isSpacingProperty(std::string_view property)
{
    static constexpr std::array<std::string_view, 10> names { "margin", "padding", "gap", "row-gap", "column-gap", "inset", "top", "right", "bottom", "left" };
    // The hyphen in the prefixes admits "margin-top" while keeping out longer words that merely
    // begin the same way.
    return std::find(names.begin(), names.end(), property) != names.end() || property.starts_with("margin-") || property.starts_with("padding-")
        || property.starts_with("inset-");
}

std::vector<std::string> HTMLStyleExtractor::extractFontFamilies(std::string_view value)
{
    std::vector<std::string> families;
    for (std::string_view piece : splitDroppingEmpty(value, ',')) {
        const std::string trimmed = unicode::trimmingWhitespace(piece);
        // Outer spaces go first so that the quotation marks stand at the edges: "'Open Sans',
        // Arial" gives open sans, then arial.
        auto name = normalizeValue(trimmingQuotes(trimmed));
        if (name.empty())
            continue;
        families.push_back(std::move(name));
        if (families.size() == 4)
            break;
    }
    return families;
}

std::vector<std::string> HTMLStyleExtractor::extractLengths(std::string_view value)
{
    return uniqueMatches(lengthRegex(), value);
}

// Accepts "normal", any lengths found, or a bare number such as "1.5", tried in that order.
// Anything else, such as "inherit", gives an empty list.
std::vector<std::string> HTMLStyleExtractor::extractLineHeightValues(std::string_view value)
{
    std::string normalized = normalizeValue(value);
    if (normalized.empty())
        return {};
    if (normalized == "normal")
        return { std::move(normalized) };
    if (auto lengths = extractLengths(normalized); !lengths.empty())
        return lengths;
    if (unitlessNumberRegex().hasMatch(normalized))
        return { std::move(normalized) };
    return {};
}

std::vector<std::string> HTMLStyleExtractor::extractDurations(std::string_view value)
{
    return uniqueMatches(durationRegex(), value);
}

std::vector<std::string> HTMLStyleExtractor::extractEasings(std::string_view value)
{
    return uniqueMatches(easingRegex(), value);
}

} // namespace tolvin
