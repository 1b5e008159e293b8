// A whole board as one value: its identity and times, one node and one layout per card,
// and the canvas state. The unit of one load and one save of a project folder; no file
// holds a document as such (the board file keeps entries, see FilesystemWorkspaceState).
#pragma once

#include "Model/Models/ProjectModels.hpp"
#include "Platform/AnyCodableValue.hpp"
#include "Platform/DateTime.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin::desktop {

// JSON: every key is required. Layouts match their nodes by id, never by index; a node
// without a layout is allowed.
struct ProjectDocument {
    // 1 for every document built here; a loaded one carries the board file's.
    int64_t version = 1;
    // The upper-case text of the UUID made when the project was created.
    std::string projectId {};
    Date createdAt {};
    Date updatedAt {};
    std::string resourcesFolderName = std::string(defaultResourcesFolderName);
    // In the canvas's card order.
    std::vector<ProjectNode> nodes {};
    std::vector<CardLayout> layouts {};
    ProjectUIState uiState {};

    static constexpr std::string_view defaultResourcesFolderName = "resources";

    // A new, empty board: version 1, a new project id, created and updated at `now`, the
    // default canvas state.
    static ProjectDocument empty(Date now);

    AnyCodableValue toJSON() const;
    static ProjectDocument fromJSON(const AnyCodableValue& json);
};

} // namespace tolvin::desktop
