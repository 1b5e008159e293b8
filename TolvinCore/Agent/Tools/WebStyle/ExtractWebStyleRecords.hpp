// The input and the result of `extract_web_style`, with the records nested in the result.
// JSON keys are snake_case; absent optionals are left out, never written as null.
#pragma once

#include "Agent/Tools/WebStyle/StyleValueFrequency.hpp"
#include "Platform/AnyCodableValue.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tolvin {

struct ExtractWebStyleRequest {
    // Trimmed by the tool; without "://" it is read as an https address.
    std::string url {};
    // Entries per token list; 8 when absent, kept within 3…20.
    std::optional<int64_t> maxItems {};
    // Character budget of the encoded result; 6000 when absent, kept within 1200…20000.
    std::optional<int64_t> maxChars {};

    AnyCodableValue toJSON() const;
    static ExtractWebStyleRequest fromJSON(const AnyCodableValue& json);
    bool operator==(const ExtractWebStyleRequest&) const = default;
};

struct ExtractWebStylePaletteTokens {
    std::vector<StyleValueFrequency> all {};
    std::vector<StyleValueFrequency> background {};
    std::vector<StyleValueFrequency> text {};
    std::vector<StyleValueFrequency> border {};
    std::vector<StyleValueFrequency> accent {};

    AnyCodableValue toJSON() const;
    static ExtractWebStylePaletteTokens fromJSON(const AnyCodableValue& json);
    bool operator==(const ExtractWebStylePaletteTokens&) const = default;
};

struct ExtractWebStyleTypographyTokens {
    std::vector<StyleValueFrequency> fontFamilies {};
    std::vector<StyleValueFrequency> fontSizes {};
    std::vector<StyleValueFrequency> fontWeights {};
    std::vector<StyleValueFrequency> lineHeights {};

    AnyCodableValue toJSON() const;
    static ExtractWebStyleTypographyTokens fromJSON(const AnyCodableValue& json);
    bool operator==(const ExtractWebStyleTypographyTokens&) const = default;
};

struct ExtractWebStyleSpacingTokens {
    std::vector<StyleValueFrequency> values {};
    std::vector<StyleValueFrequency> radii {};
    std::vector<StyleValueFrequency> shadows {};

    AnyCodableValue toJSON() const;
    static ExtractWebStyleSpacingTokens fromJSON(const AnyCodableValue& json);
    bool operator==(const ExtractWebStyleSpacingTokens&) const = default;
};

struct ExtractWebStyleMotionTokens {
    std::vector<StyleValueFrequency> durations {};
    std::vector<StyleValueFrequency> easings {};

    AnyCodableValue toJSON() const;
    static ExtractWebStyleMotionTokens fromJSON(const AnyCodableValue& json);
    bool operator==(const ExtractWebStyleMotionTokens&) const = default;
};

struct ExtractWebStyleTokens {
    ExtractWebStylePaletteTokens palette {};
    ExtractWebStyleTypographyTokens typography {};
    ExtractWebStyleSpacingTokens spacing {};
    ExtractWebStyleMotionTokens motion {};

    AnyCodableValue toJSON() const;
    static ExtractWebStyleTokens fromJSON(const AnyCodableValue& json);
    bool operator==(const ExtractWebStyleTokens&) const = default;
};

struct ExtractWebStyleCoverage {
    int64_t styleTagCount = 0;
    int64_t inlineStyleNodeCount = 0;
    // Every linked stylesheet, while the list below holds the first 12.
    int64_t externalStylesheetCount = 0;
    std::vector<std::string> externalStylesheetURLs {};
    int64_t hydratedExternalStylesheetCount = 0;
    int64_t declarationCount = 0;
    int64_t computedStyleSampledNodeCount = 0;
    int64_t computedStyleDeclarationCount = 0;
    int64_t computedStyleVariableCount = 0;
    std::optional<int64_t> computedViewportWidth {};
    std::optional<int64_t> computedViewportHeight {};

    AnyCodableValue toJSON() const;
    static ExtractWebStyleCoverage fromJSON(const AnyCodableValue& json);
    bool operator==(const ExtractWebStyleCoverage&) const = default;
};

// Where the viewport screenshot was stored; all absent when none was.
struct ExtractWebStyleScreenshot {
    // Absolute.
    std::optional<std::string> imagePath {};
    std::optional<std::string> mimeType {};
    // "webview_viewport" when a file was written.
    std::optional<std::string> source {};

    AnyCodableValue toJSON() const;
    static ExtractWebStyleScreenshot fromJSON(const AnyCodableValue& json);
    bool operator==(const ExtractWebStyleScreenshot&) const = default;
};

struct ExtractWebStyleSemantic {
    std::optional<std::string> sourceSelector {};
    std::optional<std::string> canvasBackground {};
    std::optional<std::string> textColor {};
    std::optional<std::string> fontFamily {};
    std::optional<std::string> fontSize {};
    std::optional<std::string> lineHeight {};
    bool backgroundConflictsWithHistogram = false;

    AnyCodableValue toJSON() const;
    static ExtractWebStyleSemantic fromJSON(const AnyCodableValue& json);
    bool operator==(const ExtractWebStyleSemantic&) const = default;
};

struct ExtractWebStyleConfidence {
    // 0.05…0.99 in whole hundredths.
    double score = 0;
    // "high", "medium" or "low".
    std::string level {};
    // One to four sentences, in the order found.
    std::vector<std::string> reasons {};

    AnyCodableValue toJSON() const;
    static ExtractWebStyleConfidence fromJSON(const AnyCodableValue& json);
    bool operator==(const ExtractWebStyleConfidence&) const = default;
};

struct ExtractWebStyleResponse {
    // The captured page's address, normalised.
    std::string url {};
    std::optional<int64_t> httpStatus {};
    std::string summary {};
    std::string cssSnippet {};
    ExtractWebStyleTokens tokens {};
    std::vector<StyleVariableFrequency> cssVariables {};
    ExtractWebStyleCoverage coverage {};
    ExtractWebStyleScreenshot screenshot {};
    ExtractWebStyleSemantic semantic {};
    ExtractWebStyleConfidence confidence {};
    std::vector<std::string> limitations {};
    // Whether the first assembled result was over budget and a compact one was returned.
    bool truncated = false;
    // The encoded length of the first assembled result, in characters.
    int64_t totalChars = 0;

    AnyCodableValue toJSON() const;
    static ExtractWebStyleResponse fromJSON(const AnyCodableValue& json);
    bool operator==(const ExtractWebStyleResponse&) const = default;
};

} // namespace tolvin
