// One short text with its inline markdown (emphasis, strong, code, links) drawn in a given
// font, as plain text with attributes: nothing in the text is ever read as Pango markup.
#pragma once

#include "Model/Kit/TextFont.hpp"
#include "Model/Models/Rgba.hpp"
#include "Platform/Uuid.hpp"

#include <gtkmm.h>

#include <functional>
#include <string>

namespace tolvin::desktop {

class InlineReferenceText final : public Gtk::Label {
public:
    InlineReferenceText(std::string text, TextFont font, Rgba color = { 0, 0, 0, 1 });

    // Accepted from the callers and never called.
    std::function<void(const Uuid&)> onReferenceTap;

    void setText(std::string text);
    const std::string& text() const { return m_text; }

private:
    void apply();

    std::string m_text;
    TextFont m_font;
    Rgba m_color;
};

} // namespace tolvin::desktop
