// A registered tool that is built only when it first runs. Listing and describing tools
// reads specs alone, and one command runs at most a tool or two, so building every
// board tool over every card on each run would be wasted work.
#pragma once

#include "Agent/AgentTool.hpp"

#include <functional>
#include <memory>
#include <mutex>

namespace tolvin {

class DeferredAgentTool final : public AgentTool {
public:
    using Factory = std::function<std::shared_ptr<AgentTool>()>;

    // `spec` must be the spec the tool made by `factory` reports; it is the tool's
    // identity in the registry before the tool exists.
    DeferredAgentTool(AgentToolSpec spec, Factory factory);

    AgentToolSpec spec() const override { return m_spec; }
    // Builds the tool on the first call (once, also under concurrent calls) and runs it.
    AnyCodableValue run(const AnyCodableValue& input, const AgentToolContext& context, std::stop_token stopToken) override;

private:
    AgentToolSpec m_spec;
    Factory m_factory;
    std::once_flag m_built;
    std::shared_ptr<AgentTool> m_tool;
};

} // namespace tolvin
