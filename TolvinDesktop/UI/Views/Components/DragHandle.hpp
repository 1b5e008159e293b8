// The grip at the leading edge of a key-value row: six dots that darken, with a faint
// rounded background, while the pointer is over them; a click runs `onTap`. It takes
// the dots plus 8 points after them in the row, but its hover background and its hit
// area reach 6 points past the dots on every side: GTK margins cannot be negative, so
// it draws outside its allocation and widens its hit area through `contains`. It moves
// nothing itself and leaves the cursor alone.
#pragma once

#include <gtkmm.h>

#include <functional>

namespace tolvin::desktop {

class DragHandle final : public Gtk::Widget {
public:
    explicit DragHandle(std::function<void()> onTap = {});

    void setOnTap(std::function<void()> onTap) { m_onTap = std::move(onTap); }
    bool isHovering() const { return m_isHovering; }

protected:
    Gtk::SizeRequestMode get_request_mode_vfunc() const override;
    void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
        int& naturalBaseline) const override;
    bool contains_vfunc(double x, double y) const override;
    void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;

private:
    void setHovering(bool isHovering);

    std::function<void()> m_onTap;
    bool m_isHovering = false;
};

} // namespace tolvin::desktop
