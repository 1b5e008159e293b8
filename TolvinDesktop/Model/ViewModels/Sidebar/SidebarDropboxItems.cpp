/*
 * Turns the card list into the sorted rows of the inbox list: it takes the dropbox groups, finds
 * their creation dates among the cards, sorts them and counts their children.
 */
#include "Model/ViewModels/Sidebar/SidebarDropboxItems.hpp"

#include "Platform/LocalizedCaseInsensitiveCompare.hpp"

#include <algorithm>
#include <compare>
#include <map>

namespace tolvin::desktop {

std::vector<SidebarDropboxItem> currentProjectDropboxItems(const CanvasCardList& cards, const std::filesystem::path& projectURL)
{
    std::vector<ProjectDropboxGroup> groups = dropboxGroupsOf(cards, projectURL);
    // Seeded with the group ids first, so the pass over the cards keeps dates for those groups
    // only and the comparator's lookups never insert.
    std::map<Uuid, Date> createdAt;
    for (const auto& group : groups)
        createdAt[group.groupID] = {};
    for (const auto& placed : cards)
        if (const auto found = createdAt.find(placed->id); found != createdAt.end())
            found->second = placed->createdAt;
    std::ranges::stable_sort(groups, [&](const ProjectDropboxGroup& a, const ProjectDropboxGroup& b) {
        if (const auto order = localizedCaseInsensitiveCompare(a.groupTitle, b.groupTitle); order != 0)
            return order < 0;
        if (createdAt[a.groupID] != createdAt[b.groupID])
            return createdAt[a.groupID] < createdAt[b.groupID];
        return a.groupID.uppercaseString() < b.groupID.uppercaseString();
    });

    std::vector<SidebarDropboxItem> items;
    items.reserve(groups.size());
    for (auto& group : groups) {
        // The id is copied and the children are counted before the group is moved into the row.
        const Uuid groupID = group.groupID;
        const auto count = std::ranges::count_if(cards, [&](const SharedCanvasCard& card) { return card->parentID == groupID; });
        items.push_back({ std::move(group), size_t(count) });
    }
    return items;
}

} // namespace tolvin::desktop
