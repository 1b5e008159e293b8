/*
 * Turns a waitpid() status word into an exit code or signal number, and either into text.
 */
#include "Platform/ProcessStatus.hpp"

#include <charconv>
#include <cstring>
#include <sys/wait.h>

namespace tolvin {

ProcessStatus ProcessStatus::fromWaitStatus(int waitStatus)
{
    if (WIFSIGNALED(waitStatus))
        return signalled(WTERMSIG(waitStatus));
    return exited(WEXITSTATUS(waitStatus));
}

std::string ProcessStatus::description() const
{
    // Sixteen characters hold any 32-bit int (at most 11 with its sign), so to_chars cannot run
    // out of room.
    char number[16];
    const std::string digits(number, std::to_chars(std::begin(number), std::end(number), terminationStatus).ptr);
    if (terminationReason == TerminationReason::exit)
        return "exit code " + digits;
    // sigabbrev_np, unlike strsignal, does not depend on the locale.
    const char* name = ::sigabbrev_np(terminationStatus);
    // Null for numbers without an abbreviation, such as real-time signals; appending it would be
    // undefined.
    if (!name)
        return "signal " + digits;
    return "signal " + digits + " (SIG" + name + ")";
}

} // namespace tolvin
