// Reads the look of a captured page out of its HTML: the CSS of its style elements,
// inline styles, extra stylesheets and a computed-style sample are cut into declarations
// by pattern, counted into token tallies and condensed into an ExtractedStyleCapsule.
//
// There is no CSS parser, cascade or selector matching: a declaration counts wherever it
// stands, so a rule head such as "a:hover {" reads as the declaration (a, hover). The
// patterns are ICU regular expressions with ICU's own word boundaries and ordered
// alternation, which shape what counts as a token ("ease-in-out" yields "ease").
#pragma once

#include "Agent/Tools/WebStyle/ExtractedStyleCapsule.hpp"
#include "Agent/Tools/WebStyle/StyleTokenTallies.hpp"
#include "Data/Capture/WebStyleComputedSnapshot.hpp"
#include "Platform/HtmlDocument.hpp"
#include "Platform/Url.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin {

// One declaration cut from CSS text: the property trimmed and lower-cased, the value
// normalised; neither is empty.
struct CSSDeclaration {
    std::string property {};
    std::string value {};

    bool operator==(const CSSDeclaration&) const = default;
};

// Stateless; every function is pure and may run on any thread.
struct HTMLStyleExtractor {
    HTMLStyleExtractor() = delete;

    static constexpr size_t maximumItemLimit = 24;
    static constexpr size_t minimumSnippetBudget = 200;
    static constexpr size_t maximumSnippetBudget = 4000;
    static constexpr size_t maximumExternalStylesheetCount = 24;

    // The capsule of one page. `maxItems` is kept within 1…24 and `maxSnippetChars` within
    // 200…4000; `baseURL` resolves linked stylesheets; `supplementalCSS` is counted like
    // the page's own CSS, after it, and the sample after all CSS texts.
    static ExtractedStyleCapsule extract(std::string_view html, const Url& baseURL, int64_t maxItems, int64_t maxSnippetChars,
        const std::vector<std::string>& supplementalCSS, const std::optional<WebStyleComputedSnapshot>& computedStyleSnapshot);

    // Sources, in document order: the trimmed non-empty texts of style elements, the
    // trimmed non-empty "style" attributes, and up to 24 distinct absolute addresses of
    // links whose "rel" names "stylesheet".
    static std::vector<std::string> extractStyleTagContents(const HtmlDocument& document);
    static std::vector<std::string> extractInlineStyleAttributes(const HtmlDocument& document);
    static std::vector<std::string> extractExternalStylesheetURLs(const HtmlDocument& document, const Url& baseURL);

    // Every "property: value" of the text, in order. An escaped line break (backslash, n)
    // counts as a space.
    static std::vector<CSSDeclaration> parseDeclarations(std::string_view css);

    // Lower-cased, trimmed, white-space runs made one space, no spaces around commas.
    static std::string normalizeValue(std::string_view value);

    // Hex colours, then functional colours (rgb(), hsl(), oklch(), color(), …), normalised,
    // without repeats. Named colours are no tokens.
    static std::vector<std::string> extractColors(std::string_view value);
    // "transparent", or an rgba() colour with four parts whose alpha reads as zero.
    static bool isTransparentColor(std::string_view color);
    static bool isBackgroundProperty(std::string_view property);
    static bool isTextProperty(std::string_view property);
    static bool isBorderProperty(std::string_view property);
    static bool isAccentProperty(std::string_view property);
    static bool isSpacingProperty(std::string_view property);

    // The first four family names, unquoted and normalised; repeats are kept.
    static std::vector<std::string> extractFontFamilies(std::string_view value);
    static std::vector<std::string> extractLengths(std::string_view value);
    // "normal", else the lengths, else a unitless number as a whole.
    static std::vector<std::string> extractLineHeightValues(std::string_view value);
    static std::vector<std::string> extractDurations(std::string_view value);
    static std::vector<std::string> extractEasings(std::string_view value);

    // Assembly of the capsule from the tallies.

    // Highest count first, ties by token in code-point order; at most `limit`.
    static std::vector<StyleValueFrequency> topFrequencies(const StyleTokenTallies::Tally& tally, size_t limit);
    // Highest count first, then name, then value; keys that do not split into a non-empty
    // name and value at U+001F are skipped.
    static std::vector<StyleVariableFrequency> topVariables(const StyleTokenTallies::Tally& variables, size_t limit);
    // body, html, main with an opaque background in that order; else the first of them;
    // else the first role.
    static std::optional<WebStyleComputedSnapshot::SemanticRole> preferredSemanticRole(
        const std::vector<WebStyleComputedSnapshot::SemanticRole>& roles);
    // The list with `token` first (its own entry when listed, else with count 0).
    static std::vector<StyleValueFrequency> withPreferredToken(std::string_view token, const std::vector<StyleValueFrequency>& items, size_t limit);
    // The colours that are not among the first three backgrounds and text colours; when
    // none are left, all colours but the first two.
    static std::vector<StyleValueFrequency> inferAccentPalette(const std::vector<StyleValueFrequency>& all,
        const std::vector<StyleValueFrequency>& backgrounds, const std::vector<StyleValueFrequency>& text, size_t limit);

    struct SnippetTokens {
        std::vector<StyleValueFrequency> paletteBackground {};
        std::vector<StyleValueFrequency> paletteText {};
        std::vector<StyleValueFrequency> paletteAccent {};
        std::vector<StyleValueFrequency> paletteBorder {};
        std::vector<StyleValueFrequency> fontFamilies {};
        std::vector<StyleValueFrequency> radii {};
        std::vector<StyleValueFrequency> shadows {};
        std::vector<StyleVariableFrequency> cssVariables {};
    };
    // A ":root" block of the leading tokens and up to four page variables, then body,
    // accent and surface rules; cut to `maxChars` characters.
    static std::string buildSnippet(const SnippetTokens& tokens, size_t maxChars);
    // Whether both are non-empty once normalised and differ as text.
    static bool semanticBackgroundConflicts(const std::optional<std::string>& semanticBackground,
        const std::optional<std::string>& histogramBackground);
};

} // namespace tolvin
