// What every card toolbar control shares: a flat row of content at least 42 points
// high, padded on both sides, with a rounded fill behind it (by default the hover fill
// while the pointer is over it) and its whole rectangle taking clicks. Controls hold no
// state but hover; it is a button to assistive technology, named by `setAccessibleName`;
// each toolbar passes its values in again through the control's
// `update`, which changes the control in place.
#pragma once

#include "Model/Models/Rgba.hpp"

#include <gtkmm.h>

#include <string_view>

namespace tolvin::desktop {

class CardToolbarControl : public Gtk::Box {
public:
    ~CardToolbarControl() override;

    bool isHovered() const { return m_isHovered; }
    // Runs the control's click, as a click on it does; for keyboard access and tests.
    void activate() { clicked(get_width() / 2.0, get_height() / 2.0); }

protected:
    // The most derived class names the GType (Glib::ObjectBase) itself.
    CardToolbarControl(double horizontalPadding, int spacing);

    // The name screen readers (and the journeys) know the control by.
    void setAccessibleName(std::string_view name);

    // The row the control's label goes in.
    Gtk::Box& content() { return m_content; }

    // The fill behind the content; the hover fill while hovered, else none.
    virtual Rgba backgroundColor() const;
    // A click released over the control, at (x, y) in its coordinates.
    virtual void clicked(double x, double y) = 0;

    void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;

private:
    void setHovered(bool isHovered);

    Gtk::Box m_content;
    bool m_isHovered = false;
};

} // namespace tolvin::desktop
