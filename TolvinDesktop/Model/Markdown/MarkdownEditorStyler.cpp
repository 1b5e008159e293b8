/*
 * Turns the markdown of a text view into attribute runs, table overlays and typing attributes.
 * apply() lays base attributes over the whole source, lets a styling pass change them from the
 * parsed document, then replaces the platform's red and scales the fonts. The typing attributes
 * are read last, from the finished storage, with hidden markup skipped. Both that step and the
 * search for a visible neighbour leave it to isHiddenMarkerAttributes() to say what counts as
 * hidden.
 */
#include "Model/Markdown/MarkdownEditorStyler.hpp"

#include "Model/Markdown/MarkdownDocument.hpp"
#include "Model/Markdown/MarkdownStylingPass.hpp"
#include "Model/Markdown/MarkdownTableTheme.hpp"
#include "Model/Models/SystemColors.hpp"
#include "Platform/Unicode.hpp"
#include "Platform/Url.hpp"
#include "Platform/UTF8.hpp"

#include <algorithm>
#include <cmath>

namespace tolvin::desktop {

namespace {

// Shared by the empty-text path and applyEditorFontScale(), so both agree on when a scale counts
// as 1.
constexpr double scaleTolerance = 0.0001;

double scaledFontSize(double size, double scale)
{
    // 10 points at a scale of 0.5 give 5 and become 6, which keeps scaled text above the 1.5
    // points that count as hidden.
    return std::clamp(size * scale, 6.0, 240.0);
}

// The attributes text typed at the selection takes: those of the character before the
// caret (or at the selection's start), or of the nearest visible one when that is hidden.
TextAttributes typingAttributes(const AttributedText& storage, TextRange selection, const TextAttributes& fallback)
{
    const TextRange fullRange { 0, storage.length() };
    // The storage must not be empty, or length() - 1 below would wrap around. A caret at 5 reads
    // character 4, a caret at 0 reads character 0, and a selection past the end reads the last
    // character.
    size_t probe = selection.isEmpty() ? (selection.location > 0 ? selection.location - 1 : 0) : selection.location;
    probe = std::min(probe, storage.length() - 1);
    const TextAttributes& attributes = storage.attributes(probe);
    if (!MarkdownEditorStyler::isHiddenMarkerAttributes(attributes))
        return attributes;
    // In "**a**" with its asterisks hidden, a caret at 5 probes 4; the search passes 3 and stops
    // at the "a" at 2, so typing continues in that letter's style. The fallback serves text that
    // is hidden throughout.
    return MarkdownEditorStyler::nearestVisibleAttributes(probe, storage, fullRange).value_or(fallback);
}

} // namespace

StyledMarkdown MarkdownEditorStyler::apply(const MarkdownTextViewState& view)
{
    using Appearance = MarkdownStylerAppearance;
    // The parse below uses the mapper's well-formed copy, not the view's text, so that its
    // positions fit the mapper.
    const MarkdownSourceRangeMapper mapper(MarkdownDocument::wellFormedSource(view.text));
    const size_t length = mapper.nsText().size();
    const Rgba textColor = Appearance::textColor(view);
    const TextFont bodyFont = Appearance::bodyFont(view);
    const double scale = Appearance::editorFontScale(view);

    StyledMarkdown styled { .source = mapper.text(), .length = length };
    // With no characters there is nothing to scale later, so the typing font is scaled here. The
    // return also keeps typingAttributes() from an empty storage.
    if (length == 0) {
        const bool isScaled = std::abs(scale - 1) > scaleTolerance;
        styled.typingAttributes = Appearance::baseAttributes(textColor, isScaled ? bodyFont.withSize(scaledFontSize(bodyFont.size, scale)) : bodyFont);
        return styled;
    }

    const MarkdownDocument document = MarkdownDocument::parse(mapper.text());
    const std::optional<std::string> baseFontName = view.isEditorView ? view.editorBaseFontName : std::nullopt;
    // Tables get the scale through their typography, because applyEditorFontScale() changes only
    // the storage and not the overlays.
    const MarkdownStylingPass::TableContext tables {
        .theme = MarkdownTableTheme::build(Appearance::backgroundColor(view), Appearance::tableTextColor(view, textColor)),
        .displayPolicy = Appearance::tableDisplayPolicy(view),
        .typography = MarkdownTableMetrics::typography(bodyFont, scale, false),
        .isOverlayEditable = false,
    };

    AttributedText storage(length, Appearance::baseAttributes(textColor, bodyFont));
    MarkdownStylingPass pass(storage, mapper, textColor);
    // The passes share one storage, so each works on what the earlier ones left; the block pass
    // also fills the overlays.
    pass.applyBlockStyling(document.root(), baseFontName, tables, styled.tableOverlays);
    pass.applyInlineStyling(document.root());
    pass.applyInlineHTMLTagStyling(document.root());
    if (view.isEditable)
        pass.hideResidualEditableMarkdownMarkers();
    const TextRange fullRange { 0, length };
    removeDebugRedTint(storage, fullRange, textColor);
    // Runs after the passes, which start from the unscaled body font, and before the typing
    // attributes are read, so that typed text matches the size around it.
    applyEditorFontScale(storage, fullRange, scale);

    styled.typingAttributes = typingAttributes(storage, view.selectedRange, Appearance::baseAttributes(textColor, bodyFont));
    styled.runs = storage.runs();
    styled.attributeSets = storage.attributeSets();
    return styled;
}

void MarkdownEditorStyler::applyEditorFontScale(AttributedText& storage, TextRange fullRange, double scale)
{
    if (std::abs(scale - 1) <= scaleTolerance)
        return;
    // Changed set by set: hidden markup keeps its 1-point font (no visible text has that
    // font, so no run of one font is partly hidden), and fixed line heights scale too.
    storage.modify(fullRange, [&](TextAttributes& attributes) {
        // Scaling a hidden marker would clamp its 1 point up to 6 and make it take up room in the
        // line.
        if (attributes.font && attributes.markdownHiddenSource != true)
            attributes.font = attributes.font->withSize(scaledFontSize(attributes.font->size, scale));
        if (!attributes.paragraphStyle)
            return;
        TextParagraphStyle& style = *attributes.paragraphStyle;
        style.lineSpacing *= scale;
        if (style.minimumLineHeight > 0)
            style.minimumLineHeight *= scale;
        if (style.maximumLineHeight > 0)
            style.maximumLineHeight *= scale;
    });
}

void MarkdownEditorStyler::removeDebugRedTint(AttributedText& storage, TextRange fullRange, const Rgba& replacementColor)
{
    const auto near = [](double a, double b) { return std::abs(a - b) < 0.001; };
    storage.modify(fullRange, [&](TextAttributes& attributes) {
        const auto& color = attributes.foregroundColor;
        if (color && near(color->red, systemRed.red) && near(color->green, systemRed.green) && near(color->blue, systemRed.blue)
            && near(color->alpha, systemRed.alpha))
            attributes.foregroundColor = replacementColor;
    });
}

std::optional<std::string> MarkdownEditorStyler::normalizedURL(std::string_view destination)
{
    const std::string trimmed = unicode::trimmingWhitespace(destination);
    if (trimmed.empty())
        return std::nullopt;
    for (const std::string& candidate : { trimmed, "https://" + trimmed }) {
        if (const auto url = Url::parse(candidate); url && url->scheme())
            return url->string();
    }
    return std::nullopt;
}

bool MarkdownEditorStyler::isTableSeparatorLine(std::string_view line)
{
    // "|---|:-:|" passes, while "---" has no pipe and fails, so a thematic break is not taken for
    // a table rule.
    return line.find('|') != std::string_view::npos && line.find('-') != std::string_view::npos
        && line.find_first_not_of("|-: \t") == std::string_view::npos;
}

bool MarkdownEditorStyler::isHiddenMarkerAttributes(const TextAttributes& attributes)
{
    return attributes.markdownHiddenSource == true || (attributes.foregroundColor && attributes.foregroundColor->alpha == 0)
        || (attributes.font && attributes.font->size <= 1.5);
}

std::optional<TextAttributes> MarkdownEditorStyler::nearestVisibleAttributes(size_t index, const AttributedText& storage, TextRange fullRange)
{
    if (fullRange.isEmpty())
        return std::nullopt;
    if (fullRange.contains(index) && !isHiddenMarkerAttributes(storage.attributes(index)))
        return storage.attributes(index);
    // Probes start next to the index, clamped into the range, and move outwards.
    const auto first = static_cast<int64_t>(fullRange.location);
    const auto last = static_cast<int64_t>(fullRange.end()) - 1;
    int64_t left = std::clamp<int64_t>(static_cast<int64_t>(index) - 1, first, last);
    int64_t right = std::clamp<int64_t>(static_cast<int64_t>(index) + 1, first, last);
    bool isLeftInside = true;
    bool isRightInside = true;
    while (isLeftInside || isRightInside) {
        if (isLeftInside && !isHiddenMarkerAttributes(storage.attributes(static_cast<size_t>(left))))
            return storage.attributes(static_cast<size_t>(left));
        if (isRightInside && !isHiddenMarkerAttributes(storage.attributes(static_cast<size_t>(right))))
            return storage.attributes(static_cast<size_t>(right));
        // Once a side leaves the range its flag stays false and its probe stops moving, so the
        // other side can go on alone without a read outside the range.
        isLeftInside = isLeftInside && --left >= first;
        isRightInside = isRightInside && ++right <= last;
    }
    return std::nullopt;
}

} // namespace tolvin::desktop
