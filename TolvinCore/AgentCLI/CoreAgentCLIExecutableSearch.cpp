/*
 * Turns a command name or path into the absolute path of an executable file, and lists per-user
 * folders where one may lie. A resolution stops at its first hit. The override, the plain name and
 * the shell's answer all go through resolveCandidate, while a fallback's hit is returned as it
 * comes. The caller passes in the environment to search, but the default shell lookup reads this
 * process's own environment to choose the shell. A failed step gives an empty optional, so the
 * next one can run.
 */
#include "AgentCLI/CoreAgentCLIExecutableSearch.hpp"

#include "AgentCLI/CoreAgentCLISupport.hpp"
#include "Platform/ExecutableLookup.hpp"
#include "Platform/LocalizedStandardCompare.hpp"
#include "Platform/Paths.hpp"
#include "Platform/Process.hpp"
#include "Platform/Unicode.hpp"
#include "Platform/Uuid.hpp"

#include <algorithm>
#include <chrono>
#include <set>
#include <system_error>

namespace tolvin {

namespace fs = std::filesystem;

namespace {

using PathList = CoreAgentCLIExecutableSearch::PathList;

// A shell whose start-up files wait for input must not stall a turn.
constexpr auto shellLookupLimit = std::chrono::seconds(5);

// The name is put unquoted into a shell command, so blanks, quotes, "$", ";" and "/" must not get
// through: "g++" passes, "a b" and "bin/x" do not.
bool isShellSafeCommandName(std::string_view name)
{
    constexpr std::string_view allowed = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789._+-";
    return !name.empty() && name.find_first_not_of(allowed) == std::string_view::npos;
}

// An empty result tells defaultShellLookup to try its next flag.
std::optional<std::string> shellAttempt(const std::string& shell, std::string_view flag, const std::string& command)
{
    ProcessOptions options;
    options.executable = shell;
    options.arguments = { std::string(flag), command };
    try {
        // Nothing to lose: stopped, the shell is killed at once. An interactive shell
        // ignores SIGTERM, and its grace would hold up the quit that stops it.
        const auto result = Process::runToCompletion(options, shellLookupLimit, {}, Process::Duration::zero());
        if (!result.status.isSuccess())
            return std::nullopt;
        // A pipeline normally reports the status of its last command, here `tail`, so a name the
        // shell does not know can still end in success. The empty list of lines is what shows it.
        const auto lines = CoreAgentCLIExecutableSearch::meaningfulLines(result.standardOutput);
        if (!lines || lines->empty())
            return std::nullopt;
        // Start-up files may print to the same output, so the lines are read from the end:
        // "Welcome", "/opt/bin/tool", "done" gives "/opt/bin/tool".
        for (auto line = lines->rbegin(); line != lines->rend(); ++line) {
            if (line->find('/') != std::string::npos)
                return *line;
        }
        // Without a "/" the last line may be a bare name, as for a shell function or builtin;
        // resolveFromLoginShell still puts it through resolveCandidate.
        return lines->back();
    } catch (const Error&) {
        // An Error counts as no answer, so a failed login attempt does not prevent the interactive
        // one. Other exception types pass through.
        return std::nullopt;
    }
}

std::string userShell()
{
    const auto shell = environmentValue(ProcessEnvironment::snapshot(), "SHELL");
    if (shell && shell->starts_with('/') && isExecutableFile(*shell))
        return *shell;
    return "/bin/bash";
}

} // namespace

CoreAgentCLIExecutableSearch::CoreAgentCLIExecutableSearch(ShellLookup shellLookup)
    : m_shellLookup(std::move(shellLookup))
{
}

std::optional<std::string> CoreAgentCLIExecutableSearch::resolve(const std::string& name, std::string_view overrideKey,
    const EnvironmentMap& environment, const Fallback& fallback) const
{
    auto hit = search(name, overrideKey, environment, fallback);
    // `changed` has to run for hits as well, so it stands before the test of `hit`. With the two
    // swapped, a find would not be recorded, and a program that vanished again would go unlogged.
    if (m_outcomes.changed(name, hit ? "found" : "missing") && !hit)
        m_logger.error("codex_resolve_failed", { { "name", name },
                                                   { "path_preview", CoreAgentCLISupport::pathPreview(environmentValue(environment, "PATH")) } });
    return hit;
}

std::optional<std::string> CoreAgentCLIExecutableSearch::search(const std::string& name, std::string_view overrideKey,
    const EnvironmentMap& environment, const Fallback& fallback) const
{
    const auto requestID = Uuid::random().uppercaseString();
    // The override may be a path or a bare command name, which is then looked up on "PATH". One
    // that does not resolve, a blank one included, does not end the search.
    if (const auto override = environmentValue(environment, overrideKey)) {
        if (auto hit = resolveCandidate(*override, environment))
            return hit;
        m_logger.error("codex_resolve_override_invalid", { { "request_id", requestID }, { "name", name }, { "override", *override } });
    }
    if (auto hit = resolveCandidate(name, environment))
        return hit;
    if (fallback) {
        if (auto hit = fallback(environment, requestID))
            return hit;
    }
    // With defaultShellLookup this step can start two shells one after the other, each with its
    // own five-second limit, so the calling thread may wait for about ten seconds.
    return resolveFromLoginShell(name, environment, requestID);
}

// No lookup, no answer and a blank answer all end quietly; only an answer that fails the check is
// logged.
std::optional<std::string> CoreAgentCLIExecutableSearch::resolveFromLoginShell(const std::string& name, const EnvironmentMap& environment,
    const std::string& requestID) const
{
    if (!m_shellLookup)
        return std::nullopt;
    const auto answer = m_shellLookup(name);
    if (!answer)
        return std::nullopt;
    const auto candidate = CoreAgentCLISupport::trimmed(*answer);
    if (candidate.empty())
        return std::nullopt;
    if (auto hit = resolveCandidate(candidate, environment))
        return hit;
    m_logger.error("codex_shell_lookup_invalid", { { "request_id", requestID }, { "target", name }, { "candidate", candidate } });
    return std::nullopt;
}

std::optional<std::string> CoreAgentCLIExecutableSearch::resolveCandidate(std::string_view candidate, const EnvironmentMap& environment)
{
    const auto name = CoreAgentCLISupport::trimmed(candidate);
    if (name.empty())
        return std::nullopt;
    // A "/" anywhere rules out the search path: "bin/tool" is taken relative to the working
    // folder, and "PATH" is not tried if that fails.
    if (name.find('/') != std::string::npos)
        return normalizeExecutablePath(expandingTilde(name, environment));
    // Each folder is expanded and standardised first, so that what the lookup tests is
    // the very path it answers with.
    std::string searchPath;
    for (const auto& entry : CoreAgentCLISupport::splitPathEntries(environmentValue(environment, "PATH"))) {
        const auto folder = CoreAgentCLISupport::standardizedAbsolute(expandingTilde(entry, environment));
        if (!folder)
            continue;
        // The separator goes only between folders, because an empty entry in a search path
        // conventionally means the working folder.
        if (!searchPath.empty())
            searchPath += ':';
        searchPath += folder->native();
    }
    const auto hit = findExecutable(name, searchPath);
    if (!hit)
        return std::nullopt;
    return hit->native();
}

// The path is neither trimmed nor "~"-expanded here, so callers do that first. The test runs on
// the standardised form, which is also the one returned.
std::optional<std::string> CoreAgentCLIExecutableSearch::normalizeExecutablePath(const std::string& path)
{
    if (path.empty())
        return std::nullopt;
    const auto standardized = CoreAgentCLISupport::standardizedAbsolute(path);
    if (!standardized || !isExecutableFile(*standardized))
        return std::nullopt;
    return standardized->native();
}

std::optional<std::string> CoreAgentCLIExecutableSearch::resolveExecutableInDirectory(const std::string& name, const std::string& directory,
    const EnvironmentMap& environment)
{
    const auto folder = expandingTilde(directory, environment);
    // An empty folder would turn "tool" into "/tool" and search the root.
    if (folder.empty())
        return std::nullopt;
    return normalizeExecutablePath(folder + "/" + name);
}

std::optional<std::string> CoreAgentCLIExecutableSearch::normalizeDirectoryPath(const std::string& path, const EnvironmentMap& environment)
{
    const auto expanded = expandingTilde(path, environment);
    if (expanded.empty())
        return std::nullopt;
    const auto folder = CoreAgentCLISupport::standardizedAbsolute(expanded);
    std::error_code error;
    // With the error code, a folder that is missing or cannot be examined gives false instead of
    // an exception.
    if (!folder || !fs::is_directory(*folder, error))
        return std::nullopt;
    return folder->native();
}

std::string CoreAgentCLIExecutableSearch::expandingTilde(std::string_view path, const EnvironmentMap& environment)
{
    if (!path.starts_with('~'))
        return std::string(path);
    std::optional<fs::path> home;
    if (const auto value = CoreAgentCLISupport::nonEmptyValue(environment, "HOME"))
        home = fs::path(*value);
    const auto expanded = Paths::expandingTilde(path, home);
    return expanded ? expanded->native() : std::string(path);
}

PathList CoreAgentCLIExecutableSearch::deduplicatedNonEmptyPaths(const PathList& paths)
{
    PathList result;
    std::set<std::string> seen;
    for (const auto& path : paths) {
        auto text = CoreAgentCLISupport::trimmed(path);
        // `insert` reports false for a text already seen. Only the trimmed text is compared, so
        // "/a/bin" and "/a/bin/" both stay.
        if (text.empty() || !seen.insert(text).second)
            continue;
        result.push_back(std::move(text));
    }
    return result;
}

// The folders are not checked for existence, and one may appear twice, for instance when
// PIPX_BIN_DIR is the .local/bin under "HOME".
PathList CoreAgentCLIExecutableSearch::commonUserBinHints(const EnvironmentMap& environment, bool includeCargo)
{
    PathList hints;
    for (const auto name : { "VIRTUAL_ENV", "CONDA_PREFIX" }) {
        if (const auto value = CoreAgentCLISupport::nonEmptyValue(environment, name))
            hints.push_back(expandingTilde(*value, environment) + "/bin");
    }
    // This variable names the folder of programs itself, so no "/bin" is added.
    if (const auto value = CoreAgentCLISupport::nonEmptyValue(environment, "PIPX_BIN_DIR"))
        hints.push_back(expandingTilde(*value, environment));
    const auto home = CoreAgentCLISupport::nonEmptyValue(environment, "HOME");
    // Without a home only the folders taken from the variables above can be given.
    if (!home)
        return hints;
    const auto base = expandingTilde(*home, environment);
    hints.push_back(base + "/.local/bin");
    if (includeCargo)
        hints.push_back(base + "/.cargo/bin");
    for (const auto* folder : { "/.pyenv/shims", "/.npm-global/bin", "/.volta/bin", "/.asdf/shims", "/.yarn/bin", "/.bun/bin" })
        hints.push_back(base + folder);
    const auto nodeVersions = nodeVersionBinHints(base);
    hints.insert(hints.end(), nodeVersions.begin(), nodeVersions.end());
    return hints;
}

PathList CoreAgentCLIExecutableSearch::nodeVersionBinHints(const fs::path& home)
{
    const auto versions = home / ".nvm/versions/node";
    std::error_code error;
    if (!fs::is_directory(versions, error))
        return {};
    auto entries = visibleEntries(versions);
    // Plain text order would put "v9.11.2" ahead of "v20.10.0", hence the comparison that
    // understands numbers. The sort is stable, so names that compare equal keep the fixed order
    // from visibleEntries.
    std::stable_sort(entries.begin(), entries.end(), [](const fs::path& a, const fs::path& b) {
        return localizedStandardCompare(a.filename().native(), b.filename().native()) == std::weak_ordering::greater;
    });
    PathList hints;
    for (const auto& entry : entries)
        hints.push_back((entry / "bin").native());
    return hints;
}

std::vector<fs::path> CoreAgentCLIExecutableSearch::visibleEntries(const fs::path& folder)
{
    std::vector<fs::path> entries;
    std::error_code error;
    // Opening and advancing both report through `error`, so a folder that cannot be read does not
    // throw. A failure midway ends the loop and keeps the entries read so far.
    for (fs::directory_iterator iterator(folder, error), end; !error && iterator != end; iterator.increment(error)) {
        if (!iterator->path().filename().native().starts_with('.'))
            entries.push_back(iterator->path());
    }
    // The platform lists in no fixed order; sorting keeps every resolution the same.
    std::sort(entries.begin(), entries.end());
    return entries;
}

std::optional<PathList> CoreAgentCLIExecutableSearch::meaningfulLines(const std::string& output)
{
    if (!unicode::isValidUTF8(output))
        return std::nullopt;
    PathList lines;
    size_t start = 0;
    // `start` may equal the size after a final line break; the empty rest is then dropped and the
    // loop ends. In "a\r\nb" the "\r" ends "a", the "\n" ends an empty line that is dropped, and
    // "b" follows.
    while (start <= output.size()) {
        const auto end = output.find_first_of("\r\n", start);
        auto line = CoreAgentCLISupport::trimmed(std::string_view(output).substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (!line.empty())
            lines.push_back(std::move(line));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return lines;
}

std::optional<std::string> CoreAgentCLIExecutableSearch::defaultShellLookup(const std::string& name)
{
    if (!isShellSafeCommandName(name))
        return std::nullopt;
    // The "--" keeps a name that begins with "-" from being read as an option.
    const auto command = "command -v -- " + name + " 2>/dev/null | tail -n 1";
    const auto shell = userShell();
    // Login and interactive shells read different start-up files, so a "PATH" set in one kind may
    // be absent in the other. The second attempt runs only when the first gives no answer, not
    // when its answer later fails to resolve.
    for (const auto flag : { "-lc", "-ic" }) {
        if (auto answer = shellAttempt(shell, flag, command))
            return answer;
    }
    return std::nullopt;
}

} // namespace tolvin
