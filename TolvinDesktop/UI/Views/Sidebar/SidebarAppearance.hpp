// The left sidebar's colours and its rounded backgrounds. The sidebar draws with fixed
// colours for its two appearances (light, dark) rather than the theme's, so that its
// tints (the accent at 0.12, the foreground at 0.04, ...) mean the same on any theme.
#pragma once

#include "Model/ViewModels/Sidebar/BrowserInboxRowValues.hpp"

#include <gtkmm.h>

namespace tolvin::desktop {

struct SidebarAppearance {
    bool isDark = false;

    Gdk::RGBA accent(double opacity = 1) const;
    // The primary label colour (black or white) at `opacity`.
    Gdk::RGBA primary(double opacity = 1) const;
    Gdk::RGBA secondary(double opacity = 1) const;
    Gdk::RGBA windowBackground(double opacity = 1) const;
    Gdk::RGBA tint(const BrowserInboxRowValues::Tint& tint) const;

    // The CSS the sidebar's labels and buttons take their text colours and fonts from;
    // installed once per display. The appearance is the class "dark" on the sidebar's root.
    static void installStyles();
    static constexpr const char* rootClass = "tolvin-left-sidebar";
};

// A box that paints a rounded rectangle behind its children (inset from its left and
// right edges by `horizontalInset`) and, when the stroke is not clear, its outline of
// `lineWidth` over them.
class RoundedBackgroundBox : public Gtk::Box {
public:
    explicit RoundedBackgroundBox(Gtk::Orientation orientation = Gtk::Orientation::HORIZONTAL, int spacing = 0);
    void setFill(const Gdk::RGBA& fill);
    void setStroke(const Gdk::RGBA& stroke, double lineWidth = 1);
    void setCornerRadius(double radius);
    void setHorizontalInset(double inset);
    const Gdk::RGBA& fill() const { return m_fill; }
    const Gdk::RGBA& stroke() const { return m_stroke; }

protected:
    void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;

private:
    Gdk::RGBA m_fill { 0, 0, 0, 0 };
    Gdk::RGBA m_stroke { 0, 0, 0, 0 };
    double m_lineWidth = 1;
    double m_radius = 6;
    double m_inset = 0;
};

} // namespace tolvin::desktop
