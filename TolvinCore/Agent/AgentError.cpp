/*
 * Gives an agent error two texts: the base Error gets the message behind a prefix chosen by kind,
 * while message() keeps it without the prefix.
 */
#include "Agent/AgentError.hpp"

#include <string_view>

namespace tolvin {

namespace {

std::string_view prefix(AgentError::Kind kind)
{
    switch (kind) {
    case AgentError::Kind::invalidPlan: return "Invalid plan: ";
    case AgentError::Kind::toolNotFound: return "Tool not found: ";
    case AgentError::Kind::plannerFailed: return "Planner failed: ";
    }
    return {};
}

} // namespace

// The base class is initialised first and only reads message, so moving it into the member
// afterwards is sound.
AgentError::AgentError(Kind kind, std::string message)
    : Error(std::string(prefix(kind)) + message)
    , m_kind(kind)
    , m_message(std::move(message))
{
}

} // namespace tolvin
