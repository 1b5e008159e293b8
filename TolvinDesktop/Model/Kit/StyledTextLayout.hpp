// Styled text laid out with Pango as a stack of paragraphs, the one layout that the live
// read-only view draws, the text-card snapshot painter draws into a bitmap and the height
// measurer measures, so all three agree. Each paragraph (text up to a line break) takes the
// paragraph style of its first character: head indents, tab stops, line spacing, spacing
// after the paragraph, and minimum and maximum line heights, applied line by line; runs
// give fonts, colours, letter spacing, underline and strikethrough. UTF-16 ranges are
// turned into bytes only here. Fonts are measured unhinted with fractional positions
// (`configurePangoContext`), as `FontService` measures.
#pragma once

#include "Model/Kit/AttributedText.hpp"
#include "Model/Kit/TextAttributes.hpp"
#include "Model/Kit/TextRange.hpp"
#include "Platform/Geometry.hpp"

#include <cairo.h>

#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin::desktop {

class TextOffsetIndex;

class StyledTextLayout {
public:
    // `text` must be well-formed UTF-8 and `runs` cover it in UTF-16 units, naming
    // `attributeSets`. A width that is no number or below 1 point lays out at 1 point.
    // Paragraphs after the first one that reaches `layoutLimit` points down are left out:
    // a text drawn cut off there looks the same, and is laid out much faster.
    StyledTextLayout(std::string_view text, std::span<const TextRun> runs, std::span<const TextAttributes> attributeSets, double width,
        double layoutLimit = std::numeric_limits<double>::infinity());
    StyledTextLayout(const StyledTextLayout&) = delete;
    StyledTextLayout& operator=(const StyledTextLayout&) = delete;
    ~StyledTextLayout();

    double width() const { return m_width; }
    // The height of the laid-out text: its lines, their spacing and the paragraphs'
    // spacing; 0 for no text. With a layout limit, at least the limit when text was left out.
    double height() const { return m_height; }

    // Draws the text with its top left corner at `origin`.
    void draw(cairo_t* context, Point origin) const;

    // The rectangle of the lines that hold a UTF-16 range: from the top of its first line
    // to the bottom of its last, across the layout's width. Null for a range past the text
    // or starting in paragraphs left out.
    Rect lineRectangle(TextRange utf16Range) const;

    // The UTF-16 index of the character drawn at `point` (layout coordinates, top left
    // origin): only when the point lies on a line and within 2 points of that character's
    // box, so a point past the end of a line or between lines finds nothing.
    std::optional<size_t> characterIndex(Point point) const;

private:
    struct Paragraph;

    double m_width = 1;
    std::string m_text;
    std::unique_ptr<TextOffsetIndex> m_offsets;
    double m_height = 0;
    // The end of the last paragraph laid out, in bytes.
    size_t m_laidOutEnd = 0;
    std::vector<std::unique_ptr<Paragraph>> m_paragraphs;
};

} // namespace tolvin::desktop
