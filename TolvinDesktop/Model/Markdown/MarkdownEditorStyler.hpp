// Renders markdown in place: the source stays character for character, and styling only
// sets attributes on it (fonts, colours, paragraph layout, links) with the markup drawn
// invisibly, so that selection and editing still work on the markdown. Every call restyles
// the whole text from a fresh parse; nothing is kept between calls. Never fails: what does
// not parse or map styles plainer.
#pragma once

#include "Model/Kit/AttributedText.hpp"
#include "Model/Markdown/MarkdownStylerAppearance.hpp"
#include "Model/Markdown/StyledMarkdown.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace tolvin::desktop {

struct MarkdownEditorStyler {
    MarkdownEditorStyler() = delete;

    static StyledMarkdown apply(const MarkdownTextViewState& view);

    // Every visible font scaled (within 6...240 points; hidden markers keep their 1-point
    // font), and every paragraph's line spacing and fixed line heights with it. Nothing
    // within 0.0001 of 1.
    static void applyEditorFontScale(AttributedText& storage, TextRange fullRange, double scale);
    // Text in the platform's red (within 0.001 per component) takes `replacementColor`.
    static void removeDebugRedTint(AttributedText& storage, TextRange fullRange, const Rgba& replacementColor);

    // A link destination as the link's address: as written when it has a scheme, else with
    // "https://" before it; absent for blank text or text that is no address either way.
    static std::optional<std::string> normalizedURL(std::string_view destination);
    // A table's rule line: pipes, dashes, colons, spaces and tabs only, with a pipe and a
    // dash among them.
    static bool isTableSeparatorLine(std::string_view line);

    // Hidden markup, or text that cannot be seen (clear or at most 1.5 points).
    static bool isHiddenMarkerAttributes(const TextAttributes& attributes);
    // The attributes at `index` when visible, else those of the nearest visible character,
    // the left one winning a tie.
    static std::optional<TextAttributes> nearestVisibleAttributes(size_t index, const AttributedText& storage, TextRange fullRange);
};

} // namespace tolvin::desktop
