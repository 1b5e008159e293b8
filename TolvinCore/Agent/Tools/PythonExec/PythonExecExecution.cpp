// The execution step of `python_exec`: temporary files, module checks and installs, the
// run under each interpreter candidate, output files and the answer.
#include "Agent/Tools/PythonExec/PythonExecTool.hpp"

#include "Agent/AgentError.hpp"
#include "Agent/Tools/PythonRuntime/PythonExecErrorClassifier.hpp"
#include "Platform/Log.hpp"
#include "Platform/NumberText.hpp"
#include "Platform/SafeFs.hpp"
#include "Platform/Sentence.hpp"
#include "Platform/Unicode.hpp"
#include "Platform/Uuid.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <variant>

namespace tolvin {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view temporaryFolderName = "python_exec";
// This cap, like the one for the version probe, does not depend on the request's timeout: a script
// allowed 600 seconds still gets a module check of at most 10.
constexpr double preflightTimeoutSeconds = 10;
constexpr double versionProbeTimeoutSeconds = 5;
// The probe prints one short version line, so a small output cap is enough.
constexpr int64_t versionProbeMaxChars = 256;

// Run with `-c`, so `sys.argv[1]` is the first argument after the program text: a JSON list of
// names. It prints the names that cannot be found as a JSON list, and `[]` means nothing is
// missing. `find_spec` looks a top-level module up without running its code.
constexpr std::string_view moduleCheckProgram = "import importlib.util, json, sys\n"
                                                "mods = json.loads(sys.argv[1])\n"
                                                "missing = [m for m in mods if importlib.util.find_spec(m) is None]\n"
                                                "print(json.dumps(missing))";

const Logger& pythonExecLogger()
{
    static const Logger logger { "com.tolvin.core", "PythonExecTool" };
    return logger;
}

// The separator goes only between parts: no parts give an empty text, and one part comes back
// unchanged.
std::string joined(const std::vector<std::string>& parts, std::string_view separator)
{
    std::string text;
    for (size_t index = 0; index < parts.size(); ++index) {
        if (index > 0)
            text += separator;
        text += parts[index];
    }
    return text;
}

// `std::unique` drops only neighbouring equals, so the sort has to come first: numpy, pandas,
// numpy becomes numpy, numpy, pandas and then numpy, pandas.
std::vector<std::string> sortedUnique(std::vector<std::string> values)
{
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    return values;
}

void removeQuietly(const fs::path& path)
{
    // The overload with an error code reports a failed removal there instead of throwing. That
    // matters because the callers are a destructor and a catch block, where a second exception
    // would end the program or hide the first.
    std::error_code error;
    fs::remove(path, error);
}

// The user's script and the launcher of one call, in this user's private temporary
// folder (0700, owned by the user, never a link), each created only where nothing exists
// yet; both removed, script first, when the call ends. A shared temporary folder would let
// other users of the machine read the code, or replace it between writing and running.
class TemporaryScripts {
public:
    // Throws FileSystemError; nothing is left behind then.
    TemporaryScripts(std::string_view code, std::string_view launcher)
    {
        const auto folder = SafeFs::privateTemporaryDirectory(temporaryFolderName);
        // A fresh random part in each name lets calls running at the same time share the folder
        // without meeting each other's files.
        const auto userScript = folder / ("tolvin-python-user-" + Uuid::random().uppercaseString() + ".py");
        const auto launcherScript = folder / ("tolvin-python-launcher-" + Uuid::random().uppercaseString() + ".py");
        SafeFs::createExclusive(userScript, code, 0600);
        // A constructor that throws never gets its destructor run, so the first file has to be
        // removed here by hand if the second cannot be written.
        try {
            SafeFs::createExclusive(launcherScript, launcher, 0600);
        } catch (...) {
            removeQuietly(userScript);
            throw;
        }
        m_userScript = userScript;
        m_launcher = launcherScript;
    }
    ~TemporaryScripts()
    {
        removeQuietly(m_userScript);
        removeQuietly(m_launcher);
    }
    // A copy would delete the files in its own destructor while the other object still needs them.
    // Declaring these also rules out implicit moves, which is why the caller builds the object in
    // place with `emplace`.
    TemporaryScripts(const TemporaryScripts&) = delete;
    TemporaryScripts& operator=(const TemporaryScripts&) = delete;

    const fs::path& userScript() const { return m_userScript; }
    const fs::path& launcher() const { return m_launcher; }

private:
    fs::path m_userScript;
    fs::path m_launcher;
};

// Copies what the process left behind into an answer that already has its status, error code and
// interpreter, and touches none of those. Success, timeout, non-zero exit and a blocked
// interpreter all share it, so a failed run still shows its output and files.
void takeRun(PythonExecResponse& response, const PythonExecProcessExecution& execution, std::vector<PythonExecArtifact> artifacts)
{
    response.durationMs = execution.durationMs;
    response.exitCode = int64_t(execution.exitCode);
    response.standardOutput = execution.standardOutput;
    response.standardError = execution.standardError;
    response.stdoutTruncated = execution.stdoutTruncated;
    response.stderrTruncated = execution.stderrTruncated;
    response.artifacts = std::move(artifacts);
}

} // namespace

// Tries the candidates in order. Each one goes through the module check, a possible install and a
// second check, the run, and then the judging of its result. A failed check, missing modules, a
// failed launch or a sandbox block passes on to the next candidate; a timeout or an ordinary
// non-zero exit answers at once, since another run would repeat whatever the script already did.
// Problems come back as error responses, while cancellation leaves as an exception.
PythonExecTool::Response PythonExecTool::runResolvedExecutables(const std::vector<std::string>& candidates, const std::string& code,
    const fs::path& workingDirectory, const std::vector<std::string>& args, double timeoutSeconds,
    const std::vector<std::string>& requiredModules, const std::vector<std::string>& outputGlobs, int64_t maxOutputChars,
    int64_t maxArtifacts, const EnvironmentMap& environment, std::stop_token stop) const
{
    if (candidates.empty())
        return Response::error("managed_runtime_unavailable", "Managed runtime executable is unavailable.", workingDirectory);

    // Optional so that it can be filled inside the `try` and still live until the function
    // returns. All candidates run the same two files, which must exist until the last run is over.
    std::optional<TemporaryScripts> scripts;
    try {
        scripts.emplace(code, launcherScript(timeoutSeconds));
    } catch (const std::exception& error) {
        auto response = Response::error("script_write_failed", "Failed to write temporary Python script: " + std::string(error.what()), workingDirectory);
        // No candidate has been tried yet, so the answer names the first one.
        response.pythonExecutable = candidates.front();
        response.pythonVersion = detectPythonVersion(candidates.front(), workingDirectory, environment, stop);
        return response;
    }

    // These collections gather problems across candidates. Each reaches the answer only if the
    // last candidate fails in the matching way; when a later candidate runs the script, the
    // earlier entries are dropped.
    std::map<std::string, std::vector<std::string>> missingModuleByInterpreter;
    std::vector<std::string> installFailures;
    bool installPolicyBlocked = false;
    std::vector<std::string> launchFailures;
    std::vector<std::string> sandboxBlocked;

    for (size_t index = 0; index < candidates.size(); ++index) {
        const auto& candidate = candidates[index];
        const bool moreCandidatesRemain = index + 1 < candidates.size();
        // Not const, because a successful install below builds it anew. The lambdas capture it by
        // reference and so use the refreshed one from then on.
        auto childEnvironment = m_runtime->enrichedEnvironment(environment, workingDirectory);
        // An answer of this candidate, with the version it reports in its environment.
        const auto answer = [&](std::string errorCode, std::string message) {
            auto response = Response::error(std::move(errorCode), std::move(message), workingDirectory);
            response.pythonExecutable = candidate;
            response.pythonVersion = detectPythonVersion(candidate, workingDirectory, childEnvironment, stop);
            return response;
        };
        // The modules still missing, or the failure of the check.
        const auto checkModules = [&]() -> std::variant<std::vector<std::string>, std::string> {
            try {
                return preflightMissingModules(requiredModules, candidate, workingDirectory, childEnvironment, maxOutputChars, stop);
            } catch (const CancellationError&) {
                // Cancellation has to pass the general handler below; otherwise it would be taken
                // for a failed check and the next candidate would be tried.
                throw;
            } catch (const std::exception& error) {
                // Any other exception becomes the text alternative of the variant, so the caller
                // can tell a check that failed from a check that found modules missing.
                return std::string(error.what());
            }
        };

        // With no required modules, neither the check process nor an install is started.
        if (!requiredModules.empty()) {
            auto checked = checkModules();
            // `get_if` gives null when the check itself failed, so an install is tried only for a
            // list that is known and not empty.
            if (auto missing = std::get_if<std::vector<std::string>>(&checked); missing && !missing->empty()) {
                const auto install = m_runtime->installMissingModulesIfAllowed(*missing, candidate, workingDirectory, environment, maxOutputChars, stop);
                const bool hasMessage = install.message && !install.message->empty();
                switch (install.status) {
                case PythonDependencyInstallStatus::installed:
                    // The package folder may exist only now.
                    childEnvironment = m_runtime->enrichedEnvironment(environment, workingDirectory);
                    // The second check, not the installer's status, decides whether the modules
                    // are there. This assignment replaces the list that `missing` points into, so
                    // `missing` must not be read after it.
                    checked = checkModules();
                    break;
                // `checked` keeps the first list here and in the failed case, so the code after
                // the switch treats the modules as still missing.
                case PythonDependencyInstallStatus::skippedByPolicy:
                    installPolicyBlocked = true;
                    if (hasMessage)
                        installFailures.push_back(candidate + ": " + *install.message);
                    break;
                case PythonDependencyInstallStatus::failed:
                    installFailures.push_back(candidate + ": " + (hasMessage ? *install.message : "dependency installation failed"));
                    break;
                }
            }
            // Holds for a failure of the first check or of the one after an install. Failures of
            // earlier candidates are not kept, so the answer tells only the last one's.
            if (const auto* failure = std::get_if<std::string>(&checked)) {
                if (moreCandidatesRemain)
                    continue;
                return answer("python_preflight_failed", "Python module preflight failed: " + *failure);
            }
            // The text alternative has left the loop pass above, so `get` cannot throw here.
            if (const auto& missing = std::get<std::vector<std::string>>(checked); !missing.empty()) {
                missingModuleByInterpreter[candidate] = missing;
                if (moreCandidatesRemain)
                    continue;
                auto response = answer("missing_modules", missingModulesMessage(missingModuleByInterpreter, installFailures, installPolicyBlocked));
                std::vector<std::string> all;
                for (const auto& [interpreter, modules] : missingModuleByInterpreter)
                    all.insert(all.end(), modules.begin(), modules.end());
                // The answer's field is the union over all interpreters: if one lacks pandas and
                // numpy and another only numpy, it holds numpy, pandas. The message keeps them
                // apart by interpreter.
                response.missingModules = sortedUnique(std::move(all));
                return response;
            }
        }

        // The order is fixed by the launcher, which reads the script path from `sys.argv[1]` and
        // takes everything after it as the script's own arguments.
        std::vector<std::string> arguments { scripts->launcher().string(), scripts->userScript().string() };
        arguments.insert(arguments.end(), args.begin(), args.end());
        PythonExecProcessExecution execution;
        try {
            execution = m_processRunner.run(candidate, arguments, workingDirectory, childEnvironment, timeoutSeconds, maxOutputChars, stop);
        } catch (const CancellationError&) {
            // Rethrown so that a cancelled call stops here instead of being noted as a launch
            // failure and started again with the next candidate.
            throw;
        } catch (const std::exception& error) {
            launchFailures.push_back(candidate + ": " + error.what());
            if (moreCandidatesRemain)
                continue;
            return answer("runtime_launch_failed", "Python execution failed to start or run: " + joined(launchFailures, " | "));
        }
        // Collected before the result is judged, so a run that timed out or failed also reports
        // the files it wrote.
        auto artifacts = toResponseArtifacts(m_artifactCollector.collect(outputGlobs, workingDirectory, maxArtifacts));

        // Stopped for silence comes first: its exit status is the signal that stopped it.
        if (execution.timedOut) {
            auto response = answer("runtime_timeout", timeoutMessage(timeoutSeconds));
            takeRun(response, execution, std::move(artifacts));
            return response;
        }
        if (execution.exitCode != 0) {
            // Asked only after a non-zero exit, so a script that succeeds while printing similar
            // text is not taken for a blocked one.
            if (PythonExecErrorClassifier::isSandboxBlocked(execution.standardOutput, execution.standardError)) {
                sandboxBlocked.push_back(candidate);
                if (moreCandidatesRemain)
                    continue;
                // Built without `answer`, which would start the interpreter again for its version
                // although it has just been blocked; `pythonVersion` stays absent.
                auto response = Response::error("python_sandbox_blocked",
                    "Managed Python interpreter is blocked by App Sandbox (xcrun shim). Blocked interpreters: " + joined(sandboxBlocked, ", ") + ".",
                    workingDirectory);
                response.pythonExecutable = candidate;
                takeRun(response, execution, std::move(artifacts));
                return response;
            }
            // The script's own failure, such as an uncaught exception, ends here with its error
            // output. A script that calls `sys.exit(3)` gives "Python exited with status 3."
            auto response = answer("python_nonzero_exit", "Python exited with status " + std::to_string(execution.exitCode) + ".");
            takeRun(response, execution, std::move(artifacts));
            return response;
        }

        pythonExecLogger().info("python_exec_success", { { "interpreter", candidate }, { "duration_ms", execution.durationMs } });
        auto response = Response::success(workingDirectory);
        response.pythonExecutable = candidate;
        // Probed in a separate process after the run. A failed probe only leaves the version
        // absent and the answer stays "ok", but a cancellation during the probe still throws.
        response.pythonVersion = detectPythonVersion(candidate, workingDirectory, childEnvironment, stop);
        takeRun(response, execution, std::move(artifacts));
        return response;
    }
    // Every candidate answers or hands over to the next, and the last always answers.
    return Response::error("managed_runtime_unavailable", "Managed runtime executable is unavailable.", workingDirectory);
}

// Runs the check program under the given interpreter and environment and returns the names it
// could not find. It throws when the process cannot run or exits with a non-zero status;
// `checkModules` turns that into text.
std::vector<std::string> PythonExecTool::preflightMissingModules(const std::vector<std::string>& modules, const std::string& executable,
    const fs::path& workingDirectory, const EnvironmentMap& environment, int64_t maxOutputChars, std::stop_token stop) const
{
    // All names travel as one JSON argument, so the program text stays constant and no name is
    // ever pasted into Python code.
    const auto names = toJSONValue(modules).serialized();
    // The request's output limit is used within bounds: 200 is raised to 1024 so that the list has
    // room, and 100000 is lowered to 32000.
    const auto execution = m_processRunner.run(executable, { "-c", std::string(moduleCheckProgram), names }, workingDirectory, environment,
        preflightTimeoutSeconds, std::clamp<int64_t>(maxOutputChars, 1024, 32000), std::move(stop));
    if (execution.exitCode != 0)
        throw AgentError::invalidPlan("python_exec module preflight exited with status " + std::to_string(execution.exitCode) + ".");
    const auto output = unicode::trimmingWhitespace(execution.standardOutput);
    // Empty output counts as nothing missing, and so does output that is not a JSON list of
    // strings. The script then runs, and an import that fails shows up as its own error.
    if (output.empty())
        return {};
    try {
        return decodeJSON<std::vector<std::string>>(output);
    } catch (const std::exception&) {
        return {};
    }
}

// The version is extra information: a failed launch, a non-zero exit or blank output gives no
// value instead of an error. Only cancellation gets out as an exception.
std::optional<std::string> PythonExecTool::detectPythonVersion(const std::string& executable, const fs::path& workingDirectory,
    const EnvironmentMap& environment, std::stop_token stop) const
{
    PythonExecProcessExecution execution;
    try {
        execution = m_processRunner.run(executable, { "-c", "import platform;print(platform.python_version())" }, workingDirectory, environment,
            versionProbeTimeoutSeconds, versionProbeMaxChars, std::move(stop));
    } catch (const CancellationError&) {
        throw;
    } catch (const std::exception&) {
        return std::nullopt;
    }
    // `print` ends its line with a newline, so "3.12.4\n" has to be trimmed to "3.12.4".
    auto version = unicode::trimmingWhitespace(execution.standardOutput);
    if (execution.exitCode != 0 || version.empty())
        return std::nullopt;
    return version;
}

// Trims each value, drops blank ones and keeps the first of equal ones in the given order: " numpy
// ", "", "pandas", "numpy" becomes numpy, pandas.
std::vector<std::string> PythonExecTool::sanitizeStrings(const std::vector<std::string>& values)
{
    std::vector<std::string> result;
    std::set<std::string, std::less<>> seen;
    for (const auto& value : values) {
        auto trimmed = unicode::trimmingWhitespace(value);
        // `insert` copies the text into the set, so `trimmed` is still whole when it is moved into
        // the result below.
        if (trimmed.empty() || !seen.insert(trimmed).second)
            continue;
        result.push_back(std::move(trimmed));
    }
    return result;
}

// Builds the Python program that limits its own process and then runs the user's script in that
// same process. The script sees itself as `__main__` and gets a `sys.argv` without the launcher's
// path, as if started directly. Each limit is set in its own `try`, so a refused one does not stop
// the other or the script, and without the `resource` module none is set.
std::string PythonExecTool::launcherScript(double timeoutSeconds)
{
    // CPU seconds, rounded up with one to spare, so that the wall-clock timeout normally comes
    // first for a single busy thread: 0.5 gives 2, and 30 gives 31.
    const int64_t cpuSoft = std::max<int64_t>(1, int64_t(std::ceil(timeoutSeconds)) + 1);
    // The hard limit stays above the soft one: 31 gives 62. At the soft limit the system sends a
    // signal that can be handled; at the hard limit it kills the process.
    const int64_t cpuHard = std::max(cpuSoft * 2, cpuSoft + 1);
    // Writes a Python tuple as `setrlimit` takes it, for example "(31, 62)".
    const auto pair = [](int64_t soft, int64_t hard) { return "(" + std::to_string(soft) + ", " + std::to_string(hard) + ")"; };
    // Linux counts RLIMIT_AS against the whole virtual size (thread stacks, reserved and
    // mapped files), which breaks ordinary programs long before they use the memory, so the
    // limit is set on the data segment, which holds what a script really fills.
    return "import runpy\n"
           "import sys\n"
           "\n"
           "try:\n"
           "    import resource\n"
           "except Exception:\n"
           "    resource = None\n"
           "\n"
           "\n"
           "def _tolvin_apply_limits():\n"
           "    if resource is None:\n"
           "        return\n"
           "    try:\n"
           "        resource.setrlimit(resource.RLIMIT_CPU, "
        + pair(cpuSoft, cpuHard)
        + ")\n"
          "    except Exception:\n"
          "        pass\n"
          "    try:\n"
          "        resource.setrlimit(resource.RLIMIT_DATA, "
        + pair(memoryLimitBytes, memoryLimitBytes)
        + ")\n"
          "    except Exception:\n"
          "        pass\n"
          "\n"
          "\n"
          "def _main():\n"
          "    if len(sys.argv) < 2:\n"
          "        raise SystemExit(\"python_exec launcher missing user script path\")\n"
          "    script_path = sys.argv[1]\n"
          "    script_args = sys.argv[2:]\n"
          "    _tolvin_apply_limits()\n"
          "    sys.argv = [script_path] + script_args\n"
          "    runpy.run_path(script_path, run_name=\"__main__\")\n"
          "\n"
          "\n"
          "if __name__ == \"__main__\":\n"
          "    _main()\n";
}

// With a single interpreter the modules are listed without its path; with two or more, each gets
// its own entry, separated by semicolons. The notes on installs follow, and the advice to retry
// always closes the text.
std::string PythonExecTool::missingModulesMessage(const std::map<std::string, std::vector<std::string>>& missingModuleByInterpreter,
    const std::vector<std::string>& installFailures, bool installPolicyBlocked)
{
    std::string message;
    if (missingModuleByInterpreter.size() < 2) {
        std::vector<std::string> all;
        for (const auto& [interpreter, modules] : missingModuleByInterpreter)
            all.insert(all.end(), modules.begin(), modules.end());
        // For pandas and numpy this gives "Missing Python modules: numpy, pandas", and the full
        // stop is added below for both forms.
        message = "Missing Python modules: " + joined(sortedUnique(std::move(all)), ", ");
    } else {
        std::vector<std::string> lines;
        for (const auto& [interpreter, modules] : missingModuleByInterpreter)
            lines.push_back(interpreter + ": " + joined(modules, ", "));
        std::sort(lines.begin(), lines.end());
        message = "Missing Python modules across available interpreters: " + joined(lines, "; ");
    }
    message += ".";
    if (installPolicyBlocked)
        message += " Auto-install is disabled by policy (set TOLVIN_PYTHON_ALLOW_MODULE_INSTALL=1 to enable project-env installs).";
    if (!installFailures.empty())
        message += " Auto-install attempts failed: " + sentence::closed(joined(installFailures, " | "));
    message += " Retry with stdlib-only code or use an interpreter/environment that already includes required modules.";
    return message;
}

std::vector<PythonExecTool::Artifact> PythonExecTool::toResponseArtifacts(const std::vector<PythonExecArtifactRecord>& records)
{
    std::vector<Artifact> artifacts;
    artifacts.reserve(records.size());
    for (const auto& record : records)
        artifacts.push_back(Artifact::of(record));
    return artifacts;
}

// Names the limit that was requested, not the time the run took; the measured time is in the
// response's `durationMs`.
std::string PythonExecTool::timeoutMessage(double timeoutSeconds)
{
    return "Python execution exceeded timeout_seconds (" + NumberText::swiftDescription(timeoutSeconds) + ").";
}

} // namespace tolvin
