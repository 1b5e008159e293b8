// What one style extraction found on a page: ranked token lists, custom properties, a
// ready CSS snippet, coverage counts, the page's semantic root and the limitations that
// say how far to trust the rest.
#pragma once

#include "Agent/Tools/WebStyle/StyleValueFrequency.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tolvin {

// Every list holds at most the extraction's item limit, most frequent first; every value
// is normalised (lower case, single spaces, no spaces around commas).
struct ExtractedStyleCapsule {
    std::vector<StyleValueFrequency> paletteAll {};
    // The semantic root's background first when it has an opaque one.
    std::vector<StyleValueFrequency> paletteBackground {};
    // The semantic root's text colour first when it has an opaque one.
    std::vector<StyleValueFrequency> paletteText {};
    std::vector<StyleValueFrequency> paletteBorder {};
    // The accent-named properties' colours, or an accent palette inferred from the rest.
    std::vector<StyleValueFrequency> paletteAccent {};
    std::vector<StyleValueFrequency> fontFamilies {};
    std::vector<StyleValueFrequency> fontSizes {};
    std::vector<StyleValueFrequency> fontWeights {};
    std::vector<StyleValueFrequency> lineHeights {};
    std::vector<StyleValueFrequency> spacingValues {};
    std::vector<StyleValueFrequency> radii {};
    std::vector<StyleValueFrequency> shadows {};
    std::vector<StyleValueFrequency> durations {};
    std::vector<StyleValueFrequency> easings {};
    std::vector<StyleVariableFrequency> cssVariables {};
    // At most the snippet budget in characters.
    std::string cssSnippet {};
    int64_t styleTagCount = 0;
    int64_t inlineStyleNodeCount = 0;
    // Absolute, without repeats, at most 24.
    std::vector<std::string> externalStylesheetURLs {};
    // Weighted: computed-style observations count as often as they were seen.
    int64_t declarationCount = 0;
    int64_t computedStyleSampledNodeCount = 0;
    int64_t computedStyleDeclarationCount = 0;
    int64_t computedStyleVariableCount = 0;
    std::optional<int64_t> computedViewportWidth {};
    std::optional<int64_t> computedViewportHeight {};
    // The background a reader should take as the page's.
    std::optional<std::string> semanticRootBackground {};
    std::optional<std::string> semanticRootTextColor {};
    std::optional<std::string> semanticRootFontFamily {};
    std::optional<std::string> semanticRootFontSize {};
    std::optional<std::string> semanticRootLineHeight {};
    // Present only when the root's own background was used.
    std::optional<std::string> semanticRootSelector {};
    bool semanticBackgroundConflictsWithHistogram = false;
    std::vector<std::string> limitations {};

    bool operator==(const ExtractedStyleCapsule&) const = default;
};

} // namespace tolvin
