/*
 * Shows a short text as a label whose inline markdown has become Pango attributes. `apply` parses
 * `m_text`, sets the resulting plain text and lays one attribute per span over the base font and
 * colour; the constructor and a changed `setText` both end in it.
 */
#include "UI/Views/Markdown/InlineReferenceText.hpp"

#include "Model/Markdown/InlineMarkdown.hpp"
#include "UI/Kit/TextAttributes.hpp"

namespace tolvin::desktop {

InlineReferenceText::InlineReferenceText(std::string text, TextFont font, Rgba color)
    : m_text(std::move(text))
    , m_font(std::move(font))
    , m_color(color)
{
    set_use_markup(false);
    set_wrap(true);
    set_wrap_mode(Pango::WrapMode::WORD_CHAR);
    set_xalign(0);
    apply();
}

void InlineReferenceText::setText(std::string text)
{
    if (text == m_text)
        return;
    m_text = std::move(text);
    apply();
}

void InlineReferenceText::apply()
{
    const InlineMarkdown parsed = InlineMarkdown::parse(m_text);
    set_text(parsed.plainText);
    Pango::AttrList attributes = textAttributes(m_font, m_color);
    for (const InlineMarkdown::Span& span : parsed.spans) {
        Pango::Attribute attribute;
        switch (span.style) {
        case InlineMarkdown::Style::emphasis:
            attribute = Pango::Attribute::create_attr_style(Pango::Style::ITALIC);
            break;
        case InlineMarkdown::Style::strong:
            attribute = Pango::Attribute::create_attr_weight(Pango::Weight::BOLD);
            break;
        case InlineMarkdown::Style::code:
            attribute = Pango::Attribute::create_attr_family("ui-monospace");
            break;
        case InlineMarkdown::Style::link:
            attribute = Pango::Attribute::create_attr_underline(Pango::Underline::SINGLE);
            break;
        }
        // Pango indices count bytes of the UTF-8 text, so span bounds have to be byte offsets into
        // `plainText`, the end exclusive: in "é a" the "a" runs from 3 to 4, since "é" takes two
        // bytes.
        attribute.set_start_index(static_cast<unsigned>(span.start));
        attribute.set_end_index(static_cast<unsigned>(span.end));
        attributes.insert(attribute);
    }
    set_attributes(attributes);
}

} // namespace tolvin::desktop
