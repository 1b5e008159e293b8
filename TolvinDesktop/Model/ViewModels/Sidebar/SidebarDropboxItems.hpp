// The open board's dropboxes as the inbox list shows them: the groups marked as
// dropboxes, by title ignoring case, then by creation, then by id.
#pragma once

#include "Model/Models/CanvasCard.hpp"
#include "Model/Services/BrowserInbox/ProjectDropboxGroup.hpp"

#include <cstddef>
#include <filesystem>
#include <vector>

namespace tolvin::desktop {

struct SidebarDropboxItem {
    ProjectDropboxGroup group {};
    // The group's direct children (cards inside a child group are not counted).
    size_t itemCount = 0;

    const ProjectDropboxGroup& id() const { return group; }
};

// Only group cards with the dropbox flag: a folder (node role folder) never is one. A
// blank title reads "Untitled Group". Computed from the whole card list on every call.
std::vector<SidebarDropboxItem> currentProjectDropboxItems(const CanvasCardList& cards, const std::filesystem::path& projectURL);

} // namespace tolvin::desktop
