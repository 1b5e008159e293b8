// Reads a whole board into memory once per command-line run: every card of the project
// snapshot as the agent-facing WorkspaceCard, plus the problems met while loading.
#pragma once

#include "Agent/Workspace/Cards/WorkspaceCardModels.hpp"
#include "Agent/Workspace/Project/WorkspaceCompileDiagnostics.hpp"
#include "Agent/Workspace/Project/WorkspaceProjectSnapshotStore.hpp"

#include <filesystem>
#include <optional>
#include <vector>

namespace tolvin {

struct CLIWorkspaceLoadedBoard {
    // In board-file order; cards whose payload has no known kind are left out silently.
    std::vector<WorkspaceCard> cards {};
    // The snapshot's own load diagnostics, unchanged.
    std::vector<WorkspaceCompileDiagnostic> loadDiagnostics {};
};

struct CLIWorkspaceCardsLoader {
    CLIWorkspaceCardsLoader() = delete;

    // A folder without a board file is an empty board. Throws what the snapshot store
    // throws (an unreadable or undecodable board file); writes nothing.
    static CLIWorkspaceLoadedBoard loadBoard(const std::filesystem::path& projectURL, const WorkspaceProjectSnapshotStore& snapshotStore);
    static std::vector<WorkspaceCard> loadWorkspaceCards(const std::filesystem::path& projectURL, const WorkspaceProjectSnapshotStore& snapshotStore);

    // The agent-facing card of one snapshot record; absent when its payload has no known kind.
    static std::optional<WorkspaceCard> card(const WorkspaceProjectSnapshot::CardRecord& record);
};

} // namespace tolvin
