// The text view of the note and title editors (named "RichNSTextView" for the canvas's
// key handling). Its text is plain for its owner; bold and italic exist only as tags
// inside it: Ctrl+B and Ctrl+I toggle them on the selection, run by run, or for the text
// typed next when nothing is selected; Ctrl+Return inserts a line break (as Return
// does), except in a view that commits on Return. Letters, lines and spacing come from a `RichTextStyle`, in the whole pixels
// and Pango units GTK lays out with, as `RichTextStyle::measuredHeight` measures.
#pragma once

#include "Model/Components/RichTextStyle.hpp"

#include <gtkmm.h>

#include <functional>

namespace tolvin::desktop {

class RichNSTextView final : public Gtk::TextView {
public:
    RichNSTextView();
    ~RichNSTextView() override;

    // Told true when the view gains keyboard focus and false when it loses it.
    std::function<void(bool)> focusDelegate;
    // Called by Return in a view that commits on Return (a title: one line, whose Return
    // ends the editing); in the others Return and Ctrl+Return insert line breaks.
    std::function<void()> onCommit;
    bool commitsOnReturn = false;

    void applyStyle(const RichTextStyle& style);
    // Replaces the text from code with every run reset to the base style, keeping the
    // selection (clamped) and clearing the undo history.
    void applyBaseText(const std::string& text);

    void toggleBold();
    void toggleItalic();

    // An input method is composing text.
    bool hasMarkedText() const { return m_hasMarkedText; }
    // Whether the text typed next will be bold or italic.
    bool typingBold() const { return m_typing.bold; }
    bool typingItalic() const { return m_typing.italic; }
    bool isBold(int characterOffset) const;
    bool isItalic(int characterOffset) const;

private:
    struct Typing {
        bool bold = false;
        bool italic = false;
    };

    void toggle(const Glib::RefPtr<Gtk::TextTag>& tag, bool Typing::*typing);
    bool handleKey(guint keyval, Gdk::ModifierType state);
    void applyTypingAttributes(const Gtk::TextIter& end, int characters);
    void readTypingAttributesAtInsertionPoint();

    Glib::RefPtr<Gtk::CssProvider> m_css;
    Glib::RefPtr<Gtk::TextTag> m_bold;
    Glib::RefPtr<Gtk::TextTag> m_italic;
    Typing m_typing;
    bool m_isReplacing = false;
    bool m_hasMarkedText = false;
};

} // namespace tolvin::desktop
