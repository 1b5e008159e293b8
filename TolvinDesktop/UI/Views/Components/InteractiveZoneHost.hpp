// The content of a card, as the space its clickable controls report their zones in.
// A control marks itself with `markInteractiveZone`; after every layout the host gathers
// the marked widgets below it in view order (depth first, children in order), each with
// its bounds in the host's coordinates, and hands them to the registration callback in
// effect: its own, else the nearest enclosing host's. Without one the zones are gathered
// and not registered.
#pragma once

#include "Model/Components/InteractiveZones.hpp"

#include <gtkmm.h>

#include <optional>
#include <string>

namespace tolvin::desktop {

// Marks `widget` as the zone `actionId` ("todo-<row id>", …); an empty id unmarks it.
void markInteractiveZone(Gtk::Widget& widget, const std::string& actionId);
// The widget's zone action id; empty when it is not marked.
std::string interactiveZoneActionId(const Gtk::Widget& widget);

class InteractiveZoneHost final : public Gtk::Widget {
public:
    InteractiveZoneHost();
    ~InteractiveZoneHost() override;

    void setChild(Gtk::Widget& child);
    // The card host's registration; none leaves an enclosing host's in effect.
    void setRegisterZone(std::optional<RegisterInteractiveZone> registerZone);

    // The zones gathered at the last layout, in view order.
    const InteractiveZoneList& zones() const { return m_bridge.zones(); }

protected:
    Gtk::SizeRequestMode get_request_mode_vfunc() const override;
    void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
        int& naturalBaseline) const override;
    void size_allocate_vfunc(int width, int height, int baseline) override;

private:
    RegisterInteractiveZone reportingCallback();
    // The callback in effect, looked up when zones are reported.
    const RegisterInteractiveZone* registerZoneInEffect() const;
    InteractiveZoneList gatherZones();

    Gtk::Widget* m_child = nullptr;
    std::optional<RegisterInteractiveZone> m_registerZone;
    ZoneRegistrationBridge m_bridge;
};

} // namespace tolvin::desktop
