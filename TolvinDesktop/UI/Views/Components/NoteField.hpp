// The in-card editors of a card's note (14-point) and title (24-point semibold, with the
// placeholder "Title" while empty; one line, whose Return ends the editing). Each is as tall as its text, never less than its
// style's empty height: it starts at the height the style measures for the text at the
// available width and then follows what its editor publishes. Edits are written through
// `onTextChange`; the card passes its values in again through `update`.
#pragma once

#include "UI/Views/Components/RichTextEditor.hpp"

#include <gtkmm.h>

#include <functional>
#include <optional>
#include <string>

namespace tolvin::desktop {

// What a field is given by its card.
struct TextFieldConfiguration {
    std::string text;
    std::function<void(const std::string&)> onTextChange;
    bool isSelected = false;
    std::function<void(bool)> onFocusChange;
    std::function<void()> onCommit;
    // The width the text will be laid out in, for the first height.
    std::optional<double> availableWidth;
    bool forceResignFocus = false;
    // Title only: take focus once the card is selected, and tell when that happened.
    bool shouldAutoFocus = false;
    std::function<void()> onAutoFocus;
};

// The editor at a fixed height of max(the style's empty height, the published height).
class RichTextField : public Gtk::Widget {
public:
    ~RichTextField() override;

    void update(TextFieldConfiguration configuration);

    double textHeight() const { return m_textHeight; }
    RichNSTextView& textView() { return m_editor.textView(); }
    RichTextContainerView& container() { return m_editor.view(); }

protected:
    RichTextField(const RichTextStyle& style, TextFieldConfiguration configuration, bool takesFocusByItself);

    Gtk::SizeRequestMode get_request_mode_vfunc() const override;
    void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
        int& naturalBaseline) const override;
    void size_allocate_vfunc(int width, int height, int baseline) override;

private:
    RichTextEditor::Configuration editorConfiguration(TextFieldConfiguration configuration) const;
    void setTextHeight(double height);

    RichTextStyle m_style;
    bool m_takesFocusByItself;
    double m_textHeight;
    RichTextEditor m_editor;
};

class NoteField final : public RichTextField {
public:
    explicit NoteField(TextFieldConfiguration configuration);
};

class TitleField final : public RichTextField {
public:
    explicit TitleField(TextFieldConfiguration configuration);
    ~TitleField() override;

    // The placeholder shows: the editor holds no text (a space hides it).
    bool isPlaceholderShown() const { return m_placeholder.get_visible(); }

protected:
    void size_allocate_vfunc(int width, int height, int baseline) override;

private:
    Gtk::Label m_placeholder;
};

} // namespace tolvin::desktop
