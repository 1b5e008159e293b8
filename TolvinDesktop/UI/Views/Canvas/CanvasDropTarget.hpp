// The canvas as a drop target: files, images, links and text from other programs, and
// the application's own inbox items, sidebar files, markdown blocks and link images. A
// drag is taken by its offered formats while it hovers (the folder under it highlighted);
// the content is read at the drop, and the board model decides what it becomes, refusing
// the drop when nothing of it reads.
#pragma once

#include "Model/ViewModels/PasteboardSnapshot.hpp"
#include "Platform/Geometry.hpp"
#include "UI/Kit/GtkModalRunner.hpp"
#include "UI/Views/Chat/ImageContentReader.hpp"

#include <gtkmm.h>

#include <functional>
#include <memory>
#include <optional>

namespace tolvin::desktop {

class BrowserInboxStore;
class CanvasPointerInteraction;
class CanvasScrollModel;
class CanvasViewModel;

class CanvasDropTarget {
public:
    CanvasDropTarget(Gtk::Widget& canvas, CanvasViewModel& model, CanvasScrollModel& scroll, CanvasPointerInteraction& pointer);
    ~CanvasDropTarget();
    CanvasDropTarget(const CanvasDropTarget&) = delete;
    CanvasDropTarget& operator=(const CanvasDropTarget&) = delete;

    // Where inbox items are dropped from; without one their drops go on to other content.
    void setBrowserInboxStore(BrowserInboxStore* store) { m_inboxStore = store; }
    // Shows the alert of failed PDF imports; the canvas's own runner when none is set.
    void setModalRunner(ModalRunner* runner) { m_modals = runner; }

    // The MIME types the canvas registers for.
    static Glib::RefPtr<Gdk::ContentFormats> formats();
    // Reads what is offered and performs the drop at a point of the view; `done` learns
    // whether the drop was taken.
    void drop(std::shared_ptr<OfferedContent> content, Point inView, std::function<void(bool)> done);
    // The drop of content already read.
    bool perform(const PasteboardSnapshot& snapshot, Point inView);
    // The canvas point of the last link-image drop, taken once by the drag's end.
    std::optional<Point> takeLinkImageDropPoint() { return std::exchange(m_linkImageDropPoint, std::nullopt); }

private:
    Point canvasPoint(Point inView) const;

    Gtk::Widget& m_canvas;
    CanvasViewModel& m_model;
    CanvasScrollModel& m_scroll;
    CanvasPointerInteraction& m_pointer;
    BrowserInboxStore* m_inboxStore = nullptr;
    ModalRunner* m_modals = nullptr;
    GtkModalRunner m_ownModals;
    Glib::RefPtr<Gtk::DropTargetAsync> m_target;
    std::optional<Point> m_linkImageDropPoint;
    std::shared_ptr<CanvasDropTarget*> m_self;
};

} // namespace tolvin::desktop
