// The thin vertical line between groups of toolbar controls: 1 × 18 in the divider colour.
#pragma once

#include <gtkmm.h>

namespace tolvin::desktop {

class CardToolbarDivider final : public Gtk::Widget {
public:
    CardToolbarDivider();

protected:
    Gtk::SizeRequestMode get_request_mode_vfunc() const override;
    void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
        int& naturalBaseline) const override;
    void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;
};

} // namespace tolvin::desktop
