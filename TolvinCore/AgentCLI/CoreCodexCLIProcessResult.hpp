// How one outside-agent child process ended, with every line it wrote.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tolvin {

struct CoreCodexCLIProcessResult {
    // The exit status; for a child ended by a signal, the signal's number (15, 9).
    int32_t exitCode = 0;
    std::vector<std::string> stdoutLines {};
    std::vector<std::string> stderrLines {};
    // From just before the launch until both output streams ended; never negative.
    int64_t durationMs = 0;
    // True when the idle limit ended the run.
    bool timedOut = false;

    bool operator==(const CoreCodexCLIProcessResult&) const = default;
};

} // namespace tolvin
