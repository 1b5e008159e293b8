// Tools an agent run lends to a shared registry for its own length (the read tools over
// the run's stores), given back when the run ends, so a later run never reads an earlier
// run's stores.
#pragma once

#include "Agent/AgentToolRegistry.hpp"

#include <memory>
#include <string>
#include <vector>

namespace tolvin {

// A lent tool: the inner tool, marked with the run that lent it.
class RunScopedTool final : public AgentTool {
public:
    RunScopedTool(std::shared_ptr<AgentTool> tool, std::weak_ptr<const void> run);

    AgentToolSpec spec() const override { return m_tool->spec(); }
    AnyCodableValue run(const AnyCodableValue& input, const AgentToolContext& context, std::stop_token stopToken) override
    {
        return m_tool->run(input, context, stopToken);
    }

    // Whether the run that lent the tool is still going.
    bool isRunActive() const { return !m_run.expired(); }

private:
    const std::shared_ptr<AgentTool> m_tool;
    const std::weak_ptr<const void> m_run;
};

// Lends tools while it lives. A name held by a tool of the registry's owner is left to
// it; a name held by another run's lent tool (runs that overlap) is taken over and handed
// back when this lease ends, if that run is still going.
class RunScopedToolLease {
public:
    explicit RunScopedToolLease(AgentToolRegistry& registry);
    ~RunScopedToolLease();
    RunScopedToolLease(const RunScopedToolLease&) = delete;
    RunScopedToolLease& operator=(const RunScopedToolLease&) = delete;

    // Registers `tool` under its name unless the name belongs to the owner's own tool.
    // Returns whether it was lent.
    bool lend(std::shared_ptr<AgentTool> tool);

private:
    struct Loan {
        std::string name;
        std::shared_ptr<RunScopedTool> lent;
        std::shared_ptr<AgentTool> displaced;
    };

    AgentToolRegistry& m_registry;
    std::shared_ptr<const int> m_run;
    std::vector<Loan> m_loans;
};

} // namespace tolvin
