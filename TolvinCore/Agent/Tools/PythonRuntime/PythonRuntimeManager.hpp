// The one way to the managed Python runtime: prepares a verified interpreter in the
// background (from a signed manifest, by the installed, bundled or download road), keeps
// its status, gives each project a package folder and installs missing modules into it.
//
//     auto& manager = PythonRuntimeManager::shared();
//     if (const auto python = manager.managedInterpreter(20, true)) ...
//
// Calls block the calling thread and may come from any thread. The status and the
// preparation handle are guarded by one mutex that no call holds while it waits (for a
// child process, a download, a pause or a preparation run), so a status read is answered
// while an install or a preparation runs. Across processes, one lock file in the base
// folder keeps preparations (and module installs) from removing each other's runtime.
#pragma once

#include "Agent/Tools/PythonRuntime/PythonDependencyInstallResult.hpp"
#include "Agent/Tools/PythonRuntime/PythonExecProcessRunner.hpp"
#include "Agent/Tools/PythonRuntime/PythonRuntimeConfiguration.hpp"
#include "Agent/Tools/PythonRuntime/PythonRuntimeManifest.hpp"
#include "Agent/Tools/PythonRuntime/PythonRuntimePaths.hpp"
#include "Agent/Tools/PythonRuntime/PythonRuntimeStatus.hpp"
#include "Agent/Tools/PythonRuntime/PythonRuntimeVerifier.hpp"
#include "Platform/Clock.hpp"
#include "Platform/DateTime.hpp"
#include "Platform/Environment.hpp"
#include "Platform/Url.hpp"
#include "Resources/TolvinCoreResourceLocator.hpp"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace tolvin {

class HttpClient;

class PythonRuntimeManager {
public:
    using Path = std::filesystem::path;

    // Why a preparation starts; shown in its first status message.
    enum class Trigger { launch, onDemand, explicit_ };
    // "launch", "onDemand", "explicit".
    static std::string_view triggerText(Trigger trigger);

    // What the manager asks of the machine. The defaults are this process's; tests give
    // their own environment, clock, folders, machine facts and built-in manifest.
    struct Host {
        // The environment at the moment of a call: the two switches, the interpreter
        // override, and the complete environment of health checks and unpacking.
        std::function<EnvironmentMap()> environment = &ProcessEnvironment::snapshot;
        // Time stamps of the status and active-runtime records.
        std::function<Date()> now = [] { return std::chrono::system_clock::now(); };
        // Drives the time limits of waits and transfers.
        Clock* clock = &SystemClock::shared();
        const HttpClient* httpClient = defaultHttpClient();
        PythonExecProcessRunner processRunner {};
        // The folder "bundle://" locations point into; absent when there is none.
        std::optional<Path> resourcesDirectory = defaultResourcesDirectory();
        // The uname machine name.
        std::function<std::string()> machineName = defaultMachineName();
        // The running system's version text (os-release VERSION_ID); absent when unknown.
        std::function<std::optional<std::string>()> operatingSystemVersion = defaultOperatingSystemVersion();
        // The manifest built into the program and the base64 text of its signature.
        std::optional<std::string> embeddedManifest = embeddedManifestData();
        std::string embeddedManifestSignature = embeddedManifestSignatureText();

        static const HttpClient* defaultHttpClient();
        // The first resource folder holding the bundle ("PythonRuntime"), searched as the
        // core's resources are: $TOLVIN_RESOURCES_DIR (absolute), the installed
        // "share/tolvin" beside the loaded core library (any prefix, or a moved tree), then
        // the build tree's staging folder.
        static std::optional<Path> defaultResourcesDirectory();
        static constexpr std::string_view bundleFolderName = "PythonRuntime";
        static std::optional<Path> resourcesDirectoryHoldingTheBundle(TolvinCoreResourceLocator::Locations locations);
        static std::function<std::string()> defaultMachineName();
        static std::function<std::optional<std::string>()> defaultOperatingSystemVersion();
    };

    // A preparation run as its callers wait for it.
    class PreparationTask {
    public:
        PreparationTask();

        bool isFinished() const;
        // Returns once the run has ended, or when `limit` has passed on `clock` (absent:
        // no limit). The run itself goes on either way.
        void wait(Clock& clock, std::optional<Clock::Duration> limit) const;

    private:
        friend class PythonRuntimeManager;
        void finish();

        struct State;
        std::shared_ptr<State> m_state;
    };

    // Reads the status file once; a missing or undecodable one gives "Runtime idle.".
    PythonRuntimeManager(PythonRuntimeConfiguration config, PythonRuntimePaths paths);
    PythonRuntimeManager(PythonRuntimeConfiguration config, PythonRuntimePaths paths, Host host);
    // Stops a preparation still running (its status then says it was cancelled) and waits
    // for it to end.
    ~PythonRuntimeManager();
    PythonRuntimeManager(const PythonRuntimeManager&) = delete;
    PythonRuntimeManager& operator=(const PythonRuntimeManager&) = delete;

    // The process's manager, with the settings of its environment and the default folders.
    static PythonRuntimeManager& shared();

    const PythonRuntimeConfiguration& config() const { return m_config; }
    const PythonRuntimePaths& paths() const { return m_paths; }

    // ---- Status, environment and module installs

    PythonRuntimeStatus statusSnapshot() const;
    // `base` with the project's package folder first on PYTHONPATH, when that folder exists.
    EnvironmentMap enrichedEnvironment(EnvironmentMap base, const Path& workingDirectory) const;
    // Installs the modules that are named into the project's package folder with pip
    // (binary wheels only), when installs are allowed at this moment. Installs into one
    // folder take turns, also across processes. Never throws; `stop` ends retries and
    // stops a running installer.
    PythonDependencyInstallResult installMissingModulesIfAllowed(const std::vector<std::string>& modules,
        const std::string& executable, const Path& workingDirectory, const EnvironmentMap& baseEnvironment,
        int64_t maxOutputChars, std::stop_token stop = {});

    // Whether the runtime is on, or installs allowed, by the environment of this moment.
    bool isEnabledNow() const;
    bool isDependencyInstallAllowedNow() const;

    // ---- Preparation and the interpreter

    // Starts a preparation for `launch` when the runtime is on; does not wait.
    void bootstrapOnLaunch();
    // The interpreter to use: the TOLVIN_PYTHON_MANAGED_RUNTIME_EXECUTABLE override when it
    // names an executable, else a ready runtime's; else (when asked) starts a preparation
    // and waits for it up to `waitForReadySeconds`. Absent when none is usable by then;
    // the status message says why.
    std::optional<std::string> managedInterpreter(double waitForReadySeconds, bool triggerPreparationIfNeeded);
    // Starts a background run unless one is running or the runtime is switched off.
    void startPreparationIfNeeded(Trigger trigger);
    // One preparation on the calling thread, start to end; its outcome is the status.
    // The background run calls this; tests call it directly.
    void prepareRuntime(Trigger trigger, std::stop_token stop = {});
    // The running preparation, if any.
    std::optional<PreparationTask> preparationTask() const;

    // ---- Manifest, archive choice and verification

    // Throws PythonRuntimeError::manifestInvalid with the decoder's words, or for a blank
    // runtime version or an empty archive list.
    static PythonRuntimeManifest decodeManifest(std::string_view data);
    // The first archive, in manifest order, for this machine ("universal" fits any) whose
    // minimum the running system meets. Throws unsupportedArchitecture or unsupportedMacOS.
    PythonRuntimeArchiveDescriptor selectArchive(const PythonRuntimeManifest& manifest) const;
    bool isCurrentOSCompatible(std::string_view minVersion) const;
    using OSVersion = std::array<int64_t, 3>;
    // "13" is 13.0.0, "14.x" 14.0.0, "abc" 0.0.0; absent for blank text or dots only.
    static std::optional<OSVersion> parseOSVersion(std::string_view text);
    // Negative, zero or positive as `a` is older than, the same as or newer than `b`.
    static int compareOSVersion(const OSVersion& a, const OSVersion& b);
    // The file's SHA-256 in lower-case hex, read in 1 MiB chunks. Throws PythonRuntimeError::io.
    static std::string sha256Hex(const Path& file);
    // Size, then digest, then the digest's signature. Throws PythonRuntimeError,
    // CryptoError or FileSystemError.
    static void verifyArchive(const Path& archive, const PythonRuntimeArchiveDescriptor& descriptor,
        const PythonRuntimeVerifier& verifier);

    // ---- Transfers and unpacking

    // The whole content of a local file or a web location, at most `maxBytes` (a transfer
    // is cut off as soon as it passes them). Throws PythonRuntimeError (downloadTooLarge,
    // badStatusCode, timeout), HttpError, FileSystemError or CancellationError.
    std::string fetchData(const Url& location, double timeoutSeconds, int64_t maxBytes, std::stop_token stop = {}) const;
    // Puts the archive at `destination`, copying a local file or downloading into it; no
    // file is left there on failure.
    void downloadArchive(const Url& source, const Path& destination, double timeoutSeconds, int64_t maxBytes,
        std::stop_token stop = {}) const;
    // Unpacks by the archive's ending (".zip" with unzip, ".tar.gz"/".tgz"/".tar" with tar,
    // which keeps no owner) into the existing `destination`. Throws PythonRuntimeError::unpackFailed.
    void extractArchive(const Path& archive, const Path& destination, double timeoutSeconds,
        std::stop_token stop = {}) const;

    // ---- Interpreter discovery and health

    // The path of an existing executable file at `candidate` (its link target when that
    // qualifies), only inside `confinedTo` when given. Absent otherwise.
    static std::optional<std::string> resolveExecutablePathIfPresent(const Path& candidate,
        const std::optional<Path>& confinedTo);
    // A runtime shipped unpacked in the resources: <resources>/<archive name without its
    // ending>/<python_path>, else <resources>/<python_path>.
    std::optional<std::string> bundledInterpreterPathIfPresent(const PythonRuntimeArchiveDescriptor& descriptor) const;
    // The interpreter's version ("3.11.2"). Throws PythonRuntimeError::healthcheckFailed
    // with a diagnostic, or CancellationError.
    std::string healthCheck(const std::string& executablePath, double timeoutSeconds, std::stop_token stop = {}) const;

    // ---- Time-limited waits

    // Returns once `task` has ended or `timeoutSeconds` (when above 0) have passed.
    void waitForTask(const PreparationTask& task, double timeoutSeconds) const;
    // Runs `operation` with a stop token that is triggered after `seconds` (or by `stop`);
    // when the time limit stopped it, throws PythonRuntimeError::timeout("15.0s").
    void withTimeout(double seconds, const std::function<void(std::stop_token)>& operation, std::stop_token stop = {}) const;

    // ---- Manifest sources and archive locations

    // The verified manifest: the built-in one, or the one at `manifestURL` with its
    // signature. Throws PythonRuntimeError, the fetch's or the verifier's errors.
    std::string loadManifestData(const PythonRuntimeVerifier& verifier, std::stop_token stop = {}) const;
    // The configured signature location, else the manifest's with the extension "sig".
    Url resolveManifestSignatureURL(const Url& manifestURL) const;
    // An absolute path, "bundle://" and a path in the resources, or any URL. Throws
    // PythonRuntimeError::badArchiveURL carrying `url` as written.
    Url archiveURL(std::string_view url) const;
    // In bundled runtime mode, only local files may be named. Throws PythonRuntimeError::misconfigured.
    void enforceBundledRuntimePolicy(const std::optional<Url>& manifestURL, const Url& archiveURL) const;
    // The manifest built into this library; absent when the build made none.
    static std::optional<std::string> embeddedManifestData();
    static std::string embeddedManifestSignatureText();

private:
    struct Worker {
        PreparationTask task;
        std::jthread thread;
    };

    void setStatus(PythonRuntimeStatus status);
    void writeStatus(const PythonRuntimeStatus& status) const;
    void writeActiveRuntimeRecord(const std::string& version, const std::string& arch, const std::string& interpreterPath) const;
    void ensureDirectories() const;
    std::optional<std::string> readyInterpreterPathIfPresent() const;
    std::optional<std::string> explicitManagedInterpreterOverride() const;
    void finishReady(std::string_view road, const PythonRuntimeManifest& manifest,
        const PythonRuntimeArchiveDescriptor& descriptor, const std::string& interpreterPath, const std::string& version);
    bool tryInstalledRoad(const PythonRuntimeManifest& manifest, const PythonRuntimeArchiveDescriptor& descriptor,
        const Path& runtimeFolder, std::stop_token stop);
    bool tryBundledRoad(const PythonRuntimeManifest& manifest, const PythonRuntimeArchiveDescriptor& descriptor,
        std::stop_token stop);
    void runDownloadRoad(const PythonRuntimeManifest& manifest, const PythonRuntimeArchiveDescriptor& descriptor,
        const Url& archiveLocation, const Path& runtimeFolder, const PythonRuntimeVerifier& verifier, std::stop_token stop);
    void removeLeftovers() const;
    Path runtimeLockFile() const { return m_paths.baseURL / "runtime.lock"; }

    const PythonRuntimeConfiguration m_config;
    const PythonRuntimePaths m_paths;
    const Host m_host;

    mutable std::mutex m_mutex;
    PythonRuntimeStatus m_status;
    std::optional<PreparationTask> m_prepareTask;
    std::vector<Worker> m_workers;
};

} // namespace tolvin
