// A small indeterminate progress indicator that costs next to nothing: eight dots around a
// circle, the bright one stepping on a few times a second.
//
// GTK's spinner turns on every frame the display allows, and every frame of the main
// window draws much of it again (on software GL all of it): two spinners on the agent
// set-up gate kept about three cores busy, and the main loop so full that idle-priority
// work (GTK's registration on the accessibility bus, the gate's refresh) waited. Here the
// dots step on one timer shared by every indicator, at idle priority, and they are drawn
// in a popover of their own: a surface of a few pixels that is drawn again alone, so a
// step never draws the window under it. The popover is painted in `backdrop`, the colour
// of what the indicator lies on, since a surface without a compositor cannot be
// transparent. With animations off (GTK's "gtk-enable-animations") the dots stand still.
#pragma once

#include "Model/Models/Rgba.hpp"

#include <gtkmm.h>

#include <chrono>
#include <memory>

namespace tolvin::desktop {

class QuietSpinner final : public Gtk::Widget {
public:
    // Between two steps; eight steps are one turn.
    static constexpr std::chrono::milliseconds stepInterval { 250 };
    static constexpr int dotCount = 8;

    // `side` points square, its dots in this widget's CSS colour, on `backdrop`.
    QuietSpinner(int side, const Rgba& backdrop);
    ~QuietSpinner() override;

    // The dot drawn brightest now, 0 to dotCount - 1.
    static int step();
    // Whether a timer steps the indicators now (one is mapped and animations are on).
    static bool isTicking();
    // The surface the dots are drawn in (shown while the indicator is mapped).
    Gtk::Popover& surface() { return m_popover; }

protected:
    Gtk::SizeRequestMode get_request_mode_vfunc() const override;
    void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
        int& naturalBaseline) const override;
    void size_allocate_vfunc(int width, int height, int baseline) override;
    void on_map() override;
    void on_unmap() override;

private:
    class Dots;

    void releaseSurface();

    int m_side;
    std::unique_ptr<Dots> m_dots;
    Gtk::Popover m_popover;
};

} // namespace tolvin::desktop
