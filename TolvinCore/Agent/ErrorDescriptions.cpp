/*
 * Describes a caught exception by testing its dynamic type and falling back to `what()` for types
 * it doesn't single out. The short form singles out decoding errors only, while the debug form
 * also rebuilds an agent error from its kind and message.
 */
#include "Agent/ErrorDescriptions.hpp"

#include "Agent/AgentError.hpp"
#include "Platform/CodingError.hpp"

namespace tolvin {

namespace {

// Escapes quotes and backslashes alone, so the message no "name" comes out as "no \"name\"". Line
// breaks pass through unchanged.
std::string quoted(const std::string& text)
{
    std::string result = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\')
            result += '\\';
        result += c;
    }
    return result + '"';
}

std::string_view caseName(AgentError::Kind kind)
{
    switch (kind) {
    case AgentError::Kind::invalidPlan:
        return "invalidPlan";
    case AgentError::Kind::toolNotFound:
        return "toolNotFound";
    // The last case leaves the switch for the shared return below, which gives the function a
    // result on every path.
    case AgentError::Kind::plannerFailed:
        break;
    }
    return "plannerFailed";
}

std::string_view caseName(DecodingError::Kind kind)
{
    switch (kind) {
    case DecodingError::Kind::typeMismatch:
        return "typeMismatch";
    case DecodingError::Kind::valueNotFound:
        return "valueNotFound";
    case DecodingError::Kind::keyNotFound:
        return "keyNotFound";
    case DecodingError::Kind::dataCorrupted:
        break;
    }
    return "dataCorrupted";
}

} // namespace

std::string localizedErrorDescription(const std::exception& error)
{
    // An AgentError needs no branch here, as its readable text already comes from `what()`.
    if (const auto* decoding = dynamic_cast<const DecodingError*>(&error))
        return decoding->localizedDescription();
    return error.what();
}

std::string debugErrorDescription(const std::exception& error)
{
    if (const auto* agent = dynamic_cast<const AgentError*>(&error))
        return std::string(caseName(agent->kind())) + "(" + quoted(agent->message()) + ")";
    if (const auto* decoding = dynamic_cast<const DecodingError*>(&error))
        return std::string(caseName(decoding->kind())) + "(codingPath: " + quoted(decoding->codingPathText()) + ", debugDescription: "
            + quoted(decoding->debugDescription()) + ")";
    return error.what();
}

} // namespace tolvin
