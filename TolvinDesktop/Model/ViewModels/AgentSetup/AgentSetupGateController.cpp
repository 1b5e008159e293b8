/*
 * Ties the gate's visibility to one stored flag, read at construction and set on acknowledgement;
 * present() changes only the visibility.
 */
#include "Model/ViewModels/AgentSetup/AgentSetupGateController.hpp"

namespace tolvin::desktop {

AgentSetupGateController::AgentSetupGateController(UserDefaults& defaults)
    : m_defaults(defaults)
{
    isPresented = !m_defaults.boolValue(acknowledgedKey);
}

void AgentSetupGateController::acknowledgeAndDismiss()
{
    m_defaults.set(acknowledgedKey, AnyCodableValue(true));
    isPresented = false;
}

} // namespace tolvin::desktop
