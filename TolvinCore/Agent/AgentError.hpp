// The error a tool throws for input it cannot work with, and an agent loop for a plan
// or planner reply it cannot use.
#pragma once

#include "Platform/Error.hpp"

#include <string>

namespace tolvin {

// Failures that happen while a tool works on valid input belong in its JSON result, not
// here. A tool's own message starts with the tool's name ("create_cards needs …"), so a
// host shows "Invalid plan: create_cards needs …".
class AgentError : public Error {
public:
    enum class Kind { invalidPlan, toolNotFound, plannerFailed };

    AgentError(Kind kind, std::string message);

    // "Invalid plan: " + message.
    static AgentError invalidPlan(std::string message) { return { Kind::invalidPlan, std::move(message) }; }
    // "Tool not found: " + message (the tool name).
    static AgentError toolNotFound(std::string message) { return { Kind::toolNotFound, std::move(message) }; }
    // "Planner failed: " + message.
    static AgentError plannerFailed(std::string message) { return { Kind::plannerFailed, std::move(message) }; }

    Kind kind() const { return m_kind; }
    // The text after the prefix.
    const std::string& message() const { return m_message; }

private:
    Kind m_kind;
    std::string m_message;
};

} // namespace tolvin
