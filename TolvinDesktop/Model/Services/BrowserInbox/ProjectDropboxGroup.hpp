// One board group marked as a dropbox: where the browser inbox may route a capture.
#pragma once

#include "Model/Models/CanvasCard.hpp"

#include "Platform/DateTime.hpp"
#include "Platform/Uuid.hpp"

#include <filesystem>
#include <string>
#include <vector>

namespace tolvin::desktop {

struct ProjectDropboxGroup {
    // The folder of the project that holds the group, and its name.
    std::string projectPath;
    std::string projectName;
    Uuid groupID;
    // Trimmed, or "Untitled Group".
    std::string groupTitle;
    // For groups of the open board, the distant future.
    Date lastOpened {};

    std::string id() const { return projectPath + "::" + groupID.uppercaseString(); }
    bool operator==(const ProjectDropboxGroup&) const = default;
};

// The groups of a board marked as dropboxes, in card order: group cards with the dropbox
// flag only (a folder never is one), a blank title read "Untitled Group", each of the
// open board (`projectURL`) and so lasting to the distant future.
std::vector<ProjectDropboxGroup> dropboxGroupsOf(const CanvasCardList& cards, const std::filesystem::path& projectURL);

} // namespace tolvin::desktop
