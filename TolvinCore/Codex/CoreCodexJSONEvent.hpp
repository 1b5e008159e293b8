// One event of the Codex agent's JSON output ("codex exec --json"), one per line.
#pragma once

#include "Codex/CoreCodexJSONItem.hpp"

#include <optional>
#include <string>
#include <variant>

namespace tolvin {

struct CoreCodexJSONEvent {
    // "thread.started"; the id is empty when the event carried none.
    struct ThreadStarted {
        std::string threadID;
        bool operator==(const ThreadStarted&) const = default;
    };
    struct ItemStarted {
        CoreCodexJSONItem item;
        bool operator==(const ItemStarted&) const = default;
    };
    struct ItemCompleted {
        CoreCodexJSONItem item;
        bool operator==(const ItemCompleted&) const = default;
    };
    struct TurnFailed {
        std::optional<std::string> message;
        bool operator==(const TurnFailed&) const = default;
    };
    struct Error {
        std::optional<std::string> message;
        bool operator==(const Error&) const = default;
    };
    // Any other type, and an item event whose item cannot be read: the type as written.
    struct Unknown {
        std::string type;
        bool operator==(const Unknown&) const = default;
    };
    struct TurnStarted {
        bool operator==(const TurnStarted&) const = default;
    };
    struct TurnCompleted {
        bool operator==(const TurnCompleted&) const = default;
    };

    std::variant<ThreadStarted, ItemStarted, ItemCompleted, TurnFailed, Error, Unknown, TurnStarted, TurnCompleted> value;

    static CoreCodexJSONEvent threadStarted(std::string threadID) { return { ThreadStarted { std::move(threadID) } }; }
    static CoreCodexJSONEvent itemStarted(CoreCodexJSONItem item) { return { ItemStarted { std::move(item) } }; }
    static CoreCodexJSONEvent itemCompleted(CoreCodexJSONItem item) { return { ItemCompleted { std::move(item) } }; }
    static CoreCodexJSONEvent turnFailed(std::optional<std::string> message) { return { TurnFailed { std::move(message) } }; }
    static CoreCodexJSONEvent error(std::optional<std::string> message) { return { Error { std::move(message) } }; }
    static CoreCodexJSONEvent unknown(std::string type) { return { Unknown { std::move(type) } }; }
    static CoreCodexJSONEvent turnStarted() { return { TurnStarted {} }; }
    static CoreCodexJSONEvent turnCompleted() { return { TurnCompleted {} }; }

    // The payload when the event is of case `Case`, else null.
    template<typename Case>
    const Case* as() const { return std::get_if<Case>(&value); }

    bool operator==(const CoreCodexJSONEvent&) const = default;
};

} // namespace tolvin
