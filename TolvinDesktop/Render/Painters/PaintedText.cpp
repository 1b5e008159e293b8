/*
 * Builds one Pango layout up front and then reuses it both for measuring and for drawing, so the
 * size a caller reads is the size that gets painted. The constructor puts font, wrapping, line
 * limit, spacing and text into the layout. size() and draw() are const and just read that layout
 * and the stored colour.
 */
#include "Render/Painters/PaintedText.hpp"

#include "Model/Kit/PangoFonts.hpp"
#include "Platform/Unicode.hpp"
#include "Render/Controls/ContinuousCorners.hpp"

#include <pango/pangocairo.h>

#include <cmath>
#include <limits>
#include <memory>

namespace tolvin::desktop {

namespace {

struct AttributeListDeleter {
    void operator()(PangoAttrList* list) const { pango_attr_list_unref(list); }
};

} // namespace

PaintedText::PaintedText(cairo_t* cr, const std::string& text, const PaintedTextStyle& style, double width)
    : m_layout(pango_cairo_create_layout(cr))
    , m_color(style.color)
{
    PangoLayout* layout = m_layout.get();
    configurePangoContext(pango_layout_get_context(layout));
    pango_layout_context_changed(layout);
    const PangoFontDescriptionPtr font = makePangoFontDescription(style.font);
    pango_layout_set_font_description(layout, font.get());
    // Pango widths are ints in 1/1024 point, so a width too large for an int is skipped and the
    // text stays unwrapped. Fractions are dropped first: 120.7 points become 120, or 122880 units.
    if (width > 0 && width * PANGO_SCALE < double(std::numeric_limits<int>::max()))
        pango_layout_set_width(layout, int(std::floor(width) * PANGO_SCALE));
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    pango_layout_set_spacing(layout, int(std::floor(style.lineSpacing)) * PANGO_SCALE);
    if (style.maximumLines > 0) {
        // A negative height counts lines per paragraph, where a positive one would be a height in
        // Pango units. Pango honours it only with a positive width and ellipsizing turned on.
        pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
        pango_layout_set_height(layout, -style.maximumLines);
    }
    if (style.kern != 0) {
        std::unique_ptr<PangoAttrList, AttributeListDeleter> attributes(pango_attr_list_new());
        // Letter spacing is also in Pango units, so a kern of 0.5 points becomes 512.
        pango_attr_list_insert(attributes.get(), pango_attr_letter_spacing_new(int(std::lround(style.kern * PANGO_SCALE))));
        pango_layout_set_attributes(layout, attributes.get());
    }
    // Pango needs valid UTF-8. Text that is not valid is laid out as an empty string, which still
    // has a line's height.
    const std::string valid = unicode::isValidUTF8(text) ? text : std::string();
    pango_layout_set_text(layout, valid.c_str(), int(valid.size()));
}

Size PaintedText::size() const
{
    PangoRectangle logical;
    pango_layout_get_extents(m_layout.get(), nullptr, &logical);
    return { double(logical.width) / PANGO_SCALE, double(logical.height) / PANGO_SCALE };
}

void PaintedText::draw(cairo_t* cr, Point origin) const
{
    cairo_save(cr);
    setSourceColor(cr, m_color);
    cairo_move_to(cr, origin.x, origin.y);
    pango_cairo_show_layout(cr, m_layout.get());
    cairo_restore(cr);
}

} // namespace tolvin::desktop
