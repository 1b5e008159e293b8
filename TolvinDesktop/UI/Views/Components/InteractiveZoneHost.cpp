/*
 * Turns a laid-out widget tree into a list of clickable zones. A control's action id is stored on
 * the GTK object itself, so no separate registry has to follow widgets as they come and go. When a
 * host is allocated it places its child, walks the tree below it and hands the result to its
 * bridge. The bridge reports through a callback that looks up the registration only when a zone is
 * delivered.
 */
#include "UI/Views/Components/InteractiveZoneHost.hpp"

#include <gtk/gtk.h>

namespace tolvin::desktop {

namespace {

const Glib::Quark& zoneQuark()
{
    static const Glib::Quark quark("tolvin-interactive-zone");
    return quark;
}

// Skipping a hidden child also skips its whole subtree. The frames are relative to `host`, however
// deep the recursion goes; a widget whose bounds can't be computed there is left out, but its
// children are still visited. A nested host that is itself marked is listed, and only the descent
// into it stops.
void appendZones(GtkWidget* widget, GtkWidget* host, InteractiveZoneList& zones)
{
    for (GtkWidget* child = gtk_widget_get_first_child(widget); child; child = gtk_widget_get_next_sibling(child)) {
        if (!gtk_widget_get_visible(child))
            continue;
        if (const auto* actionId = static_cast<const std::string*>(g_object_get_qdata(G_OBJECT(child), zoneQuark()))) {
            graphene_rect_t bounds;
            if (gtk_widget_compute_bounds(child, host, &bounds))
                zones.push_back({ { bounds.origin.x, bounds.origin.y, bounds.size.width, bounds.size.height }, *actionId });
        }
        // A card inside the card reports its own zones.
        if (!dynamic_cast<InteractiveZoneHost*>(Glib::wrap(child)))
            appendZones(child, host, zones);
    }
}

} // namespace

void markInteractiveZone(Gtk::Widget& widget, const std::string& actionId)
{
    // Setting null also runs the deleter stored with the earlier id, so the old string is freed
    // here.
    if (actionId.empty()) {
        g_object_set_qdata(G_OBJECT(widget.gobj()), zoneQuark(), nullptr);
        return;
    }
    // The object owns this copy of the id and deletes it when the mark is replaced or the widget
    // is finalized.
    g_object_set_qdata_full(G_OBJECT(widget.gobj()), zoneQuark(), new std::string(actionId),
        [](gpointer data) { delete static_cast<std::string*>(data); });
    widget.queue_allocate();
}

std::string interactiveZoneActionId(const Gtk::Widget& widget)
{
    const auto* actionId = static_cast<const std::string*>(g_object_get_qdata(G_OBJECT(widget.gobj()), zoneQuark()));
    return actionId ? *actionId : std::string();
}

InteractiveZoneHost::InteractiveZoneHost()
    : Glib::ObjectBase("TolvinInteractiveZoneHost")
{
    m_bridge.setRegisterZone(reportingCallback());
}

InteractiveZoneHost::~InteractiveZoneHost()
{
    if (m_child)
        m_child->unparent();
}

void InteractiveZoneHost::setChild(Gtk::Widget& child)
{
    if (m_child)
        m_child->unparent();
    m_child = &child;
    child.set_parent(*this);
}

void InteractiveZoneHost::setRegisterZone(std::optional<RegisterInteractiveZone> registerZone)
{
    m_registerZone = std::move(registerZone);
    // Reports the zones gathered so far to whichever callback is now in effect.
    m_bridge.setRegisterZone(reportingCallback());
}

RegisterInteractiveZone InteractiveZoneHost::reportingCallback()
{
    // The lookup happens at report time, so a host that was moved under another one finds the new
    // ancestor without a new callback.
    return [this](const Rect& frame, const std::string& actionId) {
        if (const RegisterInteractiveZone* registerZone = registerZoneInEffect())
            (*registerZone)(frame, actionId);
    };
}

const RegisterInteractiveZone* InteractiveZoneHost::registerZoneInEffect() const
{
    for (const Gtk::Widget* widget = this; widget; widget = widget->get_parent()) {
        // An empty function counts as no registration, and the search goes on upwards. The
        // returned pointer refers into that host's member, so use it at once: a later
        // `setRegisterZone` there would invalidate it.
        if (const auto* host = dynamic_cast<const InteractiveZoneHost*>(widget); host && host->m_registerZone && *host->m_registerZone)
            return &*host->m_registerZone;
    }
    return nullptr;
}

Gtk::SizeRequestMode InteractiveZoneHost::get_request_mode_vfunc() const
{
    return m_child ? m_child->get_request_mode() : Gtk::SizeRequestMode::CONSTANT_SIZE;
}

void InteractiveZoneHost::measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural,
    int& minimumBaseline, int& naturalBaseline) const
{
    minimum = natural = 0;
    minimumBaseline = naturalBaseline = -1;
    if (m_child && m_child->get_visible())
        m_child->measure(orientation, forSize, minimum, natural, minimumBaseline, naturalBaseline);
}

void InteractiveZoneHost::size_allocate_vfunc(int width, int height, int baseline)
{
    if (m_child && m_child->get_visible())
        m_child->size_allocate(Gtk::Allocation(0, 0, width, height), baseline);
    // Must follow the child's allocation: the bounds are read from the layout just made.
    m_bridge.setZones(gatherZones());
}

InteractiveZoneList InteractiveZoneHost::gatherZones()
{
    InteractiveZoneList zones;
    appendZones(GTK_WIDGET(gobj()), GTK_WIDGET(gobj()), zones);
    return zones;
}

} // namespace tolvin::desktop
