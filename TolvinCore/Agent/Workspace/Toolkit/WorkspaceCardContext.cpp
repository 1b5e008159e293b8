#include "Agent/Workspace/Toolkit/WorkspaceCardContext.hpp"

#include <system_error>

namespace tolvin {

namespace {

std::optional<std::filesystem::path> standardized(const std::optional<std::filesystem::path>& url)
{
    if (!url)
        return std::nullopt;
    std::error_code error;
    auto absolute = std::filesystem::absolute(*url, error);
    return (error ? *url : absolute).lexically_normal();
}

} // namespace

WorkspaceCardContext::WorkspaceCardContext(const std::vector<WorkspaceCard>& cards, const std::optional<std::filesystem::path>& projectURL)
    : m_projectURL(standardized(projectURL))
{
    m_cardsByID.reserve(cards.size());
    for (const auto& card : cards) {
        m_cardsByID.emplace(card.id, card);
        if (card.parentID)
            m_childrenByParent[*card.parentID].push_back(card);
    }
}

int64_t WorkspaceCardContext::childCount(const Uuid& cardID) const
{
    auto children = m_childrenByParent.find(cardID);
    return children == m_childrenByParent.end() ? 0 : static_cast<int64_t>(children->second.size());
}

std::vector<Uuid> WorkspaceCardContext::childIDs(const Uuid& cardID) const
{
    std::vector<Uuid> ids;
    auto children = m_childrenByParent.find(cardID);
    if (children == m_childrenByParent.end())
        return ids;
    ids.reserve(children->second.size());
    for (const auto& child : children->second)
        ids.push_back(child.id);
    return ids;
}

} // namespace tolvin
