// Starts an outside command-line program as a child process, feeds it its input and hands
// over its output line by line, stopping it on cancellation or after an idle limit.
#pragma once

#include "AgentCLI/CoreCodexCLIProcessRunning.hpp"
#include "Platform/Log.hpp"

#include <filesystem>

namespace tolvin {

// Holds no state between runs, so one runner serves any number of runs at once. The
// child runs in a process group of its own; stopping it (SIGTERM, SIGKILL after 0.6 s)
// reaches everything it started, so a descendant holding the pipes cannot keep a
// stopped run waiting. Line handlers run on the calling thread, one line at a time.
class CoreCodexCLIProcessRunner final : public CoreCodexCLIProcessRunning {
public:
    // The folder "tolvin-codex-shims" is made in; defaultTemporaryDirectory() unless a
    // test gives its own.
    explicit CoreCodexCLIProcessRunner(std::filesystem::path temporaryDirectory = defaultTemporaryDirectory());

    CoreCodexCLIProcessResult run(const std::string& executable, const std::vector<std::string>& arguments,
        const EnvironmentMap& environment, const std::optional<std::filesystem::path>& workingDirectory,
        const std::optional<std::string>& standardInput, double timeoutSeconds, const LineHandler& onStdoutLine,
        const LineHandler& onStderrLine, std::stop_token stop = {}) override;

    // The child's environment: `baseEnvironment` with the executable's folder first on
    // "PATH" and, when that path offers "python3" but no "python", the shim folder before it.
    EnvironmentMap runtimeEnvironment(const std::string& executable, EnvironmentMap baseEnvironment) const;

    // The per-user temporary folder: $XDG_RUNTIME_DIR when it is an absolute folder of
    // this user, else the application's cache folder. Never a folder shared between users.
    static std::filesystem::path defaultTemporaryDirectory();

    // The first folder of `searchPath` (entries trimmed, blanks skipped) holding an
    // executable file `name`.
    static std::optional<std::filesystem::path> resolveExecutable(std::string_view name, const std::optional<std::string>& searchPath);

    // "#!/bin/sh", a line feed and `exec "<python3>" "$@"`, the path escaped for double quotes.
    static std::string pythonShimScript(const std::filesystem::path& python3);

private:
    void ensurePythonAliasIfNeeded(EnvironmentMap& environment) const;
    // Creates or refreshes the shim and returns its folder. Throws on failure.
    std::filesystem::path writePythonShim(const std::filesystem::path& python3) const;

    std::filesystem::path m_temporaryDirectory;
    Logger m_logger { "com.TolvinCore.codex", "process" };
};

} // namespace tolvin
