// Card files ("card_*.json" in one folder, each a card in envelope form) and the loader
// that reads a folder of them into cards.
#pragma once

#include "Agent/Workspace/Cards/WorkspaceCardModels.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tolvin {

// No "type", "summary" or "isLoading": those come from the payload, so a whole card
// object reads as a card file too.
struct WorkspaceCardFile {
    Uuid id {};
    std::optional<Uuid> parentID {};
    std::string title {};
    WorkspaceCardPayload payload;

    bool operator==(const WorkspaceCardFile&) const = default;
    AnyCodableValue toJSON() const;
    static WorkspaceCardFile fromJSON(const AnyCodableValue& json);
};

struct WorkspaceBoardLoader {
    WorkspaceBoardLoader() = delete;

    // Every entry directly in the folder whose name starts with "card_" and ends in
    // ".json" (both case-sensitive), in listing order, unsorted. The first folder, read or
    // decoding error fails the whole load.
    static std::vector<WorkspaceCard> loadCards(const std::filesystem::path& at);
};

} // namespace tolvin
