// The `search_in_card` tool: searches chosen cards (or the whole board) for a text and
// returns each matching card's best chunks as scored snippets.
#pragma once

#include "Agent/AgentTool.hpp"
#include "Agent/Workspace/Toolkit/WorkspaceBoardCards.hpp"

#include <memory>
#include <vector>

namespace tolvin {

// The lexical matching of `search_cards`, over the cards picked by id. Read-only and
// stateless after construction, so calls may run in parallel.
class BoardSearchInCardTool final : public AgentTool {
public:
    explicit BoardSearchInCardTool(std::vector<WorkspaceCard> cards);
    explicit BoardSearchInCardTool(std::shared_ptr<const WorkspaceBoardCards> cards);

    AgentToolSpec spec() const override { return m_spec; }
    // Throws AgentError::invalidPlan for a blank query (before ids are looked at), the
    // decoder's error for bad input; ids that match nothing are listed in "not_found".
    AnyCodableValue run(const AnyCodableValue& input, const AgentToolContext& context, std::stop_token stopToken) override;

private:
    AgentToolSpec m_spec;
    std::shared_ptr<const WorkspaceBoardCards> m_cards;
};

} // namespace tolvin
