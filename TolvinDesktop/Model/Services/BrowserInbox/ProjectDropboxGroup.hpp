// One board group marked as a dropbox: where the browser inbox may route a capture.
#pragma once

#include "Platform/DateTime.hpp"
#include "Platform/Uuid.hpp"

#include <string>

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

} // namespace tolvin::desktop
