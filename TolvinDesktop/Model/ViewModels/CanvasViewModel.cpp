/*
 * Builds and tears down the state of one open board and ties its changes to undo history, autosave
 * and observers. Card edits pass through a mutation scope into the board document, whose reaction
 * comes back here to record the change, request a save, queue the link-card template pass and emit
 * the version signal. Setters for other saved state apply the value, then request a save. Two
 * flags steer this: isLoadingProject holds back save requests, and the history's recording flag
 * holds back undo steps, so emptying the board raises the first and drops the second before
 * touching anything.
 */
#include "Model/ViewModels/CanvasViewModel.hpp"

#include "Model/Kit/CanvasNotifications.hpp"
#include "Model/Markdown/RichTextCardLayoutMeasurer.hpp"
#include "Model/Services/ActionComposer/ActionComposerSemanticMatcher.hpp"
#include "Model/Services/ProjectSync/GioFolderWatch.hpp"
#include "Platform/ProcessExit.hpp"

#include <cmath>

namespace tolvin::desktop {

// Members initialise in the order the class declares them, so the store exists before its project
// URL is read, and the clock is chosen before the anchors are taken. Nothing is loaded here, and
// the monitor is made but not started.
CanvasViewModel::CanvasViewModel(std::unique_ptr<ProjectStore> store, CanvasViewModelServices services)
    : m_projectStore(std::move(store))
    , m_projectURL(m_projectStore->projectURL())
    , m_clock(services.clock ? *services.clock : static_cast<Clock&>(SystemClock::shared()))
    , m_mainExecutor(services.mainExecutor ? *services.mainExecutor : Executor::main())
    , m_notificationCenter(services.notificationCenter ? *services.notificationCenter : NotificationCenter::defaultCenter())
    , m_clockAnchor(m_clock.now())
    , m_dateAnchor(std::chrono::system_clock::now())
    , m_self(std::make_shared<CanvasViewModel*>(this))
    , m_history([this] { return historyNow(); })
    , m_loadExecutor(services.loadExecutor)
    , m_syncsInBackground(services.syncsInBackground)
    , m_taskScheduler(services.taskScheduler)
    , m_linkCardServices(std::move(services.linkCards))
{
    projectId = Uuid::random().uppercaseString();
    actionComposerMatcher = std::make_shared<ActionComposerSemanticMatcher>();
    mediaSizeProbe = std::move(services.mediaSizeProbe);
    makeFileExtensionThumbnailPNG = std::move(services.makeFileExtensionThumbnailPNG);
    hooks.measureRichTextHeight = [](const std::string& markdown, double contentWidth) {
        return RichTextCardLayoutMeasurer::measuredContentHeight(markdown, contentWidth);
    };
    // These defaults call the model's own methods through a captured `this`, so a copy of one must
    // not outlive the model.
    hooks.localResourcePathsReferenced = [this](const std::set<Uuid>& ids) { return localResourcePathsReferenced(ids); };
    hooks.pruneUnreferencedProjectResources = [this](const std::set<std::string>& paths) { pruneUnreferencedProjectResources(paths); };
    hooks.reconcileProjectResourcesAfterSnapshot = [this](const CanvasCardList& previous) { reconcileProjectResourcesAfterSnapshot(previous); };
    m_document.setCardsReaction([this](const CanvasCardList& before, const CanvasCardList& after) { cardsDidChange(before, after); });
    m_history.setStacksDidChange([this] { publishUndoAvailability(); });
    m_history.isRecordingEnabled = false;
    syncMaxZIndex();
    m_history.reset();
    m_history.isRecordingEnabled = true;

    m_saveQueue = std::make_unique<ProjectSaveQueue>(m_projectStore->saveSessionState(), storeServices());
    FolderWatchFactory watchFactory = services.folderWatchFactory
        ? std::move(services.folderWatchFactory)
        : FolderWatchFactory([] { return std::make_unique<GioFolderWatch>(); });
    // The model makes its own worker only when background syncing is on and the caller supplied no
    // executor. With background syncing off, the monitor below is handed null even if an executor
    // was supplied.
    if (m_syncsInBackground && !m_loadExecutor) {
        m_ownLoadExecutor = makeOwnLoadExecutor();
        m_loadExecutor = m_ownLoadExecutor.get();
    }
    // The callback needs both tests: the weak pointer can still lock while someone else holds the
    // shared pointer, and by then the destructor may have set the model pointer inside it to null.
    std::weak_ptr<CanvasViewModel*> self = m_self;
    m_projectPackageMonitor = std::make_unique<ProjectPackageMonitor>(
        m_projectURL,
        [self](const std::set<std::string>& changedPaths) {
            if (auto alive = self.lock(); alive && *alive)
                (*alive)->handleExternalChanges(changedPaths);
        },
        m_mainExecutor, std::move(watchFactory), m_syncsInBackground ? m_loadExecutor : nullptr);
}

CanvasViewModel::CanvasViewModel(std::filesystem::path projectURL, bool loadIfAvailable, CanvasViewModelServices services)
    : CanvasViewModel(std::make_unique<ProjectStore>(std::move(projectURL), ProjectStore::Services { .notificationCenter = services.notificationCenter }),
          services)
{
    // The delegated constructor has finished by now, so the load finds hooks, save queue and
    // monitor in place. Recording is off so that filling the board does not become an undo step.
    m_history.isRecordingEnabled = false;
    const bool loaded = loadIfAvailable && loadProject();
    syncMaxZIndex();
    // A successful load has already settled the history, possibly with stored steps, and a reset
    // here would throw those away.
    if (!loaded)
        m_history.reset();
    m_history.isRecordingEnabled = true;
    if (!m_projectPackageMonitor->isWatching() && !m_projectPackageMonitor->isPolling())
        m_projectPackageMonitor->start();
}

CanvasViewModel::~CanvasViewModel()
{
    // A load still reading stops at its next card; its handover finds the model gone.
    if (m_backgroundLoad)
        m_backgroundLoad->stop.request_stop();
    if (m_backgroundReload)
        m_backgroundReload->stop.request_stop();
    // Both stop requests come first, so a read running on this worker can end early.
    m_ownLoadExecutor.reset();
    m_projectPackageMonitor.reset();
    // A history write that has not started is dropped; one running finishes.
    cancelPendingAsynchronousHistoryPersistWork();
    m_historyPersistenceQueue.reset();
    // A write still running finishes (the queue waits for it); its completion finds the
    // model gone.
    *m_self = nullptr;
    m_saveQueue.reset();
    // A reference left to the system keeps the cards' saved states from being freed at
    // the exit, and the model's own stays valid to the end.
    std::shared_ptr<const PersistedCardStates> savedStates = m_lastPersistedCardStates;
    ProcessExit::release(savedStates);
}

ProjectStore::Services CanvasViewModel::storeServices() const
{
    ProjectStore::Services services = m_projectStore->services();
    services.notificationCenter = &m_notificationCenter;
    return services;
}

Date CanvasViewModel::historyNow() const
{
    // Adds the time elapsed on the model's clock to the wall time at creation. A model made at
    // 12:00:00 whose clock has advanced 90 seconds gives 12:01:30, even if the system time was
    // changed in between.
    return m_dateAnchor + std::chrono::duration_cast<Date::duration>(m_clock.now() - m_clockAnchor);
}

void CanvasViewModel::cardsDidChange(const CanvasCardList& before, const CanvasCardList& after)
{
    // The list replaced is the one of the version before.
    recordCardsChange(before, cardsVersion() - 1, after, cardsVersion());
    if (!isLoadingProject)
        scheduleSaveProject();
    scheduleLinkCardTemplateSynchronizationIfNeeded();
    // Emitted last, so listeners run after the change has gone to the history and the save has
    // been requested.
    cardsVersionChanged.emit();
}

void CanvasViewModel::mutateCards(std::optional<HistoryOverride> step, const std::function<void(MutationScope&)>& change)
{
    MutationScope scope(m_document, std::move(step));
    change(scope);
    scope.commit();
}

void CanvasViewModel::updateCard(const Uuid& id, const std::function<void(CardData&)>& update)
{
    MutationScope scope(m_document);
    // An unknown id gives null, and the commit below then runs with nothing edited.
    if (CanvasCard* card = scope.edit(id))
        update(card->card);
    scope.commit();
}

void CanvasViewModel::syncMaxZIndex()
{
    int64_t highest = 0;
    bool any = false;
    for (const auto& card : cards()) {
        // The first card's index replaces the initial 0, so a board with indexes -5 and -2 gives
        // -2 and not 0. An empty board gives 0.
        highest = any ? std::max(highest, card->zIndex) : card->zIndex;
        any = true;
    }
    maxZIndex = highest;
}

CanvasCardState CanvasViewModel::state(const Uuid& cardId) const
{
    // Tested before the selection, because a card being edited may be selected too and must then
    // report editable.
    if (editableCardId.get() == cardId)
        return CanvasCardState::editable;
    if (selectedCardIds().contains(cardId))
        return CanvasCardState::selected;
    return CanvasCardState::deselected;
}

void CanvasViewModel::resetProject()
{
    // The empty board is taken as saved further down although the folder has not been written.
    // Clearing this keeps a forced save from being skipped as already on disk.
    m_savedContentCameFromDisk = false;
    m_history.isRecordingEnabled = false;
    isLoadingProject = true;
    // This still runs cardsDidChange, so the version rises and its signal fires; the two flags
    // above keep out the undo step and the save request.
    setCards({});
    setSelectedCardIds({});
    editableCardId = std::nullopt;
    fullscreenCardId = std::nullopt;
    selectedImageCardId = std::nullopt;
    activeChatCardId = std::nullopt;
    currentFolderId = std::nullopt;
    setBackgroundStyle(CanvasBackgroundStyle::dots);
    setBoardAgentGuideCardId(std::nullopt);
    setAgentAffinityByScope({});
    projectId = Uuid::random().uppercaseString();
    viewportCentersByFolder.clear();
    zoomLevelsByFolder.clear();
    rasterizedSVGResourceURLBySourceURL.clear();
    savedViewportCenter = canvasCenter;
    zoomLevel = defaultZoom;
    m_pendingViewportCenterOverride.reset();
    syncMaxZIndex();
    isLoadingProject = false;
    // Recording stays off until the stored history and the stacks in memory are both cleared, so
    // the new history begins at the empty board.
    clearCachedHistoryState(m_projectURL);
    m_history.reset();
    m_history.isRecordingEnabled = true;
    markLoaded();
    // Takes the folder as it now stands as the reference, so files already there are not reported
    // as outside changes.
    m_projectPackageMonitor->markCurrentStateAsBaseline();
}

void CanvasViewModel::setBackgroundStyle(CanvasBackgroundStyle style)
{
    // Read before the assignment, because the undo step needs both the old and the new style.
    const CanvasBackgroundStyle previous = m_backgroundStyle.get();
    m_backgroundStyle.set(style);
    if (!isLoadingProject)
        recordHistoryForBackgroundStyle(previous, style);
    m_notificationCenter.post(CanvasNotifications::backgroundStyleChanged);
    if (!isLoadingProject)
        scheduleSaveProject();
}

void CanvasViewModel::setBoardAgentGuideCardId(std::optional<Uuid> id)
{
    const bool changed = m_boardAgentGuideCardId.get() != id;
    m_boardAgentGuideCardId.set(id);
    if (changed && !isLoadingProject)
        scheduleSaveProject();
}

void CanvasViewModel::setAgentAffinityByScope(std::map<std::string, Uuid> affinities)
{
    // Compared before the next line moves the map away.
    const bool changed = m_agentAffinityByScope.get() != affinities;
    m_agentAffinityByScope.set(std::move(affinities));
    if (changed && !isLoadingProject)
        scheduleSaveProject();
}

void CanvasViewModel::setLeftSidebarOpenPreference(std::optional<bool> open)
{
    // Exchange stores the new value and returns the old one for the comparison. Unset and false
    // are different values, so going from one to the other requests a save. This member is not
    // published, so observers are not told.
    const bool changed = std::exchange(m_leftSidebarOpenPreference, open) != open;
    if (changed && !isLoadingProject)
        scheduleSaveProject();
}

void CanvasViewModel::setChatSidebarOpenPreference(std::optional<bool> open)
{
    const bool changed = std::exchange(m_chatSidebarOpenPreference, open) != open;
    if (changed && !isLoadingProject)
        scheduleSaveProject();
}

void CanvasViewModel::setChatSidebarWidth(double width)
{
    const double previous = m_chatSidebarWidth.get();
    m_chatSidebarWidth.set(width);
    // The width is applied in any case, but a tiny step requests no save: 468 to 468.4 does not,
    // 468 to 469 does.
    if (std::abs(width - previous) > 0.5 && !isLoadingProject)
        scheduleSaveProject();
}

void CanvasViewModel::setIsDragging(bool dragging)
{
    const bool changed = m_isDragging.get() != dragging;
    m_isDragging.set(dragging);
    // Passed on only when the value flips, so starts and ends stay paired: true, true, false gives
    // one active call and one inactive call, and autosaves are not held back twice for one drag.
    if (changed)
        setCardInteractionActive(dragging);
}

std::optional<Uuid> CanvasViewModel::latestChatCardId(bool includeInvisible) const
{
    const CanvasCard* latest = nullptr;
    Date latestTime {};
    for (const auto& card : cards()) {
        if (card->card.kind != CardKind::chat || (!includeInvisible && card->card.isInvisibleChat()))
            continue;
        const Date updated = card->card.chatUpdatedAt();
        // The first candidate is taken whatever its date. After that only a strictly later date
        // wins, so of two chats with equal dates the one earlier in the card list is returned.
        if (!latest || updated > latestTime) {
            latest = card.get();
            latestTime = updated;
        }
    }
    return latest ? std::optional(latest->id) : std::nullopt;
}


} // namespace tolvin::desktop
