// One live event of a running Codex chat turn, handed to the chat while the agent works.
#pragma once

#include "Codex/CoreCodexJSONEvent.hpp"

#include <string>
#include <variant>

namespace tolvin {

struct CoreCodexAgentStreamEvent {
    // A non-blank standard-output line (trimmed) that is no JSON event.
    struct StdoutLine {
        std::string text;
        bool operator==(const StdoutLine&) const = default;
    };
    // A non-blank standard-error line (trimmed).
    struct StderrLine {
        std::string text;
        bool operator==(const StderrLine&) const = default;
    };
    // A standard-output line that is a Codex JSON event.
    struct JsonEvent {
        CoreCodexJSONEvent event;
        bool operator==(const JsonEvent&) const = default;
    };

    std::variant<StdoutLine, StderrLine, JsonEvent> value;

    static CoreCodexAgentStreamEvent stdoutLine(std::string text) { return { StdoutLine { std::move(text) } }; }
    static CoreCodexAgentStreamEvent stderrLine(std::string text) { return { StderrLine { std::move(text) } }; }
    static CoreCodexAgentStreamEvent jsonEvent(CoreCodexJSONEvent event) { return { JsonEvent { std::move(event) } }; }

    template<typename Case>
    const Case* as() const { return std::get_if<Case>(&value); }

    bool operator==(const CoreCodexAgentStreamEvent&) const = default;
};

} // namespace tolvin
