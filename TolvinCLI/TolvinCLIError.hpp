// The one error type of the `tolvin` command-line tool; the entry point turns each case
// into its standard-error line and exit code.
#pragma once

#include "Platform/Error.hpp"

#include <cstdint>
#include <exception>
#include <string>

namespace tolvin {

class TolvinCLIError : public Error {
public:
    enum class Kind { invalidArguments, processFailed, invalidJSON, runtimeUnavailable };

    static constexpr const char* runtimeUnavailableMessage
        = "No Tolvin project could be discovered. Ensure Tolvin is running with the target board open, then retry.";

    // Exit code 2, "Error: " + message on standard error.
    static TolvinCLIError invalidArguments(std::string message) { return { Kind::invalidArguments, std::move(message), 2 }; }
    // Exit with `exitCode`, writing nothing: the command has already printed its result.
    static TolvinCLIError processFailed(int32_t exitCode) { return { Kind::processFailed, {}, exitCode }; }
    // Exit code 4, "JSON error: " + message.
    static TolvinCLIError invalidJSON(std::string message) { return { Kind::invalidJSON, std::move(message), 4 }; }
    // Exit code 3 with the fixed no-project message.
    static TolvinCLIError runtimeUnavailable() { return { Kind::runtimeUnavailable, runtimeUnavailableMessage, 3 }; }
    // Help printed from inside an option parser ends the process at once, successfully and
    // without running the command.
    static TolvinCLIError helpPrinted() { return processFailed(0); }

    Kind kind() const { return m_kind; }
    const std::string& message() const { return m_message; }
    int32_t exitCode() const { return m_exitCode; }
    // The whole standard-error line, newline included; empty for processFailed.
    std::string standardErrorText() const;

private:
    // Messages longer than a couple of thousand characters are cut short.
    TolvinCLIError(Kind kind, std::string message, int32_t exitCode);
    TolvinCLIError(Kind kind, int32_t exitCode, std::string message);

    Kind m_kind;
    std::string m_message;
    int32_t m_exitCode;
};

// An error's description as users read it: "The data couldn't be read because it isn't in
// the correct format." for a decoding error, `what()` for anything else.
std::string localizedDescription(const std::exception& error);

} // namespace tolvin
