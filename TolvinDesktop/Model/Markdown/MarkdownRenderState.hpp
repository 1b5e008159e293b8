// Everything a read-only markdown view's rendering depends on. A view styles its text again
// only when this changes: equal colours made anew compare equal (they are compared by their
// sRGB components), and the canvas's rendering scale is no part of it.
#pragma once

#include "Model/Markdown/MarkdownRenderContext.hpp"
#include "Model/Markdown/MarkdownStylerAppearance.hpp"
#include "Model/Models/Rgba.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace tolvin::desktop {

struct MarkdownRenderState {
    // The renderable markdown: blank-line markers already zero-width spaces.
    std::string markdown;
    double fontScale = 1;
    std::optional<std::string> baseFontName;
    Rgba textColor = defaultMarkdownTextColor;
    Rgba backgroundColor { 1, 1, 1, 1 };
    bool isSelectable = false;
    MarkdownRenderContext renderContext = MarkdownRenderContext::card;

    // The state of stored markdown, whose blank-line markers become zero-width spaces.
    static MarkdownRenderState forMarkdown(std::string_view storedMarkdown, double fontScale,
        std::optional<std::string> baseFontName, Rgba textColor, Rgba backgroundColor, bool isSelectable,
        MarkdownRenderContext renderContext);

    // The read-only editor view the styler styles for this state: its scale within
    // 0.3...12, its fonts and colours, the text colour also for tables, not editable.
    MarkdownTextViewState textViewState() const;

    bool operator==(const MarkdownRenderState&) const = default;
};

} // namespace tolvin::desktop
