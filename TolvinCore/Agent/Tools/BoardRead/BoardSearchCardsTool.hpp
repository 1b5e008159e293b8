// The `search_cards` tool: a lexical relevance search over every card of the board,
// returning the best cards with labelled snippets and, on request, their full text.
#pragma once

#include "Agent/AgentTool.hpp"
#include "Agent/Workspace/Toolkit/WorkspaceCardContext.hpp"
#include "Agent/Workspace/Toolkit/WorkspaceCardSearchChunk.hpp"

#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace tolvin {

// Each card ranks by its best chunk: the share of query tokens the chunk's text contains.
// Read-only and stateless after construction, so calls may run in parallel.
class BoardSearchCardsTool final : public AgentTool {
public:
    explicit BoardSearchCardsTool(std::vector<WorkspaceCard> cards);
    explicit BoardSearchCardsTool(std::shared_ptr<const WorkspaceBoardCards> cards);

    AgentToolSpec spec() const override { return m_spec; }
    // Throws AgentError::invalidPlan for a blank query, the decoder's error for bad input.
    AnyCodableValue run(const AnyCodableValue& input, const AgentToolContext& context, std::stop_token stopToken) override;

    struct RankedCard {
        size_t card = 0;
        float score = 0;
        // Every chunk of the card, best first (chunks scoring 0 last, in chunk order).
        std::vector<WorkspaceBoardCards::Chunk> snippets;
    };
    // Cards with a chunk scoring above 0, best first; equal scores keep board order.
    // Empty without tokens.
    // At most `limit` of them: only those get their chunks ranked.
    static std::vector<RankedCard> rankCards(const WorkspaceBoardCards& cards, const std::vector<std::string>& tokens,
        size_t limit = std::numeric_limits<size_t>::max());

private:
    AgentToolSpec m_spec;
    std::shared_ptr<const WorkspaceBoardCards> m_cards;
    WorkspaceCardContext m_context;
};

} // namespace tolvin
