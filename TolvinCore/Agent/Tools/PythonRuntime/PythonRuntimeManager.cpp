/*
 * Keeps the runtime's status in memory and on disk, lets callers wait for a preparation run, and
 * installs missing modules with pip. Construction loads the stored status; later changes go
 * through setStatus, which stamps them and writes the file while holding m_mutex. The two switches
 * are looked up in the host's environment at each call. An install passes the module list, the
 * policy switch, the package folder, two file locks and ensurepip, in that order, before its first
 * pip attempt. Failed record writes are only logged, while a failed install is reported in the
 * result.
 */
#include "Agent/Tools/PythonRuntime/PythonRuntimeManager.hpp"

#include "Agent/Tools/PythonRuntime/PythonRuntimeBuildConstants.hpp"
#include "Agent/Tools/PythonRuntime/PythonRuntimeLog.hpp"
#include "Platform/FileLock.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/Http.hpp"
#include "Platform/JsonCoding.hpp"
#include "Platform/Process.hpp"
#include "Platform/SystemInfo.hpp"
#include "Platform/Unicode.hpp"
#include "Resources/TolvinCoreResourceLocator.hpp"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <limits>

namespace tolvin {

namespace fs = std::filesystem;

namespace {

// The record of the runtime activated last; nothing reads it back.
struct ActiveRuntime {
    std::string runtimeVersion;
    std::string arch;
    std::string interpreterPath;
    Date activatedAt;

    std::string fileText() const
    {
        // The scope object lives until the function returns, so its date strategy covers the
        // encoding of activated_at below.
        const DateCodingScope seconds(DateCodingStrategy::referenceDateSeconds);
        JsonKeyedWriter writer;
        writer.encode("runtime_version", runtimeVersion)
            .encode("arch", arch)
            .encode("interpreter_path", interpreterPath)
            .encode("activated_at", activatedAt);
        return writer.finish().serialized();
    }
};

// Creates the base folder (and its parents), readable by the user alone.
void createBaseFolder(const fs::path& base)
{
    FileSystem::createDirectories(base);
    // The error_code overload keeps a refused permission change from throwing. As this runs before
    // each record write, an existing folder is set back to owner-only too.
    std::error_code ignored;
    fs::permissions(base, fs::perms::owner_all, fs::perm_options::replace, ignored);
}

// Trimmed entries without blanks and without later repeats (compared by canonical
// equivalence), in their first order.
std::vector<std::string> sanitizeModuleList(const std::vector<std::string>& modules)
{
    std::vector<std::string> kept;
    for (const auto& module : modules) {
        auto name = unicode::trimmingWhitespace(module);
        if (name.empty())
            continue;
        // Canonical equivalence does not fold case: " numpy ", "", "numpy", "NumPy" becomes
        // "numpy", "NumPy".
        const bool isRepeat = std::any_of(kept.begin(), kept.end(),
            [&](const std::string& earlier) { return unicode::canonicallyEqual(earlier, name); });
        if (!isRepeat)
            kept.push_back(std::move(name));
    }
    return kept;
}

// Gives blank output a visible marker, so that a failure message does not show a bare "stderr=" or
// "stdout=".
std::string outputOrEmptyMarker(std::string_view text)
{
    auto trimmed = unicode::trimmingWhitespace(text);
    return trimmed.empty() ? "<empty>" : trimmed;
}

// A pause that ends early when `stop` is requested.
void pause(double seconds, std::stop_token stop)
{
    // Longer than a year is no pause anyone waits out; the bound keeps the conversion finite.
    const auto duration = std::chrono::duration<double>(std::min(seconds, 3.2e7));
    std::mutex mutex;
    std::condition_variable_any wake;
    std::unique_lock lock(mutex);
    // The predicate is constantly false and nothing notifies the condition, so a spurious wake-up
    // goes back to waiting; only the elapsed time or a stop request ends the call.
    wake.wait_for(lock, stop, duration, [] { return false; });
}

} // namespace

// ---- Host defaults

const HttpClient* PythonRuntimeManager::Host::defaultHttpClient()
{
    // The host holds a plain pointer to the shared client and does not own it.
    return &HttpClient::shared();
}

std::optional<fs::path> PythonRuntimeManager::Host::defaultResourcesDirectory()
{
    return resourcesDirectoryHoldingTheBundle(TolvinCoreResourceLocator::Locations::current());
}

std::optional<fs::path> PythonRuntimeManager::Host::resourcesDirectoryHoldingTheBundle(TolvinCoreResourceLocator::Locations locations)
{
    // The build stages the bundle in its own tree, not in the source tree.
    locations.sourceFolder = fs::path(std::string(PythonRuntimeBuildConstants::buildTreeResourcesDirectory));
    const auto bundle = TolvinCoreResourceLocator::bundledResourceURL(bundleFolderName, TolvinCoreResourceLocator::candidateResourceBundleURLs(locations));
    if (!bundle)
        return std::nullopt;
    // Locations name paths below this folder, so the parent is returned: a bundle found at
    // /opt/share/tolvin/PythonRuntime gives /opt/share/tolvin.
    return bundle->parent_path();
}

std::function<std::string()> PythonRuntimeManager::Host::defaultMachineName()
{
    // The function itself is handed over, uncalled, so building a Host does not yet query the
    // machine name.
    return &SystemInfo::machineHardwareName;
}

std::function<std::optional<std::string>()> PythonRuntimeManager::Host::defaultOperatingSystemVersion()
{
    return &SystemInfo::operatingSystemVersion;
}

// ---- Preparation handle

struct PythonRuntimeManager::PreparationTask::State {
    std::mutex mutex;
    std::condition_variable finished;
    bool isFinished = false;
};

// Copies of a handle share this state, so finishing through one copy wakes the waiters on all the
// others. Nothing sets isFinished back to false; a new run needs a new handle.
PythonRuntimeManager::PreparationTask::PreparationTask()
    : m_state(std::make_shared<State>())
{
}

bool PythonRuntimeManager::PreparationTask::isFinished() const
{
    const std::lock_guard lock(m_state->mutex);
    return m_state->isFinished;
}

void PythonRuntimeManager::PreparationTask::wait(Clock& clock, std::optional<Clock::Duration> limit) const
{
    // The flag is on the heap and, like the state, co-owned by the timer callback, which therefore
    // touches no local of a wait that has already returned.
    auto expired = std::make_shared<bool>(false);
    TimerHandle timer;
    if (limit) {
        // Scheduled before the mutex is taken, because the callback locks it too. Setting the flag
        // under that mutex means the wake-up cannot fall between a waiter's test of the predicate
        // and its sleep.
        timer = clock.schedule(clock.now() + *limit, std::nullopt, [state = m_state, expired] {
            const std::lock_guard lock(state->mutex);
            *expired = true;
            state->finished.notify_all();
        });
    }
    std::unique_lock lock(m_state->mutex);
    m_state->finished.wait(lock, [&] { return m_state->isFinished || *expired; });
}

void PythonRuntimeManager::PreparationTask::finish()
{
    const std::lock_guard lock(m_state->mutex);
    m_state->isFinished = true;
    m_state->finished.notify_all();
}

// ---- Creation

PythonRuntimeManager::PythonRuntimeManager(PythonRuntimeConfiguration config, PythonRuntimePaths paths)
    : PythonRuntimeManager(std::move(config), std::move(paths), Host {})
{
}

// m_status calls m_host.now(), so m_host has to stay declared ahead of it in the class.
PythonRuntimeManager::PythonRuntimeManager(PythonRuntimeConfiguration config, PythonRuntimePaths paths, Host host)
    : m_config(std::move(config))
    , m_paths(std::move(paths))
    , m_host(std::move(host))
    , m_status(PythonRuntimeStatus::initial(m_host.now()))
{
    std::optional<std::string> text;
    // An unreadable file is treated like a missing one: the initial status set above stays in
    // place. No lock is needed, as no other thread can hold the object yet.
    try {
        text = FileSystem::readFileIfExists(m_paths.statusURL);
    } catch (const FileSystemError&) {
    }
    if (text) {
        if (auto stored = PythonRuntimeStatus::fromFileText(*text))
            m_status = std::move(*stored);
    }
}

PythonRuntimeManager::~PythonRuntimeManager()
{
    // The workers are moved out so that they are joined without m_mutex held. A run that is ending
    // still takes that mutex in setStatus, so joining under it would deadlock.
    std::vector<Worker> workers;
    {
        const std::lock_guard lock(m_mutex);
        workers = std::move(m_workers);
    }
    // All runs are asked to stop before the first join, so they wind down side by side. The joins
    // happen when the local vector is destroyed, while the manager's members are still alive.
    for (auto& worker : workers)
        worker.thread.request_stop();
    // Joined as they go: each run ends promptly once stopped.
}

PythonRuntimeManager& PythonRuntimeManager::shared()
{
    // Initialised once even when several threads arrive together. It is destroyed at normal
    // program exit, which then waits for a running preparation.
    static PythonRuntimeManager manager(PythonRuntimeConfiguration::environmentDefault(), PythonRuntimePaths());
    return manager;
}

std::string_view PythonRuntimeManager::triggerText(Trigger trigger)
{
    switch (trigger) {
    case Trigger::launch:
        return "launch";
    case Trigger::onDemand:
        return "onDemand";
    case Trigger::explicit_:
        return "explicit";
    }
    return {};
}

// ---- Status and records

PythonRuntimeStatus PythonRuntimeManager::statusSnapshot() const
{
    // The copy is made before the guard is released, so a caller gets one consistent status.
    const std::lock_guard lock(m_mutex);
    return m_status;
}

void PythonRuntimeManager::setStatus(PythonRuntimeStatus status)
{
    // Overwrites whatever time the caller had put in the status.
    status.updatedAt = m_host.now();
    const std::lock_guard lock(m_mutex);
    m_status = status;
    // Written under the lock, so the file follows the memory in the same order.
    writeStatus(status);
}

// Runs with m_mutex held by setStatus, so it must not lock it again. A failed write is logged and
// leaves the new status standing in memory.
void PythonRuntimeManager::writeStatus(const PythonRuntimeStatus& status) const
{
    try {
        createBaseFolder(m_paths.baseURL);
        FileSystem::writeFileAtomically(m_paths.statusURL, status.fileText(), 0600);
    } catch (const std::exception& error) {
        pythonRuntimeLogger().error("runtime_status_write_failed",
            { { "message", "failed to write runtime status error=" + std::string(error.what()) } });
    }
}

// Touches only constant members and takes no lock. Failure is logged and not reported to the
// caller.
void PythonRuntimeManager::writeActiveRuntimeRecord(const std::string& version, const std::string& arch,
    const std::string& interpreterPath) const
{
    const ActiveRuntime record { version, arch, interpreterPath, m_host.now() };
    try {
        createBaseFolder(m_paths.baseURL);
        FileSystem::writeFileAtomically(m_paths.activeRuntimeURL, record.fileText(), 0600);
    } catch (const std::exception& error) {
        pythonRuntimeLogger().error("active_runtime_write_failed",
            { { "message", "failed to write active runtime record error=" + std::string(error.what()) } });
    }
}

// Lets exceptions through, unlike the record writers. Only the base folder has its permissions set
// explicitly.
void PythonRuntimeManager::ensureDirectories() const
{
    createBaseFolder(m_paths.baseURL);
    for (const auto* folder : { &m_paths.runtimesURL, &m_paths.envsURL, &m_paths.downloadsURL })
        FileSystem::createDirectories(*folder);
}

bool PythonRuntimeManager::isEnabledNow() const
{
    const auto value = environmentValue(m_host.environment(), "TOLVIN_PYTHON_MANAGED_RUNTIME");
    if (!value)
        return m_config.defaultEnabled;
    // A value that does not parse as a boolean counts as unset and gives the configured default.
    return PythonRuntimeConfiguration::parseBoolean(*value).value_or(m_config.defaultEnabled);
}

bool PythonRuntimeManager::isDependencyInstallAllowedNow() const
{
    const auto value = environmentValue(m_host.environment(), "TOLVIN_PYTHON_ALLOW_MODULE_INSTALL");
    if (!value)
        return m_config.defaultDependencyInstallEnabled;
    return PythonRuntimeConfiguration::parseBoolean(*value).value_or(m_config.defaultDependencyInstallEnabled);
}

// ---- Package folders and installs

EnvironmentMap PythonRuntimeManager::enrichedEnvironment(EnvironmentMap base, const Path& workingDirectory) const
{
    const auto folder = m_paths.projectSitePackagesDirectory(workingDirectory);
    std::error_code error;
    // With the error_code overload a folder that cannot be examined does not throw; it counts as
    // absent and the environment is returned unchanged.
    if (!fs::exists(folder, error))
        return base;
    const auto existing = unicode::trimmingWhitespace(environmentValue(base, "PYTHONPATH").value_or(""));
    // With the folder /p, an existing "/a:/b" becomes "/p:/a:/b", and a blank value becomes "/p"
    // with no empty entry after a colon.
    base["PYTHONPATH"] = existing.empty() ? folder.string() : folder.string() + ":" + existing;
    return base;
}

PythonDependencyInstallResult PythonRuntimeManager::installMissingModulesIfAllowed(const std::vector<std::string>& modules,
    const std::string& executable, const Path& workingDirectory, const EnvironmentMap& baseEnvironment,
    int64_t maxOutputChars, std::stop_token stop)
{
    using Status = PythonDependencyInstallStatus;
    const auto names = sanitizeModuleList(modules);
    // Tested before the policy, so an empty or all-blank list succeeds even where installs are
    // switched off.
    if (names.empty())
        return { .status = Status::installed };
    if (!isDependencyInstallAllowedNow()) {
        return { .status = Status::skippedByPolicy,
            .message = "Dependency install policy disallows auto-install. Set TOLVIN_PYTHON_ALLOW_MODULE_INSTALL=1 to enable project-env installs." };
    }
    const auto folder = m_paths.projectSitePackagesDirectory(workingDirectory);
    try {
        createBaseFolder(m_paths.baseURL);
        FileSystem::createDirectories(folder);
    } catch (const std::exception& error) {
        return { .status = Status::failed, .message = "Failed to create project site-packages directory: " + std::string(error.what()) };
    }
    auto environment = baseEnvironment;
    const auto existing = unicode::trimmingWhitespace(environmentValue(environment, "PYTHONPATH").value_or(""));
    // Set without the existence test of enrichedEnvironment, since the folder has just been
    // created.
    environment["PYTHONPATH"] = existing.empty() ? folder.string() : folder.string() + ":" + existing;

    // A preparation elsewhere must not replace the runtime under the installer, and two
    // installers must not write one package folder at once.
    std::optional<FileLock> runtimeLock;
    // Declared outside the try block so that both locks last until the function returns, covering
    // ensurepip and all retries.
    std::optional<FileLock> folderLock;
    try {
        // The shared mode lets installs for different projects overlap. Each install takes this
        // lock first and the folder's second, so two of them cannot block each other in a circle.
        // The folder's lock file lies beside the package folder, not in it.
        runtimeLock.emplace(FileLock::acquire(runtimeLockFile(), FileLock::Mode::shared, stop));
        folderLock.emplace(FileLock::acquire(folder.parent_path() / "install.lock", FileLock::Mode::exclusive, stop));
    } catch (const std::exception& error) {
        return { .status = Status::failed, .message = "pip install failed to launch: " + std::string(error.what()) };
    }

    const auto& runner = m_host.processRunner;
    // At most 30 seconds: a configured 120 gives 30, and 10 gives 10. NaN is tested separately
    // because std::min would return it, every comparison with it being false.
    const double bootstrapTimeout = std::isnan(m_config.dependencyInstallTimeoutSeconds)
        ? 30
        : std::min(m_config.dependencyInstallTimeoutSeconds, 30.0);
    try {
        // The exit code is ignored, since pip may already be usable when ensurepip fails.
        runner.run(executable, { "-m", "ensurepip", "--upgrade" }, workingDirectory, environment, bootstrapTimeout,
            std::min<int64_t>(maxOutputChars, 8000), stop);
    } catch (const CancellationError&) {
        // Cancellation ends the install here, whereas other exceptions fall through to the pip
        // attempts.
        return { .status = Status::failed, .message = "pip install failed to launch: " + std::string(CancellationError().what()) };
    } catch (const std::exception&) {
        // A missing installer shows in the install attempts.
    }

    // Binary wheels only: building a source package would run its setup code.
    std::vector<std::string> arguments { "-m", "pip", "install", "--disable-pip-version-check", "--no-input",
        "--only-binary=:all:", "--target", folder.string() };
    // All names go into one pip command, so a module that cannot be installed fails the whole
    // batch.
    arguments.insert(arguments.end(), names.begin(), names.end());
    const int64_t retries = std::max<int64_t>(0, m_config.dependencyInstallRetries);
    // Two retries make three attempts and a negative setting makes one. The largest int64_t is
    // kept as it is, because adding one would overflow.
    const int64_t attempts = retries == std::numeric_limits<int64_t>::max() ? retries : retries + 1;
    std::string lastFailure;
    for (int64_t attempt = 1; attempt <= attempts; ++attempt) {
        try {
            // The time limit applies to each attempt afresh, not to the whole loop.
            const auto execution = runner.run(executable, arguments, workingDirectory, environment,
                m_config.dependencyInstallTimeoutSeconds, maxOutputChars, stop);
            // Reports all requested names after trimming, whether or not pip had to fetch them.
            if (execution.exitCode == 0)
                return { .status = Status::installed, .installedModules = names };
            lastFailure = "pip install exited with status " + std::to_string(execution.exitCode) + ". stderr="
                + outputOrEmptyMarker(execution.standardError) + " stdout=" + outputOrEmptyMarker(execution.standardOutput);
        } catch (const std::exception& error) {
            lastFailure = "pip install failed to launch: " + std::string(error.what());
        }
        // Also ends the loop after an attempt that threw because of the stop, so neither a pause
        // nor a retry follows.
        if (stop.stop_requested())
            break;
        // No pause follows the last attempt. With 2 retries, a limit of 60 seconds and a backoff
        // of 5, the commands and pauses take up to about 30 + 3 * 60 + 2 * 5 = 220 seconds, plus
        // any wait for the locks.
        if (attempt < attempts && m_config.dependencyInstallBackoffSeconds > 0)
            pause(m_config.dependencyInstallBackoffSeconds, stop);
    }
    // At least one attempt has run and failed by now, so the message is set; it describes the last
    // attempt only.
    return { .status = Status::failed, .message = lastFailure };
}

} // namespace tolvin
