// One live event of a running Claude chat turn, handed to the chat while the agent works.
#pragma once

#include <string>
#include <variant>

namespace tolvin {

struct CoreClaudeAgentStreamEvent {
    // A notice from the runner itself, such as a retry.
    struct Status {
        std::string text;
        bool operator==(const Status&) const = default;
    };
    // One line of the agent's standard output, as read.
    struct StdoutLine {
        std::string text;
        bool operator==(const StdoutLine&) const = default;
    };
    // One line of the agent's standard error, as read.
    struct StderrLine {
        std::string text;
        bool operator==(const StderrLine&) const = default;
    };

    std::variant<Status, StdoutLine, StderrLine> value;

    static CoreClaudeAgentStreamEvent status(std::string text) { return { Status { std::move(text) } }; }
    static CoreClaudeAgentStreamEvent stdoutLine(std::string text) { return { StdoutLine { std::move(text) } }; }
    static CoreClaudeAgentStreamEvent stderrLine(std::string text) { return { StderrLine { std::move(text) } }; }

    template<typename Case>
    const Case* as() const { return std::get_if<Case>(&value); }

    bool operator==(const CoreClaudeAgentStreamEvent&) const = default;
};

} // namespace tolvin
