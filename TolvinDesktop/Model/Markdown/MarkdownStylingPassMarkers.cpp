/*
 * Holds the hidden-marker style and the helpers that the block and inline steps share for finding
 * and hiding markup. Hiding leaves the characters in the text and makes them tiny, clear and
 * flagged. The flag is what later steps consult, so the final sweep for leftover markers belongs
 * after the steps driven by the syntax tree.
 */
#include "Model/Markdown/MarkdownMarkerScanning.hpp"
#include "Model/Markdown/MarkdownStylerAppearance.hpp"
#include "Model/Markdown/MarkdownStylingPass.hpp"
#include "Model/Models/SystemColors.hpp"

#include <algorithm>

namespace tolvin::desktop {

namespace {

const TextAttributes& hiddenMarkerAttributes()
{
    // At 1 point with a kern of -0.9 the characters take up almost no width.
    static const TextAttributes attributes {
        .font = TextFont::system(1),
        .foregroundColor = clearColor,
        .kern = -0.9,
        .markdownHiddenSource = true,
    };
    return attributes;
}

} // namespace

// Children that map to no source range are dropped, but empty ranges are kept, so callers that
// style them must check.
std::vector<TextRange> MarkdownStylingPass::childRanges(MarkdownNode node) const
{
    std::vector<TextRange> ranges;
    for (const MarkdownNode child : node.children()) {
        if (const auto range = m_mapper.nsRange(child))
            ranges.push_back(*range);
    }
    return ranges;
}

// One range can yield several pieces, each of which is styled separately.
void MarkdownStylingPass::applyHiddenMarkerStyle(const std::vector<TextRange>& ranges)
{
    for (const TextRange& range : ranges) {
        for (const TextRange& piece : MarkdownMarkerScanning::trimNewlineRanges(range, m_source))
            m_storage.addAttributes(piece, hiddenMarkerAttributes());
    }
}

void MarkdownStylingPass::applyListMarkerStyle(TextRange range)
{
    m_storage.addAttributes(range,
        TextAttributes { .font = MarkdownStylerAppearance::listMarkerFont(), .foregroundColor = m_textColor.withAlpha(0.62), .kern = 0.0 });
}

// Counts from the parent upwards, so the item itself is excluded: an item of a top-level list
// gives 0, one nested in it 1.
int MarkdownStylingPass::listDepth(MarkdownNode item)
{
    int depth = 0;
    for (auto ancestor = item.parent(); ancestor && ancestor->kind() != MarkdownNodeKind::document; ancestor = ancestor->parent()) {
        if (ancestor->kind() == MarkdownNodeKind::item)
            ++depth;
    }
    return depth;
}

void MarkdownStylingPass::hideResidualEditableMarkdownMarkers()
{
    // Judges a match by its first character alone. The length check comes before the attribute
    // read, which needs a position inside the text.
    const auto isVisible = [&](const TextRange& range) {
        return !range.isEmpty() && range.location < m_storage.length() && m_storage.attributes(range.location).markdownHiddenSource != true;
    };
    std::vector<TextRange> ranges;
    for (const auto& found : { MarkdownMarkerScanning::residualMarkerMatches(m_source), MarkdownMarkerScanning::markdownLinkMarkerRanges(m_source) })
        std::copy_if(found.begin(), found.end(), std::back_inserter(ranges), isVisible);
    if (ranges.empty())
        return;
    // The two searches are joined one after the other, and merging needs ascending starts. Ranges
    // that overlap or touch become one: 0 to 2 and 2 to 5 give 0 to 5.
    std::stable_sort(ranges.begin(), ranges.end(), [](const TextRange& a, const TextRange& b) { return a.location < b.location; });
    std::vector<TextRange> merged;
    for (const TextRange& range : ranges) {
        if (!merged.empty() && range.location <= merged.back().end())
            merged.back() = TextRange::between(merged.back().location, std::max(merged.back().end(), range.end()));
        else
            merged.push_back(range);
    }
    applyHiddenMarkerStyle(merged);
}

// Ranges count UTF-16 units while the text is UTF-8, so both ends are converted first. In "éa" the
// "a" is unit 1 to 2 but byte 2 to 3.
std::string MarkdownStylingPass::utf8Text(TextRange range) const
{
    const TextOffsetIndex& offsets = m_mapper.offsets();
    const size_t start = offsets.byteOffset(range.location);
    return m_mapper.text().substr(start, offsets.byteOffset(range.end()) - start);
}

} // namespace tolvin::desktop
