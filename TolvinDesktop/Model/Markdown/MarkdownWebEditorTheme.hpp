// What styles a text card's editor page: three font-family stacks, fifteen lengths and
// twelve colours, made from the card's font scale, font name and colours so that the page
// looks like the card's read-only rendering. It travels to the page as a JSON object of
// exactly these thirty keys, each named after its field.
#pragma once

#include "Model/Models/Rgba.hpp"
#include "Platform/AnyCodableValue.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace tolvin::desktop {

struct MarkdownWebEditorTheme {
    std::string bodyFontFamily;
    std::string headingFontFamily;
    std::string monoFontFamily;
    double bodyFontSize = 0;
    double bodyLineHeight = 0;
    double blockSpacing = 0;
    double listMarkerWidth = 0;
    double listNestedIndent = 0;
    double listItemSpacing = 0;
    double quoteIndent = 0;
    double heading1FontSize = 0;
    double heading1LineHeight = 0;
    double heading2FontSize = 0;
    double heading2LineHeight = 0;
    double heading3FontSize = 0;
    double heading3LineHeight = 0;
    double tableCellPaddingY = 0;
    double tableCellPaddingX = 0;
    std::string textColor;
    std::string mutedTextColor;
    std::string linkColor;
    std::string codeBackgroundColor;
    std::string selectionColor;
    std::string quoteBorderColor;
    std::string tableSurfaceColor;
    std::string tableHeaderSurfaceColor;
    std::string tableTextColor;
    std::string tableHeaderTextColor;
    std::string tableDividerColor;
    std::string tableBorderColor;
    // What the page is drawn on: the card's colour, opaque, or white for a card without
    // one. The engine repaints a page it scrolls only where it draws, so a transparent
    // page would leave its earlier text standing behind the scrolled text.
    std::string pageBackgroundColor;

    bool operator==(const MarkdownWebEditorTheme&) const = default;

    static constexpr std::string_view systemFontStack = "-apple-system, BlinkMacSystemFont, \"Helvetica Neue\", sans-serif";
    static constexpr std::string_view serifFontStack = "Georgia, serif";
    static constexpr std::string_view monospaceFontStack = "\"SF Mono\", Menlo, Monaco, monospace";
    static constexpr std::string_view serifFaceName = "RobotoSerif-Regular";

    // The font scale is clamped to 0.5...3 (NaN as 0.5); colours are sRGB.
    static MarkdownWebEditorTheme make(
        double editorFontScale, const std::optional<std::string>& baseFontName, const Rgba& textColor, const Rgba& backgroundColor);

    // The preferred name as a quoted CSS string, then the fallback; the fallback alone when
    // the name is absent or only white space. Quotes, backslashes and control characters
    // in the name are escaped, so a name cannot end the string and add to the stack.
    static std::string cssFontFamilyStack(const std::optional<std::string>& preferred, std::string_view fallback);
    // "rgba(R, G, B, A)": components × 255 rounded half away from zero, alpha in its
    // shortest round-trip form with a decimal point ("1.0").
    static std::string cssColorString(const Rgba& color);

    // Keys in field order.
    AnyCodableValue toJSON() const;
    // Throws DecodingError when a key is missing or holds the wrong type.
    static MarkdownWebEditorTheme fromJSON(const AnyCodableValue& json);
};

} // namespace tolvin::desktop
