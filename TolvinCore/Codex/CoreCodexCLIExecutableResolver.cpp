#include "Codex/CoreCodexCLIExecutableResolver.hpp"

#include "AgentCLI/CoreAgentCLISupport.hpp"
#include "Platform/ExecutableLookup.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/Paths.hpp"
#include "Platform/Process.hpp"
#include "Platform/Unicode.hpp"
#include "Platform/Uuid.hpp"
#include "Resources/CompileTimeRepositoryRootLocator.hpp"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <set>
#include <system_error>

namespace tolvin {

namespace fs = std::filesystem;

namespace {

using PathList = std::vector<std::string>;

// Bounds for the child processes of a resolution, which the user never sees: a shell
// whose start-up files wait for input, or a broken interpreter, must not stall a turn.
constexpr auto shellLookupLimit = std::chrono::seconds(5);
constexpr auto pythonProbeLimit = std::chrono::seconds(15);

// Prints the folders an interpreter installs console scripts into: its own, then the
// per-user one. Each once, none empty.
constexpr std::string_view pythonScriptDirectoriesProbe = R"PY(import os, sysconfig
seen = []
def emit(path):
    if path and path not in seen:
        seen.append(path)
        print(path)
emit(sysconfig.get_path("scripts"))
try:
    import site
    emit(os.path.join(site.getuserbase(), "bin"))
except Exception:
    pass
)PY";

std::optional<std::string> nonEmptyValue(const EnvironmentMap& environment, std::string_view name)
{
    auto value = environmentValue(environment, name);
    if (!value || value->empty())
        return std::nullopt;
    return value;
}

std::optional<std::string> homeFrom(const EnvironmentMap& environment)
{
    return nonEmptyValue(environment, "HOME");
}

// "~" and "~/…" start at the home folder: the environment's HOME, else the user's.
std::string expandTilde(std::string_view path, const EnvironmentMap& environment)
{
    if (path != "~" && !path.starts_with("~/"))
        return std::string(path);
    std::string home;
    if (const auto value = homeFrom(environment)) {
        home = *value;
    } else {
        try {
            home = Paths::homeDirectory().native();
        } catch (const Error&) {
            return std::string(path);
        }
    }
    return home + std::string(path.substr(1));
}

// The standardised absolute path when it names an executable regular file.
std::optional<std::string> normalizeExecutablePath(const std::string& path)
{
    if (path.empty())
        return std::nullopt;
    fs::path candidate(path);
    if (candidate.is_relative()) {
        std::error_code error;
        candidate = fs::current_path(error) / candidate;
        if (error)
            return std::nullopt;
    }
    const auto standardized = FileSystem::standardized(candidate);
    if (!isExecutableFile(standardized))
        return std::nullopt;
    return standardized.native();
}

std::optional<std::string> normalizeDirectoryPath(const std::string& path, const EnvironmentMap& environment)
{
    fs::path candidate(expandTilde(path, environment));
    if (candidate.empty())
        return std::nullopt;
    std::error_code error;
    if (candidate.is_relative())
        candidate = fs::current_path(error) / candidate;
    const auto standardized = FileSystem::standardized(candidate);
    if (error || !fs::is_directory(standardized, error))
        return std::nullopt;
    return standardized.native();
}

std::optional<std::string> resolveCandidate(std::string_view candidate, const EnvironmentMap& environment)
{
    const auto name = CoreAgentCLISupport::trimmed(candidate);
    if (name.empty())
        return std::nullopt;
    if (name.find('/') != std::string::npos)
        return normalizeExecutablePath(expandTilde(name, environment));
    for (const auto& entry : CoreAgentCLISupport::splitPathEntries(environmentValue(environment, "PATH"))) {
        const auto folder = expandTilde(entry, environment);
        if (folder.empty())
            continue;
        if (auto hit = normalizeExecutablePath(folder + "/" + name))
            return hit;
    }
    return std::nullopt;
}

std::optional<std::string> resolveExecutableInDirectory(const std::string& name, const std::string& directory,
    const EnvironmentMap& environment)
{
    const auto folder = expandTilde(directory, environment);
    if (folder.empty())
        return std::nullopt;
    return normalizeExecutablePath(folder + "/" + name);
}

// Trimmed, non-empty, each text once, in the order given.
PathList deduplicatedNonEmptyPaths(const PathList& paths)
{
    PathList result;
    std::set<std::string> seen;
    for (const auto& path : paths) {
        auto text = CoreAgentCLISupport::trimmed(path);
        if (text.empty() || !seen.insert(text).second)
            continue;
        result.push_back(std::move(text));
    }
    return result;
}

// Hidden entries are skipped; a folder that cannot be listed lists nothing further.
std::vector<fs::path> visibleEntries(const fs::path& folder)
{
    std::vector<fs::path> entries;
    std::error_code error;
    for (fs::directory_iterator iterator(folder, error), end; !error && iterator != end; iterator.increment(error)) {
        if (!iterator->path().filename().native().starts_with('.'))
            entries.push_back(iterator->path());
    }
    // The platform lists in no fixed order; sorting keeps every resolution the same.
    std::sort(entries.begin(), entries.end());
    return entries;
}

// Orders like a file browser: runs of digits by their value ("v9" before "v10"), other
// characters without regard to ASCII case.
int compareNumerically(std::string_view a, std::string_view b)
{
    size_t i = 0;
    size_t j = 0;
    while (i < a.size() && j < b.size()) {
        const bool aDigit = std::isdigit(static_cast<unsigned char>(a[i]));
        const bool bDigit = std::isdigit(static_cast<unsigned char>(b[j]));
        if (aDigit && bDigit) {
            const auto aEnd = a.find_first_not_of("0123456789", i);
            const auto bEnd = b.find_first_not_of("0123456789", j);
            auto aRun = a.substr(i, aEnd == std::string_view::npos ? std::string_view::npos : aEnd - i);
            auto bRun = b.substr(j, bEnd == std::string_view::npos ? std::string_view::npos : bEnd - j);
            i += aRun.size();
            j += bRun.size();
            aRun.remove_prefix(std::min(aRun.find_first_not_of('0'), aRun.size()));
            bRun.remove_prefix(std::min(bRun.find_first_not_of('0'), bRun.size()));
            if (aRun.size() != bRun.size())
                return aRun.size() < bRun.size() ? -1 : 1;
            if (const int order = aRun.compare(bRun); order != 0)
                return order < 0 ? -1 : 1;
            continue;
        }
        const auto aLower = std::tolower(static_cast<unsigned char>(a[i]));
        const auto bLower = std::tolower(static_cast<unsigned char>(b[j]));
        if (aLower != bLower)
            return aLower < bLower ? -1 : 1;
        ++i;
        ++j;
    }
    if (i == a.size() && j == b.size())
        return 0;
    return i == a.size() ? -1 : 1;
}

// The "bin" folder of every installed node version, newest first, existing or not.
PathList nodeVersionBinHints(const std::string& home)
{
    const fs::path versions = fs::path(home) / ".nvm/versions/node";
    std::error_code error;
    if (!fs::is_directory(versions, error))
        return {};
    auto entries = visibleEntries(versions);
    std::stable_sort(entries.begin(), entries.end(), [](const fs::path& a, const fs::path& b) {
        return compareNumerically(a.filename().native(), b.filename().native()) > 0;
    });
    PathList hints;
    for (const auto& entry : entries)
        hints.push_back((entry / "bin").native());
    return hints;
}

// Per-user install folders of package and version managers, in the order they are tried.
PathList homeBinHints(const EnvironmentMap& environment, bool includeCargo)
{
    PathList hints;
    for (const auto name : { "VIRTUAL_ENV", "CONDA_PREFIX" }) {
        if (const auto value = nonEmptyValue(environment, name))
            hints.push_back(expandTilde(*value, environment) + "/bin");
    }
    if (const auto value = nonEmptyValue(environment, "PIPX_BIN_DIR"))
        hints.push_back(expandTilde(*value, environment));
    const auto home = homeFrom(environment);
    if (!home)
        return hints;
    const auto base = expandTilde(*home, environment);
    hints.push_back(base + "/.local/bin");
    if (includeCargo)
        hints.push_back(base + "/.cargo/bin");
    for (const auto* folder : { "/.pyenv/shims", "/.npm-global/bin", "/.volta/bin", "/.asdf/shims", "/.yarn/bin", "/.bun/bin" })
        hints.push_back(base + folder);
    const auto nodeVersions = nodeVersionBinHints(base);
    hints.insert(hints.end(), nodeVersions.begin(), nodeVersions.end());
    return hints;
}

// Where npm installs global packages on Linux: the prefix the environment names, else
// the system-wide /usr/local.
PathList npmGlobalBinHints(const EnvironmentMap& environment)
{
    PathList hints;
    if (const auto prefix = nonEmptyValue(environment, "NPM_CONFIG_PREFIX"))
        hints.push_back(expandTilde(*prefix, environment) + "/bin");
    hints.push_back("/usr/local/bin");
    return hints;
}

PathList codexBinDirectoryHints(const EnvironmentMap& environment)
{
    auto hints = homeBinHints(environment, false);
    const auto npm = npmGlobalBinHints(environment);
    hints.insert(hints.end(), npm.begin(), npm.end());
    return deduplicatedNonEmptyPaths(hints);
}

// The folders of one checkout where a build of the tool can lie: "build/debug" first,
// then every build tree under "build".
PathList tolvinBuildDirectories(const std::string& repositoryRoot)
{
    const fs::path buildFolder = fs::path(repositoryRoot) / "build";
    PathList folders { (buildFolder / "debug" / "TolvinCLI").native() };
    std::error_code error;
    if (!fs::is_directory(buildFolder, error))
        return folders;
    for (const auto& entry : visibleEntries(buildFolder)) {
        if (fs::is_directory(entry, error))
            folders.push_back((entry / "TolvinCLI").native());
    }
    return folders;
}

bool isShellSafeCommandName(std::string_view name)
{
    constexpr std::string_view allowed = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789._+-";
    return !name.empty() && name.find_first_not_of(allowed) == std::string_view::npos;
}

// The lines of a child's output; absent when it is not UTF-8.
std::optional<PathList> outputLines(const std::string& output)
{
    if (!unicode::isValidUTF8(output))
        return std::nullopt;
    PathList lines;
    size_t start = 0;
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

std::optional<std::string> shellAttempt(const std::string& shell, std::string_view flag, const std::string& command)
{
    ProcessOptions options;
    options.executable = shell;
    options.arguments = { std::string(flag), command };
    try {
        const auto result = Process::runToCompletion(options, shellLookupLimit);
        if (!result.status.isSuccess())
            return std::nullopt;
        const auto lines = outputLines(result.standardOutput);
        if (!lines || lines->empty())
            return std::nullopt;
        for (auto line = lines->rbegin(); line != lines->rend(); ++line) {
            if (line->find('/') != std::string::npos)
                return *line;
        }
        return lines->back();
    } catch (const Error&) {
        return std::nullopt;
    }
}

std::string userShell()
{
    const char* shell = std::getenv("SHELL");
    if (shell && *shell == '/' && isExecutableFile(shell))
        return shell;
    return "/bin/bash";
}

std::mutex& tolvinBuildAttemptLock()
{
    static std::mutex lock;
    return lock;
}

std::set<std::string>& tolvinBuildAttemptedRoots()
{
    static std::set<std::string> roots;
    return roots;
}

// True only for the first attempt on this root in this process.
bool markTolvinBuildAttemptIfNeeded(const std::string& repositoryRoot)
{
    std::lock_guard lock(tolvinBuildAttemptLock());
    return tolvinBuildAttemptedRoots().insert(repositoryRoot).second;
}

} // namespace

CoreCodexCLIExecutableResolver::CoreCodexCLIExecutableResolver()
    : CoreCodexCLIExecutableResolver(Configuration {})
{
}

CoreCodexCLIExecutableResolver::CoreCodexCLIExecutableResolver(Configuration configuration)
    : m_configuration(std::move(configuration))
{
}

std::optional<std::string> CoreCodexCLIExecutableResolver::resolveCodexExecutable() const
{
    return resolveExecutable("codex", "TOLVIN_CODEX_CLI_PATH");
}

std::optional<std::string> CoreCodexCLIExecutableResolver::resolveTolvinExecutable() const
{
    return resolveExecutable("tolvin", "TOLVIN_TOLVIN_CLI_PATH");
}

std::optional<std::string> CoreCodexCLIExecutableResolver::resolveExecutable(const std::string& name, std::string_view envOverrideKey) const
{
    const auto environment = m_configuration.environmentProvider();
    const auto requestID = Uuid::random().uppercaseString();

    if (const auto override = environmentValue(environment, envOverrideKey)) {
        if (auto hit = resolveCandidate(*override, environment))
            return hit;
        m_logger.error("codex_resolve_override_invalid", { { "request_id", requestID }, { "name", name }, { "override", *override } });
    }
    if (auto hit = resolveCandidate(name, environment))
        return hit;
    if (name == "codex") {
        if (auto hit = resolveCodexFallback(environment, requestID))
            return hit;
    }
    if (name == "tolvin") {
        if (auto hit = resolveTolvinFallback(environment, requestID))
            return hit;
    }
    if (auto hit = resolveFromLoginShell(name, environment, requestID))
        return hit;
    m_logger.error("codex_resolve_failed", { { "request_id", requestID }, { "name", name },
                                               { "path_preview", CoreAgentCLISupport::pathPreview(environmentValue(environment, "PATH")) } });
    return std::nullopt;
}

std::optional<std::string> CoreCodexCLIExecutableResolver::resolveCodexFallback(const EnvironmentMap& environment, const std::string& requestID) const
{
    for (const auto& folder : codexBinDirectoryHints(environment)) {
        if (auto hit = resolveExecutableInDirectory("codex", folder, environment))
            return hit;
    }
    for (const auto& python : pythonInterpreterCandidates(environment, requestID)) {
        for (const auto& folder : probePythonScriptDirectories(python, environment, requestID)) {
            if (auto hit = resolveExecutableInDirectory("codex", folder, environment))
                return hit;
        }
    }
    m_logger.error("codex_resolve_fallback_miss", { { "request_id", requestID } });
    return std::nullopt;
}

std::vector<std::string> CoreCodexCLIExecutableResolver::pythonInterpreterCandidates(const EnvironmentMap& environment,
    const std::string& requestID) const
{
    PathList candidates;
    const auto add = [&](const std::optional<std::string>& candidate) {
        if (candidate)
            candidates.push_back(*candidate);
    };
    add(environmentValue(environment, "TOLVIN_CODEX_PYTHON_PATH"));
    add(resolveCandidate("python3", environment));
    add(resolveCandidate("python", environment));
    add(resolveFromLoginShell("python3", environment, requestID));
    add(resolveFromLoginShell("python", environment, requestID));
    candidates.push_back("/usr/local/bin/python3");
    candidates.push_back("/usr/bin/python3");
    if (const auto home = homeFrom(environment)) {
        candidates.push_back(*home + "/.pyenv/shims/python3");
        candidates.push_back(*home + "/.pyenv/shims/python");
    }
    PathList interpreters;
    for (const auto& candidate : deduplicatedNonEmptyPaths(candidates)) {
        if (auto path = normalizeExecutablePath(candidate))
            interpreters.push_back(std::move(*path));
    }
    return interpreters;
}

std::vector<std::string> CoreCodexCLIExecutableResolver::probePythonScriptDirectories(const std::string& pythonExecutable,
    const EnvironmentMap& environment, const std::string& requestID) const
{
    ProcessOptions options;
    options.executable = pythonExecutable;
    options.arguments = { "-c", std::string(pythonScriptDirectoriesProbe) };
    options.environment = environment;
    ProcessResult result;
    try {
        result = Process::runToCompletion(options, pythonProbeLimit);
    } catch (const Error& error) {
        m_logger.error("codex_python_probe_failed", { { "request_id", requestID }, { "python", pythonExecutable }, { "error", error.what() } });
        return {};
    }
    if (!result.status.isSuccess()) {
        m_logger.error("codex_python_probe_nonzero", { { "request_id", requestID }, { "python", pythonExecutable },
                                                           { "exit_code", result.status.terminationStatus } });
        return {};
    }
    const auto lines = outputLines(result.standardOutput);
    if (!lines)
        return {};
    return deduplicatedNonEmptyPaths(*lines);
}

std::optional<std::string> CoreCodexCLIExecutableResolver::resolveTolvinFallback(const EnvironmentMap& environment, const std::string& requestID) const
{
    const auto roots = repositoryRootHints(environment);
    for (const auto& folder : tolvinBinDirectoryHints(environment, roots)) {
        if (auto hit = resolveExecutableInDirectory("tolvin", folder, environment))
            return hit;
    }
    if (auto hit = resolveTolvinByBuilding(roots, requestID))
        return hit;
    m_logger.error("codex_resolve_tolvin_fallback_miss", { { "request_id", requestID } });
    return std::nullopt;
}

std::vector<CoreCodexCLIExecutableResolver::RepositoryRoot> CoreCodexCLIExecutableResolver::repositoryRootHints(
    const EnvironmentMap& environment) const
{
    std::vector<RepositoryRoot> hints;
    for (const auto& path : m_configuration.repoRootHintsProvider())
        hints.push_back({ path, true });
    if (const auto hint = nonEmptyValue(environment, "TOLVIN_REPO_ROOT_HINT"))
        hints.push_back({ *hint, true });
    if (const auto workingDirectory = nonEmptyValue(environment, "PWD"))
        hints.push_back({ *workingDirectory, false });

    std::vector<RepositoryRoot> roots;
    std::set<std::string> seen;
    for (const auto& hint : hints) {
        const auto text = CoreAgentCLISupport::trimmed(hint.path);
        if (text.empty() || !seen.insert(text).second)
            continue;
        if (auto folder = normalizeDirectoryPath(text, environment))
            roots.push_back({ std::move(*folder), hint.isBuildable });
    }
    return roots;
}

std::vector<std::string> CoreCodexCLIExecutableResolver::tolvinBinDirectoryHints(const EnvironmentMap& environment,
    const std::vector<RepositoryRoot>& roots) const
{
    auto hints = m_configuration.appBundleBinHintsProvider();
    const auto common = homeBinHints(environment, true);
    hints.insert(hints.end(), common.begin(), common.end());
    hints.push_back("/usr/local/bin");
    for (const auto& root : roots) {
        const auto folders = tolvinBuildDirectories(root.path);
        hints.insert(hints.end(), folders.begin(), folders.end());
    }
    return deduplicatedNonEmptyPaths(hints);
}

std::optional<std::string> CoreCodexCLIExecutableResolver::resolveTolvinByBuilding(const std::vector<RepositoryRoot>& roots,
    const std::string& requestID) const
{
    for (const auto& root : roots) {
        if (!root.isBuildable)
            continue;
        std::error_code error;
        if (!fs::is_regular_file(fs::path(root.path) / "TolvinCore" / "CMakeLists.txt", error))
            continue;
        const auto path = FileSystem::standardized(root.path).native();
        if (!markTolvinBuildAttemptIfNeeded(path))
            continue;
        if (!buildTolvin(path)) {
            m_logger.error("codex_resolve_tolvin_autobuild_failed", { { "request_id", requestID }, { "root", path } });
            continue;
        }
        for (const auto& folder : tolvinBuildDirectories(path)) {
            if (auto hit = normalizeExecutablePath(folder + "/tolvin"))
                return hit;
        }
    }
    return std::nullopt;
}

bool CoreCodexCLIExecutableResolver::buildTolvin(const std::string& repositoryRoot) const
{
    if (m_configuration.tolvinBuilder)
        return m_configuration.tolvinBuilder(repositoryRoot);
    return runDevelopmentBuild(repositoryRoot);
}

bool CoreCodexCLIExecutableResolver::runDevelopmentBuild(const std::string& repositoryRoot) const
{
    // Only the checkout this library came from is ever built; an installed library has
    // none on disk, so there this is a no-op.
    const auto& ownRoot = defaultCompileTimeRepositoryRoot();
    if (!ownRoot || FileSystem::standardized(*ownRoot).native() != repositoryRoot)
        return false;
    const auto environment = m_configuration.environmentProvider();
    const auto cmake = resolveCandidate("cmake", environment);
    if (!cmake) {
        m_logger.error("codex_resolve_tolvin_autobuild_error", { { "root", repositoryRoot }, { "error", "cmake was not found on PATH" } });
        return false;
    }
    ProcessOptions options;
    options.executable = *cmake;
    options.arguments = { "--build", (fs::path(repositoryRoot) / "build" / "debug").native(), "--target", "tolvin" };
    options.environment = environment;
    options.workingDirectory = repositoryRoot;
    options.standardOutput = ProcessOutput::discard;
    ProcessResult result;
    try {
        result = Process::runToCompletion(options);
    } catch (const Error& error) {
        m_logger.error("codex_resolve_tolvin_autobuild_error", { { "root", repositoryRoot }, { "error", error.what() } });
        return false;
    }
    if (result.status.isSuccess())
        return true;
    std::string detail = "unknown error";
    if (const auto lines = outputLines(result.standardError); lines && !lines->empty())
        detail = lines->front();
    m_logger.error("codex_resolve_tolvin_autobuild_nonzero", { { "root", repositoryRoot },
                                                                   { "exit_code", result.status.terminationStatus }, { "detail", detail } });
    return false;
}

std::optional<std::string> CoreCodexCLIExecutableResolver::resolveFromLoginShell(const std::string& name,
    const EnvironmentMap& environment, const std::string& requestID) const
{
    if (!m_configuration.shellLookup)
        return std::nullopt;
    const auto answer = m_configuration.shellLookup(name);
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

std::optional<std::string> CoreCodexCLIExecutableResolver::defaultShellLookup(const std::string& name)
{
    if (!isShellSafeCommandName(name))
        return std::nullopt;
    const auto command = "command -v -- " + name + " 2>/dev/null | tail -n 1";
    const auto shell = userShell();
    for (const auto flag : { "-lc", "-ic" }) {
        if (auto answer = shellAttempt(shell, flag, command))
            return answer;
    }
    return std::nullopt;
}

std::vector<std::string> CoreCodexCLIExecutableResolver::defaultRepoRootHints()
{
    const auto& root = defaultCompileTimeRepositoryRoot();
    if (!root)
        return {};
    return { *root };
}

std::vector<std::string> CoreCodexCLIExecutableResolver::defaultAppBundleBinHints()
{
    std::error_code error;
    const auto executable = fs::read_symlink("/proc/self/exe", error);
    if (error || executable.empty())
        return {};
    return { executable.parent_path().native() };
}

const std::optional<std::string>& CoreCodexCLIExecutableResolver::defaultCompileTimeRepositoryRoot()
{
    static const std::optional<std::string> root = CompileTimeRepositoryRootLocator::locate(__FILE__, "CMakePresets.json", "TolvinCore", 64);
    return root;
}

} // namespace tolvin
