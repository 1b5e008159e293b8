/*
 * Answers each question with direct POSIX calls and keeps no state, so a change to the environment
 * shows only in a later call.
 */
#include "Platform/Environment.hpp"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <limits>
#include <unistd.h>

namespace tolvin {

EnvironmentMap ProcessEnvironment::snapshot()
{
    EnvironmentMap variables;
    for (char** entry = ::environ; entry && *entry; ++entry) {
        const std::string_view text(*entry);
        // The first "=" ends the name, so "A=b=c" gives "A" and "b=c".
        const size_t separator = text.find('=');
        if (separator == std::string_view::npos)
            continue;
        variables.emplace(std::string(text.substr(0, separator)), std::string(text.substr(separator + 1)));
    }
    return variables;
}

int64_t ProcessEnvironment::processID()
{
    return static_cast<int64_t>(::getpid());
}

bool ProcessEnvironment::isProcessRunning(int64_t processID)
{
    // kill() reads 0 and negative numbers as process groups, and the cast would turn an id too
    // large for pid_t into another one.
    if (processID < 1 || processID > std::numeric_limits<pid_t>::max())
        return false;
    // Signal 0 only asks: a process of another user answers EPERM and still exists.
    return ::kill(static_cast<pid_t>(processID), 0) == 0 || errno == EPERM;
}

std::optional<std::string> ProcessEnvironment::value(std::string_view name)
{
    // getenv() needs a terminated string, which a string_view does not promise.
    const char* value = std::getenv(std::string(name).c_str());
    if (!value)
        return std::nullopt;
    return std::string(value);
}

} // namespace tolvin
