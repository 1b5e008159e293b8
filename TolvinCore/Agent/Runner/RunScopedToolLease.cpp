/*
 * Swaps wrapped tools into the shared registry and takes them out again when the lease ends. Each
 * wrapper watches one token that the lease owns, so dropping that token marks them all as ended at
 * once.
 */
#include "Agent/Runner/RunScopedToolLease.hpp"

namespace tolvin {

RunScopedTool::RunScopedTool(std::shared_ptr<AgentTool> tool, std::weak_ptr<const void> run)
    : m_tool(std::move(tool))
    , m_run(std::move(run))
{
}

RunScopedToolLease::RunScopedToolLease(AgentToolRegistry& registry)
    : m_registry(registry)
    , m_run(std::make_shared<const int>(0))
{
}

RunScopedToolLease::~RunScopedToolLease()
{
    // Dropped before the loop so that a tool this same lease lent earlier under the same name
    // counts as ended and is not put back.
    m_run.reset();
    for (auto loan = m_loans.rbegin(); loan != m_loans.rend(); ++loan) {
        const auto* displaced = dynamic_cast<const RunScopedTool*>(loan->displaced.get());
        auto restored = displaced && displaced->isRunActive() ? loan->displaced : nullptr;
        m_registry.replaceTool(loan->name, loan->lent.get(), std::move(restored));
    }
}

bool RunScopedToolLease::lend(std::shared_ptr<AgentTool> tool)
{
    const auto name = tool->spec().name;
    auto current = m_registry.tool(name);
    if (current && !dynamic_cast<const RunScopedTool*>(current.get()))
        return false;
    auto lent = std::make_shared<RunScopedTool>(std::move(tool), m_run);
    if (!m_registry.replaceTool(name, current.get(), lent))
        return false;
    m_loans.push_back({ name, std::move(lent), std::move(current) });
    return true;
}

} // namespace tolvin
