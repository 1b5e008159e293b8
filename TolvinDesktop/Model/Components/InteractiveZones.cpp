/*
 * Both setters store their value before calling `report`, so a callback that sets new zones starts
 * a nested report with the new list, after which the outer one finishes its own copy.
 */
#include "Model/Components/InteractiveZones.hpp"

namespace tolvin::desktop {

void ZoneRegistrationBridge::setZones(InteractiveZoneList zones)
{
    // An equal list stops here, so repeated layouts don't register again.
    if (zones == m_zones)
        return;
    m_zones = std::move(zones);
    report();
}

void ZoneRegistrationBridge::setRegisterZone(RegisterInteractiveZone registerZone)
{
    m_registerZone = std::move(registerZone);
    report();
}

void ZoneRegistrationBridge::report() const
{
    if (!m_registerZone)
        return;
    // A copy: the callback may reach back and change the list.
    const RegisterInteractiveZone registerZone = m_registerZone;
    const InteractiveZoneList zones = m_zones;
    for (const InteractiveZoneInfo& zone : zones)
        registerZone(zone.frame, zone.actionId);
}

} // namespace tolvin::desktop
