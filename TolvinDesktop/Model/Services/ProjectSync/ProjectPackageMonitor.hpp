// Watches one project folder and tells its owner which project files another program
// added, removed or changed. Events (or, when no watch can be set, a poll every 2 s) only
// cause a look: a change is reported when two snapshots taken 0.18 s apart agree with each
// other and differ from the baseline, so a file still being written is reported once,
// after it settled. The owner re-baselines after each of its own writes, so they are
// never reported.
//
// Main loop only: events, timers and the handler all run on the main executor. A snapshot
// is a stat walk of the board's own files (hidden items and resource folders other than
// "resources/cards" are left out), small enough to take there.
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

    // Nothing runs until start() or setProjectURL().
    ProjectPackageMonitor(std::filesystem::path projectURL, ChangeHandler changeHandler, Executor& mainExecutor,
        FolderWatchFactory watchFactory);
    ~ProjectPackageMonitor();
    ProjectPackageMonitor(const ProjectPackageMonitor&) = delete;
    ProjectPackageMonitor& operator=(const ProjectPackageMonitor&) = delete;

    // Re-baselines and (re)starts watching, or polling when no watch can be set.
    void start();
    // Stops watching; the baseline stays.
    void stop();
    // Watches another folder (also when stopped), baselined as it is now.
    void setProjectURL(std::filesystem::path url);
    // The folder as it is now is no change; a look that was due is dropped.
    void markCurrentStateAsBaseline();
    // These files (project-relative) as they are now are no change, after the owner wrote
    // them; other files another program changed meanwhile are still reported.
    void markFilesAsBaseline(const std::set<std::string>& relativePaths);

    bool isWatching() const { return m_watch != nullptr; }
    bool isPolling() const { return m_polling; }
    const std::filesystem::path& projectURL() const { return m_projectURL; }

    // Path rules.
    static bool shouldScheduleImmediateRefresh(const std::vector<std::filesystem::path>& paths, const std::filesystem::path& projectURL);
    static bool isTrackedFilesystemNativeRelativePath(std::string_view relativePath);
    static bool isHiddenRelativePath(std::string_view relativePath);
    // Resource folders other than "resources/cards" (and what lies below it).
    static bool shouldSkipDescendants(std::string_view relativeFolder);

    static ProjectSnapshot captureSnapshot(const std::filesystem::path& projectURL);
    static std::set<std::string> changedPaths(const ProjectSnapshot& from, const ProjectSnapshot& to);

private:
    void stopWatching();
    void startMonitoring();
    void handleEvents(const std::vector<std::filesystem::path>& paths);
    void scheduleSnapshotRefresh(Duration delay);
    void deliverSnapshotChangesIfNeeded();

    std::filesystem::path m_projectURL;
    ChangeHandler m_changeHandler;
    Executor& m_mainExecutor;
    FolderWatchFactory m_watchFactory;
    ProjectSnapshot m_lastDeliveredSnapshot;
    std::optional<ProjectSnapshot> m_candidateSnapshot;
    std::unique_ptr<FolderWatch> m_watch;
    bool m_polling = false;
    TimerHandle m_pollTimer;
    TimerHandle m_pendingRefresh;
    // Lets timer work see whether the monitor is still there.
    std::shared_ptr<ProjectPackageMonitor*> m_self;
};

} // namespace tolvin::desktop
