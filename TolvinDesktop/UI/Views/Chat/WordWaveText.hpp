// A word drawn character by character, one character highlighted in turn every step.
#pragma once

#include "Model/Kit/TextFont.hpp"
#include "Model/Models/Rgba.hpp"

#include <gtkmm.h>

#include <string>
#include <vector>

namespace tolvin::desktop {

class WordWaveText final : public Gtk::Box {
public:
    WordWaveText(std::string text, TextFont font, Rgba baseColor, double stepSeconds);
    ~WordWaveText() override;

    // Restarts the highlight at the first character.
    void setText(std::string text);
    const std::string& text() const { return m_text; }
    size_t activeIndex() const { return m_activeIndex; }

private:
    void rebuild();
    void showActive();

    std::string m_text;
    TextFont m_font;
    Rgba m_baseColor;
    double m_stepSeconds;
    size_t m_activeIndex = 0;
    std::vector<Gtk::Label*> m_characters;
    sigc::connection m_step;
};

} // namespace tolvin::desktop
