// The values every step of the markdown styler starts from: the state of the text view it
// styles, the type metrics of text cards, the serif display face, the appearance read
// from the view, and the base attributes every character starts with.
#pragma once

#include "Model/Kit/TextAttributes.hpp"
#include "Model/Kit/TextFont.hpp"
#include "Model/Kit/TextRange.hpp"
#include "Model/Markdown/MarkdownRenderContext.hpp"
#include "Model/Models/Rgba.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace tolvin::desktop {

// The styler's text colour when the view sets none.
inline constexpr Rgba defaultMarkdownTextColor { 0.2, 0.2, 0.2, 1 };

// What the styler reads of the text view it styles. A markdown editor view (the text
// card's, the render view's) sets its own appearance; any other text view is styled with
// the defaults whatever its fields say.
struct MarkdownTextViewState {
    // The markdown source, exactly as the view holds it.
    std::string text;
    bool isEditorView = true;
    bool isEditable = false;
    double editorFontScale = 1;
    std::optional<std::string> editorBaseFontName;
    Rgba editorTextColor = defaultMarkdownTextColor;
    Rgba editorBackgroundColor { 1, 1, 1, 1 };
    std::optional<Rgba> tableThemeTextColor;
    MarkdownRenderContext markdownRenderContext = MarkdownRenderContext::card;
    // The view's selection (UTF-16 units), which decides the typing attributes.
    TextRange selectedRange;
};

// The type metrics of text cards, in points.
struct MarkdownCardRenderMetrics {
    MarkdownCardRenderMetrics() = delete;

    static constexpr double bodySize = 16;
    static constexpr double bodyLineSpacing = 6.4;
    static constexpr double heading1Size = 28;
    static constexpr double heading1LineSpacing = 28 * 0.1;
    static constexpr double heading2Size = 24;
    static constexpr double heading2LineSpacing = 24 * 0.1;
    static constexpr double heading3Size = 16;
    static constexpr double heading3LineSpacing = 1.6;
};

// The serif face of headings, looked up by name (the font configuration maps it to Noto
// Serif).
struct RobotoSerifFont {
    RobotoSerifFont() = delete;

    enum class Weight { regular };

    static std::string_view name(Weight weight);
    // That face, or the system font of the same size when it is not available.
    static TextFont font(Weight weight, double size);
};

struct MarkdownStylerAppearance {
    MarkdownStylerAppearance() = delete;

    static Rgba textColor(const MarkdownTextViewState& view);
    // The editor view's base font at the body size when it names a known font, else the
    // system font at the body size.
    static TextFont bodyFont(const MarkdownTextViewState& view);
    // The editor view's scale within 0.3...12 (a scale that is no number counts as 1); 1
    // for any other view.
    static double editorFontScale(const MarkdownTextViewState& view);
    static Rgba backgroundColor(const MarkdownTextViewState& view);
    static Rgba tableTextColor(const MarkdownTextViewState& view, const Rgba& fallback);
    static MarkdownTableDisplayPolicy tableDisplayPolicy(const MarkdownTextViewState& view);

    // Font, text colour, no kern, and the body line spacing.
    static TextAttributes baseAttributes(const Rgba& textColor, const TextFont& font);
    // The monospaced system font at the body size, medium weight.
    static TextFont listMarkerFont();
};

} // namespace tolvin::desktop
