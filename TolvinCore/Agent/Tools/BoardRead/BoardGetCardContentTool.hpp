// The `get_card_content` tool: the content of chosen cards (or of the whole board) in
// the full, summary or type-specific view.
#pragma once

#include "Agent/AgentTool.hpp"
#include "Agent/Workspace/Toolkit/WorkspaceCardContext.hpp"

#include <memory>
#include <vector>

namespace tolvin {

// One content request for every card of a call, answered by WorkspaceCardToolkit.
// Read-only and stateless after construction, so calls may run in parallel.
class BoardGetCardContentTool final : public AgentTool {
public:
    explicit BoardGetCardContentTool(std::vector<WorkspaceCard> cards);
    explicit BoardGetCardContentTool(std::shared_ptr<const WorkspaceBoardCards> cards);

    AgentToolSpec spec() const override { return m_spec; }
    // Throws the decoder's error for bad input; ids that match nothing are listed in
    // "not_found".
    AnyCodableValue run(const AnyCodableValue& input, const AgentToolContext& context, std::stop_token stopToken) override;

private:
    AgentToolSpec m_spec;
    std::shared_ptr<const WorkspaceBoardCards> m_cards;
    WorkspaceCardContext m_context;
};

} // namespace tolvin
