// What to start as a child process and how to connect its standard streams.
#pragma once

#include "Platform/Environment.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tolvin {

enum class ProcessInput {
    // /dev/null: the child reads end of file at once.
    null,
    // This process's own standard input. The child runs in its own process group, so
    // reading from a controlling terminal stops it (SIGTTIN).
    inherit,
    // A pipe the caller writes through Process::writeStdin and closes with closeStdin.
    pipe,
    // A pipe fed with ProcessOptions::stdinBytes while the process is run or waited
    // for, then closed.
    bytes,
};

enum class ProcessOutput {
    // A pipe read by Process::run.
    pipe,
    // /dev/null.
    discard,
    // This process's own stream.
    inherit,
    // For standard error only: the same destination as standard output, whatever that is.
    mergeIntoStdout,
};

struct ProcessOptions {
    // Used as given, never looked up on a search path (see findExecutable); a relative
    // path counts from this process's working directory, not the child's.
    std::filesystem::path executable;
    // After the program name, which the child receives as argv[0] (the executable path).
    std::vector<std::string> arguments;
    // The child's complete environment (start from ProcessEnvironment::snapshot() to
    // change a few variables); absent, the child inherits this process's.
    std::optional<EnvironmentMap> environment;
    // Absent, the child starts in this process's working directory.
    std::optional<std::filesystem::path> workingDirectory;
    ProcessInput standardInput = ProcessInput::null;
    // What the child reads when standardInput is `bytes`.
    std::string stdinBytes;
    ProcessOutput standardOutput = ProcessOutput::pipe;
    ProcessOutput standardError = ProcessOutput::pipe;
};

} // namespace tolvin
