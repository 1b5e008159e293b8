// Whether the agent set-up gate is wanted over the main window: at every launch until the
// user has continued once ("AgentSetupAcknowledged"), and again whenever "Set Up Agents…"
// asks for it. Main thread.
#pragma once

#include "Platform/Published.hpp"
#include "Platform/UserDefaults.hpp"

#include <string_view>

namespace tolvin::desktop {

class AgentSetupGateController final : public ObservableObject {
public:
    static constexpr std::string_view acknowledgedKey = "AgentSetupAcknowledged";

    // Read once: presented unless the key holds true.
    explicit AgentSetupGateController(UserDefaults& defaults);

    Published<bool> isPresented { *this };

    // Shows the gate again; the key is left as it is.
    void present() { isPresented = true; }
    // The gate's Continue: writes the key, then hides the gate.
    void acknowledgeAndDismiss();

private:
    UserDefaults& m_defaults;
};

} // namespace tolvin::desktop
