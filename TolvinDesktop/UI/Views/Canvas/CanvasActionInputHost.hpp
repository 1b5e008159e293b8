// The action composer over the canvas: the composer panel (`ActionInputPanel`) pinned to
// the viewport at the frame `ActionInputOverlay` gives it, built afresh from the board's
// composer state after every change of the board (on the next idle turn), measured at
// the panel width for its height, given the keyboard on the turn after it appears and
// taken down when the board hides the composer. Its callbacks are the composer's: the
// text goes to the board, Escape dismisses, Return submits.
#pragma once

#include "Render/View/ActionInputOverlay.hpp"
#include "UI/Views/ActionComposer/ActionInputPanel.hpp"

#include "Platform/Signal.hpp"

#include <gtkmm.h>

#include <memory>
#include <vector>

namespace tolvin::desktop {

class CanvasDocumentController;
class CanvasViewModel;

class CanvasActionInputHost {
public:
    // `parent`: the widget the panel is a child of, inserted before `below`.
    CanvasActionInputHost(Gtk::Widget& parent, Gtk::Widget& below, CanvasViewModel& viewModel, CanvasDocumentController& document);
    ~CanvasActionInputHost();
    CanvasActionInputHost(const CanvasActionInputHost&) = delete;
    CanvasActionInputHost& operator=(const CanvasActionInputHost&) = delete;

    // Brings the panel in line with the board's composer state.
    void sync();
    // Places the panel at its frame; called from the parent's allocation.
    void allocate();

    ActionInputOverlay& overlay() { return m_overlay; }
    ActionInputPanel* panel() const { return m_panel.get(); }

private:
    ActionInputPanel::Inputs inputs(double width) const;
    Size fittingSize(double width);
    ActionInputOverlay::FittingSize measurer();
    void scheduleSync();
    void retire();

    Gtk::Widget& m_parent;
    Gtk::Widget& m_below;
    CanvasViewModel& m_viewModel;
    ActionInputOverlay m_overlay;
    std::unique_ptr<ActionInputPanel> m_panel;
    // Panels taken down, kept to the next idle turn: the change may come from one of their
    // own key handlers.
    std::vector<std::unique_ptr<ActionInputPanel>> m_retired;
    sigc::connection m_retiring;
    sigc::connection m_syncing;
    Connection m_boardObserver;
    Connection m_panelObserver;
    Connection m_focusObserver;
    bool m_inSync = false;
};

} // namespace tolvin::desktop
