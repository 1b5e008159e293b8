#include "Model/Markdown/MarkdownRenderedText.hpp"

#include "Model/Markdown/MarkdownEditorStyler.hpp"
#include "Model/Markdown/MarkdownTableMetrics.hpp"

#include <algorithm>
#include <cmath>

namespace tolvin::desktop {

MarkdownRenderedText::MarkdownRenderedText(const MarkdownRenderState& state, double width)
    : MarkdownRenderedText(std::make_shared<const StyledMarkdown>(MarkdownEditorStyler::apply(state.textViewState())), width)
{
}

MarkdownRenderedText::MarkdownRenderedText(std::shared_ptr<const StyledMarkdown> styled, double width)
    : m_styled(std::move(styled))
    , m_layout(std::make_unique<StyledTextLayout>(m_styled->source, m_styled->runs, m_styled->attributeSets, width))
{
    double lowestOverlay = 0;
    for (const MarkdownTableOverlayModel& table : m_styled->tableOverlays) {
        const Rect lines = m_layout->lineRectangle(table.range);
        if (lines.isNull())
            continue;
        const double expected = MarkdownTableMetrics::estimatedHeight(int64_t(table.rows.size()), table.typography, false);
        const double top = std::floor(lines.minY());
        const double bottom = std::ceil(lines.minY() + std::max(lines.height(), expected));
        const Rect frame { 0, top, std::ceil(m_layout->width()), bottom - top };
        m_tableFrames.push_back({ &table, frame });
        lowestOverlay = std::max(lowestOverlay, frame.maxY());
    }
    const double text = std::ceil(m_layout->height());
    const double tables = std::ceil(lowestOverlay);
    m_measuredHeight = text >= 1 ? std::max(text, tables) : std::max(tables, 1.0);
}

} // namespace tolvin::desktop
