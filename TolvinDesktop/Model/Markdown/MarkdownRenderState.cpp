/*
 * Turns stored markdown into a comparable render state, and that state into the view state the
 * styler reads.
 */
#include "Model/Markdown/MarkdownRenderState.hpp"

#include "Model/Markdown/MarkdownBlankLineContract.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace tolvin::desktop {

MarkdownRenderState MarkdownRenderState::forMarkdown(std::string_view storedMarkdown, double fontScale,
    std::optional<std::string> baseFontName, Rgba textColor, Rgba backgroundColor, bool isSelectable,
    MarkdownRenderContext renderContext)
{
    return { MarkdownBlankLineContract::renderableMarkdown(storedMarkdown), fontScale, std::move(baseFontName), textColor,
        backgroundColor, isSelectable, renderContext };
}

MarkdownTextViewState MarkdownRenderState::textViewState() const
{
    // The scale is tested before it is clamped, because std::clamp would pass NaN through and turn
    // infinity into 12. NaN and both infinities give 1, while 0.1 gives 0.3 and 20 gives 12.
    return {
        .text = markdown,
        .isEditorView = true,
        .isEditable = false,
        .editorFontScale = std::isfinite(fontScale) ? std::clamp(fontScale, 0.3, 12.0) : 1.0,
        .editorBaseFontName = baseFontName,
        .editorTextColor = textColor,
        .editorBackgroundColor = backgroundColor,
        .tableThemeTextColor = textColor,
        .markdownRenderContext = renderContext,
    };
}

} // namespace tolvin::desktop
