/*
 * Carries a command's failure from where it is thrown to the text and exit code the process ends
 * with. The factories in the header reach the constructor that takes the message second, which
 * shortens it and delegates to the one that stores the fields. An error with no message still
 * describes itself through `what()`, but adds nothing to standard error.
 */
#include "TolvinCLI/TolvinCLIError.hpp"

#include "Platform/CodingError.hpp"
#include "TolvinCLI/EchoedInput.hpp"

namespace tolvin {

namespace {

// Whatever a message repeats of its input, the line it makes stays short.
constexpr size_t longestMessage = 2 * EchoedInput::messageLimit;

} // namespace

TolvinCLIError::TolvinCLIError(Kind kind, std::string message, int32_t exitCode)
    : TolvinCLIError(kind, exitCode, EchoedInput::shortened(message, longestMessage))
{
}

// The base is initialised first, so it copies the message before the move into m_message empties
// the parameter. With exit code 5 and no message, `what()` reads "Process failed with exit code 5"
// while m_message stays empty.
TolvinCLIError::TolvinCLIError(Kind kind, int32_t exitCode, std::string message)
    : Error(message.empty() ? "Process failed with exit code " + std::to_string(exitCode) : message)
    , m_kind(kind)
    , m_message(std::move(message))
    , m_exitCode(exitCode)
{
}

std::string TolvinCLIError::standardErrorText() const
{
    switch (m_kind) {
    case Kind::invalidArguments:
        return "Error: " + m_message + "\n";
    case Kind::invalidJSON:
        return "JSON error: " + m_message + "\n";
    case Kind::runtimeUnavailable:
        return m_message + "\n";
    case Kind::processFailed:
        break;
    }
    return {};
}

std::string localizedDescription(const std::exception& error)
{
    if (const auto* decoding = dynamic_cast<const DecodingError*>(&error))
        return decoding->localizedDescription();
    return error.what();
}

} // namespace tolvin
