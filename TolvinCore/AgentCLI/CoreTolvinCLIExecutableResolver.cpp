/*
 * Looks for the tolvin program in a fixed order of places and, as a late resort, builds it in a
 * source checkout. The general search object handles the override and the search path and is given
 * resolveTolvinFallback() for the rest. That fallback gathers candidate repository roots once,
 * uses them to list folders to search, and passes the same roots on for building if the folders
 * hold nothing. A process-wide, mutex-guarded set remembers the roots where a build was tried,
 * across all resolver instances.
 */
#include "AgentCLI/CoreTolvinCLIExecutableResolver.hpp"

#include "AgentCLI/CoreAgentCLISupport.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/Paths.hpp"
#include "Platform/Process.hpp"
#include "Resources/CompileTimeRepositoryRootLocator.hpp"

#include <mutex>
#include <set>
#include <system_error>

namespace tolvin {

namespace fs = std::filesystem;

namespace {

using Search = CoreAgentCLIExecutableSearch;
using PathList = Search::PathList;

// The folders of one checkout where a build of the tool can lie: "build/debug" first,
// then every build tree under "build".
PathList tolvinBuildDirectories(const std::string& repositoryRoot)
{
    const fs::path buildFolder = fs::path(repositoryRoot) / "build";
    // Listed without checking that it exists, because callers probe each folder for the program
    // anyway. The scan below may add the same folder again; tolvinBinDirectoryHints() removes such
    // repeats.
    PathList folders { (buildFolder / "debug" / "TolvinCLI").native() };
    std::error_code error;
    // With the error_code overload a missing or unreadable folder gives false and does not throw,
    // so a root without a build tree is simply a short list.
    if (!fs::is_directory(buildFolder, error))
        return folders;
    for (const auto& entry : Search::visibleEntries(buildFolder)) {
        if (fs::is_directory(entry, error))
            folders.push_back((entry / "TolvinCLI").native());
    }
    return folders;
}

std::mutex& tolvinBuildAttemptLock()
{
    static std::mutex lock;
    return lock;
}

// To be touched only while tolvinBuildAttemptLock() is held.
std::set<std::string>& tolvinBuildAttemptedRoots()
{
    static std::set<std::string> roots;
    return roots;
}

// True only for the first attempt on this root in this process.
bool markTolvinBuildAttemptIfNeeded(const std::string& repositoryRoot)
{
    // The lock covers the insertion only, not the build. A second thread asking about the same
    // root gets false at once and moves on without waiting for the build the first one is running.
    std::lock_guard lock(tolvinBuildAttemptLock());
    return tolvinBuildAttemptedRoots().insert(repositoryRoot).second;
}

} // namespace

CoreTolvinCLIExecutableResolver::CoreTolvinCLIExecutableResolver()
    : CoreTolvinCLIExecutableResolver(Configuration {})
{
}

// m_search reads the member, not the moved-from parameter. This relies on m_configuration being
// declared before m_search in the class, as members are initialised in declaration order.
CoreTolvinCLIExecutableResolver::CoreTolvinCLIExecutableResolver(Configuration configuration)
    : m_configuration(std::move(configuration))
    , m_search(m_configuration.shellLookup)
{
}

std::optional<std::string> CoreTolvinCLIExecutableResolver::resolveTolvinExecutable() const
{
    return m_search.resolve("tolvin", "TOLVIN_TOLVIN_CLI_PATH", m_configuration.environmentProvider(),
        [this](const EnvironmentMap& environment, const std::string& requestID) { return resolveTolvinFallback(environment, requestID); });
}

std::optional<std::string> CoreTolvinCLIExecutableResolver::resolveTolvinFallback(const EnvironmentMap& environment,
    const std::string& requestID) const
{
    const auto roots = repositoryRootHints(environment);
    // Every folder is tried before any build starts, so a tool that is already there spares the
    // caller the wait.
    for (const auto& folder : tolvinBinDirectoryHints(environment, roots)) {
        if (auto hit = Search::resolveExecutableInDirectory("tolvin", folder, environment))
            return hit;
    }
    if (auto hit = resolveTolvinByBuilding(roots, requestID))
        return hit;
    m_logger.error("codex_resolve_tolvin_fallback_miss", { { "request_id", requestID } });
    return std::nullopt;
}

std::vector<CoreTolvinCLIExecutableResolver::RepositoryRoot> CoreTolvinCLIExecutableResolver::repositoryRootHints(
    const EnvironmentMap& environment) const
{
    std::vector<RepositoryRoot> hints;
    for (const auto& path : m_configuration.repoRootHintsProvider())
        hints.push_back({ path, true });
    if (const auto hint = CoreAgentCLISupport::nonEmptyValue(environment, "TOLVIN_REPO_ROOT_HINT"))
        hints.push_back({ *hint, true });
    // The working directory comes last on purpose. Repeats are dropped in favour of the first, so
    // if PWD and a provider both name /src/tolvin, the entry that stays is the buildable one.
    if (const auto workingDirectory = CoreAgentCLISupport::nonEmptyValue(environment, "PWD"))
        hints.push_back({ *workingDirectory, false });

    std::vector<RepositoryRoot> roots;
    std::set<std::string> seen;
    for (const auto& hint : hints) {
        const auto text = CoreAgentCLISupport::trimmed(hint.path);
        // The text is remembered even if normalising it then fails, so a useless hint given twice
        // is looked at only once.
        if (text.empty() || !seen.insert(text).second)
            continue;
        if (auto folder = Search::normalizeDirectoryPath(text, environment))
            roots.push_back({ std::move(*folder), hint.isBuildable });
    }
    return roots;
}

std::vector<std::string> CoreTolvinCLIExecutableResolver::tolvinBinDirectoryHints(const EnvironmentMap& environment,
    const std::vector<RepositoryRoot>& roots) const
{
    // The order is the preference: the running program's own folder, the per-user folders,
    // /usr/local/bin, then the build trees in the order of their roots. An installed tool
    // therefore wins over one in a build tree.
    auto hints = m_configuration.appBundleBinHintsProvider();
    const auto common = Search::commonUserBinHints(environment, true);
    hints.insert(hints.end(), common.begin(), common.end());
    hints.push_back("/usr/local/bin");
    for (const auto& root : roots) {
        const auto folders = tolvinBuildDirectories(root.path);
        hints.insert(hints.end(), folders.begin(), folders.end());
    }
    return Search::deduplicatedNonEmptyPaths(hints);
}

std::optional<std::string> CoreTolvinCLIExecutableResolver::resolveTolvinByBuilding(const std::vector<RepositoryRoot>& roots,
    const std::string& requestID) const
{
    for (const auto& root : roots) {
        if (!root.isBuildable)
            continue;
        std::error_code error;
        // Checked before the attempt is recorded, so a folder that is not a checkout does not use
        // up its single try and can still be built if the sources appear later.
        if (!fs::is_regular_file(fs::path(root.path) / "TolvinCore" / "CMakeLists.txt", error))
            continue;
        // The standardised form is the key for the attempt set, and runDevelopmentBuild() compares
        // it with its own root in the same form; a raw spelling could miss both matches.
        const auto path = FileSystem::standardized(root.path).native();
        if (!markTolvinBuildAttemptIfNeeded(path))
            continue;
        // The attempt stays recorded after a failure, so later calls in this process skip the root
        // and do not repeat a long, failing build.
        if (!buildTolvin(path)) {
            m_logger.error("codex_resolve_tolvin_autobuild_failed", { { "request_id", requestID }, { "root", path } });
            continue;
        }
        // The folder list is made anew, since the build may have created folders that were not
        // there during the first search.
        for (const auto& folder : tolvinBuildDirectories(path)) {
            if (auto hit = Search::normalizeExecutablePath(folder + "/tolvin"))
                return hit;
        }
    }
    return std::nullopt;
}

bool CoreTolvinCLIExecutableResolver::buildTolvin(const std::string& repositoryRoot) const
{
    // A configured builder replaces the built-in build entirely, including its check that the root
    // is the library's own checkout.
    if (m_configuration.tolvinBuilder)
        return m_configuration.tolvinBuilder(repositoryRoot);
    return runDevelopmentBuild(repositoryRoot);
}

bool CoreTolvinCLIExecutableResolver::runDevelopmentBuild(const std::string& repositoryRoot) const
{
    // Only the checkout this library came from is ever built; an installed library has
    // none on disk, so there this is a no-op.
    const auto& ownRoot = defaultCompileTimeRepositoryRoot();
    if (!ownRoot || FileSystem::standardized(*ownRoot).native() != repositoryRoot)
        return false;
    const auto environment = m_configuration.environmentProvider();
    const auto cmake = Search::resolveCandidate("cmake", environment);
    if (!cmake) {
        m_logger.error("codex_resolve_tolvin_autobuild_error", { { "root", repositoryRoot }, { "error", "cmake was not found on PATH" } });
        return false;
    }
    ProcessOptions options;
    options.executable = *cmake;
    // "cmake --build" works on a tree that is already configured; without one in build/debug it
    // fails and is logged below. The target limits the work to the tool and what it depends on,
    // and the tree is the one tolvinBuildDirectories() lists first.
    options.arguments = { "--build", (fs::path(repositoryRoot) / "build" / "debug").native(), "--target", "tolvin" };
    options.environment = environment;
    options.workingDirectory = repositoryRoot;
    // Build progress is of no use here; only standard error is read afterwards, to explain a
    // failure.
    options.standardOutput = ProcessOutput::discard;
    ProcessResult result;
    try {
        // Blocks the resolving thread until cmake ends.
        result = Process::runToCompletion(options);
    } catch (const Error& error) {
        m_logger.error("codex_resolve_tolvin_autobuild_error", { { "root", repositoryRoot }, { "error", error.what() } });
        return false;
    }
    if (result.status.isSuccess())
        return true;
    // Stays in the log entry when cmake failed without a usable line on standard error; otherwise
    // the first such line takes its place.
    std::string detail = "unknown error";
    if (const auto lines = Search::meaningfulLines(result.standardError); lines && !lines->empty())
        detail = lines->front();
    m_logger.error("codex_resolve_tolvin_autobuild_nonzero", { { "root", repositoryRoot },
                                                                   { "exit_code", result.status.terminationStatus }, { "detail", detail } });
    return false;
}

std::vector<std::string> CoreTolvinCLIExecutableResolver::defaultRepoRootHints()
{
    const auto& root = defaultCompileTimeRepositoryRoot();
    if (!root)
        return {};
    return { *root };
}

std::vector<std::string> CoreTolvinCLIExecutableResolver::defaultAppBundleBinHints()
{
    const auto executable = Paths::runningExecutable();
    // Without a known program path there is no folder to suggest, and the search goes on with the
    // other hints.
    if (!executable)
        return {};
    return { executable->parent_path().native() };
}

const std::optional<std::string>& CoreTolvinCLIExecutableResolver::defaultCompileTimeRepositoryRoot()
{
    // __FILE__ is fixed at compile time, so the search starts from where this source lay when it
    // was built. The static keeps the first answer for the life of the process, an absent one
    // included, and its initialisation is thread-safe.
    static const std::optional<std::string> root = CompileTimeRepositoryRootLocator::locate(__FILE__, "CMakePresets.json", "TolvinCore", 64);
    return root;
}

} // namespace tolvin
