/*
 * Splits a word into one label per grapheme cluster and moves a highlight colour along them on a
 * timer. Construction and setText with new text both go through rebuild, which replaces the labels
 * and the timer together, so the index, the label list and the running callback agree.
 */
#include "UI/Views/Chat/WordWaveText.hpp"

#include "Platform/Unicode.hpp"
#include "UI/Kit/TextAttributes.hpp"
#include "UI/Views/Chat/ChatLabels.hpp"

#include <algorithm>
#include <cmath>

namespace tolvin::desktop {

namespace {

constexpr Rgba activeColor { 0, 0, 0, 0.7 };

} // namespace

WordWaveText::WordWaveText(std::string text, TextFont font, Rgba baseColor, double stepSeconds)
    : Gtk::Box(Gtk::Orientation::HORIZONTAL, 0)
    , m_text(std::move(text))
    , m_font(std::move(font))
    , m_baseColor(baseColor)
    , m_stepSeconds(std::max(stepSeconds, 0.01))
{
    set_halign(Gtk::Align::START);
    rebuild();
}

WordWaveText::~WordWaveText()
{
    m_step.disconnect();
}

void WordWaveText::setText(std::string text)
{
    // The same text leaves the wave where it is instead of restarting it.
    if (text == m_text)
        return;
    m_text = std::move(text);
    rebuild();
}

void WordWaveText::rebuild()
{
    m_step.disconnect();
    for (Gtk::Label* label : m_characters)
        remove(*label);
    m_characters.clear();
    m_activeIndex = 0;
    for (const std::string_view character : unicode::graphemeClusters(m_text)) {
        m_characters.push_back(makeChatLabel(std::string(character), m_font, m_baseColor, false));
        append(*m_characters.back());
    }
    showActive();
    // An empty word gets no timer: the callback's modulo would divide by zero.
    if (m_characters.empty())
        return;
    // The constructor keeps the step at 0.01 s or more, so this is at least 10 ms.
    const auto interval = static_cast<unsigned>(std::lround(m_stepSeconds * 1000));
    m_step = Glib::signal_timeout().connect(
        [this] {
            m_activeIndex = (m_activeIndex + 1) % m_characters.size();
            showActive();
            return true;
        },
        interval);
}

void WordWaveText::showActive()
{
    for (size_t index = 0; index < m_characters.size(); ++index)
        styleLabel(*m_characters[index], m_font, index == m_activeIndex ? activeColor : m_baseColor);
}

} // namespace tolvin::desktop
