/*
 * Runs one child process to its end and turns its two output streams into decoded lines, which go
 * to the caller's handlers as they arrive and into the result. Before the launch, run() derives
 * the child's PATH from the executable's folder and, where only python3 is found, adds a folder
 * with a small python script that forwards to it. Trouble with that script is logged and the run
 * goes on. A failed launch and a cancellation leave run() as exceptions, while an idle timeout
 * comes back as an ordinary result with a flag set.
 */
#include "AgentCLI/CoreCodexCLIProcessRunner.hpp"

#include "AgentCLI/CoreAgentCLISupport.hpp"
#include "AgentCLI/CoreCodexCLIProcessError.hpp"
#include "Platform/ExecutableLookup.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/NumberText.hpp"
#include "Platform/OutputLineSplitter.hpp"
#include "Platform/Paths.hpp"
#include "Platform/Process.hpp"
#include "Platform/Unicode.hpp"

#include <chrono>
#include <csignal>
#include <memory>
#include <system_error>

namespace tolvin {

namespace fs = std::filesystem;

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr std::string_view shimFolderName = "tolvin-codex-shims";
constexpr auto terminationGrace = std::chrono::milliseconds(600);

// The byte length of the line-end character that ends `text` (0 for none). Lines lose
// LF, VT, FF, CR, NEL, LINE SEPARATOR and PARAGRAPH SEPARATOR at both ends; spaces and
// tabs stay.
size_t newlineLengthAtEnd(std::string_view text)
{
    if (text.empty())
        return 0;
    const char last = text.back();
    if (last == '\n' || last == '\v' || last == '\f' || last == '\r')
        return 1;
    // The multi-byte line ends are compared as whole UTF-8 sequences, NEL being C2 85, because
    // their last byte alone can also end an ordinary character. The size test comes first to keep
    // substr within the text.
    if (text.size() >= 2 && text.substr(text.size() - 2) == "\xC2\x85")
        return 2;
    if (text.size() >= 3 && (text.substr(text.size() - 3) == "\xE2\x80\xA8" || text.substr(text.size() - 3) == "\xE2\x80\xA9"))
        return 3;
    return 0;
}

size_t newlineLengthAtStart(std::string_view text)
{
    if (text.empty())
        return 0;
    const char first = text.front();
    if (first == '\n' || first == '\v' || first == '\f' || first == '\r')
        return 1;
    if (text.starts_with("\xC2\x85"))
        return 2;
    if (text.starts_with("\xE2\x80\xA8") || text.starts_with("\xE2\x80\xA9"))
        return 3;
    return 0;
}

// The bytes of one line as text: invalid UTF-8 becomes U+FFFD, line-end characters at
// either end are removed.
std::string decodeLine(std::string_view bytes)
{
    std::string text = unicode::isValidUTF8(bytes) ? std::string(bytes) : unicode::fromUTF16(unicode::toUTF16(bytes));
    std::string_view view = text;
    // Each round drops one line end, so a run of them goes completely: "a", CR, NEL loses two
    // bytes, then one, and leaves "a". A line made up only of line ends becomes empty here and the
    // second loop has nothing to do.
    while (const auto length = newlineLengthAtEnd(view))
        view.remove_suffix(length);
    while (const auto length = newlineLengthAtStart(view))
        view.remove_prefix(length);
    // The view points into the local `text`, so the result has to be a copy.
    return std::string(view);
}

// Collects one stream's lines and hands each to the caller's handler as it completes.
class LineCollector {
public:
    explicit LineCollector(const CoreCodexCLIProcessRunning::LineHandler& onLine) : m_onLine(onLine) { }

    Process::OutputHandler handler()
    {
        // The returned handler captures `this`, so the collector must stay in place and alive
        // until the process run that uses the handler is over.
        return OutputLineSplitter::handler([this](std::string_view bytes) {
            m_lines.push_back(decodeLine(bytes));
            if (m_onLine)
                m_onLine(m_lines.back());
        });
    }

    // Empties the collector, so it is called once, after the run has delivered its last line.
    std::vector<std::string> takeLines() { return std::move(m_lines); }

private:
    // Held by reference, not copied: the caller's handler must outlive the collector, as the
    // parameters of run() do.
    const CoreCodexCLIProcessRunning::LineHandler& m_onLine;
    std::vector<std::string> m_lines;
};

// Escapes a path for use between double quotes in a POSIX shell script.
std::string shellDoubleQuoted(std::string_view text)
{
    std::string quoted;
    for (const char character : text) {
        // These four characters keep a special meaning inside double quotes. A folder named a$b is
        // written as a\$b, so the shell reads the name and does not expand a variable b.
        if (character == '"' || character == '\\' || character == '$' || character == '`')
            quoted += '\\';
        quoted += character;
    }
    return quoted;
}

std::string secondsText(SteadyClock::duration duration)
{
    return NumberText::formatFixed(std::chrono::duration<double>(duration).count(), 6);
}

} // namespace

CoreCodexCLIProcessRunner::CoreCodexCLIProcessRunner(fs::path temporaryDirectory)
    : m_temporaryDirectory(std::move(temporaryDirectory))
{
}

fs::path CoreCodexCLIProcessRunner::defaultTemporaryDirectory()
{
    if (auto runtime = Paths::runtimeDirectory())
        return std::move(*runtime);
    try {
        return Paths::cachesDirectory();
    } catch (const Error&) {
        // No home folder: the shim cannot be made, which only logs.
        return {};
    }
}

std::optional<fs::path> CoreCodexCLIProcessRunner::resolveExecutable(std::string_view name, const std::optional<std::string>& searchPath)
{
    // Entries count trimmed here: white space around a ":" does not hide a folder.
    std::vector<std::string> folders;
    for (const auto& entry : CoreAgentCLISupport::splitPathEntries(searchPath))
        folders.push_back(CoreAgentCLISupport::trimmed(entry));
    return findExecutable(name, CoreAgentCLISupport::joined(folders, ":"));
}

std::string CoreCodexCLIProcessRunner::pythonShimScript(const fs::path& python3)
{
    // exec replaces the shell with python3, so the exit status and any signal belong to python3
    // itself. The quoted "$@" passes each argument on unsplit, even one with spaces or an empty
    // one.
    return "#!/bin/sh\nexec \"" + shellDoubleQuoted(python3.native()) + "\" \"$@\"";
}

EnvironmentMap CoreCodexCLIProcessRunner::runtimeEnvironment(const std::string& executable, EnvironmentMap environment) const
{
    // The executable's folder goes in first so that a python lying beside the executable is seen
    // by the check that follows, and no shim is made for it.
    environment = CoreAgentCLISupport::withExecutableFolderFirst(std::move(environment), executable);
    ensurePythonAliasIfNeeded(environment);
    return environment;
}

void CoreCodexCLIProcessRunner::ensurePythonAliasIfNeeded(EnvironmentMap& environment) const
{
    const auto searchPath = environmentValue(environment, "PATH");
    // A real python anywhere on the path wins; the shim only fills a gap and must not hide an
    // installed one.
    if (resolveExecutable("python", searchPath))
        return;
    const auto python3 = resolveExecutable("python3", searchPath);
    if (!python3)
        return;
    try {
        const auto shimFolder = writePythonShim(*python3);
        environment["PATH"] = CoreAgentCLISupport::prependPath(shimFolder.native(), searchPath);
    } catch (const std::exception& error) {
        // The alias is a convenience, so its failure stops here: PATH keeps the value it had and
        // the program is still started.
        m_logger.error("codex_python_shim_failed", { { "error", error.what() } });
    }
}

fs::path CoreCodexCLIProcessRunner::writePythonShim(const fs::path& python3) const
{
    // Joining the shim name to an empty path would give a relative folder, placed wherever the
    // process happens to be working. The exception ends up in the log of
    // ensurePythonAliasIfNeeded().
    if (m_temporaryDirectory.empty())
        throw Error("No per-user temporary folder for the python shim");
    // The shim runs with the user's rights, so a folder others could plant it in would
    // let them run code as this user.
    const auto folder = m_temporaryDirectory / shimFolderName;
    FileSystem::ensurePrivateDirectory(folder);
    const auto shim = folder / "python";
    const auto script = pythonShimScript(python3);
    std::optional<std::string> existing;
    try {
        existing = FileSystem::readFileIfExists(shim);
    } catch (const FileSystemError&) {
        // Unreadable counts as different: it is replaced below.
    }
    // An absent `existing` never equals the script, so a missing or unreadable shim is written
    // too. The text also differs when python3 is now found at another path, which refreshes an
    // outdated shim.
    if (existing != script)
        FileSystem::writeFileAtomically(shim, script, 0755);
    std::error_code error;
    // Done even when the text matched, because a shim that lost its execute permission would
    // otherwise stay in the folder and not be runnable.
    fs::permissions(shim, fs::perms(0755), fs::perm_options::replace, error);
    if (error)
        throw FileSystemError("set permissions", shim, error);
    return folder;
}

CoreCodexCLIProcessResult CoreCodexCLIProcessRunner::run(const std::string& executable, const std::vector<std::string>& arguments,
    const EnvironmentMap& environment, const std::optional<fs::path>& workingDirectory, const std::optional<std::string>& standardInput,
    double timeoutSeconds, const LineHandler& onStdoutLine, const LineHandler& onStderrLine, std::stop_token stop)
{
    ProcessOptions options;
    options.executable = executable;
    options.arguments = arguments;
    options.environment = runtimeEnvironment(executable, environment);
    options.workingDirectory = workingDirectory;
    // Without input the child reads end of file: an inherited terminal would stop it
    // (SIGTTIN), since it runs in a process group of its own.
    options.standardInput = standardInput ? ProcessInput::bytes : ProcessInput::null;
    // An input that is given but empty still uses the bytes mode chosen above; the child then
    // reads zero bytes and end of file.
    options.stdinBytes = standardInput.value_or(std::string {});

    const auto start = SteadyClock::now();
    // The optional lets the try block cover the launch alone while the process object lives on for
    // the rest of the function.
    std::optional<Process> process;
    try {
        process.emplace(Process::spawn(options));
    } catch (const ProcessError& error) {
        m_logger.error("codex_process_launch_failed", { { "executable", executable }, { "error", error.what() } });
        // Callers know only the runner interface, so the platform's error is turned into the type
        // that interface promises, with the reason text kept.
        throw CoreCodexCLIProcessError::launchFailed(error.what());
    }

    ProcessRunLimits limits;
    limits.terminationGrace = terminationGrace;
    // Zero, a negative number and NaN all fail this test and set no limit. A value of 2.5 becomes
    // two and a half seconds in the clock's own ticks, so fractions are kept.
    if (timeoutSeconds > 0)
        limits.idleTimeout = std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(timeoutSeconds));

    LineCollector stdoutLines(onStdoutLine);
    LineCollector stderrLines(onStderrLine);
    // Sends no signal itself. It is called after process->run() has returned or thrown, and reads
    // from the final status whether the child ended by SIGKILL, which is logged as a forced stop.
    const auto logTermination = [&] {
        m_logger.info("codex_process_terminate", { { "pid", process->pid() }, { "method", "terminate" } });
        const auto& status = process->status();
        if (status && *status == ProcessStatus::signalled(SIGKILL))
            m_logger.error("codex_process_terminate_force_kill", { { "pid", process->pid() } });
    };

    Process::RunResult outcome;
    try {
        outcome = process->run(stdoutLines.handler(), stderrLines.handler(), std::move(stop), limits);
    } catch (const CancellationError&) {
        m_logger.info("codex_process_cancel_requested", { { "pid", process->pid() } });
        logTermination();
        // Lines gathered so far are dropped with the collectors; the caller keeps only what its
        // handlers have already received.
        throw;
    }
    // Taken before any logging, so the time spent on log lines does not count as run time.
    const auto duration = SteadyClock::now() - start;
    if (outcome.timedOut) {
        m_logger.error("codex_process_timeout", { { "pid", process->pid() }, { "timeout_basis", "idle_seconds" },
                                                      { "idle_for", secondsText(limits.idleTimeout.value_or(duration)) } });
        logTermination();
    }

    CoreCodexCLIProcessResult result;
    // A timed-out run also gets here and returns the lines it wrote. Callers must look at
    // `timedOut` as well, since the exit code alone does not tell an idle stop from another
    // signal.
    result.exitCode = outcome.status.terminationStatus;
    result.stdoutLines = stdoutLines.takeLines();
    result.stderrLines = stderrLines.takeLines();
    // The cast cuts off fractions: a run of 1999.9 ms is reported as 1999.
    result.durationMs = std::max<int64_t>(0, std::chrono::duration_cast<std::chrono::milliseconds>(duration).count());
    result.timedOut = outcome.timedOut;
    return result;
}

} // namespace tolvin
