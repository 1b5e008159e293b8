/*
 * Styles markdown, lays it out at one width and places the table overlays over the lines they
 * cover. The first constructor styles the text and hands it to the second, which does the
 * measuring. Link lookup later reads the same layout and runs.
 */
#include "Model/Markdown/MarkdownRenderedText.hpp"

#include "Model/Markdown/MarkdownEditorStyler.hpp"
#include "Model/Markdown/MarkdownTableMetrics.hpp"

#include <algorithm>
#include <cmath>

namespace tolvin::desktop {

MarkdownRenderedText::MarkdownRenderedText(const MarkdownRenderState& state, double width, double layoutLimit)
    : MarkdownRenderedText(std::make_shared<const StyledMarkdown>(MarkdownEditorStyler::apply(state.textViewState())), width, layoutLimit)
{
}

// The layout reads `m_styled`, not the parameter already moved from, so `m_styled` must stay
// declared before `m_layout`.
MarkdownRenderedText::MarkdownRenderedText(std::shared_ptr<const StyledMarkdown> styled, double width, double layoutLimit)
    : m_styled(std::move(styled))
    , m_layout(std::make_unique<StyledTextLayout>(m_styled->source, m_styled->runs, m_styled->attributeSets, width, layoutLimit))
{
    double lowestOverlay = 0;
    for (const MarkdownTableOverlayModel& table : m_styled->tableOverlays) {
        const Rect lines = m_layout->lineRectangle(table.range);
        if (lines.isNull())
            continue;
        const double expected = MarkdownTableMetrics::estimatedHeight(int64_t(table.rows.size()), table.typography, false);
        const double top = std::floor(lines.minY());
        // With lines from 10.4, 20 high, and an estimate of 50, the frame runs from 10 to
        // ceil(60.4) = 61.
        const double bottom = std::ceil(lines.minY() + std::max(lines.height(), expected));
        const Rect frame { 0, top, std::ceil(m_layout->width()), bottom - top };
        m_tableFrames.push_back({ &table, frame });
        lowestOverlay = std::max(lowestOverlay, frame.maxY());
    }
    const double text = std::ceil(m_layout->height());
    const double tables = std::ceil(lowestOverlay);
    m_measuredHeight = text >= 1 ? std::max(text, tables) : std::max(tables, 1.0);
}

std::optional<Url> MarkdownRenderedText::linkAt(Point point) const
{
    const std::optional<size_t> index = m_layout->characterIndex(point);
    if (!index)
        return std::nullopt;
    // The layout answers with a character index, and the run holding that index carries the link.
    const auto run = std::find_if(m_styled->runs.begin(), m_styled->runs.end(), [&](const TextRun& run) { return run.range.contains(*index); });
    if (run == m_styled->runs.end() || !m_styled->attributes(*run).link)
        return std::nullopt;
    const std::optional<std::string> address = MarkdownEditorStyler::normalizedURL(*m_styled->attributes(*run).link);
    return address ? Url::parse(*address) : std::nullopt;
}

} // namespace tolvin::desktop
