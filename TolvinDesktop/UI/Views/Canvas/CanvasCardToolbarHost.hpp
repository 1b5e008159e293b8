// The edited card's floating toolbar on the canvas: the text, table, image or HTML card's
// toolbar view, built from the card when the document controller asks for the toolbar, kept and
// updated in place while the same toolbar stays up (so a control's own callback can
// rebuild it), reporting its natural size back for placement, pinned to the viewport at
// the controller's frame and taking clicks only while its card is the edited one. A change
// of the board's table selection or image modes builds the shown toolbar again on the
// next idle turn (the board announces a change before storing it). The text card's
// background palette (`RichTextBackgroundPaletteView`) follows its own record the same
// way, above the toolbar, hidden while the zoom changes.
#pragma once

#include "Render/View/CanvasDocumentController.hpp"

#include "Platform/Signal.hpp"

#include <gtkmm.h>

#include <functional>
#include <memory>
#include <vector>

namespace tolvin::desktop {

class CanvasViewModel;
class RichTextBackgroundPaletteView;

class CanvasCardToolbarHost {
public:
    // `parent`: the widget the toolbar is a child of, inserted before `below`.
    CanvasCardToolbarHost(Gtk::Widget& parent, Gtk::Widget& below, CanvasViewModel& viewModel, CanvasDocumentController& document);
    ~CanvasCardToolbarHost();
    CanvasCardToolbarHost(const CanvasCardToolbarHost&) = delete;
    CanvasCardToolbarHost& operator=(const CanvasCardToolbarHost&) = delete;

    // Brings the view in line with the controller's toolbar record.
    void sync();
    // Places the view at the record's frame; called from the parent's allocation.
    void allocate();

    Gtk::Widget* toolbarView() const { return m_view.get(); }
    Gtk::Widget* paletteView() const;

private:
    void build(const CanvasCard& card);
    void retire();
    void reportFittingSize();
    void scheduleRefresh();
    void syncPalette();
    void retirePalette();

    Gtk::Widget& m_parent;
    Gtk::Widget& m_below;
    CanvasViewModel& m_viewModel;
    CanvasDocumentController& m_document;
    std::unique_ptr<Gtk::Widget> m_view;
    std::unique_ptr<RichTextBackgroundPaletteView> m_palette;
    uint64_t m_paletteViewId = 0;
    uint64_t m_paletteGeneration = 0;
    uint64_t m_viewId = 0;
    uint64_t m_generation = 0;
    // Views taken down, kept to the next idle turn: the change may come from one of their
    // own callbacks.
    std::vector<std::unique_ptr<Gtk::Widget>> m_retired;
    sigc::connection m_retiring;
    sigc::connection m_refreshing;
    std::vector<Connection> m_boardObservers;
    bool m_syncing = false;
};

} // namespace tolvin::desktop
