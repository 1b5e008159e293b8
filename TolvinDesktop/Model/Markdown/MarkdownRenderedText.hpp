// Read-only markdown styled and laid out at one width: what the render view draws, the
// text-card snapshot painter paints and the height measurer measures. Its height covers
// the text and every table overlay, whole points, at least 1.
#pragma once

#include "Model/Kit/StyledTextLayout.hpp"
#include "Model/Markdown/MarkdownRenderState.hpp"
#include "Model/Markdown/StyledMarkdown.hpp"
#include "Platform/Geometry.hpp"
#include "Platform/Url.hpp"

#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace tolvin::desktop {

class MarkdownRenderedText {
public:
    // A table's overlay and where it lies over the table's hidden lines.
    struct TableFrame {
        const MarkdownTableOverlayModel* table = nullptr;
        Rect frame;
    };

    MarkdownRenderedText(const MarkdownRenderState& state, double width, double layoutLimit = std::numeric_limits<double>::infinity());
    // Text styled once, laid out at a width (a view whose width changes keeps the styling).
    // A layout limit leaves out what lies below it (see `StyledTextLayout`), and the
    // tables there.
    MarkdownRenderedText(std::shared_ptr<const StyledMarkdown> styled, double width,
        double layoutLimit = std::numeric_limits<double>::infinity());
    // The table frames point into the styled text.
    MarkdownRenderedText(const MarkdownRenderedText&) = delete;
    MarkdownRenderedText& operator=(const MarkdownRenderedText&) = delete;

    const StyledMarkdown& styled() const { return *m_styled; }
    const StyledTextLayout& layout() const { return *m_layout; }
    // Across the full width, from the top of the table's first line, as tall as the lines
    // or the table's estimated height, whichever is larger; widened to whole points.
    const std::vector<TableFrame>& tableFrames() const { return m_tableFrames; }
    // The text's height rounded up, or the lowest overlay's bottom when that is lower;
    // at least 1.
    double measuredHeight() const { return m_measuredHeight; }

    // The address of the link drawn at `point` (top left origin), as written; a link
    // without a scheme reads as an https address. Nothing off every link's characters.
    std::optional<Url> linkAt(Point point) const;

private:
    std::shared_ptr<const StyledMarkdown> m_styled;
    std::unique_ptr<StyledTextLayout> m_layout;
    std::vector<TableFrame> m_tableFrames;
    double m_measuredHeight = 1;
};

} // namespace tolvin::desktop
