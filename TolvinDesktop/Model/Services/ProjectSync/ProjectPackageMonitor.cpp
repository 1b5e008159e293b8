/*
 * Finds which files of a project folder changed by comparing maps of file sizes and modification
 * times, rather than by trusting events. A watch event or a poll tick leads to
 * deliverSnapshotChangesIfNeeded(), which walks the folder and passes the result to
 * compareWithBaseline(); only there is the change handler called. The baseline, the candidate and
 * the flags belong to the main loop, and a worker walk gets copies of what it needs and posts its
 * result back. Callbacks reach the monitor through a weak pointer, so one that arrives after its
 * end does nothing.
 */
#include "Model/Services/ProjectSync/ProjectPackageMonitor.hpp"

#include "Model/Models/ProjectStore.hpp"

#include "Platform/ProcessExit.hpp"
#include "Platform/RootedFolder.hpp"
#include "Platform/ThreadStop.hpp"

#include <algorithm>
#include <ranges>
#include <system_error>
#include <utility>

namespace tolvin::desktop {

namespace fs = std::filesystem;

namespace {

// The slash keeps a sibling folder from passing the prefix tests: "/a/board2/x" does not start
// with "/a/board/". It also makes substr(root.size()) yield a relative path with no leading slash.
std::string rootPathWithTrailingSlash(const fs::path& projectURL)
{
    std::string root = projectURL.string();
    if (root.empty() || root.back() != '/')
        root += '/';
    return root;
}

// Frees a snapshot on `executor` (when given): a large board's takes a while to free.
void freeOn(Executor* executor, ProjectSnapshot snapshot)
{
    // The task does nothing but hold the map, which is freed when the task goes. Without an
    // executor the by-value parameter is freed here on return.
    if (executor && !snapshot.empty())
        executor->post([held = std::make_shared<ProjectSnapshot>(std::move(snapshot))] {});
}

void freeOn(Executor* executor, std::optional<ProjectSnapshot>& snapshot)
{
    if (snapshot)
        freeOn(executor, std::move(*snapshot));
    // A moved-from optional still has a value, so without the reset an emptied candidate would
    // pass for a real one.
    snapshot.reset();
}

} // namespace

ProjectPackageMonitor::ProjectPackageMonitor(fs::path projectURL, ChangeHandler changeHandler, Executor& mainExecutor,
    FolderWatchFactory watchFactory, Executor* snapshotExecutor)
    : m_projectURL(std::move(projectURL))
    , m_changeHandler(std::move(changeHandler))
    , m_mainExecutor(mainExecutor)
    , m_watchFactory(std::move(watchFactory))
    , m_snapshotExecutor(snapshotExecutor)
    , m_self(std::make_shared<ProjectPackageMonitor*>(this))
{
}

// The pointer behind m_self is nulled first, so work already queued on the main executor finds
// null even if it can still lock it.
ProjectPackageMonitor::~ProjectPackageMonitor()
{
    *m_self = nullptr;
    stopWatching();
    ProcessExit::release(m_lastDeliveredSnapshot);
}

void ProjectPackageMonitor::start()
{
    // Must come before takeBaseline(): stopWatching() cuts short any baseline walk that is
    // pending, so in the other order it would cancel the new one and leave the baseline pending.
    stopWatching();
    takeBaseline();
    startMonitoring();
}

void ProjectPackageMonitor::stop()
{
    stopWatching();
}

void ProjectPackageMonitor::setProjectURL(fs::path url, Baseline baseline)
{
    m_projectURL = std::move(url);
    stopWatching();
    if (baseline == Baseline::walked) {
        takeBaseline();
    } else {
        // A walk of the last folder still on its way is not this folder's; the last
        // folder's baseline goes when the new one comes.
        ++m_generation;
        // No walk is posted in this case. Until adoptBaseline() or a baseline walk clears the
        // flag, looks only set m_lookDeferred.
        m_baselinePending = true;
    }
    startMonitoring();
}

void ProjectPackageMonitor::markCurrentStateAsBaseline()
{
    m_pendingRefresh.cancel();
    takeBaseline();
}

void ProjectPackageMonitor::adoptBaseline(ProjectSnapshot snapshot)
{
    m_pendingRefresh.cancel();
    // Makes the result of a walk already under way stale: a baseline walk's is dropped, and a
    // look's leads to a fresh look.
    ++m_generation;
    m_baselinePending = false;
    // The refresh scheduled at the end takes the place of a deferred look.
    m_lookDeferred = false;
    freeOn(m_snapshotExecutor, m_candidateSnapshot);
    freeOn(m_snapshotExecutor, std::exchange(m_lastDeliveredSnapshot, std::move(snapshot)));
    if (!isWatching() && !isPolling())
        startMonitoring();
    scheduleSnapshotRefresh(Duration::zero());
}

void ProjectPackageMonitor::markFilesAsBaseline(const std::set<std::string>& relativePaths)
{
    // A whole baseline still on its way may predate these writes: walk again (a stopped
    // monitor walks when it starts again).
    if (m_baselinePending) {
        if (isWatching() || isPolling())
            takeBaseline();
        return;
    }
    // A look now walking may have read these files before the owner's write, so its result must
    // not be compared.
    ++m_generation;
    for (const auto& path : relativePaths) {
        if (!isTrackedFilesystemNativeRelativePath(path))
            continue;
        // A file that is gone, or is no longer a regular file, leaves the baseline, so the owner's
        // own deletions are not reported either.
        if (auto state = fileState(m_projectURL / path))
            m_lastDeliveredSnapshot.insert_or_assign(path, *state);
        else
            m_lastDeliveredSnapshot.erase(path);
    }
    // A look already due still runs and compares afresh.
    m_candidateSnapshot.reset();
}

void ProjectPackageMonitor::takeBaseline()
{
    ++m_generation;
    // The candidate was a difference from the old baseline and must not count as the first of two
    // agreeing looks against the new one.
    m_candidateSnapshot.reset();
    if (!m_snapshotExecutor) {
        m_baselinePending = false;
        m_lastDeliveredSnapshot = captureSnapshot(m_projectURL);
        return;
    }
    m_baselinePending = true;
    // The lambda captures nothing so that it converts to the plain function pointer walkOnWorker()
    // takes; the monitor comes in as an argument only once it is known to be alive.
    walkOnWorker([](ProjectPackageMonitor& monitor, uint64_t generation, ProjectSnapshot snapshot) {
        // A newer baseline is on its way.
        if (generation != monitor.m_generation)
            return;
        freeOn(monitor.m_snapshotExecutor, std::exchange(monitor.m_lastDeliveredSnapshot, std::move(snapshot)));
        monitor.m_baselinePending = false;
        if (std::exchange(monitor.m_lookDeferred, false))
            monitor.deliverSnapshotChangesIfNeeded();
    });
}

void ProjectPackageMonitor::walkOnWorker(void (*then)(ProjectPackageMonitor&, uint64_t, ProjectSnapshot))
{
    std::weak_ptr<ProjectPackageMonitor*> self = m_self;
    // The URL, generation and stop token are copied, so the worker never reads a member while the
    // main loop changes it. The main executor is held by reference and must outlive the walks.
    m_snapshotExecutor->post([self, then, url = m_projectURL, generation = m_generation, &main = m_mainExecutor, stop = m_walks.get_token()] {
        ProjectSnapshot snapshot = captureSnapshot(url, stop);
        // The monitor stopped, or the executor is going (its owner quits): no one waits
        // for this walk.
        if (stop.stop_requested() || ThreadStop::current().stop_requested())
            return;
        main.post([self, then, generation, snapshot = std::move(snapshot)]() mutable {
            if (auto alive = self.lock(); alive && *alive)
                then(**alive, generation, std::move(snapshot));
        });
    });
}

void ProjectPackageMonitor::stopWatching()
{
    // A look still walking is dropped when it is back.
    m_lookDeferred = false;
    m_pendingRefresh.cancel();
    m_candidateSnapshot.reset();
    m_pollTimer.cancel();
    m_polling = false;
    // A walk cut short never comes back: the next look or baseline walks afresh.
    if (m_lookInFlight || m_baselinePending) {
        m_walks.request_stop();
        // A stop source cannot be rearmed once asked to stop, so later walks need a new one.
        // m_baselinePending stays set, because the baseline that was cut short was never stored.
        m_walks = std::stop_source();
        m_lookInFlight = false;
    }
    if (m_watch) {
        m_watch->stop();
        m_watch.reset();
    }
}

// Expects neither a watch nor a poll to be running: callers stop both first or check that there is
// none. The watch is stored only once it has started, so isWatching() is never true for one that
// failed.
void ProjectPackageMonitor::startMonitoring()
{
    if (m_watchFactory) {
        auto watch = m_watchFactory();
        std::weak_ptr<ProjectPackageMonitor*> self = m_self;
        const bool started = watch && watch->start(m_projectURL, [self](const std::vector<fs::path>& paths) {
            if (auto alive = self.lock(); alive && *alive)
                (*alive)->handleEvents(paths);
        });
        if (started) {
            m_watch = std::move(watch);
            return;
        }
    }
    // No watch (folder missing, no inotify, watches used up): look every 2 s. Polling is
    // not upgraded later; the next start() or setProjectURL() tries the watch again.
    m_polling = true;
    std::weak_ptr<ProjectPackageMonitor*> self = m_self;
    // A poll tick is only a first look. With a 2 s poll and the 0.18 s second look, a settled
    // change is reported about 2.18 s after it was made at worst, plus the time of the walks.
    m_pollTimer = m_mainExecutor.scheduleRepeating(fallbackPollingInterval, [self] {
        if (auto alive = self.lock(); alive && *alive)
            (*alive)->deliverSnapshotChangesIfNeeded();
    });
}

void ProjectPackageMonitor::handleEvents(const std::vector<fs::path>& paths)
{
    if (shouldScheduleImmediateRefresh(paths, m_projectURL))
        scheduleSnapshotRefresh(eventDebounceInterval);
}

// Serves three cases: 180 ms after an event, at once after an adopted baseline, and 180 ms after a
// first sighting for the second look.
void ProjectPackageMonitor::scheduleSnapshotRefresh(Duration delay)
{
    std::weak_ptr<ProjectPackageMonitor*> self = m_self;
    m_pendingRefresh = m_mainExecutor.postDelayed(delay, [self] {
        if (auto alive = self.lock(); alive && *alive)
            (*alive)->deliverSnapshotChangesIfNeeded();
    });
}

void ProjectPackageMonitor::deliverSnapshotChangesIfNeeded()
{
    // However many looks are asked for during a walk, they fold into this one flag, so walks do
    // not pile up.
    if (m_baselinePending || m_lookInFlight) {
        m_lookDeferred = true;
        return;
    }
    if (!m_snapshotExecutor) {
        compareWithBaseline(captureSnapshot(m_projectURL));
        return;
    }
    m_lookInFlight = true;
    walkOnWorker([](ProjectPackageMonitor& monitor, uint64_t generation, ProjectSnapshot snapshot) {
        // Cleared first, or the repeated call below would see a look in flight and merely defer
        // itself.
        monitor.m_lookInFlight = false;
        if (!monitor.isWatching() && !monitor.isPolling())
            return;
        // Taken before the baseline last changed, or another look was asked for meanwhile.
        if (generation != monitor.m_generation || std::exchange(monitor.m_lookDeferred, false)) {
            monitor.deliverSnapshotChangesIfNeeded();
            return;
        }
        monitor.compareWithBaseline(std::move(snapshot));
    });
}

// Say the baseline has "notes/a.md" at 10 bytes. A look finding 20 makes a candidate, the next
// finding 25 replaces it, and a third finding 25 again reports the path. If the file is back to
// its baseline state at any look, the candidate is dropped and nothing is reported.
void ProjectPackageMonitor::compareWithBaseline(ProjectSnapshot snapshot)
{
    std::set<std::string> changed = changedPaths(m_lastDeliveredSnapshot, snapshot);
    if (changed.empty()) {
        freeOn(m_snapshotExecutor, m_candidateSnapshot);
        freeOn(m_snapshotExecutor, std::move(snapshot));
        return;
    }
    if (m_candidateSnapshot && *m_candidateSnapshot == snapshot) {
        ++m_generation;
        // The baseline moves before the handler runs, so the handler sees the new one through
        // baseline() and can re-baseline its own writes on top of it.
        freeOn(m_snapshotExecutor, std::exchange(m_lastDeliveredSnapshot, std::move(snapshot)));
        freeOn(m_snapshotExecutor, m_candidateSnapshot);
        if (m_changeHandler)
            m_changeHandler(changed);
        return;
    }
    // Seen once: report it only if it still stands at the next look.
    freeOn(m_snapshotExecutor, m_candidateSnapshot);
    m_candidateSnapshot = std::move(snapshot);
    scheduleSnapshotRefresh(snapshotStabilityInterval);
}

bool ProjectPackageMonitor::shouldScheduleImmediateRefresh(const std::vector<fs::path>& paths, const fs::path& projectURL)
{
    // With no paths there is nothing to rule out, so a look is taken.
    if (paths.empty())
        return true;
    const std::string root = rootPathWithTrailingSlash(projectURL);
    const std::string folder = projectURL.string();
    return std::ranges::any_of(paths, [&](const fs::path& path) {
        const std::string text = path.string();
        // The second test covers a project URL given with a trailing slash: for "/a/board/" an
        // event on "/a/board" still matches.
        if (text == folder || text + "/" == root)
            return true;
        if (!text.starts_with(root))
            return false;
        const std::string_view remainder = std::string_view(text).substr(root.size());
        return remainder.empty() || isTrackedFilesystemNativeRelativePath(remainder);
    });
}

bool ProjectPackageMonitor::isTrackedFilesystemNativeRelativePath(std::string_view relativePath)
{
    std::string path(relativePath);
    std::ranges::replace(path, '\\', '/');
    // These two start with a dot and would otherwise count as hidden; other items in the control
    // folder stay untracked.
    if (path == ProjectStore::controlFolderName || path == ProjectStore::boardFilePath)
        return true;
    return !isHiddenRelativePath(path);
}

// One dotted component at any depth is enough: "notes/.git/config" is hidden, "notes/a.md" is not.
// Since ".." starts with a dot, it counts as hidden too.
bool ProjectPackageMonitor::isHiddenRelativePath(std::string_view relativePath)
{
    for (const auto part : relativePath | std::views::split('/')) {
        const std::string_view component(part.begin(), part.end());
        if (!component.empty() && component.front() == '.')
            return true;
    }
    return false;
}

// "resources" itself gives false, since the walk must enter it to reach "resources/cards".
// "resources/images" and "resources/cards2" give true. Only folders are asked about, so files
// directly in "resources" are still recorded.
bool ProjectPackageMonitor::shouldSkipDescendants(std::string_view relativeFolder)
{
    if (!relativeFolder.starts_with("resources/"))
        return false;
    return relativeFolder != "resources/cards" && !relativeFolder.starts_with("resources/cards/");
}

// One status read: a walk of a large board makes one call per file.
std::optional<ProjectFileState> ProjectPackageMonitor::fileState(const fs::path& path)
{
    const FileIdentity file = RootedFolder::linkIdentity(path);
    if (file.kind != FileIdentity::Kind::regular)
        return std::nullopt;
    // 1,500,000,000 ns becomes 1.5 s. At present-day times a double resolves about 0.24
    // microseconds, far finer than the interval between looks.
    return ProjectFileState { .size = static_cast<int64_t>(file.size),
        .modifiedAt = std::chrono::duration<double>(std::chrono::nanoseconds(file.modifiedNanoseconds)).count() };
}

ProjectSnapshot ProjectPackageMonitor::captureSnapshot(const fs::path& projectURL, std::stop_token stop)
{
    ProjectSnapshot snapshot;
    std::error_code error;
    // A missing folder gives an empty snapshot, so against a filled baseline all its files count
    // as removed.
    if (!fs::is_directory(projectURL, error))
        return snapshot;
    // The walk's paths are the folder's path and a name or more.
    const std::string root = rootPathWithTrailingSlash(projectURL);
    const std::stop_token running = ThreadStop::current();
    for (auto it = fs::recursive_directory_iterator(projectURL, fs::directory_options::skip_permission_denied, error);
        !error && it != fs::recursive_directory_iterator() && !stop.stop_requested() && !running.stop_requested(); it.increment(error)) {
        const std::string& native = it->path().native();
        const std::string relative = native.starts_with(root) ? native.substr(root.size()) : it->path().lexically_relative(projectURL).generic_string();
        if (isHiddenRelativePath(relative)) {
            it.disable_recursion_pending();
            continue;
        }
        std::error_code kindError;
        // This test follows links while the iterator does not descend through them, so a link to a
        // folder is neither recorded nor entered.
        if (it->is_directory(kindError)) {
            if (shouldSkipDescendants(relative))
                it.disable_recursion_pending();
            continue;
        }
        if (auto state = fileState(it->path()))
            snapshot[relative] = *state;
    }
    // The walk leaves ".tolvin" out; its board file is the one hidden file that counts.
    if (auto state = fileState(projectURL / ProjectStore::boardFilePath))
        snapshot[std::string(ProjectStore::boardFilePath)] = *state;
    return snapshot;
}

// From {a: 1, b: 1} to {b: 2, c: 1}: a sorts before b and is removed, b is in both but differs,
// and c is left over as added, giving {a, b, c}. Paths come out ascending, so the end() hint makes
// each insertion cheap.
std::set<std::string> ProjectPackageMonitor::changedPaths(const ProjectSnapshot& from, const ProjectSnapshot& to)
{
    // One walk over both (each is sorted by path), the paths found in order.
    std::set<std::string> changed;
    auto before = from.begin();
    auto after = to.begin();
    while (before != from.end() || after != to.end()) {
        if (after == to.end() || (before != from.end() && before->first < after->first)) {
            changed.insert(changed.end(), before->first);
            ++before;
        } else if (before == from.end() || after->first < before->first) {
            changed.insert(changed.end(), after->first);
            ++after;
        } else {
            if (before->second != after->second)
                changed.insert(changed.end(), before->first);
            ++before;
            ++after;
        }
    }
    return changed;
}

} // namespace tolvin::desktop
