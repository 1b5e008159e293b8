// The canvas workspace pane: the main window's middle column. It shows the board in a
// CanvasScrollView that fills it and reports its frame in window coordinates to the
// shell (one main-loop turn after each change). The shell places it in its host slot.
#pragma once

#include "Model/ViewModels/Scrolling/CanvasWorkspacePaneModel.hpp"
#include "UI/Views/Canvas/CanvasScrollView.hpp"
#include "UI/Views/Canvas/FeedbackDrawingOverlay.hpp"

#include <gtkmm.h>

namespace tolvin::desktop {

class CanvasWorkspacePane final : public Gtk::Widget {
public:
    CanvasWorkspacePane(CanvasViewModel& viewModel, CanvasWorkspaceBindings& bindings, SnapshotMemorySettings memory = {});
    ~CanvasWorkspacePane() override;

    CanvasScrollView& scrollView() { return m_scrollView; }
    CanvasWorkspacePaneModel& model() { return m_model; }
    FeedbackDrawingOverlay& feedbackDrawingOverlay() { return m_feedbackOverlay; }

protected:
    Gtk::SizeRequestMode get_request_mode_vfunc() const override;
    void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
        int& naturalBaseline) const override;
    void size_allocate_vfunc(int width, int height, int baseline) override;

private:
    // While the board loads the canvas takes no input and a quiet "Loading…" sits on it.
    void showLoadingState(bool loading);

    CanvasWorkspacePaneModel m_model;
    CanvasScrollView m_scrollView;
    Gtk::Label m_loadingLabel { "Loading…" };
    // Over the board while feedback drawing is on.
    FeedbackDrawingOverlay m_feedbackOverlay;
    Connection m_loadingConnection;
};

} // namespace tolvin::desktop
