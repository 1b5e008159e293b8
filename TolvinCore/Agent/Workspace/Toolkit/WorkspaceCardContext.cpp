/*
 * Holds a shared card list and a normalized project path, and answers child lookups by passing
 * them to that list.
 */
#include "Agent/Workspace/Toolkit/WorkspaceCardContext.hpp"

#include <system_error>

namespace tolvin {

namespace {

std::optional<std::filesystem::path> standardized(const std::optional<std::filesystem::path>& url)
{
    if (!url)
        return std::nullopt;
    // The error code overload keeps a failed lookup from throwing; the path as given is then
    // normalized instead. Normalizing is purely textual, so "/a/./b/../c" becomes "/a/c" without
    // resolving links.
    std::error_code error;
    auto absolute = std::filesystem::absolute(*url, error);
    return (error ? *url : absolute).lexically_normal();
}

} // namespace

WorkspaceCardContext::WorkspaceCardContext(std::vector<WorkspaceCard> cards, const std::optional<std::filesystem::path>& projectURL)
    : m_cards(std::make_shared<const WorkspaceCardList>(std::move(cards)))
    , m_projectURL(standardized(projectURL))
{
}

WorkspaceCardContext WorkspaceCardContext::sharing(std::shared_ptr<const WorkspaceBoardCards> cards, const std::optional<std::filesystem::path>& projectURL)
{
    // Starts from an empty list so that the constructor normalizes the path, then swaps in the
    // caller's cards, which must not be null.
    WorkspaceCardContext context({}, projectURL);
    context.m_cards = std::move(cards);
    return context;
}

int64_t WorkspaceCardContext::childCount(const Uuid& cardID) const
{
    return static_cast<int64_t>(m_cards->childIDs(cardID).size());
}

std::vector<Uuid> WorkspaceCardContext::childIDs(const Uuid& cardID) const
{
    return m_cards->childIDs(cardID);
}

} // namespace tolvin
