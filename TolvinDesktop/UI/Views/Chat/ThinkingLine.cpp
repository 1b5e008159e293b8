/*
 * Shows a rotating word above an optional status line. The constructor picks the first word from
 * the system clock and starts a timer; tick asks rotatingWord again with the current time, so the
 * word follows the clock and not a count of ticks. setText touches just the detail label, so new
 * status text leaves the word and its highlight alone.
 */
#include "UI/Views/Chat/ThinkingLine.hpp"

#include "Model/ViewModels/ChatPanel/ThinkingLineText.hpp"
#include "UI/Views/Chat/ChatLabels.hpp"

namespace tolvin::desktop {

ThinkingLine::ThinkingLine(std::string text)
    : ThinkingLine(std::move(text), ThinkingLineText::defaultRotatingWords)
{
}

ThinkingLine::ThinkingLine(std::string text, std::span<const std::string_view> words)
    : Gtk::Box(Gtk::Orientation::VERTICAL, 6)
    , m_words(words)
    , m_word(std::string(ThinkingLineText::rotatingWord(std::chrono::system_clock::now(), words)), TextFont::system(14, TextFont::semibold),
          blackAt(0.5), ThinkingLineText::waveStepSeconds)
{
    set_hexpand(true);
    append(m_word);
    m_detail = makeChatLabel("", TextFont::system(14), blackAt(0.4));
    append(*m_detail);
    setText(std::move(text));
    m_rotation = Glib::signal_timeout().connect_seconds(
        [this] {
            tick();
            return true;
        },
        static_cast<unsigned>(ThinkingLineText::rotationSeconds));
}

ThinkingLine::~ThinkingLine()
{
    // The timer's callback holds a bare `this`, so it must be cut before the members go.
    m_rotation.disconnect();
}

void ThinkingLine::setText(std::string text)
{
    m_text = std::move(text);
    const std::string detail = ThinkingLineText::normalizedDetailText(m_text);
    m_detail->set_text(detail);
    m_detail->set_visible(!detail.empty());
}

std::string ThinkingLine::detailText() const
{
    return m_detail->get_visible() ? std::string(m_detail->get_text()) : std::string();
}

void ThinkingLine::tick()
{
    m_word.setText(std::string(ThinkingLineText::rotatingWord(std::chrono::system_clock::now(), m_words)));
}

} // namespace tolvin::desktop
