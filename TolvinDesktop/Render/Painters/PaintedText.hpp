// Text as the card painters draw it: one Pango layout in a `TextFont` (absolute size),
// with the kern and line spacing of the card's text styles, wrapped to a width and cut to
// a number of lines, measured as the model's layout code measures (unhinted metrics,
// glyph positions rounded).
#pragma once

#include "Model/Kit/GObjectPtr.hpp"
#include "Model/Kit/TextFont.hpp"
#include "Model/Models/Rgba.hpp"
#include "Platform/Geometry.hpp"

#include <cairo.h>
#include <pango/pango.h>

#include <string>

namespace tolvin::desktop {

struct PaintedTextStyle {
    TextFont font;
    Rgba color { 0, 0, 0, 1 };
    // Extra space between characters and after each line, in points.
    double kern = 0;
    double lineSpacing = 0;
    // 0: as many lines as the text needs; otherwise the last shown line ends in "…".
    int maximumLines = 0;
};

class PaintedText {
public:
    // The layout of `text` for `cr`, wrapped at `width` points (none when not positive).
    PaintedText(cairo_t* cr, const std::string& text, const PaintedTextStyle& style, double width);

    Size size() const;
    // Draws with the layout's top-left corner at `origin`.
    void draw(cairo_t* cr, Point origin) const;

private:
    GObjectPtr<PangoLayout> m_layout;
    Rgba m_color;
};

} // namespace tolvin::desktop
