// The layout of a chrome menu: its trigger at the bottom, optionally a panel stacked above
// it that takes part in the layout (4 points between them, left edges aligned), and
// floating panels placed from the trigger's and the stacked panel's frames that do not:
// they are drawn, and take clicks, outside the menu's own bounds, so an open menu grows
// over its neighbours without moving them. Children are not owned.
#pragma once

#include "Platform/Geometry.hpp"

#include <gtkmm.h>

#include <functional>
#include <vector>

namespace tolvin::desktop {

class ChromeMenuLayout : public Gtk::Widget {
public:
    struct Frames {
        Rect trigger;
        // Empty while there is no stacked panel or it is hidden.
        Rect stacked;
    };
    // Where a floating panel's top-left corner goes, given the frames and its own size.
    using Placement = std::function<Point(const Frames& frames, const Size& size)>;

    static constexpr int stackedPanelGap = 4;

    // The most derived class names the GType.
    ChromeMenuLayout();
    ~ChromeMenuLayout() override;

    void setTrigger(Gtk::Widget& trigger);
    void setStackedPanel(Gtk::Widget& panel);
    void addFloatingPanel(Gtk::Widget& panel, Placement placement);

    // The frames of the last allocation, in this widget's coordinates.
    const Frames& frames() const { return m_frames; }

protected:
    // Unparents every child; a subclass whose members are the children calls it first in
    // its destructor.
    void detachAll();

    Gtk::SizeRequestMode get_request_mode_vfunc() const override;
    void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
        int& naturalBaseline) const override;
    void size_allocate_vfunc(int width, int height, int baseline) override;

private:
    struct Floating {
        Gtk::Widget* widget;
        Placement placement;
    };

    Gtk::Widget* m_trigger = nullptr;
    Gtk::Widget* m_stacked = nullptr;
    std::vector<Floating> m_floating;
    Frames m_frames;
};

} // namespace tolvin::desktop
