// A board's cards as the content toolkit sees them around one card: the children of a
// folder card, in board order, and the project folder.
#pragma once

#include "Agent/Workspace/Toolkit/WorkspaceBoardCards.hpp"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

namespace tolvin {

// Never changes once built; shares the cards instead of copying them.
class WorkspaceCardContext {
public:
    WorkspaceCardContext(std::vector<WorkspaceCard> cards, const std::optional<std::filesystem::path>& projectURL);
    static WorkspaceCardContext sharing(std::shared_ptr<const WorkspaceBoardCards> cards, const std::optional<std::filesystem::path>& projectURL);

    // Absolute, without "." and ".." segments; absent when none was given.
    const std::optional<std::filesystem::path>& projectURL() const { return m_projectURL; }

    // 0 for a card without children (or an unknown id). Children lists keep every card,
    // also on a board whose ids repeat.
    int64_t childCount(const Uuid& cardID) const;
    std::vector<Uuid> childIDs(const Uuid& cardID) const;

private:
    std::shared_ptr<const WorkspaceBoardCards> m_cards;
    std::optional<std::filesystem::path> m_projectURL;
};

} // namespace tolvin
