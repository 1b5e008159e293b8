// Clickable parts of a card that is drawn as a picture: each control reports its frame
// in the card's content coordinates with an action id, the card gathers its controls'
// zones in view order, and a bridge hands them to the card's host (the live wrapper or
// the snapshot painter), which registers them with the board's model. A later zone with
// the same action id replaces an earlier one there, so the last in view order wins.
#pragma once

#include "Platform/Geometry.hpp"

#include <functional>
#include <string>
#include <vector>

namespace tolvin::desktop {

struct InteractiveZoneInfo {
    // In the card content's coordinates, in points.
    Rect frame;
    // "image-body", "image-arrow-left", "image-arrow-right", or "todo-", "rating-" or
    // "expand-" followed by a row id.
    std::string actionId;

    bool operator==(const InteractiveZoneInfo&) const = default;
};

using InteractiveZoneList = std::vector<InteractiveZoneInfo>;

// Registers one zone of the card the callback was made for.
using RegisterInteractiveZone = std::function<void(const Rect& frame, const std::string& actionId)>;

// Hands a card's gathered zones to the registration callback: every zone in list order,
// whenever the list or the callback changes. Without a callback zones are gathered but
// not registered.
class ZoneRegistrationBridge {
public:
    // Reports when `zones` differs from the list last seen.
    void setZones(InteractiveZoneList zones);
    // Reports the current list to the new callback (none stops reporting).
    void setRegisterZone(RegisterInteractiveZone registerZone);

    const InteractiveZoneList& zones() const { return m_zones; }
    bool hasRegisterZone() const { return static_cast<bool>(m_registerZone); }

private:
    void report() const;

    InteractiveZoneList m_zones;
    RegisterInteractiveZone m_registerZone;
};

} // namespace tolvin::desktop
