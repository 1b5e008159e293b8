// Watches one project folder and tells its owner which project files another program
// added, removed or changed. Events (or, when no watch can be set, a poll every 2 s) only
// cause a look: a change is reported when two snapshots taken 0.18 s apart agree with each
// other and differ from the baseline, so a file still being written is reported once,
// after it settled. The owner re-baselines after each of its own writes, so they are
// never reported.
//
// Used from the main loop only: events, timers and the handler all run on the main
// executor. A snapshot is a stat walk of the board's own files (hidden items and resource
// folders other than "resources/cards" are left out). Given a snapshot executor, the walks
// run there and their results come back to the main loop; each baseline change (a new
// baseline, the owner's own writes, another folder) moves a generation on, and a walk begun
// in an older generation is not compared: it may predate one of the owner's writes, so a
// new look is taken instead. A look asked for while a walk runs waits for it. A stop (or
// the monitor's end) cuts the walks on their way short: they serve only a watching monitor,
// and a quit should not wait for one over a large board.
#pragma once

#include "Model/Services/ProjectSync/FolderWatch.hpp"
#include "Platform/Executor.hpp"
#include "Platform/TimerHandle.hpp"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin::desktop {

struct ProjectFileState {
    // 0 when it cannot be read.
    int64_t size = 0;
    // Seconds since 1970 (with the file system's fraction); 0 when it cannot be read.
    double modifiedAt = 0;

    bool operator==(const ProjectFileState&) const = default;
};

// Project-relative path ("notes/a.md", ".tolvin/workspace.json") to its state.
using ProjectSnapshot = std::map<std::string, ProjectFileState>;

class ProjectPackageMonitor {
public:
    using ChangeHandler = std::function<void(const std::set<std::string>& changedPaths)>;
    using Duration = Executor::Duration;

    static constexpr Duration fallbackPollingInterval = std::chrono::seconds(2);
    static constexpr Duration eventDebounceInterval = std::chrono::milliseconds(180);
    static constexpr Duration snapshotStabilityInterval = std::chrono::milliseconds(180);

    // Nothing runs until start(), setProjectURL() or adoptBaseline(). Without a snapshot executor, walks
    // run on the main loop when asked for.
    ProjectPackageMonitor(std::filesystem::path projectURL, ChangeHandler changeHandler, Executor& mainExecutor,
        FolderWatchFactory watchFactory, Executor* snapshotExecutor = nullptr);
    ~ProjectPackageMonitor();
    ProjectPackageMonitor(const ProjectPackageMonitor&) = delete;
    ProjectPackageMonitor& operator=(const ProjectPackageMonitor&) = delete;

    // Re-baselines and (re)starts watching, or polling when no watch can be set.
    void start();
    // Stops watching and cuts short the walks on their way; the baseline stays.
    void stop();
    // How a folder the monitor moves to gets its baseline.
    enum class Baseline {
        // The folder as it is now, watched at once.
        walked,
        // The snapshot the owner takes as it reads the folder, handed to adoptBaseline(): a
        // read that follows at once makes a walk of the monitor's own no more than a second
        // walk of the same files. Watched at once; a look asked for before it waits for it.
        ownersRead,
    };
    // Watches another folder (also when stopped).
    void setProjectURL(std::filesystem::path url, Baseline baseline = Baseline::walked);
    // The folder as it is now is no change; a look that was due is dropped.
    void markCurrentStateAsBaseline();
    // Changes are reported against `snapshot`, taken before the owner read the folder, and
    // watching (or polling) starts if it has not: whatever changed since is looked at at
    // once, so an edit that landed while the owner was reading is not taken for the state
    // it read.
    void adoptBaseline(ProjectSnapshot snapshot);
    // These files (project-relative) as they are now are no change, after the owner wrote
    // them; other files another program changed meanwhile are still reported.
    void markFilesAsBaseline(const std::set<std::string>& relativePaths);

    // The baseline: the snapshot of the folder changes are reported against. It may still be
    // on its way from the snapshot executor (isTakingBaseline()).
    const ProjectSnapshot& baseline() const { return m_lastDeliveredSnapshot; }
    bool isTakingBaseline() const { return m_baselinePending; }

    bool isWatching() const { return m_watch != nullptr; }
    bool isPolling() const { return m_polling; }
    const std::filesystem::path& projectURL() const { return m_projectURL; }

    // Path rules.
    static bool shouldScheduleImmediateRefresh(const std::vector<std::filesystem::path>& paths, const std::filesystem::path& projectURL);
    static bool isTrackedFilesystemNativeRelativePath(std::string_view relativePath);
    static bool isHiddenRelativePath(std::string_view relativePath);
    // Resource folders other than "resources/cards" (and what lies below it).
    static bool shouldSkipDescendants(std::string_view relativeFolder);

    // Cut short (and of no use) once `stop`, or the work running it (ThreadStop), is asked
    // to stop.
    static ProjectSnapshot captureSnapshot(const std::filesystem::path& projectURL, std::stop_token stop = {});
    // One file as a snapshot holds it (one status read); absent for all but a regular file.
    static std::optional<ProjectFileState> fileState(const std::filesystem::path& path);
    static std::set<std::string> changedPaths(const ProjectSnapshot& from, const ProjectSnapshot& to);

private:
    void stopWatching();
    void startMonitoring();
    void handleEvents(const std::vector<std::filesystem::path>& paths);
    void scheduleSnapshotRefresh(Duration delay);
    // A new baseline: taken now, or walked on the snapshot executor.
    void takeBaseline();
    // A look: a snapshot compared with the baseline.
    void deliverSnapshotChangesIfNeeded();
    void compareWithBaseline(ProjectSnapshot snapshot);
    // Walks the folder on the snapshot executor and hands the snapshot, with the generation
    // it was asked for in, to `then` on the main loop (while the monitor lives).
    void walkOnWorker(void (*then)(ProjectPackageMonitor&, uint64_t generation, ProjectSnapshot snapshot));

    std::filesystem::path m_projectURL;
    ChangeHandler m_changeHandler;
    Executor& m_mainExecutor;
    FolderWatchFactory m_watchFactory;
    Executor* m_snapshotExecutor;
    ProjectSnapshot m_lastDeliveredSnapshot;
    // Moves on with every change of the baseline.
    uint64_t m_generation = 0;
    bool m_baselinePending = false;
    bool m_lookInFlight = false;
    // A look was asked for while a walk ran: taken when it is back.
    bool m_lookDeferred = false;
    std::optional<ProjectSnapshot> m_candidateSnapshot;
    std::unique_ptr<FolderWatch> m_watch;
    bool m_polling = false;
    TimerHandle m_pollTimer;
    TimerHandle m_pendingRefresh;
    // Asked to stop the walks on their way when watching stops.
    std::stop_source m_walks;
    // Lets timer work see whether the monitor is still there.
    std::shared_ptr<ProjectPackageMonitor*> m_self;
};

} // namespace tolvin::desktop
