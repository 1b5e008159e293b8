// Starts the system drag of a link card's image that the pointer gestures ask for: one
// content of the link-image type holding the image's address, copy only. Its icon is the
// picture the canvas holds for the address, else the file's, else a placeholder, lying
// where the image lies on the canvas (fitted into 320 x 240 and centred on the pointer
// when larger) and held where the press was. GTK tells a drag source no screen point where
// a drag ended, so the canvas's drop target records where it took the drop, and the drag's
// end makes the image card there; a drag that ends anywhere else adds nothing.
#pragma once

#include "Model/ViewModels/Input/LinkImageDrag.hpp"
#include "Render/Snapshot/SnapshotBitmap.hpp"

#include <gtkmm.h>

#include <memory>

namespace tolvin::desktop {

class CanvasDropTarget;
class CanvasPointerInteraction;
class CanvasScrollModel;
class CanvasViewModel;

class CanvasLinkImageDragSource {
public:
    // The picture the canvas holds for an image address; null when it holds none.
    using ImageLookup = std::function<SharedSnapshotBitmap(const std::string& url)>;

    CanvasLinkImageDragSource(Gtk::Widget& canvas, CanvasViewModel& model, const CanvasScrollModel& scroll, CanvasPointerInteraction& pointer,
        CanvasDropTarget& dropTarget, ImageLookup images = {});
    ~CanvasLinkImageDragSource();
    CanvasLinkImageDragSource(const CanvasLinkImageDragSource&) = delete;
    CanvasLinkImageDragSource& operator=(const CanvasLinkImageDragSource&) = delete;

    // The content a link-image drag carries.
    static Glib::RefPtr<Gdk::ContentProvider> content(const SelectedLinkImageDragCandidate& candidate);
    // The drag ended: accepted by the canvas or not.
    void finish();

private:
    bool begin(const SelectedLinkImageDragCandidate& candidate, Point startPoint);

    Gtk::Widget& m_canvas;
    CanvasViewModel& m_model;
    const CanvasScrollModel& m_scroll;
    CanvasPointerInteraction& m_pointer;
    CanvasDropTarget& m_dropTarget;
    ImageLookup m_images;
    GdkDrag* m_drag = nullptr;
    std::shared_ptr<CanvasLinkImageDragSource*> m_self;
};

} // namespace tolvin::desktop
