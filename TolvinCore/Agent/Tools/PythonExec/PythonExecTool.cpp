/*
 * Checks a `python_exec` request and hands it to the managed interpreter. `run` decodes the input,
 * fills in defaults, checks the limits and settles the working directory; `runManaged` then
 * prepares the environment, gets the interpreter and starts the execution step. Two kinds of
 * failure are kept apart: bad input throws, while a runtime that is not available, or an
 * interpreter the caller may not choose, comes back as an error response.
 */
#include "Agent/Tools/PythonExec/PythonExecTool.hpp"

#include "Agent/AgentError.hpp"
#include "Agent/AgentToolCoding.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/Regex.hpp"
#include "Platform/Sentence.hpp"
#include "Platform/Unicode.hpp"

#include <algorithm>

namespace tolvin {

namespace fs = std::filesystem;

namespace {

// `noreturn` tells the compiler that nothing after a call runs, so the checks below need no
// `return` after a refusal.
[[noreturn]] void refuse(std::string message)
{
    throw AgentError::invalidPlan(std::move(message));
}

std::string decimal(int64_t value)
{
    return std::to_string(value);
}

// A path that does not exist or cannot be examined counts as no directory instead of throwing.
bool isDirectory(const fs::path& path)
{
    std::error_code error;
    return fs::is_directory(path, error);
}

// Gives an empty path when the system cannot tell the current directory.
fs::path currentDirectory()
{
    std::error_code error;
    return fs::current_path(error);
}

// The text tells the caller whether a retry makes sense: soon while preparing, whereas a failed
// preparation gives its reason or "unknown error".
std::string unavailableMessage(const PythonRuntimeStatus& status)
{
    switch (status.state) {
    case PythonRuntimePreparationState::idle:
        return "Managed runtime is idle. It should prepare automatically on launch.";
    case PythonRuntimePreparationState::preparing:
        return "Managed runtime is preparing in background. Retry shortly.";
    case PythonRuntimePreparationState::ready:
        return "Managed runtime reports ready but interpreter path is unavailable.";
    case PythonRuntimePreparationState::failed:
        return "Managed runtime failed to prepare: " + sentence::closed(status.message.value_or("unknown error"));
    }
    // Reached only by a value outside the listed states; the switch has no default, so compilers
    // can warn when a new state is not handled.
    return {};
}

} // namespace

AnyCodableValue PythonExecTool::Request::toJSON() const
{
    return JsonKeyedWriter()
        .encode("code", code)
        .encodeIfPresent("cwd", cwd)
        .encodeIfPresent("args", args)
        .encodeIfPresent("timeout_seconds", timeoutSeconds)
        .encodeIfPresent("python_executable", pythonExecutable)
        .encodeIfPresent("required_modules", requiredModules)
        .encodeIfPresent("output_globs", outputGlobs)
        .encodeIfPresent("max_output_chars", maxOutputChars)
        .encodeIfPresent("max_artifacts", maxArtifacts)
        .finish();
}

// Only `code` is required. Absent fields stay absent here, and `run` puts in the defaults, so a
// decoded request still shows what the caller really gave.
PythonExecTool::Request PythonExecTool::Request::fromJSON(const AnyCodableValue& value)
{
    JsonKeyedReader reader(value);
    return {
        .code = reader.decode<std::string>("code"),
        .cwd = reader.decodeIfPresent<std::string>("cwd"),
        .args = reader.decodeIfPresent<std::vector<std::string>>("args"),
        .timeoutSeconds = reader.decodeIfPresent<double>("timeout_seconds"),
        .pythonExecutable = reader.decodeIfPresent<std::string>("python_executable"),
        .requiredModules = reader.decodeIfPresent<std::vector<std::string>>("required_modules"),
        .outputGlobs = reader.decodeIfPresent<std::vector<std::string>>("output_globs"),
        .maxOutputChars = reader.decodeIfPresent<int64_t>("max_output_chars"),
        .maxArtifacts = reader.decodeIfPresent<int64_t>("max_artifacts"),
    };
}

PythonExecTool::PythonExecTool(std::optional<fs::path> defaultWorkingDirectory, std::shared_ptr<PythonExecRuntime> runtime,
    PythonExecProcessRunner processRunner)
    : m_spec(makeSpec())
    , m_defaultWorkingDirectory(std::move(defaultWorkingDirectory))
    , m_runtime(std::move(runtime))
    , m_processRunner(processRunner)
{
}

// Everything is checked before the runtime is asked for anything, so a refused request starts no
// process and writes no file.
AnyCodableValue PythonExecTool::run(const AnyCodableValue& input, const AgentToolContext&, std::stop_token stopToken)
{
    const auto request = decode<Request>(input);

    // The trimmed text is what gets measured and later run, so blank lines around the code do not
    // count towards its size.
    const auto code = unicode::trimmingWhitespace(request.code);
    if (code.empty())
        refuse("python_exec code must be non-empty.");
    // Counts characters as a reader sees them, not bytes: an "é" is one, however it is encoded.
    if (unicode::graphemeCount(code) > size_t(maxCodeCharacters))
        refuse("python_exec code exceeds maximum size (" + decimal(maxCodeCharacters) + " chars).");

    const double timeoutSeconds = request.timeoutSeconds.value_or(defaultTimeoutSeconds);
    // Written as a negated range so that NaN, for which every comparison is false, is refused too.
    // Zero is refused, while the maximum itself is allowed.
    if (!(timeoutSeconds > 0 && timeoutSeconds <= maxTimeoutSeconds))
        refuse("python_exec timeout_seconds must be in (0, 600].");
    const int64_t outputLimit = request.maxOutputChars.value_or(defaultMaxOutputChars);
    if (outputLimit < minOutputCharsLimit || outputLimit > maxOutputCharsLimit)
        refuse("python_exec max_output_chars must be in [" + decimal(minOutputCharsLimit) + ", " + decimal(maxOutputCharsLimit) + "].");
    const int64_t artifactLimit = request.maxArtifacts.value_or(defaultMaxArtifacts);
    if (artifactLimit < minArtifactsLimit || artifactLimit > maxArtifactsLimit)
        refuse("python_exec max_artifacts must be in [" + decimal(minArtifactsLimit) + ", " + decimal(maxArtifactsLimit) + "].");

    const auto workingDirectory = resolveWorkingDirectory(request.cwd);
    // Cleaned before the count is checked below, so blank and repeated names do not use up the
    // allowed number.
    const auto requiredModules = sanitizeStrings(request.requiredModules.value_or(std::vector<std::string> {}));
    const auto outputGlobs = sanitizeStrings(request.outputGlobs.value_or(std::vector<std::string> {}));
    // Arguments reach the script exactly as given: blank and repeated ones included.
    const auto args = request.args.value_or(std::vector<std::string> {});

    if (args.size() > maxArgs)
        refuse("python_exec args supports at most " + decimal(maxArgs) + " values.");
    for (size_t index = 0; index < args.size(); ++index) {
        if (unicode::graphemeCount(args[index]) > size_t(maxArgCharacters))
            refuse("python_exec args[" + decimal(int64_t(index)) + "] exceeds " + decimal(maxArgCharacters) + " characters.");
    }
    if (requiredModules.size() > maxRequiredModules)
        refuse("python_exec required_modules supports at most " + decimal(maxRequiredModules) + " entries.");
    for (const auto& module : requiredModules) {
        // The first bad name ends the call, and the message quotes it.
        if (!isValidModuleName(module))
            refuse("python_exec required_modules contains invalid module name: " + module + ".");
    }
    if (outputGlobs.size() > maxOutputGlobs)
        refuse("python_exec output_globs supports at most " + decimal(maxOutputGlobs) + " patterns.");

    const auto response = runManaged(request, code, workingDirectory, args, timeoutSeconds, requiredModules, outputGlobs, outputLimit,
        artifactLimit, std::move(stopToken));
    return fromEncodable(response);
}

// A given folder must exist or the call is refused, while a default folder that is gone is passed
// over silently for the process's current directory. A blank `cwd` counts as not given.
fs::path PythonExecTool::resolveWorkingDirectory(const std::optional<std::string>& cwd) const
{
    const auto trimmed = unicode::trimmingWhitespace(cwd.value_or(""));
    if (!trimmed.empty()) {
        // A leading "~" is not expanded: it names a folder of that name below the base.
        const fs::path base = m_defaultWorkingDirectory.value_or(currentDirectory());
        // With the base "/work", "src" becomes "/work/src", while "/data" is taken as it stands.
        // The path is standardized before the test, so the folder tested is the one returned.
        const fs::path candidate = FileSystem::standardized(trimmed.starts_with('/') ? fs::path(trimmed) : base / trimmed);
        if (!isDirectory(candidate))
            refuse("python_exec cwd must point to an existing directory.");
        return candidate;
    }
    if (m_defaultWorkingDirectory && isDirectory(*m_defaultWorkingDirectory))
        return *m_defaultWorkingDirectory;
    return currentDirectory();
}

// Accepts letters, digits, underscores and dots after a first letter or underscore: "numpy" and
// "os.path" pass, "2to3" and "my-pkg" do not. The pattern is built once, on first use.
bool PythonExecTool::isValidModuleName(std::string_view name)
{
    static const Regex pattern = Regex::fixed(R"(^[A-Za-z_][A-Za-z0-9_\.]*$)");
    return pattern.hasMatch(name);
}

PythonExecTool::Response PythonExecTool::runManaged(const Request& request, const std::string& code, const fs::path& workingDirectory,
    const std::vector<std::string>& args, double timeoutSeconds, const std::vector<std::string>& requiredModules,
    const std::vector<std::string>& outputGlobs, int64_t maxOutputChars, int64_t maxArtifacts, std::stop_token stop) const
{
    auto base = ProcessEnvironment::snapshot();
    // Python then writes its output without holding it back, so what a script printed before it
    // was stopped for a timeout is not lost in its buffer. This replaces an inherited value.
    base["PYTHONUNBUFFERED"] = "1";
    const auto environment = m_runtime->enrichedEnvironment(std::move(base), workingDirectory);

    // A blank `python_executable` counts as not given; anything else is refused before the runtime
    // is asked to prepare an interpreter.
    if (!unicode::trimmingWhitespace(request.pythonExecutable.value_or("")).empty()) {
        return Response::error("python_executable_not_allowed",
            "Managed runtime is mandatory. python_executable override is not supported in strict mode.", workingDirectory);
    }

    // The wait for the interpreter follows the script's timeout but is at least one second, so a
    // timeout of 0.5 waits up to 1. It is not taken off the time the script gets.
    const double wait = std::clamp(timeoutSeconds, 1.0, maxInterpreterWaitSeconds);
    if (const auto interpreter = m_runtime->managedInterpreter(wait, true)) {
        // The list holds just this one interpreter, so in the execution step the first candidate
        // is also the last and always gives the answer.
        return runResolvedExecutables({ *interpreter }, code, workingDirectory, args, timeoutSeconds, requiredModules, outputGlobs,
            maxOutputChars, maxArtifacts, environment, std::move(stop));
    }
    // The status is read only after the wait has ended without an interpreter, so the message
    // describes the state at that point.
    return Response::error("managed_runtime_unavailable", unavailableMessage(m_runtime->statusSnapshot()), workingDirectory);
}

} // namespace tolvin
