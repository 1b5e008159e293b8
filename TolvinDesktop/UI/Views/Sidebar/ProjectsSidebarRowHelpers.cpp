/*
 * Attaches behaviour to widgets that callers already have, through signal handlers and event
 * controllers, and keeps no state of its own. The highlight helper marks the enclosing list with a
 * style class, and the click helper adds a gesture. The drop helper is the longest path: it
 * accepts the drag, reads the payload in two asynchronous steps, decodes the ids, and only then
 * calls back and finishes the drop.
 */
#include "UI/Views/Sidebar/ProjectsSidebarRowHelpers.hpp"

#include "Model/Kit/ClipboardTypes.hpp"
#include "Model/Utilities/DragTypes.hpp"
#include "UI/Kit/DisplayStyle.hpp"

#include <gdk/gdk.h>

#include <memory>

namespace tolvin::desktop {

namespace {

void installNoHighlightStyle()
{
    // The first two selectors serve a list that carries the class, the last one a row that carries
    // it itself.
    DisplayStyle::install(".tolvin-no-selection-highlight > row:selected, .tolvin-no-selection-highlight > row:selected:hover,"
                          " row.tolvin-no-selection-highlight:selected { background: none; }");
}

// Walks up from the parent and stops at the first list, so with nested lists the outer one keeps
// its highlight.
void markEnclosingList(Gtk::Widget& widget)
{
    for (Gtk::Widget* ancestor = widget.get_parent(); ancestor; ancestor = ancestor->get_parent()) {
        if (dynamic_cast<Gtk::ListView*>(ancestor) || dynamic_cast<Gtk::ListBox*>(ancestor)) {
            ancestor->add_css_class(ProjectsSidebarRowHelpers::noSelectionHighlightClass);
            return;
        }
    }
}

} // namespace

void ProjectsSidebarRowHelpers::disableSelectionHighlight(Gtk::Widget& widget)
{
    installNoHighlightStyle();
    // A row is often set up before it has a parent, and its parent may itself join a list later
    // without the row's own parent changing. Mapping happens once the whole chain is in place, so
    // it catches that case; the direct call below covers a widget already in a list.
    widget.signal_map().connect([&widget] { markEnclosingList(widget); });
    widget.property_parent().signal_changed().connect([&widget] { markEnclosingList(widget); });
    markEnclosingList(widget);
}

void ProjectsSidebarRowHelpers::addDoubleClickAction(Gtk::Widget& widget, std::function<void()> action)
{
    const auto click = Gtk::GestureClick::create();
    click->signal_pressed().connect([action = std::move(action)](int presses, double, double) {
        // The gesture reports a running count, so a triple click arrives as 1, 2, 3 and passes
        // this test once.
        if (presses == 2 && action)
            action();
    });
    widget.add_controller(click);
}

void ProjectsSidebarRowHelpers::addInboxItemDropTarget(Gtk::Widget& widget, std::function<void(bool)> onHoverChanged,
    std::function<void(const std::vector<Uuid>&)> onPerformDrop)
{
    const std::string type(ClipboardTypes::tolvinBrowserInboxItem);
    const auto target = Gtk::DropTargetAsync::create(Gdk::ContentFormats::create(type), Gdk::DragAction::COPY);
    // The handlers and the pending reads share ownership of the callbacks, because a read can
    // complete long after the drop handler has returned. Whatever the callbacks capture must last
    // as long.
    auto hover = std::make_shared<std::function<void(bool)>>(std::move(onHoverChanged));
    auto perform = std::make_shared<std::function<void(const std::vector<Uuid>&)>>(std::move(onPerformDrop));
    const auto tell = [hover](bool value) {
        if (*hover)
            (*hover)(value);
    };
    target->signal_drag_enter().connect([tell](const Glib::RefPtr<Gdk::Drop>&, double, double) {
        tell(true);
        return Gdk::DragAction::COPY;
    }, false);
    target->signal_drag_motion().connect([tell](const Glib::RefPtr<Gdk::Drop>&, double, double) {
        tell(true);
        return Gdk::DragAction::COPY;
    }, false);
    target->signal_drag_leave().connect([tell](const Glib::RefPtr<Gdk::Drop>&) { tell(false); });
    target->signal_drop().connect([tell, perform, type](const Glib::RefPtr<Gdk::Drop>& drop, double, double) {
        // Hovering ends at the drop itself, before it is known whether the payload can be used.
        tell(false);
        drop->read_async({ type }, G_PRIORITY_DEFAULT, [drop, perform](Glib::RefPtr<Gio::AsyncResult>& result) {
            const auto refuse = [drop] { drop->finish(Gdk::DragAction(0)); };
            Glib::RefPtr<Gio::InputStream> stream;
            try {
                Glib::ustring mime;
                stream = drop->read_finish(result, mime);
            } catch (const Glib::Error&) {
            }
            // A failed read lands here too: the exception is swallowed above and leaves the stream
            // null.
            if (!stream) {
                refuse();
                return;
            }
            // Read without blocking: a drag from this program writes on this same loop.
            auto sink = Gio::MemoryOutputStream::create();
            sink->splice_async(
                stream,
                [drop, perform, sink, refuse](Glib::RefPtr<Gio::AsyncResult>& spliced) {
                    // Stays empty when the splice throws, so a broken transfer is refused just
                    // like a payload without ids.
                    std::optional<std::vector<Uuid>> ids;
                    try {
                        sink->splice_finish(spliced);
                        // The bytes can be taken only from a closed stream, which is why the
                        // splice is started with CLOSE_TARGET.
                        const auto bytes = sink->steal_as_bytes();
                        gsize size = 0;
                        const auto* data = static_cast<const char*>(bytes->get_data(size));
                        ids = BrowserInboxDragPayloadCodec::ids(std::string_view(data ? data : "", data ? size : 0));
                    } catch (const Glib::Error&) {
                    }
                    if (!ids || ids->empty()) {
                        refuse();
                        return;
                    }
                    if (*perform)
                        (*perform)(*ids);
                    drop->finish(Gdk::DragAction::COPY);
                },
                Gio::OutputStream::SpliceFlags::CLOSE_TARGET);
        });
        // Returning true claims the drop and with it the duty to finish it, so each path through
        // the callbacks above must end in one finish, with COPY or with no action. A new early
        // return needs its own refuse.
        return true;
    }, false);
    widget.add_controller(target);
}

} // namespace tolvin::desktop
