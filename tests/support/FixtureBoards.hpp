// The fixture project folders that hold a board, for tests that run every board through
// something.
#pragma once

#include <filesystem>
#include <vector>

namespace tolvin::testing {

// Every folder with a ".tolvin" folder in the fixture areas that keep boards.
inline std::vector<std::filesystem::path> fixtureBoards()
{
    std::vector<std::filesystem::path> boards;
    for (const auto* area : { "Agent/WorkspaceProjects", "CLI/Projects", "Agent/CLIWorkspaceTools", "Agent/WorkspaceCheckpoints" }) {
        for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(TOLVIN_FIXTURES_DIR) / area)) {
            if (std::filesystem::exists(entry.path() / ".tolvin"))
                boards.push_back(entry.path());
        }
    }
    return boards;
}

} // namespace tolvin::testing
