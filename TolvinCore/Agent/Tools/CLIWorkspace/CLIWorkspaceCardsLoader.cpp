#include "Agent/Tools/CLIWorkspace/CLIWorkspaceCardsLoader.hpp"

#include "Platform/JsonCoding.hpp"

namespace tolvin {

namespace {

// The stored payload read as a typed payload, the way any tool input is read. A loaded
// payload always has a JSON text (it was read from one, or from checked UTF-8 files), so
// the round-trip check of tool inputs has nothing to find here and is left out.
std::optional<WorkspaceCardPayload> typedPayload(const AnyCodableValue& payload)
{
    try {
        return fromJSONValue<WorkspaceCardPayload>(payload);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace

CLIWorkspaceLoadedBoard CLIWorkspaceCardsLoader::loadBoard(const std::filesystem::path& projectURL, const WorkspaceProjectSnapshotStore& snapshotStore)
{
    // The fingerprint serves the compiler and the checkpoints; cards need none.
    WorkspaceProjectSnapshot snapshot = snapshotStore.loadSnapshot(projectURL, { .fingerprint = false });
    CLIWorkspaceLoadedBoard board;
    board.cards.reserve(snapshot.cards.size());
    for (const auto& record : snapshot.cards) {
        if (auto converted = card(record))
            board.cards.push_back(std::move(*converted));
    }
    board.loadDiagnostics = std::move(snapshot.loadDiagnostics);
    return board;
}

std::optional<WorkspaceCard> CLIWorkspaceCardsLoader::card(const WorkspaceProjectSnapshot::CardRecord& record)
{
    auto payload = typedPayload(record.payload);
    if (!payload)
        return std::nullopt;
    return WorkspaceCard {
        .id = record.id,
        .parentID = record.parentID,
        .title = record.title,
        .type = payload->type(),
        .summary = payload->summary(),
        .isLoading = false,
        .payload = std::move(*payload),
    };
}

std::vector<WorkspaceCard> CLIWorkspaceCardsLoader::loadWorkspaceCards(const std::filesystem::path& projectURL, const WorkspaceProjectSnapshotStore& snapshotStore)
{
    return loadBoard(projectURL, snapshotStore).cards;
}

} // namespace tolvin
