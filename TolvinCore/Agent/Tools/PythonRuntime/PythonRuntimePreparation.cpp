// The preparation run and the operations that start it or wait for it.
#include "Agent/Tools/PythonRuntime/PythonRuntimeManager.hpp"

#include "Agent/Tools/PythonRuntime/PythonRuntimeError.hpp"
#include "Agent/Tools/PythonRuntime/PythonRuntimeLog.hpp"
#include "Platform/FileLock.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/Unicode.hpp"
#include "Platform/Uuid.hpp"

#include <algorithm>

namespace tolvin {

namespace fs = std::filesystem;

namespace {

void logMessage(LogLevel level, std::string_view event, std::string message)
{
    pythonRuntimeLogger().log(level, event, { { "message", message } });
}

// Removes the download file, then the staging folder, whenever the download road is
// left; failures to remove are of no consequence.
class DownloadRoadLeftovers {
public:
    DownloadRoadLeftovers(fs::path downloadFile, fs::path stagingFolder)
        : m_downloadFile(std::move(downloadFile))
        , m_stagingFolder(std::move(stagingFolder))
    {
    }
    ~DownloadRoadLeftovers()
    {
        std::error_code ignored;
        fs::remove(m_downloadFile, ignored);
        fs::remove_all(m_stagingFolder, ignored);
    }
    DownloadRoadLeftovers(const DownloadRoadLeftovers&) = delete;
    DownloadRoadLeftovers& operator=(const DownloadRoadLeftovers&) = delete;

private:
    fs::path m_downloadFile;
    fs::path m_stagingFolder;
};

// The last component of a location's path, decoded ("managed-python.tar.gz").
std::string lastPathComponent(const Url& location)
{
    const auto path = location.path().value_or(location.percentEncodedPath());
    return fs::path(path).filename().string();
}

bool isInside(const fs::path& path, const fs::path& folder)
{
    const auto text = path.string();
    const auto prefix = folder.string();
    return text == prefix || text.starts_with(prefix.ends_with('/') ? prefix : prefix + '/');
}

} // namespace

void PythonRuntimeManager::bootstrapOnLaunch()
{
    if (isEnabledNow())
        startPreparationIfNeeded(Trigger::launch);
}

std::optional<std::string> PythonRuntimeManager::explicitManagedInterpreterOverride() const
{
    auto value = unicode::trimmingWhitespace(
        environmentValue(m_host.environment(), "TOLVIN_PYTHON_MANAGED_RUNTIME_EXECUTABLE").value_or(""));
    if (value.empty())
        return std::nullopt;
    return value;
}

std::optional<std::string> PythonRuntimeManager::readyInterpreterPathIfPresent() const
{
    const auto status = statusSnapshot();
    if (status.state != PythonRuntimePreparationState::ready || !status.interpreterPath)
        return std::nullopt;
    return resolveExecutablePathIfPresent(*status.interpreterPath, std::nullopt);
}

std::optional<std::string> PythonRuntimeManager::managedInterpreter(double waitForReadySeconds, bool triggerPreparationIfNeeded)
{
    if (const auto override = explicitManagedInterpreterOverride()) {
        if (auto path = resolveExecutablePathIfPresent(*override, std::nullopt))
            return path;
    }
    if (auto path = readyInterpreterPathIfPresent())
        return path;
    if (triggerPreparationIfNeeded)
        startPreparationIfNeeded(Trigger::onDemand);
    if (!(waitForReadySeconds > 0))
        return std::nullopt;
    const auto task = preparationTask();
    if (!task)
        return std::nullopt;
    waitForTask(*task, waitForReadySeconds);
    return readyInterpreterPathIfPresent();
}

std::optional<PythonRuntimeManager::PreparationTask> PythonRuntimeManager::preparationTask() const
{
    const std::lock_guard lock(m_mutex);
    return m_prepareTask;
}

void PythonRuntimeManager::startPreparationIfNeeded(Trigger trigger)
{
    if (!isEnabledNow())
        return;
    const std::lock_guard lock(m_mutex);
    if (m_prepareTask)
        return;
    // Runs that have ended no longer touch the manager, so their threads join at once.
    std::erase_if(m_workers, [](const Worker& worker) { return worker.task.isFinished(); });
    PreparationTask task;
    m_prepareTask = task;
    m_workers.push_back({ task, std::jthread([this, trigger, task](std::stop_token stop) mutable {
        prepareRuntime(trigger, stop);
        {
            const std::lock_guard lock(m_mutex);
            if (m_prepareTask && m_prepareTask->m_state == task.m_state)
                m_prepareTask.reset();
        }
        task.finish();
    }) });
}

void PythonRuntimeManager::prepareRuntime(Trigger trigger, std::stop_token stop)
{
    auto start = statusSnapshot();
    start.state = PythonRuntimePreparationState::preparing;
    start.message = "Preparing managed runtime (" + std::string(triggerText(trigger)) + ").";
    setStatus(start);
    logMessage(LogLevel::info, "managed_runtime_preparing", "managed-runtime preparing trigger=" + std::string(triggerText(trigger)));
    try {
        ensureDirectories();
        if (stop.stop_requested())
            throw CancellationError();
        const PythonRuntimeVerifier verifier(m_config.manifestPublicKeyDERBase64);
        const auto manifest = decodeManifest(loadManifestData(verifier, stop));
        const auto descriptor = selectArchive(manifest);
        const auto archiveLocation = archiveURL(descriptor.url);
        enforceBundledRuntimePolicy(m_config.manifestURL, archiveLocation);

        // From here on runs in other processes take turns: none may remove or replace a
        // runtime folder another is checking or filling.
        const auto lock = FileLock::acquire(runtimeLockFile(), FileLock::Mode::exclusive, stop);
        removeLeftovers();
        const auto runtimeFolder = m_paths.runtimeDirectory(manifest.runtimeVersion, descriptor.arch);
        if (tryInstalledRoad(manifest, descriptor, runtimeFolder, stop))
            return;
        if (unicode::lowercased(descriptor.url).starts_with("bundle://") && tryBundledRoad(manifest, descriptor, stop))
            return;
        runDownloadRoad(manifest, descriptor, archiveLocation, runtimeFolder, verifier, stop);
    } catch (const CancellationError&) {
        auto failed = statusSnapshot();
        failed.state = PythonRuntimePreparationState::failed;
        failed.message = "Managed runtime preparation cancelled.";
        setStatus(failed);
        logMessage(LogLevel::error, "managed_runtime_cancelled", "managed-runtime cancelled");
    } catch (const std::exception& error) {
        auto failed = statusSnapshot();
        failed.state = PythonRuntimePreparationState::failed;
        failed.message = error.what();
        setStatus(failed);
        logMessage(LogLevel::error, "managed_runtime_failed", "managed-runtime failed error=" + std::string(error.what()));
    }
}

void PythonRuntimeManager::finishReady(std::string_view road, const PythonRuntimeManifest& manifest,
    const PythonRuntimeArchiveDescriptor& descriptor, const std::string& interpreterPath, const std::string& version)
{
    auto ready = statusSnapshot();
    ready.state = PythonRuntimePreparationState::ready;
    ready.runtimeVersion = manifest.runtimeVersion;
    ready.architecture = descriptor.arch;
    ready.interpreterPath = interpreterPath;
    const auto how = road.empty() ? std::string() : std::string(road) + ", ";
    ready.message = "Managed runtime ready (" + how + "Python " + version + ").";
    setStatus(ready);
}

bool PythonRuntimeManager::tryInstalledRoad(const PythonRuntimeManifest& manifest,
    const PythonRuntimeArchiveDescriptor& descriptor, const Path& runtimeFolder, std::stop_token stop)
{
    const auto path = resolveExecutablePathIfPresent(PythonRuntimePaths::appending(runtimeFolder, descriptor.pythonPath), runtimeFolder);
    if (!path)
        return false;
    std::string version;
    try {
        version = healthCheck(*path, m_config.healthcheckTimeoutSeconds, stop);
    } catch (const PythonRuntimeError& error) {
        // A broken runtime folder would otherwise fail every later run the same way; the
        // other roads can still bring a working one (the download road replaces it).
        logMessage(LogLevel::error, "managed_runtime_cached_unhealthy",
            "managed-runtime cached runtime unhealthy error=" + std::string(error.what()));
        return false;
    }
    finishReady("cached", manifest, descriptor, *path, version);
    writeActiveRuntimeRecord(manifest.runtimeVersion, descriptor.arch, *path);
    logMessage(LogLevel::info, "managed_runtime_ready",
        "managed-runtime ready cached version=" + manifest.runtimeVersion + " arch=" + descriptor.arch);
    return true;
}

bool PythonRuntimeManager::tryBundledRoad(const PythonRuntimeManifest& manifest,
    const PythonRuntimeArchiveDescriptor& descriptor, std::stop_token stop)
{
    const auto path = bundledInterpreterPathIfPresent(descriptor);
    if (!path) {
        if (m_config.requireBundledRuntime) {
            throw PythonRuntimeError::unpackFailed("Bundled runtime interpreter is missing from app resources. "
                "Ensure the build phase 'Materialize bundled python runtime' extracts " + descriptor.url + " into the app bundle.");
        }
        return false;
    }
    const auto version = healthCheck(*path, m_config.healthcheckTimeoutSeconds, stop);
    writeActiveRuntimeRecord(manifest.runtimeVersion, descriptor.arch, *path);
    finishReady("bundled", manifest, descriptor, *path, version);
    logMessage(LogLevel::info, "managed_runtime_ready",
        "managed-runtime ready bundled version=" + manifest.runtimeVersion + " arch=" + descriptor.arch);
    return true;
}

void PythonRuntimeManager::runDownloadRoad(const PythonRuntimeManifest& manifest,
    const PythonRuntimeArchiveDescriptor& descriptor, const Url& archiveLocation, const Path& runtimeFolder,
    const PythonRuntimeVerifier& verifier, std::stop_token stop)
{
    const auto downloadFile = m_paths.downloadsURL / (Uuid::random().uppercaseString() + "-" + lastPathComponent(archiveLocation));
    const auto stagingFolder = m_paths.runtimesURL / (".staging-" + Uuid::random().uppercaseString());
    const DownloadRoadLeftovers leftovers(downloadFile, stagingFolder);

    downloadArchive(archiveLocation, downloadFile, m_config.archiveDownloadTimeoutSeconds, m_config.maxDownloadBytes, stop);
    verifyArchive(downloadFile, descriptor, verifier);
    FileSystem::createDirectories(stagingFolder);
    extractArchive(downloadFile, stagingFolder, m_config.archiveExtractTimeoutSeconds, stop);

    const auto staging = FileSystem::standardized(stagingFolder);
    const auto candidate = FileSystem::standardized(PythonRuntimePaths::appending(stagingFolder, descriptor.pythonPath));
    if (!isInside(candidate, staging))
        throw PythonRuntimeError::unpackFailed("python_path escapes extraction directory.");
    const auto staged = resolveExecutablePathIfPresent(candidate, staging);
    if (!staged)
        throw PythonRuntimeError::unpackFailed("Interpreter missing or not executable at " + descriptor.pythonPath + ".");
    const auto version = healthCheck(*staged, m_config.healthcheckTimeoutSeconds, stop);

    std::error_code error;
    if (fs::exists(fs::symlink_status(runtimeFolder, error))) {
        fs::remove_all(runtimeFolder, error);
        if (error)
            throw FileSystemError("remove the runtime folder", runtimeFolder, error);
    }
    fs::rename(stagingFolder, runtimeFolder, error);
    if (error)
        throw FileSystemError("move the unpacked runtime to", runtimeFolder, error);
    const auto activated = resolveExecutablePathIfPresent(PythonRuntimePaths::appending(runtimeFolder, descriptor.pythonPath), runtimeFolder);
    if (!activated)
        throw PythonRuntimeError::unpackFailed("Activated runtime missing executable at " + descriptor.pythonPath + ".");

    writeActiveRuntimeRecord(manifest.runtimeVersion, descriptor.arch, *activated);
    finishReady({}, manifest, descriptor, *activated, version);
    logMessage(LogLevel::info, "managed_runtime_ready",
        "managed-runtime ready version=" + manifest.runtimeVersion + " arch=" + descriptor.arch);
}

void PythonRuntimeManager::removeLeftovers() const
{
    // Only called with the runtime lock held, so no other run is filling these.
    std::error_code error;
    for (fs::directory_iterator entry(m_paths.runtimesURL, error); !error && entry != fs::directory_iterator(); entry.increment(error)) {
        if (entry->path().filename().string().starts_with(".staging-")) {
            std::error_code ignored;
            fs::remove_all(entry->path(), ignored);
        }
    }
    error.clear();
    for (fs::directory_iterator entry(m_paths.downloadsURL, error); !error && entry != fs::directory_iterator(); entry.increment(error)) {
        std::error_code ignored;
        fs::remove_all(entry->path(), ignored);
    }
}

} // namespace tolvin
