// Loading the board from its project folder, the synchronous save and the debounced
// autosave. Every write goes through the one save queue; the revision number decides which
// completion may move the saved baseline (the newest write started wins).
#include "Model/Kit/Awaiters.hpp"
#include "Model/Kit/CanvasNotifications.hpp"
#include "Model/Models/LinkCardContent.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"
#include "Model/ViewModels/GroupZOrderCanonicalizer.hpp"
#include "Platform/Enum.hpp"
#include "Platform/Error.hpp"
#include "Platform/Hasher.hpp"
#include "Platform/Log.hpp"
#include "Platform/ParallelBatches.hpp"
#include "Platform/ThreadStop.hpp"
#include "Platform/Unicode.hpp"

#include <algorithm>
#include <future>

namespace tolvin::desktop {

namespace fs = std::filesystem;

struct CanvasViewModel::PreparedProjectSave {
    ProjectDocument document;
    int64_t contentSignature = 0;
    // The cards written; their stored states become the baseline under the bindings the
    // save leaves.
    CanvasCardList cards;
};

namespace {

constexpr std::string_view fetchingPreviewNotePrefix = "Fetching preview for ";

// A board of more cards than this is placed and signed on more than one thread.
constexpr size_t cardsPerThread = 1024;

const Logger& logger()
{
    static const Logger log { "com.tolvin.desktop", "CanvasViewModel" };
    return log;
}

// A folder that could not be read hands the monitor no baseline: one is taken from the
// folder as it is now.
void watchUnreadFolder(ProjectPackageMonitor& monitor)
{
    if (monitor.isTakingBaseline())
        monitor.start();
}

// The folder as it was before `read` read its card files through `store` (`read` gets the
// call to make between the board file and the cards). The walk runs beside the read of the
// board file and ends before the first card file is read, so a file changed while the board
// is read differs from it; the board file's own state is taken before it is read.
ProjectSnapshot snapshotBeforeCards(const ProjectStore& store, const std::function<void(const std::function<void()>&)>& read)
{
    const fs::path folder = store.projectURL();
    const std::string boardFile(ProjectStore::boardFilePath);
    const std::optional<ProjectFileState> boardFileBefore = ProjectPackageMonitor::fileState(folder / boardFile);
    auto walk = std::async(std::launch::async, [folder, stop = ThreadStop::current()] {
        const ThreadStop::Scope scope(stop);
        return ProjectPackageMonitor::captureSnapshot(folder);
    });
    ProjectSnapshot snapshot;
    const auto finishWalk = [&] {
        if (!walk.valid())
            return;
        snapshot = walk.get();
        if (boardFileBefore)
            snapshot.insert_or_assign(boardFile, *boardFileBefore);
        else
            snapshot.erase(boardFile);
    };
    read(finishWalk);
    finishWalk();
    return snapshot;
}

bool isRefusal(ProjectStore::SaveOutcome outcome)
{
    return outcome == ProjectStore::SaveOutcome::boardFileChangedOnDisk || outcome == ProjectStore::SaveOutcome::boardFileUnreadable
        || outcome == ProjectStore::SaveOutcome::sideFileChangedOnDisk || outcome == ProjectStore::SaveOutcome::projectFolderMissing;
}

} // namespace

// MARK: Signature and baseline

int64_t CanvasViewModel::contentSignatureForSave(const CanvasCardList* cards) const
{
    PreparedCards prepared;
    if (!cards) {
        prepared = cardsPreparedForSave();
        cards = &prepared.cards;
    }
    Hasher hasher;
    for (const auto& card : *cards) {
        // Id, data, position, parent, z-index and size, kept with the shared card.
        hasher.combine(card->historySignature());
        hasher.combine(card->snapConstraints);
    }
    hasher.combine(rawValue(backgroundStyle()));
    hasher.combine(currentFolderId.get());
    hasher.combine(m_leftSidebarOpenPreference);
    hasher.combine(m_chatSidebarOpenPreference);
    hasher.combine(chatSidebarWidth());
    hasher.combine(boardAgentGuideCardId());
    for (const auto& [scope, chat] : agentAffinityByScope()) {
        hasher.combine(scope);
        hasher.combine(chat);
    }
    const Point saved = savedViewportCenter.value_or(Point {});
    hasher.combine(saved.x);
    hasher.combine(saved.y);
    for (const auto& [key, center] : viewportCentersByFolder) {
        hasher.combine(key);
        hasher.combine(center.x);
        hasher.combine(center.y);
    }
    for (const auto& [key, zoom] : zoomLevelsByFolder) {
        hasher.combine(key);
        hasher.combine(zoom);
    }
    return static_cast<int64_t>(hasher.finalize());
}

bool CanvasViewModel::hasUnsavedChanges() const
{
    return m_lastSavedContentSignature && *m_lastSavedContentSignature != contentSignatureForSave();
}

bool CanvasViewModel::isSavedContentOnDisk() const
{
    return m_savedContentCameFromDisk && m_lastSavedContentSignature && !m_isAutosaveWriteInFlight
        && m_pendingExternalCardDeltas.empty() && !hasUnsavedChanges()
        && m_projectStore->boardFileBaseline().status == ProjectStore::BoardFileBaseline::Status::present
        && m_projectStore->boardFileOnDiskMatchesBaseline();
}

void CanvasViewModel::markLoaded()
{
    cancelPendingSaveWork();
    const PreparedCards prepared = cardsPreparedForSave();
    m_lastSavedContentSignature = contentSignatureForSave(&prepared.cards);
    m_lastPersistedCardStates
        = std::make_shared<const PersistedCardStates>(persistedCardStatesBaseline(prepared.cards, m_projectStore->filesystemBindingsByCardID()));
    m_pendingExternalCardDeltas.clear();
    m_lastProjectSaveBlockReason.reset();
    m_lastNotifiedSaveBlock.reset();
    m_consecutiveAutosaveFailures = 0;
}

void CanvasViewModel::markUserSaved()
{
    markLoaded();
}

// MARK: Preparing and writing

std::optional<CanvasViewModel::PreparedProjectSave> CanvasViewModel::prepareProjectSave(bool force)
{
    if (isBoardLoading.get())
        return std::nullopt;
    if (!preparePendingExternalCardDeltasForSave()) {
        std::string key = "unresolvedExternalCardConflicts";
        for (const auto& id : m_lastProjectSaveBlockReason->unresolvedExternalCardConflicts)
            key += " " + id.uppercaseString();
        notifyProjectSaveBlockedIfNeeded("unresolvedExternalCardConflicts", std::move(key));
        return std::nullopt;
    }
    const PreparedCards prepared = cardsPreparedForSave();
    const int64_t signature = contentSignatureForSave(&prepared.cards);
    if (!force && (!m_lastSavedContentSignature || *m_lastSavedContentSignature == signature))
        return std::nullopt;

    PreparedProjectSave save;
    save.contentSignature = signature;
    save.cards = prepared.cards;
    ProjectDocument& document = save.document;
    for (const auto& card : prepared.cards) {
        // A chat nobody wrote in is left out of the file (it still counts in the signature).
        if (!shouldPersistCardInProjectHistory(*card))
            continue;
        document.nodes.push_back(ProjectNode { .id = card->id,
            .parentID = card->parentID,
            .title = card->card.title,
            .shadowEnabled = card->card.shadowEnabled,
            .payload = card->card.payload,
            .responsibleAgentChatId = card->card.responsibleAgentChatId,
            .createdAt = card->createdAt,
            .unreadableReason = card->unreadableReason });
        document.layouts.emplace_back(card->id, card->position, card->zIndex, card->actualWidth, card->actualHeight, card->snapConstraints);
    }

    ProjectUIState& ui = document.uiState;
    ui.backgroundStyle = std::string(rawValue(backgroundStyle()));
    if (savedViewportCenter)
        ui.viewportCenter = CGPointCodable(*savedViewportCenter);
    ui.currentFolderId = currentFolderId.get();
    ui.leftSidebarOpen = m_leftSidebarOpenPreference;
    ui.chatSidebarWidth = chatSidebarWidth();
    ui.chatSidebarOpen = m_chatSidebarOpenPreference;
    ui.boardAgentGuideCardId = boardAgentGuideCardId();
    ui.agentAffinityByScope = agentAffinityByScope();
    for (const auto& [key, center] : viewportCentersByFolder)
        ui.viewportCentersByFolder.emplace(key, CGPointCodable(center));
    ui.zoomLevelsByFolder = zoomLevelsByFolder;

    document.version = 1;
    document.projectId = projectId.get();
    document.createdAt = historyNow();
    document.updatedAt = document.createdAt;
    return save;
}

bool CanvasViewModel::saveProject(bool force, bool persistHistoryState, HistoryPersistenceMode historyPersistenceMode)
{
    cancelPendingSaveWork();
    // The board is not the model's before the load hands it over.
    if (isBoardLoading.get())
        return false;
    if (!force && !hasUnsavedChanges())
        return true;
    // Quitting a board nobody changed costs no encoding of every card only to find that
    // nothing differs.
    if (force && isSavedContentOnDisk()) {
        if (persistHistoryState)
            persistCurrentProjectHistoryState(historyPersistenceMode);
        return true;
    }
    auto prepared = prepareProjectSave(force);
    if (!prepared)
        return false;
    m_autosaveReplayRequested = false;
    // A background write still running is stale from here on.
    ++m_projectSaveRevision;
    ProjectStore::SaveSessionResult result;
    try {
        result = m_saveQueue->save(prepared->document).get();
    } catch (const std::exception&) {
        return false;
    }
    if (!result.success) {
        noteSaveFailed(result);
        return false;
    }
    adoptSavedState(*prepared, result, persistHistoryState ? std::optional(historyPersistenceMode) : std::nullopt);
    return true;
}

Task<bool> CanvasViewModel::forceSaveProjectWaitingOnWorker()
{
    cancelPendingSaveWork();
    if (isBoardLoading.get())
        co_return false;
    if (isSavedContentOnDisk()) {
        persistCurrentProjectHistoryState(HistoryPersistenceMode::asynchronous);
        co_return true;
    }
    auto prepared = prepareProjectSave(true);
    if (!prepared)
        co_return false;
    m_autosaveReplayRequested = false;
    const uint64_t revision = ++m_projectSaveRevision;
    auto shared = std::make_shared<const PreparedProjectSave>(std::move(*prepared));
    std::shared_future<ProjectStore::SaveSessionResult> written = m_saveQueue->save(shared->document);
    // The wait in a local: GCC 12 destroys what a lambda temporary of a co_await
    // expression holds twice (here the future's shared state, released once too often).
    auto waitForWrite = [written]() -> std::optional<ProjectStore::SaveSessionResult> {
        try {
            return written.get();
        } catch (const std::exception&) {
            return std::nullopt;
        }
    };
    std::optional<ProjectStore::SaveSessionResult> result = co_await onWorker(std::move(waitForWrite));
    if (!result)
        co_return false;
    if (!result->success) {
        noteSaveFailed(*result);
        co_return false;
    }
    if (revision == m_projectSaveRevision)
        adoptSavedState(*shared, *result, HistoryPersistenceMode::asynchronous);
    co_return true;
}

void CanvasViewModel::adoptSavedState(const PreparedProjectSave& prepared, const ProjectStore::SaveSessionResult& result,
    std::optional<HistoryPersistenceMode> persistHistory)
{
    m_projectStore->applySaveSessionState(result.state);
    m_savedContentCameFromDisk = true;
    if (persistHistory)
        persistCurrentProjectHistoryState(*persistHistory);
    m_lastSavedContentSignature = prepared.contentSignature;
    m_lastPersistedCardStates
        = std::make_shared<const PersistedCardStates>(persistedCardStatesBaseline(prepared.cards, m_projectStore->filesystemBindingsByCardID()));
    m_pendingExternalCardDeltas.clear();
    m_lastProjectSaveBlockReason.reset();
    m_lastNotifiedSaveBlock.reset();
    m_consecutiveAutosaveFailures = 0;
    // Our own writes are no outside change; any other file changed meanwhile still is. The
    // files written are taken as they are now, so one another program wrote since our
    // write would pass for ours: those that no longer hold what we wrote are looked at.
    std::set<std::string> written { std::string(ProjectStore::boardFilePath) };
    std::set<std::string> changedSince;
    if (!m_projectStore->boardFileOnDiskMatchesBaseline())
        changedSince.insert(std::string(ProjectStore::boardFilePath));
    const ProjectFolderReader folder(m_projectStore->projectURL());
    for (const auto& [path, baseline] : result.writtenSideFiles) {
        written.insert(path);
        if (!folder.sideFileOnDisk(path).isSameFile(baseline))
            changedSince.insert(path);
    }
    m_projectPackageMonitor->markFilesAsBaseline(written);
    if (!changedSince.empty()) {
        m_mainExecutor.post([weak = std::weak_ptr(m_self), changedSince = std::move(changedSince)] {
            if (const auto self = weak.lock(); self && *self)
                (*self)->handleExternalChanges(changedSince);
        });
    }
    m_notificationCenter.post(CanvasNotifications::projectSaved, this,
        { { CanvasNotifications::Key::projectURL, Url::fromFilePath(m_projectStore->projectURL()) } });
}

void CanvasViewModel::noteSaveFailed(const ProjectStore::SaveSessionResult& result)
{
    m_savedContentCameFromDisk = false;
    // What the save wrote before it stopped is ours: no outside change.
    if (!result.writtenSideFiles.empty()) {
        m_projectStore->noteWrittenSideFiles(result.writtenSideFiles);
        syncQueuedProjectSaveSessionStateFromProjectStore();
    }
    // The store announces a missing folder itself.
    if (result.outcome == ProjectStore::SaveOutcome::boardFileChangedOnDisk)
        notifyProjectSaveBlockedIfNeeded("boardFileChangedOnDisk");
    else if (result.outcome == ProjectStore::SaveOutcome::boardFileUnreadable)
        notifyProjectSaveBlockedIfNeeded("boardFileUnreadable");
    if (result.outcome != ProjectStore::SaveOutcome::sideFileChangedOnDisk)
        return;
    notifyProjectSaveBlockedIfNeeded("sideFileChangedOnDisk");
    // Another program's edit of a card's file is taken in now, not when the folder monitor
    // gets to it: merged with the edits here, or announced as a conflict.
    applyExternalProjectChanges(std::set<std::string>(result.changedSideFiles.begin(), result.changedSideFiles.end()));
}

void CanvasViewModel::notifyProjectSaveBlockedIfNeeded(std::string_view reason, std::string key)
{
    if (key.empty())
        key = std::string(reason);
    if (m_lastNotifiedSaveBlock == key)
        return;
    m_lastNotifiedSaveBlock = std::move(key);
    m_notificationCenter.post(CanvasNotifications::projectSaveBlocked, this,
        { { CanvasNotifications::Key::projectURL, Url::fromFilePath(m_projectStore->projectURL()) },
            { CanvasNotifications::Key::reason, std::string(reason) } });
}

bool CanvasViewModel::saveProject(const fs::path& url, bool force)
{
    if (isBoardLoading.get())
        return false;
    const fs::path previousURL = m_projectURL;
    const ProjectStore::SaveSessionState previousStore = m_projectStore->saveSessionState();
    const ProjectStore::SaveSessionState previousQueued = currentQueuedProjectSaveSessionState();
    setProjectURL(url);
    m_saveQueue->setState(previousQueued.retargeted(url));
    if (saveProject(force, true, HistoryPersistenceMode::synchronous))
        return true;
    setProjectURL(previousURL);
    // Back where it was, bindings and board-file baseline included.
    m_projectStore->applySaveSessionState(previousStore);
    m_saveQueue->setState(previousQueued);
    return false;
}

void CanvasViewModel::startFresh()
{
    m_projectStore->startFresh();
    // The board file taken over is not what this board holds.
    m_savedContentCameFromDisk = false;
    syncQueuedProjectSaveSessionStateFromProjectStore();
    m_lastNotifiedSaveBlock.reset();
    // The user's board wins over what waits from disk.
    m_pendingExternalCardDeltas.clear();
    m_lastProjectSaveBlockReason.reset();
    saveProject(true);
}

// MARK: Autosave

void CanvasViewModel::cancelPendingSaveWork()
{
    m_pendingSaveWork.cancel();
}

void CanvasViewModel::scheduleSaveProject()
{
    if (hooks.scheduleSaveProject)
        hooks.scheduleSaveProject();
    if (isLoadingProject || isBoardLoading.get())
        return;
    cancelPendingSaveWork();
    if (m_autosaveDeferralDepth > 0) {
        m_hasDeferredAutosaveRequest = true;
        return;
    }
    std::weak_ptr<CanvasViewModel*> self = m_self;
    m_pendingSaveWork = m_mainExecutor.postDelayed(saveDebounceInterval, [self] {
        if (auto alive = self.lock(); alive && *alive)
            (*alive)->startAutosaveWriteIfNeeded();
    });
}

void CanvasViewModel::beginAutosaveDeferral()
{
    ++m_autosaveDeferralDepth;
    cancelPendingSaveWork();
}

void CanvasViewModel::setCardInteractionActive(bool active)
{
    if (active) {
        beginAutosaveDeferral();
        return;
    }
    if (m_autosaveDeferralDepth <= 0)
        return;
    if (--m_autosaveDeferralDepth == 0 && std::exchange(m_hasDeferredAutosaveRequest, false))
        scheduleSaveProject();
}

void CanvasViewModel::startAutosaveWriteIfNeeded()
{
    if (isLoadingProject)
        return;
    if (m_isAutosaveWriteInFlight) {
        m_autosaveReplayRequested = true;
        return;
    }
    auto prepared = prepareProjectSave(false);
    if (!prepared)
        return;
    m_isAutosaveWriteInFlight = true;
    m_autosaveReplayRequested = false;
    const uint64_t revision = ++m_projectSaveRevision;
    auto shared = std::make_shared<const PreparedProjectSave>(std::move(*prepared));
    std::weak_ptr<CanvasViewModel*> self = m_self;
    Executor& mainExecutor = m_mainExecutor;
    m_saveQueue->save(shared->document, [self, shared, revision, &mainExecutor](const ProjectStore::SaveSessionResult& result) {
        mainExecutor.post([self, shared, revision, result] {
            if (auto alive = self.lock(); alive && *alive)
                (*alive)->finishAutosaveWrite(*shared, result, revision);
        });
    });
}

void CanvasViewModel::finishAutosaveWrite(const PreparedProjectSave& prepared, const ProjectStore::SaveSessionResult& result,
    uint64_t saveRevision)
{
    m_isAutosaveWriteInFlight = false;
    // Outside changes whose reload met this write: looked at again once it is taken in.
    if (!m_changesAfterWrite.empty()) {
        m_mainExecutor.post([weak = std::weak_ptr(m_self)] {
            if (const auto self = weak.lock(); self && *self)
                (*self)->applyExternalProjectChanges(std::exchange((*self)->m_changesAfterWrite, {}));
        });
    }
    std::set<std::string> changedMeanwhile = std::exchange(m_externalChangesDuringWrite, {});
    const bool current = saveRevision == m_projectSaveRevision;
    if (current && result.success) {
        adoptSavedState(prepared, result, std::nullopt);
        // The history is stored with the board it ends in; after a change during the
        // write, the next write stores it.
        if (contentSignatureForSave() == prepared.contentSignature)
            persistCurrentProjectHistoryState(HistoryPersistenceMode::asynchronous);
    } else if (!changedMeanwhile.empty()) {
        applyExternalProjectChanges(changedMeanwhile);
    }
    if (current && !result.success) {
        noteSaveFailed(result);
        if (isRefusal(result.outcome)) {
            // Trying again cannot help; the next change, or the user's choice, does.
            if (!std::exchange(m_autosaveReplayRequested, false))
                return;
            scheduleSaveProject();
            return;
        }
        if (++m_consecutiveAutosaveFailures >= autosaveFailuresBeforeBlocked)
            notifyProjectSaveBlockedIfNeeded("autosaveFailed");
    }
    if (!m_autosaveReplayRequested && !hasUnsavedChanges())
        return;
    m_autosaveReplayRequested = false;
    scheduleSaveProject();
}

bool CanvasViewModel::flushPendingProjectSaveBeforeSwitch()
{
    cancelPendingSaveWork();
    const bool recording = std::exchange(m_history.isRecordingEnabled, false);
    const bool saved = saveProject(false, true, HistoryPersistenceMode::synchronous);
    m_history.isRecordingEnabled = recording;
    return saved;
}

// MARK: Loading

void CanvasViewModel::setProjectURL(fs::path url, ProjectPackageMonitor::Baseline baseline)
{
    cancelLoadingProject();
    m_savedContentCameFromDisk = false;
    m_projectStore->setProjectURL(url);
    syncQueuedProjectSaveSessionStateFromProjectStore();
    m_projectPackageMonitor->setProjectURL(url, baseline);
    m_projectURL = std::move(url);
    rasterizedSVGResourceURLBySourceURL.clear();
}

bool CanvasViewModel::loadProject()
{
    cancelLoadingProject();
    m_history.isRecordingEnabled = false;
    ProjectSnapshot folderBefore = ProjectPackageMonitor::captureSnapshot(m_projectStore->projectURL());
    const std::optional<ProjectDocument> document = m_projectStore->load();
    if (!document) {
        m_history.isRecordingEnabled = true;
        watchUnreadFolder(*m_projectPackageMonitor);
        return false;
    }
    syncQueuedProjectSaveSessionStateFromProjectStore();
    isLoadingProject = true;
    applyDocument(*document, false);
    isLoadingProject = false;
    finishLoadingProject(std::move(folderBefore));
    return true;
}

void CanvasViewModel::finishLoadingProject(ProjectSnapshot folderBefore)
{
    restoreCachedHistoryStateForCurrentProject();
    m_history.isRecordingEnabled = true;
    markLoaded();
    m_savedContentCameFromDisk = true;
    m_projectPackageMonitor->adoptBaseline(std::move(folderBefore));
}

// MARK: Loading on a worker

std::unique_ptr<SerialExecutor> CanvasViewModel::makeOwnLoadExecutor()
{
    return std::make_unique<SerialExecutor>(SystemClock::shared(), SerialExecutor::RunningWork::stopped);
}

void CanvasViewModel::beginLoadingProject(std::function<void(bool loaded)> done)
{
    cancelLoadingProject();
    cancelPendingSaveWork();
    if (!m_loadExecutor) {
        m_ownLoadExecutor = makeOwnLoadExecutor();
        m_loadExecutor = m_ownLoadExecutor.get();
    }
    auto load = std::make_shared<BackgroundLoad>();
    load->done = std::move(done);
    // A copy, so what the store knows of a board file set aside carries over.
    load->store.emplace(*m_projectStore);
    m_backgroundLoad = load;
    isBoardLoading = true;
    std::weak_ptr<CanvasViewModel*> self = m_self;
    Executor& main = m_mainExecutor;
    m_loadExecutor->post([load, self, &main] {
        if (load->stop.stop_requested())
            return;
        try {
            load->folderBefore = snapshotBeforeCards(*load->store, [&](const std::function<void()>& beforeCards) {
                load->document = load->store->load(load->stop.get_token(), {}, beforeCards);
            });
            if (load->document) {
                // The save queue's copy of the session state shares the store's maps.
                load->queuedState = load->store->saveSessionState();
                // The cards move out of the document; the hand-over needs only the rest.
                load->placed = placedBoard(std::move(load->document->nodes), load->document->layouts);
                std::vector<CardLayout>().swap(load->document->layouts);
                // The hand-over signs every card for the save baseline: signed here instead.
                const auto& cards = load->placed.cards;
                parallelBatches(cards.size(), parallelThreadCount(cards.size(), cardsPerThread), 64,
                    [&] { return [&](size_t index) { cards[index]->historySignature(); }; });
            }
        } catch (const CancellationError&) {
            return;
        } catch (const std::exception& error) {
            logger().error("project_load_failed", { { "message", std::string(error.what()) } });
            load->document.reset();
        }
        main.post([load, self] {
            const auto alive = self.lock();
            if (alive && *alive && (*alive)->m_backgroundLoad == load)
                (*alive)->handOverBackgroundLoad(*load);
        });
    });
}

void CanvasViewModel::cancelLoadingProject()
{
    if (m_backgroundReload) {
        m_backgroundReload->stop.request_stop();
        m_backgroundReload.reset();
    }
    m_changesDuringReload.clear();
    m_changesAfterWrite.clear();
    if (!m_backgroundLoad)
        return;
    m_backgroundLoad->stop.request_stop();
    m_backgroundLoad.reset();
    isBoardLoading = false;
}

void CanvasViewModel::handOverBackgroundLoad(BackgroundLoad& load)
{
    m_backgroundLoad.reset();
    const bool loaded = load.document.has_value();
    if (loaded) {
        m_history.isRecordingEnabled = false;
        *m_projectStore = std::move(*load.store);
        m_saveQueue->setState(std::move(load.queuedState));
        isLoadingProject = true;
        applyDocument(*load.document, std::move(load.placed), false);
        isLoadingProject = false;
        finishLoadingProject(std::move(load.folderBefore));
    }
    isBoardLoading = false;
    if (load.done)
        load.done(loaded);
    if (!loaded)
        watchUnreadFolder(*m_projectPackageMonitor);
}

std::optional<CanvasViewModel::LeftProject> CanvasViewModel::leaveProjectFor(const fs::path& url)
{
    // A board still loading holds nothing of the user's: it is dropped, not written.
    if (isBoardLoading.get()) {
        cancelLoadingProject();
    } else {
        if (!flushPendingProjectSaveBeforeSwitch())
            return std::nullopt;
        cacheHistoryState(m_projectURL);
    }
    LeftProject left { m_projectURL, m_projectStore->saveSessionState() };
    setProjectURL(url, ProjectPackageMonitor::Baseline::ownersRead);
    return left;
}

void CanvasViewModel::returnToProject(const LeftProject& left)
{
    // The board it left is still the model's: back to its folder, bindings included.
    setProjectURL(left.url);
    m_projectStore->applySaveSessionState(left.store);
    syncQueuedProjectSaveSessionStateFromProjectStore();
    restoreCachedHistoryStateForCurrentProject();
}

bool CanvasViewModel::loadProject(const fs::path& url)
{
    const auto left = leaveProjectFor(url);
    if (!left)
        return false;
    if (loadProject())
        return true;
    returnToProject(*left);
    return false;
}

bool CanvasViewModel::beginLoadingProject(const fs::path& url, std::function<void(bool loaded)> done)
{
    auto left = leaveProjectFor(url);
    if (!left)
        return false;
    beginLoadingProject([this, left = std::move(*left), done = std::move(done)](bool loaded) {
        if (!loaded)
            returnToProject(left);
        if (done)
            done(loaded);
    });
    return true;
}

CardData CanvasViewModel::normalizePersistedCardData(CardData card)
{
    const auto* link = card.payload.as<LinkCardContent>();
    if (!link)
        return card;
    const bool placeholderTitle = isBrowserPlaceholderTitle(card.title);
    const bool fetchingNote = card.note().starts_with(fetchingPreviewNotePrefix);
    if (!card.isLoading() && !placeholderTitle && !fetchingNote)
        return card;
    const std::string url = link->url;
    card.setIsLoading(false);
    if (placeholderTitle) {
        const auto parsed = Url::parse(url);
        const std::string host = parsed && parsed->host() ? unicode::trimmingWhitespace(*parsed->host()) : std::string();
        card.title = host.empty() ? "Link" : host;
    }
    if (fetchingNote)
        card.setNote("");
    return card;
}

CanvasCard CanvasViewModel::placedCardFromNode(ProjectNode node, const CardLayout* layout, const CanvasCard* existing)
{
    CardData data = normalizePersistedCardData(
        CardData(node.id, std::move(node.title), node.shadowEnabled, node.responsibleAgentChatId, std::move(node.payload)));
    if (existing) {
        CanvasCard card = *existing;
        const CardData& before = card.card;
        // Markdown changed outside while its formatted form did not: the formatted form is
        // stale.
        if (before.kind == CardKind::richText && data.kind == CardKind::richText && before.richText() != data.richText()
            && before.richTextRTFData() == data.richTextRTFData())
            data.setRichTextRTFData(std::nullopt);
        card.card = std::move(data);
        card.parentID = node.parentID;
        card.createdAt = node.createdAt;
        if (layout) {
            card.position = layout->position.cgPoint();
            card.zIndex = layout->zIndex;
            card.actualWidth = layout->actualWidth;
            card.actualHeight = layout->actualHeight;
        }
        card.snapConstraints = layout ? layout->snapConstraints : std::nullopt;
        card.unreadableReason = std::move(node.unreadableReason);
        return card;
    }
    CanvasCard card(std::move(data), layout ? layout->position.cgPoint() : canvasCenter, node.parentID, node.createdAt);
    card.zIndex = layout ? layout->zIndex : 0;
    card.actualWidth = layout ? layout->actualWidth : CanvasCard::unmeasuredWidth;
    card.actualHeight = layout ? layout->actualHeight : CanvasCard::unmeasuredHeight;
    card.snapConstraints = layout ? layout->snapConstraints : std::nullopt;
    card.unreadableReason = std::move(node.unreadableReason);
    return card;
}

CanvasViewModel::PlacedBoard CanvasViewModel::placedBoard(const ProjectDocument& document, const CanvasCardList* existingCards)
{
    if (!existingCards)
        return placedBoard(document.nodes, document.layouts);
    // With a repeated id the first entry wins.
    std::unordered_map<Uuid, const CardLayout*> layouts;
    for (const auto& layout : document.layouts)
        layouts.emplace(layout.id, &layout);
    std::unordered_map<Uuid, SharedCanvasCard> existing;
    for (const auto& card : *existingCards)
        existing.emplace(card->id, card);
    PlacedBoard board;
    board.cards.reserve(document.nodes.size());
    for (const auto& node : document.nodes) {
        const auto layout = layouts.find(node.id);
        auto current = existing.extract(node.id);
        const CanvasCard* before = current ? current.mapped().get() : nullptr;
        CanvasCard card = placedCardFromNode(node, layout == layouts.end() ? nullptr : layout->second, before);
        // A card nothing changed stays the one shared with the board's history and views.
        board.cards.push_back(before && card == *before ? std::move(current.mapped()) : makeSharedCard(std::move(card)));
    }
    return board;
}

CanvasViewModel::PlacedBoard CanvasViewModel::placedBoard(std::vector<ProjectNode> nodes, const std::vector<CardLayout>& layouts)
{
    // With a repeated id the first entry wins.
    std::unordered_map<Uuid, const CardLayout*> layoutsById;
    layoutsById.reserve(layouts.size());
    for (const auto& layout : layouts)
        layoutsById.emplace(layout.id, &layout);
    // Each card stands alone, so a large board's are made on a few threads.
    PlacedBoard board;
    board.cards.resize(nodes.size());
    parallelBatches(nodes.size(), parallelThreadCount(nodes.size(), cardsPerThread), 64, [&] {
        return [&](size_t index) {
            const auto layout = layoutsById.find(nodes[index].id);
            board.cards[index]
                = makeSharedCard(placedCardFromNode(std::move(nodes[index]), layout == layoutsById.end() ? nullptr : layout->second, nullptr));
        };
    });
    board.cards = GroupZOrderCanonicalizer::canonicalized(board.cards);
    return board;
}

// Builds the cards and canvas state from `document`. A load starts the cards afresh and
// clears the selection; a reload after an outside change keeps each card that is still
// there (its place and size too, where the document gives none) and prunes the selection.
void CanvasViewModel::applyDocument(const ProjectDocument& document, bool reuseExistingCards)
{
    applyDocument(document, placedBoard(document, reuseExistingCards ? &cards() : nullptr), reuseExistingCards);
}

void CanvasViewModel::applyDocument(const ProjectDocument& document, PlacedBoard placed, bool reuseExistingCards)
{
    if (!reuseExistingCards) {
        setSelectedCardIds({});
        editableCardId = std::nullopt;
        fullscreenCardId = std::nullopt;
        selectedImageCardId = std::nullopt;
        activeChatCardId = std::nullopt;
    }
    // The loaded cards as the templates of their groups present them.
    setCards(synchronizedLinkCardTemplateCards(cardsPreparedForSave(&placed.cards).cards).cards);

    const ProjectUIState& ui = document.uiState;
    if (auto style = backgroundStyleFromPersistedValue(ui.backgroundStyle))
        setBackgroundStyle(*style);
    viewportCentersByFolder.clear();
    if (!ui.viewportCentersByFolder.empty() || !ui.viewportCenter) {
        for (const auto& [key, center] : ui.viewportCentersByFolder)
            viewportCentersByFolder.emplace(key, center.cgPoint());
    } else {
        viewportCentersByFolder.emplace(std::string(rootFolderKey), ui.viewportCenter->cgPoint());
    }
    zoomLevelsByFolder.clear();
    for (const auto& [key, zoom] : ui.zoomLevelsByFolder)
        zoomLevelsByFolder.emplace(key, CanvasViewModel::clampedZoom(zoom));
    currentFolderId = ui.currentFolderId;
    setLeftSidebarOpenPreference(ui.leftSidebarOpen);
    setChatSidebarWidth(ui.chatSidebarWidth.value_or(defaultChatSidebarWidth));
    setChatSidebarOpenPreference(ui.chatSidebarOpen);
    if (!reuseExistingCards) {
        setBoardAgentGuideCardId(resolvedBoardAgentGuideCardId(ui.boardAgentGuideCardId));
        setAgentAffinityByScope(normalizedDedicatedAgentAffinities(ui.agentAffinityByScope, currentDedicatedAgentChatIds()));
    }

    const std::string key = folderKey(currentFolderId.get());
    const auto center = viewportCentersByFolder.find(key);
    savedViewportCenter = center != viewportCentersByFolder.end()
        ? std::optional(center->second)
        : (ui.viewportCenter ? std::optional(ui.viewportCenter->cgPoint()) : std::nullopt);
    const auto zoom = zoomLevelsByFolder.find(key);
    zoomLevel = clampedZoom(zoom != zoomLevelsByFolder.end() ? zoom->second : defaultZoom);
    if (!savedViewportCenter) {
        savedViewportCenter = canvasCenter;
        viewportCentersByFolder[key] = canvasCenter;
    }
    zoomLevelsByFolder[key] = zoomLevel.get();
    m_pendingViewportCenterOverride.reset();
    projectId = document.projectId;

    if (reuseExistingCards) {
        forgetMissingCardReferences();
    }
    syncMaxZIndex();
}

void CanvasViewModel::forgetMissingCardReferences()
{
    std::set<Uuid> selection;
    for (const auto& id : selectedCardIds()) {
        if (card(id))
            selection.insert(id);
    }
    setSelectedCardIds(std::move(selection));
    if (editableCardId.get() && !card(*editableCardId.get()))
        editableCardId = std::nullopt;
    if (activeChatCardId.get() && !card(*activeChatCardId.get()))
        activeChatCardId = std::nullopt;
}

} // namespace tolvin::desktop
