// The one seam through which every outside agent program and its probes are started.
#pragma once

#include "AgentCLI/CoreCodexCLIProcessResult.hpp"
#include "Platform/Environment.hpp"

#include <filesystem>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace tolvin {

class CoreCodexCLIProcessRunning {
public:
    // Receives one output line, without its line end; called on the running thread.
    using LineHandler = std::function<void(const std::string& line)>;

    virtual ~CoreCodexCLIProcessRunning() = default;

    // Runs `executable` (an absolute path, never looked up) with exactly `arguments` as an
    // argument vector (no shell) and `environment` as the child's whole environment, in
    // `workingDirectory` (absent: this process's). `standardInput`, when given, is written
    // whole and then closed. Lines reach the handlers as they complete. `timeoutSeconds`
    // is an idle limit (silence on both streams); 0 or less means none. Throws
    // CoreCodexCLIProcessError when the program cannot be started and CancellationError
    // when `stop` is requested while it runs (the child is stopped first).
    virtual CoreCodexCLIProcessResult run(const std::string& executable, const std::vector<std::string>& arguments,
        const EnvironmentMap& environment, const std::optional<std::filesystem::path>& workingDirectory,
        const std::optional<std::string>& standardInput, double timeoutSeconds, const LineHandler& onStdoutLine,
        const LineHandler& onStderrLine, std::stop_token stop = {})
        = 0;
};

} // namespace tolvin
