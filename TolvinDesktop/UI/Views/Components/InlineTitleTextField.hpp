// The borderless single-line field in which titles are edited in place on the canvas
// (group titles, folder card titles, the table card's header). Every keystroke is
// written to the owner's text at once; a new text from the owner replaces the shown one
// without losing the caret (clamped to the new text). Asked to, it takes the keyboard
// once by itself and selects its whole text; GTK's own select-on-focus is off, so no
// other focus selects anything. Return writes the text, reports the focus lost, then
// the commit, and hands the keyboard back to the canvas.
#pragma once

#include "Model/Kit/TextFont.hpp"
#include "Model/Kit/TextRange.hpp"
#include "Model/Kit/NotificationCenter.hpp"
#include "Model/Models/Rgba.hpp"

#include <gtkmm.h>

#include <functional>
#include <string>

namespace tolvin::desktop {

// The field itself (named "NonSelectingNSTextField" for the canvas's key handling): a
// GTK text entry whose focus never selects its text.
class NonSelectingNSTextField final : public Gtk::Text {
public:
    NonSelectingNSTextField();

protected:
    bool grab_focus_vfunc() override;
};

class InlineTitleTextField final : public Gtk::Widget {
public:
    struct Configuration {
        std::string text;
        std::function<void(const std::string&)> onTextChange;
        std::string placeholder;
        TextFont font;
        Rgba textColor { 0, 0, 0, 1 };
        Rgba placeholderColor { 0, 0, 0, 0.35 };
        // Letter spacing of text and placeholder, in points.
        double tracking = 0;
        // Take the keyboard once and select the whole text; false arms it again.
        bool shouldAutoFocus = false;
        std::function<void(bool)> onFocusChange;
        std::function<void()> onCommit;
    };

    // The canvas is told through `notifications` (canvasReclaimFocus) to take the
    // keyboard back after Return.
    explicit InlineTitleTextField(Configuration configuration, NotificationCenter& notifications = NotificationCenter::defaultCenter());
    ~InlineTitleTextField() override;

    void update(Configuration configuration);

    NonSelectingNSTextField& field() { return m_field; }
    bool isPlaceholderShown() const { return m_placeholder.get_visible(); }
    // The last known selection, in UTF-16 units.
    TextRange lastSelectedRange() const { return m_lastSelectedRange; }

protected:
    Gtk::SizeRequestMode get_request_mode_vfunc() const override;
    void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
        int& naturalBaseline) const override;
    void size_allocate_vfunc(int width, int height, int baseline) override;

private:
    void configure();
    void applyAutoFocusIfNeeded();
    void resolveAutoFocus();
    void editingBegan();
    void textChanged();
    void editingEnded();
    void commitWithReturn();
    TextRange fieldSelection() const;
    void setFieldSelection(TextRange range);
    bool isEditing() const { return m_field.is_focus(); }

    Configuration m_configuration;
    NotificationCenter& m_notifications;
    NonSelectingNSTextField m_field;
    Gtk::Label m_placeholder;
    TextRange m_lastSelectedRange;
    bool m_didResolveAutoFocus = false;
    bool m_isShowingText = false;
    bool m_endedWithReturn = false;
};

} // namespace tolvin::desktop
