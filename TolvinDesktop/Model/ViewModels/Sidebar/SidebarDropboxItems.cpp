#include "Model/ViewModels/Sidebar/SidebarDropboxItems.hpp"

#include "Platform/LocalizedCaseInsensitiveCompare.hpp"
#include "Platform/Unicode.hpp"

#include <algorithm>
#include <compare>

namespace tolvin::desktop {

std::vector<SidebarDropboxItem> currentProjectDropboxItems(const CanvasCardList& cards, const std::filesystem::path& projectURL)
{
    struct Found {
        const CanvasCard* card;
        std::string title;
        std::string idString;
    };
    std::vector<Found> dropboxes;
    for (const auto& placed : cards) {
        const CardData& card = placed->card;
        if (card.kind != CardKind::folder || card.folderNodeRole() != FolderNodeRole::group || !card.isDropbox())
            continue;
        std::string title = unicode::trimmingWhitespace(card.title);
        dropboxes.push_back({ placed.get(), title.empty() ? std::string("Untitled Group") : std::move(title), placed->id.uppercaseString() });
    }
    std::ranges::stable_sort(dropboxes, [](const Found& a, const Found& b) {
        if (const auto order = localizedCaseInsensitiveCompare(a.title, b.title); order != 0)
            return order < 0;
        if (a.card->createdAt != b.card->createdAt)
            return a.card->createdAt < b.card->createdAt;
        return a.idString < b.idString;
    });

    const std::string projectPath = projectURL.native();
    const std::string projectName = projectURL.stem().native();
    std::vector<SidebarDropboxItem> items;
    items.reserve(dropboxes.size());
    for (auto& found : dropboxes) {
        const Uuid groupID = found.card->id;
        const auto count = std::ranges::count_if(cards, [&](const SharedCanvasCard& card) { return card->parentID == groupID; });
        items.push_back({ ProjectDropboxGroup { projectPath, projectName, groupID, std::move(found.title), Date::max() }, size_t(count) });
    }
    return items;
}

} // namespace tolvin::desktop
