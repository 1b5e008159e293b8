/*
 * Wraps a callable as a tool: the constructor moves the handler into shared storage, and run()
 * forwards each call to it unchanged.
 */
#include "Agent/AnyAgentTool.hpp"

namespace tolvin {

AnyAgentTool::AnyAgentTool(AgentToolSpec spec, Handler handler)
    : m_spec(std::move(spec))
    , m_handler(std::make_shared<const Handler>(std::move(handler)))
{
}

AnyCodableValue AnyAgentTool::run(const AnyCodableValue& input, const AgentToolContext& context, std::stop_token stopToken)
{
    return (*m_handler)(input, context, std::move(stopToken));
}

} // namespace tolvin
