// The full-screen card on the canvas: the overlay view for the document controller's
// record, made once and kept across cards and sizes until the record goes, placed over
// the whole viewport above every other floating view, taking clicks only while the board
// still has a full-screen card, and given the keyboard once when it is made. Its exit
// keys and the page's new-tab links go to the controller, held weakly.
#pragma once

#include "Render/View/CanvasDocumentController.hpp"
#include "UI/Views/Canvas/CanvasFullscreenCardOverlay.hpp"

#include "Platform/Signal.hpp"

#include <gtkmm.h>

#include <memory>

namespace tolvin::desktop {

class CanvasViewModel;

class CanvasFullscreenCardHost {
public:
    CanvasFullscreenCardHost(Gtk::Widget& parent, Gtk::Widget& below, CanvasViewModel& viewModel, CanvasDocumentController& document);
    ~CanvasFullscreenCardHost();
    CanvasFullscreenCardHost(const CanvasFullscreenCardHost&) = delete;
    CanvasFullscreenCardHost& operator=(const CanvasFullscreenCardHost&) = delete;

    // The widget drawn, blurred, behind the card (the canvas).
    void setBackdrop(Gtk::Widget* backdrop) { m_backdrop = backdrop; }
    void sync();
    void allocate();

    CanvasFullscreenCardOverlay* overlayView() const { return m_view.get(); }

private:
    CanvasFullscreenCardOverlay::Inputs inputs(const FullscreenCardOverlaySurface& record) const;
    void focus();

    Gtk::Widget& m_parent;
    Gtk::Widget& m_below;
    CanvasViewModel& m_viewModel;
    CanvasDocumentController& m_document;
    Gtk::Widget* m_backdrop = nullptr;
    std::unique_ptr<CanvasFullscreenCardOverlay> m_view;
    // The view taken down, kept to the next idle turn: its own exit key may have done it.
    std::unique_ptr<CanvasFullscreenCardOverlay> m_retired;
    sigc::connection m_retiring;
    Connection m_focusObserver;
};

} // namespace tolvin::desktop
