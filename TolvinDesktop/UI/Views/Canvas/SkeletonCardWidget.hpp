// The loading placeholder as a widget: the skeleton card 360 wide, drawn by the same
// painter as its pictures, its highlight sweeping while animations are on (GTK's
// "gtk-enable-animations"); with animations off it shows the still blocks. Takes no
// clicks, so they reach the canvas.
#pragma once

#include "Model/Components/SkeletonCardLayout.hpp"

#include <gtkmm.h>

#include <optional>

namespace tolvin::desktop {

class SkeletonCardWidget final : public Gtk::Widget {
public:
    explicit SkeletonCardWidget(SkeletonVariant variant = SkeletonCardLayout::placeholderVariant,
        double cardWidth = SkeletonCardLayout::placeholderWidth, Rgba borderColor = SkeletonCardLayout::defaultBorderColor);
    ~SkeletonCardWidget() override;

    const SkeletonCardLayout& layout() const { return m_layout; }

protected:
    Gtk::SizeRequestMode get_request_mode_vfunc() const override { return Gtk::SizeRequestMode::CONSTANT_SIZE; }
    void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
        int& naturalBaseline) const override;
    void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;
    void on_map() override;
    void on_unmap() override;

private:
    bool animates() const;

    SkeletonCardLayout m_layout;
    Rgba m_borderColor;
    guint m_tick = 0;
    std::optional<gint64> m_shownAt;
    gint64 m_frameTime = 0;
};

} // namespace tolvin::desktop
