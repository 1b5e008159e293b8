// The feedback drawing layer over the canvas pane: while drawing mode is on it takes
// every drag (a plain click too) and draws the finished strokes and the one being drawn
// in red, 4 points wide with round caps and joins; the board shows through elsewhere.
#pragma once

#include "Model/ViewModels/Scrolling/CanvasWorkspacePaneModel.hpp"

#include <gtkmm.h>

#include <vector>

namespace tolvin::desktop {

class FeedbackDrawingOverlay final : public Gtk::Widget {
public:
    // `bindings` outlives the layer.
    explicit FeedbackDrawingOverlay(CanvasWorkspaceBindings& bindings);
    ~FeedbackDrawingOverlay() override;

protected:
    void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;

private:
    CanvasWorkspaceBindings& m_bindings;
    sigc::connection m_idleRefresh;
    std::vector<Connection> m_connections;
};

} // namespace tolvin::desktop
