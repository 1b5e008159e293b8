// A group card on the canvas: the rounded panel in the group's colour with the title row
// in its top-left corner, drawn by the group frame painter, so the live card, the
// snapshots and the exports look alike. Editable, the title is an in-place field (placeholder
// "Group") over the title's place, writing every keystroke; otherwise the painter draws the
// stored title, or "Group". The dropbox symbol is drawn, not a widget, so clicks on it
// reach what lies beneath. It keeps no state of its own: `update` takes the card's values.
#pragma once

#include "Model/Kit/NotificationCenter.hpp"
#include "Model/Models/CardData.hpp"
#include "UI/Views/Components/InlineTitleTextField.hpp"

#include <gtkmm.h>

#include <functional>
#include <memory>

namespace tolvin::desktop {

class GroupFrameView final : public Gtk::Widget {
public:
    struct Configuration {
        CardData card;
        // The field's writes of `card.title`, keystroke by keystroke.
        std::function<void(const std::string& title)> onTitleChange;
        bool isEditable = false;
        Size size { 1, 1 };
        // Off: a clear panel, only the title row is drawn.
        bool drawsBackground = true;
        bool isSelected = false;
        // How many groups hold this one; the look does not depend on it.
        int nestingDepth = 0;
        bool shouldAutoFocusTitle = false;
        // Every time the field gains the keyboard.
        std::function<void()> onTitleFocused;
    };

    // `isEditable` is fixed here; later updates keep the first one.
    explicit GroupFrameView(Configuration configuration, NotificationCenter& notifications = NotificationCenter::defaultCenter());
    ~GroupFrameView() override;

    void update(Configuration configuration);
    const Configuration& configuration() const { return m_configuration; }

    InlineTitleTextField* titleField() { return m_titleField.get(); }

    // The field's settings for a group's title: 15-point semibold, black at 85 % (the
    // placeholder "Group" at 35 %), no tracking, no commit.
    static InlineTitleTextField::Configuration titleFieldConfiguration(const CardData& group,
        std::function<void(const std::string&)> onTitleChange, bool shouldAutoFocus, std::function<void()> onTitleFocused);

protected:
    Gtk::SizeRequestMode get_request_mode_vfunc() const override;
    void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
        int& naturalBaseline) const override;
    void size_allocate_vfunc(int width, int height, int baseline) override;
    void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;

private:
    Configuration m_configuration;
    bool m_isEditable;
    std::unique_ptr<InlineTitleTextField> m_titleField;
};

} // namespace tolvin::desktop
