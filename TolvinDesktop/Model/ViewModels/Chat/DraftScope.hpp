// Where a chat input's state belongs: a board (its project id) and, when the board has an
// active chat, that chat.
#pragma once

#include "Platform/Uuid.hpp"

#include <optional>
#include <string>
#include <tuple>

namespace tolvin::desktop {

struct DraftScope {
    // Never empty.
    std::string projectId {};
    std::optional<Uuid> chatId {};

    bool operator==(const DraftScope&) const = default;
    bool operator<(const DraftScope& other) const { return std::tie(projectId, chatId) < std::tie(other.projectId, other.chatId); }
};

} // namespace tolvin::desktop
