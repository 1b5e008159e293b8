/*
 * Translates card kind names, with the enum overload going through its raw value so that the text
 * overload alone holds the rule.
 */
#include "Agent/Workspace/Toolkit/AgentInterfaceCardType.hpp"

namespace tolvin {

std::string AgentInterfaceCardType::name(WorkspaceCardType internalType)
{
    return name(rawValue(internalType));
}

std::string AgentInterfaceCardType::name(std::string_view internalName)
{
    return internalName == "link" ? std::string("item") : std::string(internalName);
}

} // namespace tolvin
