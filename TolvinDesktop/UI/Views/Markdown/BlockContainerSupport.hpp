// What a block selection container needs of the widgets it hosts, apart from its blocks:
// the link under a click (asked of the read-only markdown view drawn there), the nested
// horizontally scrollable view a sideways scroll belongs to, and the drag image and menu
// of its selection.
#pragma once

#include "Platform/Geometry.hpp"

#include <gtkmm.h>

namespace tolvin::desktop {

// What every block selection container is, whatever its block ids: a click inside one
// is the container's, never a click outside every block selection.
class BlockSelectionContainerIdentifying {
public:
    virtual ~BlockSelectionContainerIdentifying() = default;
};

struct BlockContainerSupport {
    BlockContainerSupport() = delete;

    // Whether `widget` is a block selection container or lies inside one.
    static bool isInsideBlockContainer(const Gtk::Widget* widget);

    // Opens the link drawn at `point` of `container` by the markdown view under it: true
    // when the view handled it.
    static bool openLinkAt(Gtk::Widget& container, Point point);

    // A sideways scroll: Shift with a vertical delta over 0.1 (Shift turns a wheel
    // sideways), or a horizontal delta over 0.1 and at least half the vertical one.
    static bool hasHorizontalScrollIntent(double deltaX, double deltaY, bool shift);
    // The nearest scrolled window under `point` of `container`, inside it, that can scroll
    // sideways: its horizontal bar is not turned off and its content is wider than it
    // shows (by more than half a point).
    static Gtk::ScrolledWindow* horizontalScrollTarget(Gtk::Widget& container, Point point);
    // Scrolls `target` sideways by a scroll event's deltas (the vertical one with Shift):
    // a wheel step moves by the page size to the power 2/3, as a scrolled window does.
    static void scrollSideways(Gtk::ScrolledWindow& target, double deltaX, double deltaY, bool shift, bool wheelSteps);

    // 140 × 32 points, a faint dark rounded rectangle (radius 6).
    static Glib::RefPtr<Gdk::Paintable> dragIcon();
    // The menu of a block selection: a "Selection" section holding "Copy" (`action`).
    static Glib::RefPtr<Gio::Menu> selectionMenu(const Glib::ustring& action);
};

} // namespace tolvin::desktop
