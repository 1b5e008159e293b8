/*
 * Turns the composer's analysis into what is drawn with the typed text: chip runs measured in
 * UTF-16 units and a ghost completion measured in graphemes. The text and the analysis arrive
 * separately and may be out of step, so both functions check one against the other before using
 * it.
 */
#include "Model/ViewModels/ActionInputPresentation.hpp"

#include "Platform/TextFolding.hpp"
#include "Platform/Unicode.hpp"

namespace tolvin::desktop {

std::vector<ActionChip> ActionChipRuns::make(std::string_view text, const ActionComposerAnalysis& analysis, Rgba localHighlightColor,
    Rgba localArgumentHighlightColor, const std::optional<TextRange>& dedicatedAgentRange, const std::optional<Rgba>& dedicatedAgentHighlightColor)
{
    const size_t length = unicode::utf16Length(text);
    std::vector<std::optional<Rgba>> colors(length);
    const auto paint = [&](const TextRange& range, Rgba color) {
        // Comparing the length with the room left after the location avoids an overflow in
        // location + length; the test before it keeps that subtraction from wrapping below zero.
        if (range.location == TextRange::notFound || range.location > length || range.length > length - range.location)
            return;
        for (size_t index = range.location; index < range.end(); ++index)
            colors[index] = color;
    };
    for (const auto& highlight : analysis.highlights)
        paint(highlight.range,
            std::holds_alternative<ActionComposerHighlightKind::LocalArgument>(highlight.kind.value) ? localArgumentHighlightColor : localHighlightColor);
    if (dedicatedAgentRange && dedicatedAgentHighlightColor)
        paint(*dedicatedAgentRange, *dedicatedAgentHighlightColor);

    std::vector<ActionChip> runs;
    for (size_t index = 0; index < length; ++index) {
        if (!colors[index])
            continue;
        // Only a colour per unit is left by now, so touching spans of one colour merge: units 0 to
        // 2 and 3 to 5 become one run of length 6.
        if (!runs.empty() && runs.back().range.end() == index && runs.back().color == *colors[index])
            ++runs.back().range.length;
        else
            runs.push_back({ { index, 1 }, *colors[index] });
    }
    return runs;
}

std::string ActionInputAutocompletePresentation::resolvedSuffix(std::string_view text, const ActionComposerAnalysis& analysis)
{
    if (!analysis.autocomplete || analysis.autocomplete->suffix.empty())
        return {};
    const std::string composed = analysis.text + analysis.autocomplete->suffix;
    const size_t typed = unicode::graphemeCount(text);
    if (unicode::graphemeCount(composed) < typed)
        return {};
    if (!foldingCaseAndDiacritics(composed).starts_with(foldingCaseAndDiacritics(text)))
        return {};
    // Cut by graphemes, not by the byte length of the text, because folded matches can differ in
    // bytes: typed "ec" against "école" removes three bytes and leaves "ole".
    const std::string prefix = unicode::prefixGraphemes(composed, typed);
    return composed.substr(prefix.size());
}

} // namespace tolvin::desktop
