/*
 * Builds Pango attributes from a font, a colour and letter spacing, and applies them to labels.
 * styleLabel takes its list from textAttributes, which takes its font from fontDescription, so
 * labels and other text share one conversion.
 */
#include "UI/Kit/TextAttributes.hpp"

#include "Model/Kit/PangoFonts.hpp"

#include <algorithm>
#include <cmath>

namespace tolvin::desktop {

namespace {

guint16 channel(double value)
{
    // Clamping first keeps the result within 16 bits: 1.2 gives 65535, and 0.5 gives 32767.5,
    // which rounds to 32768.
    return static_cast<guint16>(std::lround(std::clamp(value, 0.0, 1.0) * 65535));
}

} // namespace

Pango::FontDescription fontDescription(const TextFont& font)
{
    // Takes over the description.
    return Pango::FontDescription(makePangoFontDescription(font).release());
}

Pango::AttrList textAttributes(const TextFont& font, const Rgba& color, double kern)
{
    Pango::AttrList attributes;
    auto fontAttribute = Pango::Attribute::create_attr_font_desc(fontDescription(font));
    attributes.insert(fontAttribute);
    auto foreground = Pango::Attribute::create_attr_foreground(channel(color.red), channel(color.green), channel(color.blue));
    attributes.insert(foreground);
    // Pango reads an alpha of 0 as "not set".
    auto alpha = Pango::Attribute::create_attr_foreground_alpha(std::max<guint16>(channel(color.alpha), 1));
    attributes.insert(alpha);
    if (kern != 0) {
        // Pango wants whole units of 1/1024 point and the cast drops the rest: a kern of 0.5
        // becomes 512.
        auto spacing = Pango::Attribute::create_attr_letter_spacing(static_cast<int>(kern * PANGO_SCALE));
        attributes.insert(spacing);
    }
    return attributes;
}

void styleLabel(Gtk::Label& label, const TextFont& font, const Rgba& color, double kern)
{
    Pango::AttrList attributes = textAttributes(font, color, kern);
    label.set_attributes(attributes);
    label.set_ellipsize(Pango::EllipsizeMode::NONE);
    label.set_xalign(0);
}

} // namespace tolvin::desktop
