// The `python_exec` agent tool: runs a piece of Python source in the managed interpreter,
// behind a launcher that sets CPU and memory limits, and answers with the captured output
// and the files the script wrote.
//
// There is no application sandbox on Linux: the script runs with the rights of the user
// who runs the tool, in the working directory it names. The limits are those of the
// launcher and of the runner (silence, output size, collected files).
#pragma once

#include "Agent/AgentTool.hpp"
#include "Agent/Tools/PythonExec/PythonExecResponse.hpp"
#include "Agent/Tools/PythonExec/PythonExecRuntime.hpp"
#include "Agent/Tools/PythonRuntime/PythonExecArtifactCollector.hpp"
#include "Agent/Tools/PythonRuntime/PythonExecProcessRunner.hpp"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin {

class PythonExecTool final : public AgentTool {
public:
    using Response = PythonExecResponse;
    using Artifact = PythonExecArtifact;

    // The tool's input. Keys are snake_case; keys not listed are ignored and null counts
    // as absent (except for the required "code").
    struct Request {
        std::string code {};
        std::optional<std::string> cwd {};
        std::optional<std::vector<std::string>> args {};
        std::optional<double> timeoutSeconds {};
        // Refused when not blank: only the managed interpreter runs scripts.
        std::optional<std::string> pythonExecutable {};
        std::optional<std::vector<std::string>> requiredModules {};
        std::optional<std::vector<std::string>> outputGlobs {};
        std::optional<int64_t> maxOutputChars {};
        std::optional<int64_t> maxArtifacts {};

        bool operator==(const Request&) const = default;
        AnyCodableValue toJSON() const;
        static Request fromJSON(const AnyCodableValue& value);
    };

    static constexpr std::string_view name = "python_exec";
    static constexpr int64_t maxCodeCharacters = 200000;
    static constexpr double defaultTimeoutSeconds = 45;
    static constexpr double maxTimeoutSeconds = 600;
    static constexpr int64_t defaultMaxOutputChars = 24000;
    static constexpr int64_t minOutputCharsLimit = 256;
    static constexpr int64_t maxOutputCharsLimit = 500000;
    static constexpr int64_t defaultMaxArtifacts = 64;
    static constexpr int64_t minArtifactsLimit = 1;
    static constexpr int64_t maxArtifactsLimit = 500;
    static constexpr size_t maxArgs = 128;
    static constexpr int64_t maxArgCharacters = 4096;
    static constexpr size_t maxRequiredModules = 128;
    static constexpr size_t maxOutputGlobs = 256;
    // The longest wait for a runtime that is still being prepared.
    static constexpr double maxInterpreterWaitSeconds = 20;
    // The launcher's memory limit, in bytes.
    static constexpr int64_t memoryLimitBytes = 2000000000;

    // The command-line tool passes the project folder as `defaultWorkingDirectory`.
    explicit PythonExecTool(std::optional<std::filesystem::path> defaultWorkingDirectory,
        std::shared_ptr<PythonExecRuntime> runtime = PythonExecRuntime::managed(), PythonExecProcessRunner processRunner = {});

    AgentToolSpec spec() const override { return m_spec; }
    // Throws the decoder's DecodingError, or AgentError::invalidPlan with a message that
    // starts "python_exec ", for input it refuses; answers everything else.
    AnyCodableValue run(const AnyCodableValue& input, const AgentToolContext& context, std::stop_token stopToken) override;

    // ---- Execution

    // Writes the script and the launcher into this user's private temporary folder, checks
    // (and asks the runtime to install) the required modules, runs the launcher under each
    // candidate in turn until one answers, collects the output files and removes both
    // temporary files. Never fails; only a stop request throws CancellationError.
    Response runResolvedExecutables(const std::vector<std::string>& candidates, const std::string& code,
        const std::filesystem::path& workingDirectory, const std::vector<std::string>& args, double timeoutSeconds,
        const std::vector<std::string>& requiredModules, const std::vector<std::string>& outputGlobs, int64_t maxOutputChars,
        int64_t maxArtifacts, const EnvironmentMap& environment, std::stop_token stop = {}) const;

    // The modules of `modules` that the interpreter cannot find, in the given order.
    // Throws the runner's ProcessError when the check cannot start, and
    // AgentError::invalidPlan when it exits with a status other than 0.
    std::vector<std::string> preflightMissingModules(const std::vector<std::string>& modules, const std::string& executable,
        const std::filesystem::path& workingDirectory, const EnvironmentMap& environment, int64_t maxOutputChars,
        std::stop_token stop = {}) const;
    // The interpreter's version ("3.11.2"), or absent when it cannot tell.
    std::optional<std::string> detectPythonVersion(const std::string& executable, const std::filesystem::path& workingDirectory,
        const EnvironmentMap& environment, std::stop_token stop = {}) const;

    // Each entry trimmed; blank entries and later repeats dropped.
    static std::vector<std::string> sanitizeStrings(const std::vector<std::string>& values);
    // The Python program that sets the limits and then runs the script named by its first
    // argument as the main module, with the remaining arguments as its own.
    static std::string launcherScript(double timeoutSeconds);
    static std::string missingModulesMessage(const std::map<std::string, std::vector<std::string>>& missingModuleByInterpreter,
        const std::vector<std::string>& installFailures, bool installPolicyBlocked);
    static std::vector<Artifact> toResponseArtifacts(const std::vector<PythonExecArtifactRecord>& records);
    // "Python execution exceeded timeout_seconds (30.0)."
    static std::string timeoutMessage(double timeoutSeconds);

    // ---- The contract

    static AgentToolSpec makeSpec();
    static AnyCodableValue inputSchema();
    static AnyCodableValue outputSchema();
    static JsonArray examples();

private:
    std::filesystem::path resolveWorkingDirectory(const std::optional<std::string>& cwd) const;
    static bool isValidModuleName(std::string_view name);
    // Environment, interpreter policy and the interpreter, then the execution.
    Response runManaged(const Request& request, const std::string& code, const std::filesystem::path& workingDirectory,
        const std::vector<std::string>& args, double timeoutSeconds, const std::vector<std::string>& requiredModules,
        const std::vector<std::string>& outputGlobs, int64_t maxOutputChars, int64_t maxArtifacts, std::stop_token stop) const;

    AgentToolSpec m_spec;
    std::optional<std::filesystem::path> m_defaultWorkingDirectory;
    std::shared_ptr<PythonExecRuntime> m_runtime;
    PythonExecProcessRunner m_processRunner;
    PythonExecArtifactCollector m_artifactCollector;
};

} // namespace tolvin
