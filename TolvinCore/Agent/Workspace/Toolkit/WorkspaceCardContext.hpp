// A board's cards indexed once for the content toolkit: cards by id, children by parent
// in board order, and the project folder.
#pragma once

#include "Agent/Workspace/Cards/WorkspaceCardModels.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <unordered_map>
#include <vector>

namespace tolvin {

// Never changes once built.
class WorkspaceCardContext {
public:
    // A board whose ids repeat (the snapshot compiler reports it) keeps the first card
    // of each id in `cardsByID`; children lists keep every card.
    WorkspaceCardContext(const std::vector<WorkspaceCard>& cards, const std::optional<std::filesystem::path>& projectURL);

    const std::unordered_map<Uuid, WorkspaceCard>& cardsByID() const { return m_cardsByID; }
    const std::unordered_map<Uuid, std::vector<WorkspaceCard>>& childrenByParent() const { return m_childrenByParent; }
    // Absolute, without "." and ".." segments; absent when none was given.
    const std::optional<std::filesystem::path>& projectURL() const { return m_projectURL; }

    // 0 for a card without children (or an unknown id).
    int64_t childCount(const Uuid& cardID) const;
    std::vector<Uuid> childIDs(const Uuid& cardID) const;

private:
    std::unordered_map<Uuid, WorkspaceCard> m_cardsByID;
    std::unordered_map<Uuid, std::vector<WorkspaceCard>> m_childrenByParent;
    std::optional<std::filesystem::path> m_projectURL;
};

} // namespace tolvin
