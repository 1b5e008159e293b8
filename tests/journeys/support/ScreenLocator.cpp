/*
 * Matches accessibility nodes to X windows and adds up offsets to get screen rectangles.
 * collectWindows walks the X window tree for windows whose _NET_WM_PID is the wanted process, and
 * windows() returns that list afresh on each call. screenRect climbs from a node through its
 * parents until one of them can be tied to a listed window, by size for popups or through
 * windowFor by title for top-level nodes. Nothing is cached, so a result holds only until a window
 * moves, opens or closes.
 */
#include "journeys/support/ScreenLocator.hpp"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cmath>

namespace tolvin::journeys {

namespace {

// A window property of 32-bit items (CARDINAL lists such as _NET_WM_PID).
std::vector<long> cardinals(Display* display, Window window, const char* name)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    // With True the atom is only looked up, not created: a name nobody has interned cannot be a
    // property of this window either.
    const Atom property = XInternAtom(display, name, True);
    if (property == None
        || XGetWindowProperty(display, window, property, 0, 16, False, XA_CARDINAL, &type, &format, &count, &remaining, &data) != Success
        || !data)
        return {};
    std::vector<long> values;
    // Xlib hands 32-bit items over as an array of long, even where long has 64 bits, so the data
    // must be read as long and not as int32_t.
    if (format == 32) {
        const long* items = reinterpret_cast<const long*>(data);
        values.assign(items, items + count);
    }
    XFree(data);
    return values;
}

// Prefers the UTF-8 _NET_WM_NAME and falls back to the older WM_NAME through XFetchName. A window
// with neither gives an empty string.
std::string title(Display* display, Window window)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    const Atom netName = XInternAtom(display, "_NET_WM_NAME", True);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", True);
    if (netName != None && utf8 != None
        && XGetWindowProperty(display, window, netName, 0, 1024, False, utf8, &type, &format, &count, &remaining, &data) == Success && data) {
        std::string text(reinterpret_cast<const char*>(data), count);
        XFree(data);
        return text;
    }
    char* name = nullptr;
    if (XFetchName(display, window, &name) && name) {
        std::string text(name);
        XFree(name);
        return text;
    }
    return {};
}

bool sameSize(Size a, Size b)
{
    return std::abs(a.width - b.width) < 0.5 && std::abs(a.height - b.height) < 0.5;
}

bool isTopLevelRole(const std::string& role)
{
    return role == "frame" || role == "dialog" || role == "window" || role == "alert" || role == "file chooser";
}

} // namespace

Point centre(Rect rect)
{
    return { rect.origin.x + rect.size.width / 2, rect.origin.y + rect.size.height / 2 };
}

namespace {

// The windows of process `pid` below `parent`: the root's children without a window
// manager, the children of its frames under a reparenting one.
void collectWindows(Display* display, Window parent, int pid, int depth, std::vector<AppWindow>& found)
{
    Window root = 0, parentOfParent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    // A failed query adds nothing and leaves what was found so far.
    if (!XQueryTree(display, parent, &root, &parentOfParent, &children, &count))
        return;
    for (unsigned int i = 0; i < count; ++i) {
        const Window window = children[i];
        XWindowAttributes attributes {};
        if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable)
            continue;
        const auto owner = cardinals(display, window, "_NET_WM_PID");
        // A window of another owner, or of none, may be a window manager's frame, so its children
        // are searched too. Depth 0 lists the root's children and the search ends at depth 2,
        // three levels down. A window that does match is not searched further.
        if (owner.empty() || owner.front() != pid) {
            if (depth < 2)
                collectWindows(display, window, pid, depth + 1, found);
            continue;
        }
        if (attributes.width <= 1)
            continue;
        int x = 0, y = 0;
        Window child = 0;
        // The attributes give a position relative to the parent, which may be a frame, so the
        // window's own corner is translated to root coordinates.
        XTranslateCoordinates(display, window, root, 0, 0, &x, &y, &child);
        AppWindow entry {
            .id = window,
            .title = title(display, window),
            .bounds = { { double(x), double(y) }, { double(attributes.width), double(attributes.height) } },
            .isPopup = attributes.override_redirect != 0,
        };
        // The property lists left, right, top, bottom, while the insets are filled as top, left,
        // bottom, right: 26, 24, 20, 30 becomes 20, 26, 30, 24.
        if (const auto extents = cardinals(display, window, "_GTK_FRAME_EXTENTS"); extents.size() == 4)
            entry.frameExtents = { double(extents[2]), double(extents[0]), double(extents[3]), double(extents[1]) };
        found.push_back(std::move(entry));
    }
    if (children)
        XFree(children);
}

} // namespace

std::vector<AppWindow> ScreenLocator::windows() const
{
    std::vector<AppWindow> found;
    collectWindows(m_display, DefaultRootWindow(m_display), m_pid, 0, found);
    return found;
}

std::optional<AppWindow> ScreenLocator::windowFor(const AccessibleNode& window) const
{
    const Rect extents = window.extentsInWindow();
    const std::string name = window.name();
    // Each candidate is a copy, so its extents can be filled in below. When several windows share
    // the title, the first one listed wins.
    for (AppWindow candidate : windows()) {
        if (candidate.isPopup || candidate.title != name)
            continue;
        // Without a window manager that asks for them, GTK sets no frame extents: its
        // shadow is then the same on every side.
        if (candidate.frameExtents == EdgeInsets {} && !extents.isNull()) {
            // Half the surplus goes to each side: a window 652 wide around content 600 wide has a
            // shadow of 26 left and right.
            const double side = (candidate.bounds.size.width - extents.size.width) / 2;
            const double top = (candidate.bounds.size.height - extents.size.height) / 2;
            candidate.frameExtents = { top, side, top, side };
        }
        return candidate;
    }
    return std::nullopt;
}

std::optional<Rect> ScreenLocator::screenRect(const AccessibleNode& node) const
{
    const Rect target = node.extentsInWindow();
    if (target.isNull())
        return std::nullopt;
    const std::vector<AppWindow> all = windows();
    // The climb starts at the node itself, which may be the popover or the top-level window.
    std::optional<AccessibleNode> ancestor = node;
    while (ancestor) {
        const std::optional<AccessibleNode> parent = ancestor->parent();
        const std::string role = ancestor->role();
        const Rect extents = ancestor->extentsInWindow();
        // The role alone is not enough: only a direct child of the application is looked up by
        // title.
        if (parent && parent->role() == "application" && isTopLevelRole(role)) {
            const auto window = windowFor(*ancestor);
            if (!window)
                return std::nullopt;
            // Node and ancestor extents share one origin, so their difference is the offset inside
            // the content. With the window at x 100, a left shadow of 26, the node at 40 and the
            // ancestor at 0, the result is 166.
            return Rect { { window->bounds.origin.x + window->frameExtents.left + target.origin.x - extents.origin.x,
                              window->bounds.origin.y + window->frameExtents.top + target.origin.y - extents.origin.y },
                target.size };
        }
        // A popover is a surface of its own, exactly as large as the popover.
        if (!extents.isNull()) {
            // Popups are matched by size alone, and the nearest ancestor that fits is taken. No
            // shadow is added here, because the surface begins where the popover does.
            for (const AppWindow& window : all) {
                if (window.isPopup && sameSize(window.bounds.size, extents.size))
                    return Rect { { window.bounds.origin.x + target.origin.x - extents.origin.x, window.bounds.origin.y + target.origin.y - extents.origin.y },
                        target.size };
            }
        }
        ancestor = parent;
    }
    return std::nullopt;
}

void ScreenLocator::focus(const AppWindow& window) const
{
    // X accepts the focus only for a viewable window, which windows() ensures at the time it lists
    // one. The sync makes the server handle both requests before input follows.
    XRaiseWindow(m_display, window.id);
    XSetInputFocus(m_display, window.id, RevertToParent, CurrentTime);
    XSync(m_display, False);
}

} // namespace tolvin::journeys
