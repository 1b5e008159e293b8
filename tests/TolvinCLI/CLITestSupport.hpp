// Running the built `tolvin` program as agents do, calling its commands in process, and
// heartbeat files as a running desktop application writes them. The application itself is
// support/FakeDesktopRuntime.hpp.
#pragma once

#include "Platform/DateTime.hpp"
#include "Platform/Environment.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/JsonCoding.hpp"
#include "Platform/Process.hpp"
#include "TolvinCLI/AgentCommands.hpp"
#include "TolvinCLI/CLIToolRegistry.hpp"
#include "Agent/Workspace/Contracts/GuidedChatToolContracts.hpp"
#include "TolvinCLI/ProjectCommands.hpp"
#include "TolvinCLI/ToolErrorText.hpp"
#include "TolvinCLI/ToolInvocationOptions.hpp"
#include "TolvinCLI/ToolResultStatus.hpp"
#include "TolvinCLI/TolvinCLI.hpp"
#include "support/FakeDesktopRuntime.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace tolvin::testing {

namespace fs = std::filesystem;

// The folder comes from a macro set by the build. With std::filesystem, an absolute argument would
// replace that folder instead of being joined to it, so pass relative paths.
inline fs::path examplesPath(const fs::path& relative)
{
    return fs::path(TOLVIN_EXAMPLES_DIR) / relative;
}

inline fs::path cliFixturePath(const fs::path& relative)
{
    return fs::path(TOLVIN_FIXTURES_DIR) / "CLI" / relative;
}

struct CLIRun {
    // Starts at -1 so that a result nobody filled in cannot pass for the success code 0.
    int exitCode = -1;
    std::string standardOutput;
    std::string standardError;
};

// A run of the program with a quiet, private surrounding: no project variable, no log, an
// empty support folder and an empty working folder unless the test gives its own.
class CLIProcess {
public:
    CLIProcess()
    {
        // Start from the test's own environment so that the program still gets what it needs to
        // run, then take out or override what could leak in from the developer's machine. The
        // overrides must come after the snapshot, or inherited values would win.
        m_environment = ProcessEnvironment::snapshot();
        m_environment.erase("TOLVIN_PROJECT_PATH");
        m_environment.erase("TOLVIN_LOG");
        m_environment["XDG_DATA_HOME"] = (m_home.path() / "data").string();
        m_environment["XDG_CACHE_HOME"] = (m_home.path() / "cache").string();
        m_environment["HOME"] = m_home.path().string();
        m_workingDirectory = m_home.path() / "work";
        // The folder has to exist before run() starts a process in it.
        FileSystem::createDirectories(m_workingDirectory);
    }

    void setEnvironment(const std::string& name, const std::string& value) { m_environment[name] = value; }
    void setWorkingDirectory(fs::path folder) { m_workingDirectory = std::move(folder); }
    // $XDG_DATA_HOME/Tolvin: where the application-wide heartbeat lives.
    fs::path supportFolder() const { return m_home.path() / "data" / "Tolvin"; }

    // Each call starts a new process with the same settings. Files left below the home folder stay
    // there for the next run of the same object.
    CLIRun run(const std::vector<std::string>& arguments, std::optional<std::string> standardInput = std::nullopt) const
    {
        // An empty string is still given as input bytes, while no value at all gives the null
        // input, so a test can tell the two apart.
        const auto result = Process::runToCompletion(ProcessOptions {
            .executable = TOLVIN_CLI_EXECUTABLE,
            .arguments = arguments,
            .environment = m_environment,
            .workingDirectory = m_workingDirectory,
            .standardInput = standardInput ? ProcessInput::bytes : ProcessInput::null,
            .stdinBytes = standardInput.value_or(""),
        }, std::chrono::seconds(60));
        // A process ended by a signal reports 128 plus the signal number, as shells do: signal 9
        // becomes 137. A crash therefore does not look like one of the program's own small exit
        // codes.
        const bool exited = result.status.terminationReason == ProcessStatus::TerminationReason::exit;
        return { exited ? result.status.terminationStatus : 128 + result.status.terminationStatus, result.standardOutput, result.standardError };
    }

private:
    TemporaryDirectory m_home { "tolvin-cli-test" };
    EnvironmentMap m_environment;
    fs::path m_workingDirectory;
};

// The commands in process, with printed lines collected.
class CapturedCLI {
public:
    explicit CapturedCLI(TolvinCLI::Context context = {}) : m_cli(std::make_shared<const RuntimeControlBridge>(), withCapture(std::move(context))) { }

    TolvinCLI& operator*() { return m_cli; }
    TolvinCLI* operator->() { return &m_cli; }
    // Every collected line gets a newline, the last one too. With nothing printed the result is
    // empty.
    std::string output() const
    {
        std::lock_guard lock(m_lines->mutex);
        std::string text;
        for (const auto& line : m_lines->lines)
            text += line + "\n";
        return text;
    }

private:
    struct Lines {
        std::mutex mutex;
        std::vector<std::string> lines;
    };

    // Replaces any print function the caller put in the context. The lambda holds its own shared
    // pointer to the lines instead of `this`, so it stays valid wherever the context is copied.
    TolvinCLI::Context withCapture(TolvinCLI::Context context)
    {
        context.print = [lines = m_lines](std::string_view line) {
            std::lock_guard lock(lines->mutex);
            lines->lines.emplace_back(line);
        };
        return context;
    }

    // Must stay declared before m_cli: members are initialised in declaration order, and m_cli's
    // initialiser calls withCapture(), which copies this pointer.
    std::shared_ptr<Lines> m_lines = std::make_shared<Lines>();
    TolvinCLI m_cli;
};

// A heartbeat file's contents, written as the application writes it (sorted keys).
inline std::string heartbeatJSON(const fs::path& project, Date timestamp, bool isForeground = false,
    std::optional<std::string> bundleIdentifier = std::nullopt, bool withCapabilities = true)
{
    // The process id is the test's own, so it names a process that is alive while the test runs.
    JsonObject object {
        { "project_path", project.string() },
        { "timestamp", DateTime::formatISO8601(timestamp) },
        { "process_id", ProcessEnvironment::processID() },
        { "is_foreground", isForeground },
    };
    // Optional keys are left out altogether, not written as empty or null, to imitate a heartbeat
    // that lacks them.
    if (withCapabilities)
        object.set("capabilities", JsonArray { "focus_card", "screenshot", "viewport_state" });
    if (bundleIdentifier)
        object.set("bundle_identifier", *bundleIdentifier);
    return AnyCodableValue(std::move(object)).serialized(JsonWriteOptions::canonical());
}

// Creates missing parent folders, so callers can name a file inside a control folder that does not
// exist yet. A second call for the same path replaces the contents.
inline void writeHeartbeat(const fs::path& file, const std::string& json)
{
    FileSystem::createDirectories(file.parent_path());
    FileSystem::writeFileAtomically(file, json);
}

} // namespace tolvin::testing
