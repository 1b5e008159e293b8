/*
 * Turns the dropbox groups among a board's cards into records that each carry the project's path
 * and name with the group's id and title.
 */
#include "Model/Services/BrowserInbox/ProjectDropboxGroup.hpp"

#include "Platform/Unicode.hpp"

namespace tolvin::desktop {

std::vector<ProjectDropboxGroup> dropboxGroupsOf(const CanvasCardList& cards, const std::filesystem::path& projectURL)
{
    const std::string projectPath = projectURL.string();
    // The name loses its last extension: a folder Plans.v2 gives Plans.
    const std::string projectName = projectURL.stem().string();
    std::vector<ProjectDropboxGroup> groups;
    for (const auto& placed : cards) {
        const CardData& card = placed->card;
        if (card.kind != CardKind::folder || card.folderNodeRole() != FolderNodeRole::group || !card.isDropbox())
            continue;
        // Trimmed before the empty test, so a title of spaces alone also gets the fallback.
        std::string title = unicode::trimmingWhitespace(card.title);
        groups.push_back({ projectPath, projectName, card.id, title.empty() ? "Untitled Group" : std::move(title), Date::max() });
    }
    return groups;
}

} // namespace tolvin::desktop
