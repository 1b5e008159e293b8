// Where a chat input's state belongs: a board (its project id) and, when the board has an
// active chat, that chat; and the unsent draft kept for it.
#pragma once

#include "Platform/Uuid.hpp"

#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace tolvin::desktop {

struct DraftScope {
    // Never empty.
    std::string projectId {};
    std::optional<Uuid> chatId {};

    bool operator==(const DraftScope&) const = default;
    bool operator<(const DraftScope& other) const { return std::tie(projectId, chatId) < std::tie(other.projectId, other.chatId); }
};

// An unsent message: its text as typed (untrimmed) and its image sources.
struct DraftState {
    std::string text {};
    std::vector<std::string> imagePaths {};

    bool operator==(const DraftState&) const = default;
};

} // namespace tolvin::desktop
