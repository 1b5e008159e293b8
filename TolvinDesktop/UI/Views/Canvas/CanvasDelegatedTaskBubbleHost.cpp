/*
 * Keeps one widget per bubble record: the records are updated first, then the views are matched to
 * them by view id, then placed. A board change gets there through a queued idle run, a layout pass
 * directly through allocate(). Matching gives no view a position, so a change reported outside
 * allocate() also requests an allocation. Clicks in a bubble go back to the records.
 */
#include "UI/Views/Canvas/CanvasDelegatedTaskBubbleHost.hpp"

#include "Model/ViewModels/CanvasViewModel.hpp"
#include "Render/View/CanvasDocumentController.hpp"

#include <cmath>
#include <set>

namespace tolvin::desktop {

CanvasDelegatedTaskBubbleHost::CanvasDelegatedTaskBubbleHost(Gtk::Widget& parent, Gtk::Widget& below, CanvasViewModel& viewModel,
    CanvasDocumentController& document)
    : m_parent(parent)
    , m_below(below)
    , m_viewModel(viewModel)
    , m_bubbles(document)
{
    m_boardObserver = m_viewModel.objectWillChange.connect([this] { scheduleSync(); });
    m_bubblesObserver = m_bubbles.bubblesChanged.connect([this] {
        // A change reported while allocate() runs requests nothing further, because allocate()
        // places the views itself straight after.
        syncViews();
        if (!m_allocating && m_requestAllocation)
            m_requestAllocation();
    });
}

CanvasDelegatedTaskBubbleHost::~CanvasDelegatedTaskBubbleHost()
{
    // Both idle callbacks capture this object, so they are cut off before it goes. Views still
    // shown must be unparented by hand; retired ones already are.
    m_retiring.disconnect();
    m_syncing.disconnect();
    for (auto& [id, view] : m_views)
        view->unparent();
}

DelegatedActionTaskBubbleStack* CanvasDelegatedTaskBubbleHost::view(uint64_t viewId) const
{
    const auto found = m_views.find(viewId);
    return found == m_views.end() ? nullptr : found->second.get();
}

// Changes before the idle turn share one run: three in a row give one sync(). Returning false ends
// the idle source, so a later change can queue another.
void CanvasDelegatedTaskBubbleHost::scheduleSync()
{
    // The board announces a change before it stores it.
    if (!m_syncing.connected())
        m_syncing = Glib::signal_idle().connect([this] {
            sync();
            return false;
        });
}

void CanvasDelegatedTaskBubbleHost::sync()
{
    m_bubbles.update();
    syncViews();
}

void CanvasDelegatedTaskBubbleHost::syncViews()
{
    // With views 1, 2, 3 and records 2, 3, 4, view 4 is made, 2 and 3 are updated and 1 is
    // retired.
    std::set<uint64_t> live;
    const auto follow = [&](const DelegatedActionTaskBubbleSurface& surface) {
        live.insert(surface.viewId);
        auto& view = m_views[surface.viewId];
        if (!view) {
            view = std::make_unique<DelegatedActionTaskBubbleStack>(m_viewModel.clock(), surface);
            view->onOpenResult = [this](const Uuid& chatId) { m_bubbles.openChat(chatId); };
            view->onDismiss = [this](const Uuid& chatId) { m_bubbles.dismiss(chatId); };
        } else {
            view->update(surface);
        }
        // Above the card's toolbar and palette, below the composer.
        if (view->get_parent() != &m_parent || view->get_next_sibling() != &m_below)
            view->insert_before(m_parent, m_below);
    };
    for (const auto& [ids, surface] : m_bubbles.groups())
        follow(surface);
    for (const auto& [chatId, surface] : m_bubbles.cursors())
        follow(surface);
    for (auto it = m_views.begin(); it != m_views.end();) {
        if (live.contains(it->first)) {
            ++it;
            continue;
        }
        it->second->unparent();
        m_retired.push_back(std::move(it->second));
        it = m_views.erase(it);
    }
    if (!m_retired.empty() && !m_retiring.connected())
        m_retiring = Glib::signal_idle().connect([this] {
            m_retired.clear();
            return false;
        });
}

// GTK expects a widget to be measured before it is allocated; the results go unused, as the
// record's frame decides the size. Width and height round up, so 120.2 by 40 becomes 121 by 40,
// while the translation keeps the position's fraction.
void CanvasDelegatedTaskBubbleHost::place(DelegatedActionTaskBubbleStack& view, const Rect& frame) const
{
    int minimum = 0, natural = 0, baseline = -1;
    view.measure(Gtk::Orientation::HORIZONTAL, -1, minimum, natural, baseline, baseline);
    view.measure(Gtk::Orientation::VERTICAL, -1, minimum, natural, baseline, baseline);
    const graphene_point_t at = GRAPHENE_POINT_INIT(float(frame.minX()), float(frame.minY()));
    gtk_widget_allocate(GTK_WIDGET(view.gobj()), int(std::ceil(frame.width())), int(std::ceil(frame.height())), -1,
        gsk_transform_translate(nullptr, &at));
}

void CanvasDelegatedTaskBubbleHost::allocate()
{
    m_allocating = true;
    // Pans and zooms move the cards under the bubbles.
    m_bubbles.update();
    m_allocating = false;
    for (const auto& [ids, surface] : m_bubbles.groups())
        if (auto* shown = view(surface.viewId))
            place(*shown, surface.frame);
    for (const auto& [chatId, surface] : m_bubbles.cursors())
        if (auto* shown = view(surface.viewId))
            place(*shown, surface.frame);
}

} // namespace tolvin::desktop
