// How a child process ended: with an exit code, or killed by a signal.
#pragma once

#include <string>

namespace tolvin {

struct ProcessStatus {
    enum class TerminationReason { exit, uncaughtSignal };

    TerminationReason terminationReason = TerminationReason::exit;
    // The exit code for `exit`, the signal's number for `uncaughtSignal` (15 for SIGTERM,
    // 9 for SIGKILL), as the platform's process object reports it.
    int terminationStatus = 0;

    static ProcessStatus exited(int code) { return { TerminationReason::exit, code }; }
    static ProcessStatus signalled(int signal) { return { TerminationReason::uncaughtSignal, signal }; }
    // From a waitpid() status word; a stopped or continued child is not an end.
    static ProcessStatus fromWaitStatus(int waitStatus);

    bool isSuccess() const { return terminationReason == TerminationReason::exit && terminationStatus == 0; }

    // "exit code 3" or "signal 9 (SIGKILL)", for messages and logs.
    std::string description() const;

    bool operator==(const ProcessStatus&) const = default;
};

} // namespace tolvin
