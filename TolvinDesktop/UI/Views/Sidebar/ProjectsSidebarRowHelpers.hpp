// Small helpers for the rows of a list of projects: switch off the enclosing list's
// selection highlight, run an action on a double click, and take inbox items dropped on
// a row. Nothing uses them yet.
#pragma once

#include "Platform/Uuid.hpp"

#include <gtkmm.h>

#include <functional>
#include <vector>

namespace tolvin::desktop {

struct ProjectsSidebarRowHelpers {
    ProjectsSidebarRowHelpers() = delete;

    static constexpr const char* noSelectionHighlightClass = "tolvin-no-selection-highlight";

    // The nearest enclosing list (a Gtk::ListView or Gtk::ListBox) shows no selection
    // highlight; checked again whenever the widget is mapped or moved. No list: nothing.
    static void disableSelectionHighlight(Gtk::Widget& widget);
    // Runs `action` on the second press of a double click only (not on the third).
    static void addDoubleClickAction(Gtk::Widget& widget, std::function<void()> action);
    // A drop of inbox items (their payload type only): `onHoverChanged` with true while
    // such a drag is over the widget and false when it leaves, drops or ends;
    // `onPerformDrop` with the payload's ids, in order, when there is at least one (the
    // drop is refused otherwise).
    static void addInboxItemDropTarget(Gtk::Widget& widget, std::function<void(bool)> onHoverChanged,
        std::function<void(const std::vector<Uuid>&)> onPerformDrop);
};

} // namespace tolvin::desktop
