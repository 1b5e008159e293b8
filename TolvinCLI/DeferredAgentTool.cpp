/*
 * Presents a tool by its spec alone and makes the real one at the first run.
 */
#include "TolvinCLI/DeferredAgentTool.hpp"

namespace tolvin {

DeferredAgentTool::DeferredAgentTool(AgentToolSpec spec, Factory factory)
    : m_spec(std::move(spec))
    , m_factory(std::move(factory))
{
}

AnyCodableValue DeferredAgentTool::run(const AnyCodableValue& input, const AgentToolContext& context, std::stop_token stopToken)
{
    // Simultaneous first runs wait for one factory call; if it throws, the next run tries again.
    std::call_once(m_built, [this] { m_tool = m_factory(); });
    return m_tool->run(input, context, stopToken);
}

} // namespace tolvin
