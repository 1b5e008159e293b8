// The canvas workspace pane: the main window's middle column, and the canvas screen it
// hosts. One Gtk::Overlay holds the screen's layers; their order as children is the
// z-order, back to front (a later layer paints over and takes the clicks of an earlier
// one where both are):
//
//   canvas            the CanvasScrollView (the overlay's main child)
//   loading label     "Loading…" while the board loads; takes no clicks
//   search dimmer     black at 0.3 while the search panel shows; a click hides the panel
//   search slot       the search panel, centred 80 points below the top
//   menu dismiss      clear, while a pop-over is open outside focus mode; a click closes them
//   quick-add slot    bottom left, 16 points in; hidden in focus mode
//   trailing slot     bottom right, 16 points in, 8 points between its widgets: the action
//                     button, the status indicators, the background and zoom pickers;
//                     hidden in focus mode
//   drawing layer     the feedback drawing, while drawing mode is on
//   menu dismiss      clear, while the chat input-mode menu is open; a click closes it
//   drawing badge     "Drawing mode", 42 points down and 12 in; takes no clicks
//
// The bottom row's and the panel's widgets are added to their slots (a Gtk::Box each);
// a slot is only as large as what it holds, so the canvas keeps the clicks around it.
//
// It reports its frame in window coordinates to the shell (one main-loop turn after each
// change). While it is mapped, a capture-phase key controller on the toplevel gives
// Escape to drawing mode and the chat input-mode menu before anything else.
#pragma once

#include "Model/ViewModels/CanvasScreen/CanvasScreenModel.hpp"
#include "Model/ViewModels/Scrolling/CanvasWorkspacePaneModel.hpp"
#include "UI/Views/Canvas/CanvasClickCatcher.hpp"
#include "UI/Views/Canvas/CanvasScreenChrome.hpp"
#include "UI/Views/Canvas/CanvasScrollView.hpp"
#include "UI/Views/Canvas/FeedbackDrawingOverlay.hpp"
#include "UI/Views/Components/ProgressiveBlurHeader.hpp"

#include <gtkmm.h>

#include <memory>

namespace tolvin::desktop {

class OpenQuicklyViewModel;

// What the canvas screen needs beyond the board. Without a search model, a modal runner
// and a scheduler the pane has no screen model: the canvas, drawing and the chat menu's
// dismiss layer still work (test windows).
struct CanvasScreenServices {
    std::shared_ptr<OpenQuicklyViewModel> openQuickly;
    ModalRunner* modalRunner = nullptr;
    TaskScheduler* scheduler = nullptr;
    CanvasScreenModel::Ports ports;
};

class CanvasWorkspacePane final : public Gtk::Widget {
public:
    CanvasWorkspacePane(CanvasViewModel& viewModel, CanvasWorkspaceBindings& bindings, SnapshotMemorySettings memory = {},
        CanvasScreenServices screen = {});
    ~CanvasWorkspacePane() override;

    CanvasScrollView& scrollView() { return m_scrollView; }
    CanvasWorkspacePaneModel& model() { return m_model; }
    // Null without the screen's services.
    CanvasScreenModel* screen() { return m_screen.get(); }
    FeedbackDrawingOverlay& feedbackDrawingOverlay() { return m_feedbackOverlay; }
    Gtk::Overlay& layers() { return m_layers; }

    // Where the bottom row's and the search panel's widgets go.
    Gtk::Box& quickAddSlot() { return m_quickAddSlot; }
    Gtk::Box& trailingToolbarSlot() { return m_trailingSlot; }
    Gtk::Box& openQuicklyPanelSlot() { return m_openQuicklySlot; }
    // The screen's controls in those slots; none without a screen model.
    CanvasScreenChrome* chrome() { return m_chrome.get(); }
    ProgressiveBlurHeader& blurHeader() { return m_blurHeader; }

protected:
    Gtk::SizeRequestMode get_request_mode_vfunc() const override;
    void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
        int& naturalBaseline) const override;
    void size_allocate_vfunc(int width, int height, int baseline) override;
    void on_map() override;
    void on_unmap() override;

private:
    // While the board loads the canvas takes no input and a quiet "Loading…" sits on it.
    void showLoadingState(bool loading);
    // Shows the layers whose conditions hold, on the next idle after a change.
    void scheduleLayerUpdate();
    void updateLayers();

    CanvasViewModel& m_viewModel;
    CanvasWorkspaceBindings& m_bindings;
    CanvasWorkspacePaneModel m_model;
    std::unique_ptr<CanvasScreenModel> m_screen;
    Gtk::Overlay m_layers;
    CanvasScrollView m_scrollView;
    ProgressiveBlurHeader m_blurHeader;
    Gtk::Label m_loadingLabel { "Loading…" };
    CanvasClickCatcher m_openQuicklyDimmer;
    Gtk::Box m_openQuicklySlot { Gtk::Orientation::VERTICAL };
    CanvasClickCatcher m_menuDismissLayer;
    Gtk::Box m_quickAddSlot { Gtk::Orientation::HORIZONTAL };
    Gtk::Box m_trailingSlot { Gtk::Orientation::HORIZONTAL, 8 };
    FeedbackDrawingOverlay m_feedbackOverlay;
    CanvasClickCatcher m_chatInputModeDismissLayer;
    Gtk::Label m_drawingBadge { "Drawing mode" };
    std::unique_ptr<CanvasScreenChrome> m_chrome;
    Glib::RefPtr<Gtk::EventControllerKey> m_escapeMonitor;
    Gtk::Widget* m_escapeMonitorHost = nullptr;
    sigc::connection m_layerUpdate;
    std::vector<Connection> m_connections;
};

} // namespace tolvin::desktop
