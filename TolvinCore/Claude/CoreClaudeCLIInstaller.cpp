/*
 * Finds an agent executable left by an earlier install or, when there is none, installs one and
 * returns its path. ensureInstalled() looks first, then lets one caller run performInstall() while
 * overlapping callers wait on its shared future. The install tries pip in a private folder, then
 * the vendor's script fed to a shell; a route that fails logs why and returns an absent value,
 * which moves control on. Both routes start their child processes through the configured runner.
 * The configuration stays fixed after construction, so the lock only has to guard the future of
 * the running install.
 */
#include "Claude/CoreClaudeCLIInstaller.hpp"

#include "AgentCLI/CoreAgentCLISupport.hpp"
#include "AgentCLI/CoreCodexCLIProcessRunner.hpp"
#include "Platform/Crypto.hpp"
#include "Platform/ExecutableLookup.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/Paths.hpp"
#include "Platform/Unicode.hpp"
#include "Support/CorePropertyDefaults.hpp"

#include <system_error>

namespace tolvin {

namespace fs = std::filesystem;

namespace {

// Limits in seconds handed to the process runner, one per step. The two of 480 (8 minutes) belong
// to the steps that do the installing; the others prepare pip, fetch text or probe a version.
constexpr double ensurePipTimeoutSeconds = 60;
constexpr double packageInstallTimeoutSeconds = 480;
constexpr double versionProbeTimeoutSeconds = 20;
constexpr double scriptFetchTimeoutSeconds = 60;
constexpr double scriptRunTimeoutSeconds = 480;

constexpr std::string_view requirementsFileName = "claude-agent-sdk.requirements.txt";

using Search = CoreAgentCLIExecutableSearch;

// Creates the folder (with its parents) and restricts it to its owner.
void createPrivateDirectory(const fs::path& folder)
{
    FileSystem::createDirectories(folder);
    std::error_code error;
    // Replacing sets exactly the owner's bits (0700), so group and other rights on a folder that
    // already existed are removed too.
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, error);
    if (error)
        throw FileSystemError("set permissions", folder, error);
}

// One pinned requirement in pip's hash-checking form.
std::string requirementsText(const CoreClaudeCLIInstaller::PinnedPackage& package)
{
    // Version "1.2" of "pkg" with digests "x" and "y" gives "pkg==1.2 --hash=sha256:x
    // --hash=sha256:y"; pip accepts a file that matches any one of them.
    std::string text = package.name + "==" + package.version;
    for (const auto& digest : package.sha256)
        text += " --hash=sha256:" + digest;
    return text + "\n";
}

} // namespace

CoreClaudeCLIInstaller::CoreClaudeCLIInstaller(Configuration configuration)
    : m_configuration(std::move(configuration))
    , m_logger(defaults::CoreClaudeCLIInstaller::logger.logger())
{
    // Gaps are filled once here, so the methods below call these members without testing them.
    // loginShellLookup gets no default here and is tested where it is used.
    if (!m_configuration.processRunner)
        m_configuration.processRunner = std::make_shared<CoreCodexCLIProcessRunner>();
    if (m_configuration.installRootURL.empty())
        m_configuration.installRootURL = defaultInstallRootURL();
    // Tests for absence, not emptiness: a caller that passes an empty list keeps it and so
    // switches the native candidates off.
    if (!m_configuration.nativeClaudeExecutableCandidates)
        m_configuration.nativeClaudeExecutableCandidates = defaultNativeClaudeExecutableCandidates();
    if (!m_configuration.managedInterpreterProvider)
        m_configuration.managedInterpreterProvider = defaultManagedInterpreter;
    if (!m_configuration.managedEnvironmentProvider)
        m_configuration.managedEnvironmentProvider = [](EnvironmentMap environment, const fs::path&) { return environment; };
}

fs::path CoreClaudeCLIInstaller::defaultInstallRootURL()
{
    try {
        return Paths::applicationSupportDirectory() / "ClaudeCLI";
    } catch (const Error&) {
        std::error_code error;
        return fs::temp_directory_path(error) / "TolvinDesktop-ClaudeCLI";
    }
}

std::vector<std::string> CoreClaudeCLIInstaller::defaultNativeClaudeExecutableCandidates()
{
    try {
        return { (Paths::homeDirectory() / ".local/bin/claude").native() };
    } catch (const Error&) {
        // An empty list, unlike an absent one, can still be dereferenced by the lookups, which
        // then find no native candidate.
        return {};
    }
}

std::optional<std::string> CoreClaudeCLIInstaller::defaultManagedInterpreter()
{
    const auto path = unicode::trimmedUnlessBlank(
        environmentValue(ProcessEnvironment::snapshot(), "TOLVIN_PYTHON_MANAGED_RUNTIME_EXECUTABLE"));
    // An absent answer is an ordinary outcome: the pip route stops, and performInstall() goes on
    // to the native script.
    if (!path || !isExecutableFile(*path))
        return std::nullopt;
    return path;
}

fs::path CoreClaudeCLIInstaller::sdkSitePackagesURL() const
{
    // pip gets this folder as its target, which keeps the package out of the interpreter's own
    // packages; the bundled agent's path is built on it.
    return m_configuration.installRootURL / "python-site-packages";
}

fs::path CoreClaudeCLIInstaller::sdkBundledClaudeExecutablePath() const
{
    return sdkSitePackagesURL() / "claude_agent_sdk/_bundled/claude";
}

fs::path CoreClaudeCLIInstaller::npmClaudeExecutablePath() const
{
    return m_configuration.installRootURL / "npm/node_modules/.bin/claude";
}

fs::path CoreClaudeCLIInstaller::legacyVenvClaudeExecutablePath() const
{
    return m_configuration.installRootURL / "venv/bin/claude";
}

std::optional<std::string> CoreClaudeCLIInstaller::firstInstalledExecutable(const std::vector<std::string>& paths) const
{
    // List order is priority. The normalised form is returned, not the text of the entry, and
    // entries that do not normalise are skipped.
    for (const auto& path : paths) {
        if (auto hit = Search::normalizeExecutablePath(path))
            return hit;
    }
    return std::nullopt;
}

std::optional<std::string> CoreClaudeCLIInstaller::installedExecutablePath() const
{
    // Native candidates win over the copies under the install root, so a managed copy is used only
    // while no candidate is present.
    if (auto hit = firstInstalledExecutable(*m_configuration.nativeClaudeExecutableCandidates))
        return hit;
    for (const auto& path : { sdkBundledClaudeExecutablePath(), npmClaudeExecutablePath(), legacyVenvClaudeExecutablePath() }) {
        if (auto hit = Search::normalizeExecutablePath(path.native()))
            return hit;
    }
    return std::nullopt;
}

std::optional<std::string> CoreClaudeCLIInstaller::ensureInstalled()
{
    // The usual way out once an agent exists: no lock is taken and no install starts.
    if (auto installed = installedExecutablePath())
        return installed;
    std::promise<std::optional<std::string>> install;
    {
        std::unique_lock lock(m_lock);
        if (m_inFlightInstall) {
            // The copy of the future stays valid after the installing call resets the member. The
            // waiter is counted before the lock is released, and the lock is released before
            // blocking, so that further callers can join during a long install.
            const auto running = *m_inFlightInstall;
            const WaiterCount::Scope waiting(m_waitingCalls);
            lock.unlock();
            return running.get();
        }
        // Published under the same hold of the lock as the test above, so two callers cannot both
        // become the installer.
        m_inFlightInstall = install.get_future().share();
    }
    std::optional<std::string> result;
    try {
        // Runs without the lock; the published future alone keeps other callers from starting a
        // second install.
        result = performInstall();
    } catch (...) {
        // Every step reports its failures itself; this only keeps waiters from hanging.
        m_logger.error("claude_install_failed", { { "error", "unexpected error" } });
    }
    // A failed install sets an absent value here too, so waiters are released either way. Until
    // the reset below, a new caller finds the finished future and gets this result at once.
    install.set_value(result);
    std::lock_guard lock(m_lock);
    m_inFlightInstall.reset();
    return result;
}

std::optional<std::string> CoreClaudeCLIInstaller::performInstall() const
{
    m_logger.info("claude_install_start", { { "root", m_configuration.installRootURL.native() } });
    // Any failure of the pip route leads to the script, from a folder that cannot be made to a
    // version probe that exits with an error.
    if (auto installed = performManagedPythonInstall())
        return installed;
    return performNativeInstall();
}

std::optional<std::string> CoreClaudeCLIInstaller::performManagedPythonInstall() const
{
    const auto& root = m_configuration.installRootURL;
    try {
        // Made before the pin is tested, because the root is also the working folder of the native
        // route, which still runs when the package is not pinned.
        createPrivateDirectory(root);
        createPrivateDirectory(sdkSitePackagesURL());
    } catch (const std::exception& error) {
        m_logger.error("claude_install_mkdir_failed", { { "error", error.what() } });
        return std::nullopt;
    }
    const auto& package = m_configuration.managedPackage;
    // Version and digests are both empty by default, so the pip route ends here unless the
    // configuration supplies them.
    if (!package.isPinned()) {
        m_logger.error("claude_install_sdk_unpinned", { { "package", package.name } });
        return std::nullopt;
    }
    const auto interpreter = m_configuration.managedInterpreterProvider();
    if (!interpreter) {
        m_logger.error("claude_install_python_runtime_unavailable");
        return std::nullopt;
    }
    // One environment, with the interpreter's additions for the root, serves ensurepip, pip and
    // the version probe.
    const auto environment = m_configuration.managedEnvironmentProvider(m_configuration.environmentProvider(), root);
    auto& runner = *m_configuration.processRunner;
    try {
        // An interpreter may come without pip, and the install below runs pip as one of its
        // modules, so this must succeed first.
        const auto ensurePip = runner.run(*interpreter, { "-m", "ensurepip", "--upgrade" }, environment, root, std::nullopt,
            ensurePipTimeoutSeconds, {}, {});
        if (ensurePip.exitCode != 0) {
            m_logger.error("claude_install_ensurepip_failed", { { "exit", ensurePip.exitCode } });
            return std::nullopt;
        }
        const auto requirements = root / requirementsFileName;
        // pip takes hashes from a requirements file, not from command-line arguments, hence the
        // file. It is rewritten on each install, so a changed pin takes effect.
        FileSystem::writeFileAtomically(requirements, requirementsText(package), 0600);
        // Hash checking covers only what pip downloads itself, so dependencies are left
        // out: the package is wanted only for the agent executable it carries. Binary
        // distributions only, so that no build script of a source archive runs.
        const auto pipInstall = runner.run(*interpreter,
            { "-m", "pip", "install", "--disable-pip-version-check", "--no-input", "--upgrade", "--target", sdkSitePackagesURL().native(),
                "--no-deps", "--only-binary=:all:", "--require-hashes", "-r", requirements.native() },
            environment, root, std::nullopt, packageInstallTimeoutSeconds, {}, {});
        if (pipInstall.exitCode != 0) {
            m_logger.error("claude_install_sdk_failed", { { "exit", pipInstall.exitCode } });
            return std::nullopt;
        }
        // Exit code 0 shows only that pip finished; this search shows that an executable is really
        // there.
        const auto installed = installedExecutablePath();
        if (!installed) {
            m_logger.error("claude_install_cli_missing_after_install");
            return std::nullopt;
        }
        // Makes sure the executable starts before its path is handed out. Only the exit code
        // counts; the printed version is not read.
        const auto version = runner.run(*installed, { "--version" }, environment, root, std::nullopt, versionProbeTimeoutSeconds, {}, {});
        if (version.exitCode != 0) {
            m_logger.error("claude_install_version_probe_failed", { { "exit", version.exitCode } });
            return std::nullopt;
        }
        m_logger.info("claude_install_success", { { "executable", *installed } });
        return installed;
    } catch (const std::exception& error) {
        m_logger.error("claude_install_failed", { { "error", error.what() } });
        return std::nullopt;
    }
}

std::optional<std::string> CoreClaudeCLIInstaller::performNativeInstall() const
{
    m_logger.info("claude_install_native_fallback_start");
    const auto& expectedDigest = m_configuration.nativeInstallScriptSHA256;
    if (expectedDigest.empty()) {
        // An unchecked script would run whatever the server sends.
        m_logger.error("claude_install_native_digest_unconfigured", { { "url", m_configuration.nativeInstallScriptURL } });
        return std::nullopt;
    }
    const auto environment = m_configuration.environmentProvider();
    const auto& root = m_configuration.installRootURL;
    auto& runner = *m_configuration.processRunner;
    try {
        // With -f, curl exits with an error on an HTTP failure, so an error page is not taken for
        // the script; -L follows redirects. The text is collected from standard output and not
        // saved to a file here.
        const auto fetch = runner.run(m_configuration.nativeInstallFetchExecutable, { "-fsSL", m_configuration.nativeInstallScriptURL },
            environment, root, std::nullopt, scriptFetchTimeoutSeconds, {}, {});
        if (fetch.exitCode != 0) {
            m_logger.error("claude_install_native_fetch_failed", { { "exit", fetch.exitCode } });
            return std::nullopt;
        }
        const auto script = CoreAgentCLISupport::joined(fetch.stdoutLines, "\n");
        if (CoreAgentCLISupport::trimmed(script).empty()) {
            m_logger.error("claude_install_native_fetch_empty");
            return std::nullopt;
        }
        // Lines "a" and "b" become "a", line feed, "b", line feed. The configured digest must be
        // computed over this rebuilt form.
        const auto textToRun = script + "\n";
        // The digest covers the same string that is passed to the shell below, so nothing can
        // change between check and run. The comparison is by exact text, so the configured digest
        // must use the form sha256Hex() returns.
        if (const auto digest = sha256Hex(textToRun); digest != expectedDigest) {
            m_logger.error("claude_install_native_digest_mismatch", { { "expected", expectedDigest }, { "actual", digest } });
            return std::nullopt;
        }
        // Started without arguments, the shell reads the script from its standard input.
        const auto install = runner.run(m_configuration.nativeInstallShellExecutable, {}, environment, root, textToRun,
            scriptRunTimeoutSeconds, {}, {});
        if (install.exitCode != 0) {
            m_logger.error("claude_install_native_run_failed", { { "exit", install.exitCode } });
            return std::nullopt;
        }
    } catch (const std::exception& error) {
        m_logger.error("claude_install_native_failed", { { "error", error.what() } });
        return std::nullopt;
    }
    if (auto installed = resolveNativeInstalledExecutablePath()) {
        m_logger.info("claude_install_native_success", { { "executable", *installed } });
        return installed;
    }
    m_logger.error("claude_install_native_cli_missing_after_install");
    return std::nullopt;
}

std::optional<std::string> CoreClaudeCLIInstaller::resolveNativeInstalledExecutablePath() const
{
    // The script may have put the agent where the earlier search found nothing, so the candidates
    // are tried again before the login shell is asked.
    if (auto hit = firstInstalledExecutable(*m_configuration.nativeClaudeExecutableCandidates))
        return hit;
    if (!m_configuration.loginShellLookup)
        return std::nullopt;
    const auto hint = m_configuration.loginShellLookup("claude");
    if (!hint)
        return std::nullopt;
    // The shell's answer is not returned as it stands: a hint that does not normalise to an
    // executable counts as not found.
    return Search::normalizeExecutablePath(*hint);
}

} // namespace tolvin
