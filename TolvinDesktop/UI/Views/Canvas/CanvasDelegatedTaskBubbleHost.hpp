// The agent task bubbles on the canvas: one `DelegatedActionTaskBubbleStack` per record of
// `DelegatedActionTaskBubbles` (per group of cards, per cursor), made when its record
// first comes, refreshed in place, removed when its record goes, pinned to the viewport
// at the record's frame. The records follow every change of the board (on the next idle
// turn) and every pan and zoom frame (at allocation). The bubbles take clicks.
#pragma once

#include "Render/View/DelegatedActionTaskBubbles.hpp"
#include "UI/Views/Canvas/DelegatedActionTaskBubbleViews.hpp"

#include "Platform/Signal.hpp"

#include <gtkmm.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace tolvin::desktop {

class CanvasDocumentController;
class CanvasViewModel;

class CanvasDelegatedTaskBubbleHost {
public:
    CanvasDelegatedTaskBubbleHost(Gtk::Widget& parent, Gtk::Widget& below, CanvasViewModel& viewModel, CanvasDocumentController& document);
    ~CanvasDelegatedTaskBubbleHost();
    CanvasDelegatedTaskBubbleHost(const CanvasDelegatedTaskBubbleHost&) = delete;
    CanvasDelegatedTaskBubbleHost& operator=(const CanvasDelegatedTaskBubbleHost&) = delete;

    void setRequestAllocation(std::function<void()> request) { m_requestAllocation = std::move(request); }
    // Updates the records and the views.
    void sync();
    // Re-places the records for the current viewport and the views at them.
    void allocate();

    DelegatedActionTaskBubbles& bubbles() { return m_bubbles; }
    // The view of a record (by its view id); null when there is none.
    DelegatedActionTaskBubbleStack* view(uint64_t viewId) const;

private:
    void syncViews();
    void scheduleSync();
    void place(DelegatedActionTaskBubbleStack& view, const Rect& frame) const;

    Gtk::Widget& m_parent;
    Gtk::Widget& m_below;
    CanvasViewModel& m_viewModel;
    DelegatedActionTaskBubbles m_bubbles;
    std::map<uint64_t, std::unique_ptr<DelegatedActionTaskBubbleStack>> m_views;
    // Views taken down, kept to the next idle turn (a bubble's own click may remove it).
    std::vector<std::unique_ptr<DelegatedActionTaskBubbleStack>> m_retired;
    sigc::connection m_retiring;
    sigc::connection m_syncing;
    std::function<void()> m_requestAllocation;
    Connection m_boardObserver;
    Connection m_bubblesObserver;
    bool m_allocating = false;
};

} // namespace tolvin::desktop
