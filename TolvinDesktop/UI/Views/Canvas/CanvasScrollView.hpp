// The canvas scroll view: shows the canvas model's board in a CanvasDocumentWidget and
// turns GTK's input into the scroll model's operations: the wheel scrolls, Ctrl + wheel
// zooms about the pointer, Shift + wheel scrolls sideways, a touchpad scroll run and a
// pinch are live interactions. Overlay scroll bars (GTK's overlay indicators) over the
// right and bottom edges show the visible rectangle within the document, hide when idle
// and scroll the canvas as a live scroll while dragged; the wheel over them is the
// canvas's wheel. Layout happens on allocation: the first allocation serves the centring
// that waited for a size. A change of the model is handled in one coalesced update on the
// next main-loop turn. The board's export requests reach export flows of its own.
#pragma once

#include "Model/ViewModels/CanvasViewModel.hpp"
#include "Model/ViewModels/Scrolling/CanvasScrollCoordinator.hpp"
#include "Model/ViewModels/Scrolling/CanvasScrollModel.hpp"
#include "Model/ViewModels/Scrolling/CanvasScrollers.hpp"
#include "Model/Kit/TaskScheduler.hpp"
#include "Platform/SerialExecutor.hpp"
#include "Render/Export/CanvasExportFlows.hpp"
#include "Render/Images/SnapshotImageStore.hpp"
#include "Render/View/CanvasDocumentController.hpp"
#include "UI/Views/Canvas/CanvasClipboardActions.hpp"
#include "UI/Views/Canvas/CanvasDropTarget.hpp"
#include "UI/Views/Canvas/CanvasLinkImageDragSource.hpp"
#include "UI/Views/Canvas/CanvasDocumentWidget.hpp"
#include "UI/Views/Canvas/CanvasFloatingViews.hpp"
#include "UI/Views/Canvas/CanvasContextMenuController.hpp"
#include "UI/Views/Canvas/CanvasInputController.hpp"
#include "UI/Views/Canvas/CanvasLiveSurfaceViews.hpp"
#include "UI/Kit/GtkModalRunner.hpp"

#include <gtkmm.h>

#include <memory>

namespace tolvin::desktop {

class CanvasScrollView final : public Gtk::Widget {
public:
    // Points one wheel notch scrolls (and, with Ctrl, zooms by).
    static constexpr double wheelStep = 40;

    explicit CanvasScrollView(CanvasViewModel& viewModel, SnapshotMemorySettings memory = {});
    ~CanvasScrollView() override;

    CanvasScrollModel& scrollModel() { return m_scroll; }
    CanvasScrollCoordinator& coordinator() { return *m_coordinator; }
    CanvasDocumentController& documentController() { return m_document; }
    CanvasDocumentWidget& documentWidget() { return m_documentWidget; }
    CanvasScrollers& scrollers() { return m_scrollers; }
    // The live editor, the transition editor and the loading placeholders over the cards.
    CanvasFloatingViews& floatingViews() { return *m_floating; }
    // The live views of HTML, browser and video cards and the live-resize view, inside the
    // document widget.
    CanvasLiveSurfaceViews& liveSurfaceViews() { return *m_liveViews; }
    // Keys, pointer gestures and the "canvas" actions.
    CanvasInputController& input() { return *m_input; }
    // "canvas.copy" and "canvas.paste".
    CanvasClipboardActions& clipboardActions() { return *m_clipboardActions; }
    CanvasDropTarget& dropTarget() { return *m_dropTarget; }
    // The right-click menus.
    CanvasContextMenuController& contextMenu() { return *m_contextMenu; }
    // The board's exports to PNG and PDF files, which the export requests reach.
    CanvasExportFlows& exportFlows() { return m_exportFlows; }
    // Where the exports' save panels and alerts go; null: alerts of the canvas's own over
    // its window.
    void setModalRunner(ModalRunner* modals) { m_exportFlows.setModalRunner(modals ? modals : &m_ownModals); }
    Gtk::Scrollbar& scrollbar(CanvasScrollers::Axis axis)
    {
        return axis == CanvasScrollers::Axis::horizontal ? m_horizontalScrollbar : m_verticalScrollbar;
    }

    // The pane's frame in the workspace, handed to the coordinator on updates.
    void setViewportFrameInWorkspace(const Rect& frame) { m_viewportFrameInWorkspace = frame; }
    // The update from the model, now (it normally runs coalesced on the next turn).
    void updateFromModel();
    // The coalesced update on the next turn (a model change asks for it by itself).
    void scheduleUpdate();

    // The input handlers, also called by tests: a scroll step in GTK's units and
    // modifiers (true when handled); the pointer's position in the view; a pinch.
    bool handleScroll(double dx, double dy, Gdk::ModifierType modifiers, bool wheelUnits);
    void handlePointer(double x, double y) { m_pointer = { x, y }; }
    void handleLiveScrollBegin() { m_scroll.willStartLiveScroll(); }
    void handleLiveScrollEnd() { m_scroll.didEndLiveScroll(); }
    void handleZoomBegin();
    void handleZoomScale(double scale, Point anchorInView);
    void handleZoomEnd();

protected:
    Gtk::SizeRequestMode get_request_mode_vfunc() const override;
    void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
        int& naturalBaseline) const override;
    void size_allocate_vfunc(int width, int height, int baseline) override;
    void on_realize() override;
    void on_unrealize() override;

private:
    void addScrollController(Gtk::Widget& widget, Gtk::PropagationPhase phase);
    void setUpScrollbar(Gtk::Scrollbar& scrollbar, CanvasScrollers::Axis axis);
    void allocateScrollbars(int width, int height);
    void updateScrollbars();
    void updateScrollbarVisibility();
    CanvasExportServices makeExportServices();
    // Width ÷ height of the image card's picture as the card shows it (cropped, turned),
    // when the picture is at hand.
    std::optional<double> shownImageAspectRatio(const CanvasCard& card);

    CanvasViewModel& m_viewModel;
    CanvasScrollModel m_scroll;
    // Decodes and downloads the images card snapshots show; joined after the store and
    // the controller are gone.
    SerialExecutor m_imageWorker;
    // Paints long notes' snapshots (parsing and laying out their markdown) off the main
    // loop; joined after the controller is gone.
    SerialExecutor m_paintWorker;
    std::shared_ptr<SnapshotImageStore> m_images;
    // The exports run on the model's scheduler, or on this one when the model has none;
    // the flows outlive the document controller their services read.
    TaskScheduler m_ownTasks;
    GtkModalRunner m_ownModals;
    CanvasExportFlows m_exportFlows;
    CanvasDocumentController m_document;
    std::unique_ptr<CanvasScrollCoordinator> m_coordinator;
    CanvasDocumentWidget m_documentWidget;
    CanvasScrollers m_scrollers;
    Gtk::Scrollbar m_horizontalScrollbar;
    Gtk::Scrollbar m_verticalScrollbar;
    std::unique_ptr<CanvasInputController> m_input;
    bool m_isUpdatingScrollbars = false;
    Rect m_viewportFrameInWorkspace = Rect::null();
    Point m_pointer {};
    double m_pinchStartMagnification = 1;
    bool m_updateScheduled = false;
    bool m_hasLaidOut = false;
    bool m_isAllocating = false;
    Connection m_modelObserver;
    Connection m_viewportObserver;
    Connection m_displayObserver;
    Connection m_scrollersObserver;
    std::unique_ptr<CanvasClipboardActions> m_clipboardActions;
    std::unique_ptr<CanvasDropTarget> m_dropTarget;
    std::unique_ptr<CanvasContextMenuController> m_contextMenu;
    std::unique_ptr<CanvasLinkImageDragSource> m_linkImageDragSource;
    std::unique_ptr<CanvasFloatingViews> m_floating;
    std::unique_ptr<CanvasLiveSurfaceViews> m_liveViews;
    std::shared_ptr<CanvasScrollView*> m_self;
};

} // namespace tolvin::desktop
