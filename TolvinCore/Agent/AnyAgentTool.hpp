// A tool made from a spec and a callable, for tools that need no class of their own.
#pragma once

#include "Agent/AgentTool.hpp"

#include <functional>
#include <memory>

namespace tolvin {

// A value: copies share one handler, which must therefore be safe to call from any
// thread.
class AnyAgentTool final : public AgentTool {
public:
    using Handler = std::function<AnyCodableValue(const AnyCodableValue&, const AgentToolContext&, std::stop_token)>;

    AnyAgentTool(AgentToolSpec spec, Handler handler);

    AgentToolSpec spec() const override { return m_spec; }
    // Exactly what the handler returns or throws.
    AnyCodableValue run(const AnyCodableValue& input, const AgentToolContext& context, std::stop_token stopToken) override;

private:
    AgentToolSpec m_spec;
    std::shared_ptr<const Handler> m_handler;
};

} // namespace tolvin
