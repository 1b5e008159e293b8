// Where a node of an application's accessibility tree is on the screen. GTK reports each
// node relative to its window; the X server knows where that window is: the main window
// and dialogs by their title, popovers (menus, pickers) by their surface, whose size is the
// popover's own.
#pragma once

#include "journeys/support/AccessibleNode.hpp"

#include <optional>
#include <string>
#include <vector>

using Display = struct _XDisplay;

namespace tolvin::journeys {

// One mapped X window of the application.
struct AppWindow {
    unsigned long id = 0;
    std::string title;
    // On the screen, the client-side shadow included.
    Rect bounds;
    // The client-side shadow around the window's content.
    EdgeInsets frameExtents;
    bool isPopup = false;
};

class ScreenLocator {
public:
    ScreenLocator(Display* display, int pid) : m_display(display), m_pid(pid) { }

    std::vector<AppWindow> windows() const;
    // The bounds of `node` in screen pixels; absent when no window of the application
    // holds it (yet).
    std::optional<Rect> screenRect(const AccessibleNode& node) const;
    // The X window that shows the top-level node `window` (a frame or dialog).
    std::optional<AppWindow> windowFor(const AccessibleNode& window) const;
    // Gives the window the keyboard and raises it, as a window manager would on a click.
    void focus(const AppWindow& window) const;

private:
    Display* m_display;
    int m_pid;
};

Point centre(Rect rect);

} // namespace tolvin::journeys
