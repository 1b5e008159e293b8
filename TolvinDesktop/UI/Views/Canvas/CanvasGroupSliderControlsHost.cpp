/*
 * Keeps a map of control views, keyed by group id, equal to the controller's records. A sync first
 * drops views whose record has gone, then makes missing ones and configures the rest again.
 * Allocation is a separate pass that hands each view and its record's frame to the placement
 * function.
 */
#include "UI/Views/Canvas/CanvasGroupSliderControlsHost.hpp"

namespace tolvin::desktop {

CanvasGroupSliderControlsHost::CanvasGroupSliderControlsHost(Gtk::Widget& parent, Gtk::Widget& below, CanvasDocumentController& document,
    PlaceInDocument place)
    : m_parent(parent)
    , m_below(below)
    , m_document(document)
    , m_place(std::move(place))
{
}

CanvasGroupSliderControlsHost::~CanvasGroupSliderControlsHost()
{
    // The views are children of the parent widget and must leave it before the map destroys them.
    for (auto& [id, view] : m_views)
        view->unparent();
}

GroupSliderControlsView* CanvasGroupSliderControlsHost::controlsView(const Uuid& groupId) const
{
    const auto found = m_views.find(groupId);
    return found == m_views.end() ? nullptr : found->second.get();
}

void CanvasGroupSliderControlsHost::sync()
{
    const auto& records = m_document.groupSliderControls();
    // Erasing returns the next iterator, so the loop steps forward by hand only for views that
    // stay.
    for (auto it = m_views.begin(); it != m_views.end();) {
        if (records.contains(it->first)) {
            ++it;
            continue;
        }
        it->second->unparent();
        it = m_views.erase(it);
    }
    for (const auto& [id, record] : records) {
        // The lookup adds an empty entry for a new group, which is filled at once.
        auto& view = m_views[id];
        if (!view) {
            view = std::make_unique<GroupSliderControlsView>();
            view->insert_before(m_parent, m_below);
        }
        // The id is captured by value because the callback outlives this loop.
        const auto action = [weak = m_document.weakReference(), id](CanvasDocumentController::SliderDirection direction) {
            return [weak, id, direction] {
                if (const auto document = weak.lock())
                    (*document)->navigateSliderGroup(id, direction);
            };
        };
        view->configure(record.status, action(CanvasDocumentController::SliderDirection::previous),
            action(CanvasDocumentController::SliderDirection::next));
    }
}

void CanvasGroupSliderControlsHost::allocate()
{
    for (const auto& [id, record] : m_document.groupSliderControls()) {
        // A record that has no view until the next sync is passed over.
        if (GroupSliderControlsView* view = controlsView(id))
            m_place(*view, record.frame);
    }
}

} // namespace tolvin::desktop
