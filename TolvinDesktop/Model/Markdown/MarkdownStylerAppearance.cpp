/*
 * Chooses the fonts, colours and table policy for styling a markdown view. An editor view supplies
 * its own values, while other views get fixed defaults. Fonts are looked up by name first, and the
 * system font stands in for one that is not available.
 */
#include "Model/Markdown/MarkdownStylerAppearance.hpp"

#include "Model/Kit/FontService.hpp"

#include <algorithm>
#include <cmath>

namespace tolvin::desktop {

std::string_view RobotoSerifFont::name(Weight)
{
    // One face serves for all weights, so the weight passed to `font` does not change the result.
    return "RobotoSerif-Regular";
}

TextFont RobotoSerifFont::font(Weight weight, double size)
{
    if (FontService::shared().hasFont(name(weight)))
        return TextFont::named(name(weight), size);
    return TextFont::system(size);
}

Rgba MarkdownStylerAppearance::textColor(const MarkdownTextViewState& view)
{
    return view.isEditorView ? view.editorTextColor : defaultMarkdownTextColor;
}

TextFont MarkdownStylerAppearance::bodyFont(const MarkdownTextViewState& view)
{
    const auto& name = view.editorBaseFontName;
    if (view.isEditorView && name && FontService::shared().hasFont(*name))
        return TextFont::named(*name, MarkdownCardRenderMetrics::bodySize);
    return TextFont::system(MarkdownCardRenderMetrics::bodySize);
}

double MarkdownStylerAppearance::editorFontScale(const MarkdownTextViewState& view)
{
    // Non-finite scales are caught first because std::clamp would return NaN unchanged. The limits
    // match those in `MarkdownRenderState::textViewState`.
    if (!view.isEditorView || !std::isfinite(view.editorFontScale))
        return 1;
    return std::clamp(view.editorFontScale, 0.3, 12.0);
}

Rgba MarkdownStylerAppearance::backgroundColor(const MarkdownTextViewState& view)
{
    return view.isEditorView ? view.editorBackgroundColor : Rgba { 1, 1, 1, 1 };
}

Rgba MarkdownStylerAppearance::tableTextColor(const MarkdownTextViewState& view, const Rgba& fallback)
{
    return view.isEditorView && view.tableThemeTextColor ? *view.tableThemeTextColor : fallback;
}

MarkdownTableDisplayPolicy MarkdownStylerAppearance::tableDisplayPolicy(const MarkdownTextViewState& view)
{
    // The namespace is needed: inside this member its own name hides the free function that takes
    // a render context.
    return view.isEditorView ? desktop::tableDisplayPolicy(view.markdownRenderContext) : MarkdownTableDisplayPolicy::fitContainer;
}

TextAttributes MarkdownStylerAppearance::baseAttributes(const Rgba& textColor, const TextFont& font)
{
    // Only the line spacing is set here; the font arrives already chosen and sized.
    return TextAttributes {
        .font = font,
        .foregroundColor = textColor,
        .kern = 0.0,
        .paragraphStyle = TextParagraphStyle { .lineSpacing = MarkdownCardRenderMetrics::bodyLineSpacing },
    };
}

TextFont MarkdownStylerAppearance::listMarkerFont()
{
    return TextFont::monospaced(MarkdownCardRenderMetrics::bodySize, TextFont::medium);
}

} // namespace tolvin::desktop
