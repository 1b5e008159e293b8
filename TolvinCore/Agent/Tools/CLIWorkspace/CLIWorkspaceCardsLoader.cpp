#include "Agent/Tools/CLIWorkspace/CLIWorkspaceCardsLoader.hpp"

#include "Agent/AgentToolCoding.hpp"

namespace tolvin {

namespace {

// The stored payload read as a typed payload, the way any tool input is read.
std::optional<WorkspaceCardPayload> typedPayload(const AnyCodableValue& payload)
{
    try {
        return decode<WorkspaceCardPayload>(payload);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace

CLIWorkspaceLoadedBoard CLIWorkspaceCardsLoader::loadBoard(const std::filesystem::path& projectURL, const WorkspaceProjectSnapshotStore& snapshotStore)
{
    WorkspaceProjectSnapshot snapshot = snapshotStore.loadSnapshot(projectURL);
    CLIWorkspaceLoadedBoard board;
    board.cards.reserve(snapshot.cards.size());
    for (const auto& record : snapshot.cards) {
        auto payload = typedPayload(record.payload);
        if (!payload)
            continue;
        board.cards.push_back(WorkspaceCard {
            .id = record.id,
            .parentID = record.parentID,
            .title = record.title,
            .type = payload->type(),
            .summary = payload->summary(),
            .isLoading = false,
            .payload = std::move(*payload),
        });
    }
    board.loadDiagnostics = std::move(snapshot.loadDiagnostics);
    return board;
}

std::vector<WorkspaceCard> CLIWorkspaceCardsLoader::loadWorkspaceCards(const std::filesystem::path& projectURL, const WorkspaceProjectSnapshotStore& snapshotStore)
{
    return loadBoard(projectURL, snapshotStore).cards;
}

} // namespace tolvin
