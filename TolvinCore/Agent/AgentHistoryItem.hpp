// One entry of the conversation before the current request: a user message, an agent
// reply, or a context note.
#pragma once

#include "Platform/DateTime.hpp"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tolvin {

struct AgentHistoryItem {
    enum class Role {
        user,
        assistant,
        // A context note rather than a spoken message: the selected board scope, or the
        // instructions of a delegated task.
        action,
    };

    Role role = Role::user;
    std::string content {};
    // Absent where the producer does not know it (context notes).
    std::optional<Date> timestamp {};
    // File paths or URLs, as the producer holds them.
    std::optional<std::vector<std::string>> imageSources {};
    // Free-form; an empty map is written as {}, an absent one not at all.
    std::optional<std::map<std::string, std::string>> metadata {};

    bool operator==(const AgentHistoryItem&) const = default;

    AnyCodableValue toJSON() const;
    static AgentHistoryItem fromJSON(const AnyCodableValue& value);
};

template<>
struct EnumTraits<AgentHistoryItem::Role> {
    static constexpr std::string_view name = "Role";
    static constexpr std::array values {
        std::pair { AgentHistoryItem::Role::user, std::string_view("user") },
        std::pair { AgentHistoryItem::Role::assistant, std::string_view("assistant") },
        std::pair { AgentHistoryItem::Role::action, std::string_view("action") },
    };
};

} // namespace tolvin

template<>
struct std::hash<tolvin::AgentHistoryItem> {
    size_t operator()(const tolvin::AgentHistoryItem& item) const;
};
