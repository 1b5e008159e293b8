// What a running turn shows before its trace has an entry: a word that changes every 10
// seconds of the clock with a travelling highlight, and the turn's status text, cleaned of
// markdown, under it (none for a bare "Thinking").
#pragma once

#include "UI/Views/Chat/WordWaveText.hpp"

#include <gtkmm.h>

#include <span>
#include <string>
#include <string_view>

namespace tolvin::desktop {

class ThinkingLine final : public Gtk::Box {
public:
    explicit ThinkingLine(std::string text);
    // The word rotates through `words` (which must outlive the line).
    ThinkingLine(std::string text, std::span<const std::string_view> words);
    ~ThinkingLine() override;

    void setText(std::string text);
    const std::string& word() const { return m_word.text(); }
    // The detail line's text; empty when it is hidden.
    std::string detailText() const;

private:
    void tick();

    std::string m_text;
    std::span<const std::string_view> m_words;
    WordWaveText m_word;
    Gtk::Label* m_detail = nullptr;
    sigc::connection m_rotation;
};

} // namespace tolvin::desktop
