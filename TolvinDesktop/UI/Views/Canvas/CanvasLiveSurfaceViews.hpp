// The live views inside the canvas document widget, following the document controller's
// records: one card view (a CardWrapper in the bounded live mode) for each direct live
// surface, so HTML pages run and videos play in place, and the live-resize view of the
// card whose handle is dragged. Each is laid out at the card's frame in canvas points and
// placed under the viewport's transform, so it moves and scales with the canvas. A view
// is made again only when its record's root generation changes; frame and order follow
// every pass. Only a browser card being edited takes clicks; a click on any other live
// view reaches the canvas underneath (selection, drags). Once a zoom rests, HTML pages are
// drawn at its resolution (PageViewHost::setContentScale), so they stay sharp.
#pragma once

#include "Render/View/CanvasDocumentController.hpp"
#include "UI/Views/Canvas/CardWrapper.hpp"

#include "Platform/Signal.hpp"

#include <gtkmm.h>

#include <map>
#include <memory>
#include <vector>

namespace tolvin::desktop {

class CanvasScrollModel;
class CanvasViewModel;

class CanvasLiveSurfaceViews {
public:
    CanvasLiveSurfaceViews(Gtk::Widget& parent, CanvasViewModel& viewModel, CanvasDocumentController& document, const CanvasScrollModel& scroll,
        CardBodyFactory factory = makeDefaultCardBody);
    ~CanvasLiveSurfaceViews();
    CanvasLiveSurfaceViews(const CanvasLiveSurfaceViews&) = delete;
    CanvasLiveSurfaceViews& operator=(const CanvasLiveSurfaceViews&) = delete;

    // Brings the views in line with the records (creating, rebuilding, removing them).
    void sync();
    // Places every view for the current viewport; called from the parent's allocation.
    void allocate();
    // The views bottom to top: surfaces by z, the live-resize view last.
    std::vector<Gtk::Widget*> viewsInOrder() const;

    CardWrapper* surfaceView(const Uuid& cardId) const;
    CardWrapper* resizeView() const { return m_resize.get(); }

private:
    struct SurfaceView {
        std::unique_ptr<CardWrapper> view;
        uint64_t rootGeneration = 0;
    };
    CardWrapper::Inputs inputs(const Uuid& cardId, Size size, std::optional<Size> sizeOverride) const;
    void place(Gtk::Widget& widget, const Rect& frame) const;

    Gtk::Widget& m_parent;
    CanvasViewModel& m_viewModel;
    CanvasDocumentController& m_document;
    const CanvasScrollModel& m_scroll;
    CardBodyFactory m_factory;
    CardIdMap<SurfaceView> m_surfaces;
    std::unique_ptr<CardWrapper> m_resize;
    uint64_t m_resizeGeneration = 0;
    Connection m_surfacesObserver;
    Connection m_modelObserver;
    Connection m_zoomObserver;
    std::shared_ptr<CanvasLiveSurfaceViews*> m_alive = std::make_shared<CanvasLiveSurfaceViews*>(this);
};

} // namespace tolvin::desktop
