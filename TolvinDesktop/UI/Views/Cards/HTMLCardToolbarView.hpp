// The floating toolbar above an HTML card: the Edit toggle and Reload, and for an element
// selected in the page its tag and the style controls `HTMLCardToolbarValues` lists, with
// the card's last inline-editing error underneath. It holds no document state: its host
// builds it from the runtime's values and calls `update` with fresh ones, and every choice
// leaves through the callbacks.
#pragma once

#include "Model/Components/HTMLCardToolbarValues.hpp"
#include "Model/Services/HTMLCard/HTMLInlineTextEdit.hpp"
#include "Platform/Uuid.hpp"
#include "UI/Kit/AfterNextFrame.hpp"
#include "UI/Views/Components/CardToolbarControl.hpp"
#include "UI/Views/Components/SymbolView.hpp"

#include <gtkmm.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tolvin::desktop {

class CardToolbarToggleButton;
class CardToolbarButton;

class HTMLCardToolbarView final : public Gtk::Box {
public:
    explicit HTMLCardToolbarView(HTMLCardToolbarContent content);
    ~HTMLCardToolbarView() override;

    // Rebuilds the controls from fresh values.
    void update(HTMLCardToolbarContent content);

    // The controls of the row, in order (tag label, dividers, buttons, sections).
    std::vector<Gtk::Widget*> rowControls() const;
    // The error row; null while there is no message.
    Gtk::Widget* statusMessage() const { return m_status.get(); }
    CardToolbarToggleButton& editToggle() { return *m_edit; }
    CardToolbarButton& reloadButton() { return *m_reload; }

protected:
    void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;

private:
    void rebuild();

    HTMLCardToolbarContent m_content;
    Gtk::Box m_row;
    std::unique_ptr<CardToolbarToggleButton> m_edit;
    std::unique_ptr<CardToolbarButton> m_reload;
    std::vector<std::unique_ptr<Gtk::Widget>> m_controls;
    std::unique_ptr<Gtk::Widget> m_status;
    // Controls replaced by an update, kept to the turn after the next frame: the update may
    // come from one of their own callbacks, and a menu of theirs that just closed is let go
    // in that frame.
    std::vector<std::unique_ptr<Gtk::Widget>> m_retired;
    AfterNextFrame m_retiring;
};

// The selected element's tag, in small monospaced type.
class HTMLToolbarLabel final : public Gtk::Label {
public:
    explicit HTMLToolbarLabel(const std::string& text);
};

// The inline-editing error: a warning symbol and one line of text on an amber fill.
class HTMLToolbarStatusMessage final : public Gtk::Box {
public:
    explicit HTMLToolbarStatusMessage(const std::string& text);
    ~HTMLToolbarStatusMessage() override;

    std::string text() const { return m_text.get_text(); }

protected:
    void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;

private:
    std::unique_ptr<Gtk::Widget> m_icon;
    Gtk::Label m_text;
};

// One alignment: its symbol in the selection colour on a light selection fill while
// active, else in the label colour with the hover fill under the pointer.
class HTMLToolbarAlignmentButton final : public CardToolbarControl {
public:
    // `name`: the alignment it picks, as assistive technology reads it.
    HTMLToolbarAlignmentButton(const std::string& name, std::string icon, bool isActive, std::function<void()> action);

    bool isActive() const { return m_isActive; }
    const std::string& icon() const { return m_icon.symbolName(); }

protected:
    Rgba backgroundColor() const override;
    void clicked(double x, double y) override;

private:
    SymbolView m_icon;
    bool m_isActive;
    std::function<void()> m_action;
};

// One button per text alignment; the one whose value is the current alignment is active.
// A click hands its value on, active or not.
class HTMLToolbarAlignmentPicker final : public Gtk::Box {
public:
    HTMLToolbarAlignmentPicker(const std::string& value, std::function<void(const std::string&)> onSelect);
    ~HTMLToolbarAlignmentPicker() override;

    const std::vector<std::unique_ptr<HTMLToolbarAlignmentButton>>& buttons() const { return m_buttons; }

private:
    std::vector<std::unique_ptr<HTMLToolbarAlignmentButton>> m_buttons;
};

} // namespace tolvin::desktop
