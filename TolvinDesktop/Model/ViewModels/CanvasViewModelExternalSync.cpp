// What the model does when the package monitor reports files another program changed:
// a clean board reloads in place; a board with unsaved edits keeps them, and the cards
// changed on disk wait as deltas that the next save merges card by card (conflicts refuse
// the save until the user chooses).
//
// Both read only the cards whose files changed: the others are what their files hold (a
// clean board's cards, else the baseline's), and are taken over as they are. With
// syncsInBackground the read (and a reload's placing of the cards, a merge's comparison
// with the baseline) runs on the load executor, handed to the main loop in one step. A
// write of ours since the read began (or still running), an edit that made the board
// clean or dirty meanwhile, or another baseline makes that read stale: the change is looked
// at again, once the write is taken in.
#include "Model/Kit/CanvasNotifications.hpp"
#include "Model/Models/StoredCardForm.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"
#include "Platform/Error.hpp"
#include "Platform/Log.hpp"

namespace tolvin::desktop {

void CanvasViewModel::handleExternalChanges(const std::set<std::string>& changedPaths)
{
    applyExternalProjectChanges(changedPaths);
    m_notificationCenter.post(CanvasNotifications::projectFilesystemExternallyChanged, this,
        { { CanvasNotifications::Key::projectURL, Url::fromFilePath(m_projectStore->projectURL()) },
            { CanvasNotifications::Key::changedPaths, StringList(changedPaths.begin(), changedPaths.end()) } });
}

void CanvasViewModel::applyExternalProjectChanges(const std::set<std::string>& changedPaths)
{
    if (isLoadingProject || isApplyingExternalProjectUpdate || changedPaths.empty())
        return;
    if (m_backgroundReload) {
        m_changesDuringReload.insert(changedPaths.begin(), changedPaths.end());
        return;
    }
    if (!hasUnsavedChanges()) {
        // A write of ours running may be half on disk: read once it is taken in.
        if (m_isAutosaveWriteInFlight) {
            m_changesAfterWrite.insert(changedPaths.begin(), changedPaths.end());
            return;
        }
        if (m_syncsInBackground)
            beginExternalReload(changedPaths, false);
        else
            applyFullExternalReload(changedPaths);
        return;
    }
    // Our own write still running shows up as a change until its completion re-baselines
    // the monitor; only a report outside a write is another program's. The report is
    // kept: when the write does not succeed (refused because another program changed the
    // file, or failed), the change was not ours and is applied then.
    if (m_isAutosaveWriteInFlight) {
        m_externalChangesDuringWrite.insert(changedPaths.begin(), changedPaths.end());
        return;
    }
    if (m_syncsInBackground) {
        beginExternalReload(changedPaths, true);
        return;
    }
    ProjectStore reader = outsideReader();
    ProjectSnapshot folderBefore = ProjectPackageMonitor::captureSnapshot(reader.projectURL());
    const std::optional<ProjectDocument> document = reader.load({}, unchangedCardContent(changedPaths, lastPersistedCards()));
    if (!document || !acceptOutsideRead(reader))
        return;
    adoptExternalMerge(reader,
        externalCardDeltas(*document, *m_lastPersistedCardStates,
            bindingsAfterMerge(m_projectStore->filesystemBindingsByCardID(), reader.filesystemBindingsByCardID())),
        std::move(folderBefore));
}

FilesystemBindings CanvasViewModel::bindingsAfterMerge(FilesystemBindings bindings, const FilesystemBindings& read)
{
    for (const auto& [id, binding] : read)
        bindings.emplace(id, binding);
    return bindings;
}

void CanvasViewModel::adoptExternalMerge(const ProjectStore& reader, std::vector<ExternalCardDelta> deltas, ProjectSnapshot folderBefore)
{
    // The board file and the side files on disk are now the ones we know: a save merges
    // with them and may replace them. Bindings of cards not yet saved stay.
    ProjectStore::SaveSessionState state = m_projectStore->saveSessionState();
    state.boardFile = reader.boardFileBaseline();
    state.filesystemBindings = bindingsAfterMerge(*state.filesystemBindings, reader.filesystemBindingsByCardID());
    SideFileBaselines& sideFiles = state.sideFiles.edit();
    for (const auto& [path, baseline] : reader.sideFileBaselines())
        sideFiles.insert_or_assign(path, baseline);
    m_projectStore->applySaveSessionState(std::move(state));
    syncQueuedProjectSaveSessionStateFromProjectStore();
    for (auto& delta : deltas)
        m_pendingExternalCardDeltas.insert_or_assign(delta.cardId, std::move(delta));
    m_projectPackageMonitor->adoptBaseline(std::move(folderBefore));
    scheduleSaveProject();
}

ProjectStore CanvasViewModel::outsideReader() const
{
    ProjectStore reader(m_projectStore->projectURL(), storeServices());
    reader.applySaveSessionState(m_projectStore->saveSessionState());
    return reader;
}

bool CanvasViewModel::acceptOutsideRead(const ProjectStore& reader)
{
    if (reader.unreadableBoardFile()) {
        // Keep the board; saves are refused until the user chooses (startFresh()).
        ProjectStore::SaveSessionState state = m_projectStore->saveSessionState();
        state.boardFile = reader.boardFileBaseline();
        m_projectStore->applySaveSessionState(std::move(state));
        syncQueuedProjectSaveSessionStateFromProjectStore();
        notifyProjectSaveBlockedIfNeeded("boardFileUnreadable");
        m_projectPackageMonitor->markCurrentStateAsBaseline();
        return false;
    }
    // A board file removed outside reads as a new empty board: the open board's cards are
    // not given up for it, and the next save writes the file again.
    return reader.boardFileBaseline().status != ProjectStore::BoardFileBaseline::Status::absent || cards().empty();
}

namespace {

// What a read may take over instead of reading: the cards, as their files hold them, with
// the store's bindings and file baselines, the monitor's view of the folder and the paths
// reported changed.
struct HeldContent {
    std::unordered_map<Uuid, SharedCanvasCard> cards;
    FilesystemBindings bindings;
    SideFileBaselines sideFiles;
    ProjectSnapshot files;
    std::set<std::string> changed;
};

HeldContent heldContent(const CanvasCardList& cards, const ProjectStore& store, ProjectSnapshot files, std::set<std::string> changed)
{
    HeldContent held { {}, store.filesystemBindingsByCardID(), store.sideFileBaselines(), std::move(files), std::move(changed) };
    held.cards.reserve(cards.size());
    for (const auto& card : cards)
        held.cards.emplace(card->id, card);
    return held;
}

ProjectFolderReader::KnownContentLookup knownContentLookup(HeldContent content)
{
    auto held = std::make_shared<const HeldContent>(std::move(content));
    return [held](const FilesystemWorkspaceEntry& entry) -> std::optional<ProjectFolderReader::KnownContent> {
        const auto card = held->cards.find(entry.id);
        const auto binding = held->bindings.find(entry.id);
        if (card == held->cards.end() || binding == held->bindings.end() || card->second->unreadableReason)
            return std::nullopt;
        const FilesystemCardBinding& bound = binding->second;
        const CardPayload& payload = card->second->card.payload;
        // The same file, read as the same kind, and all the board file keeps of the card
        // as it was written.
        if (!entry.relativePath || bound.relativePath != *entry.relativePath || bound.kind() != entry.kind()
            || payload.kind() != bound.kind() || !(StoredCardForm::boardFilePayload(payload, bound.kind()) == entry.payload))
            return std::nullopt;
        ProjectFolderReader::KnownContent known { payload, bound.kind() };
        for (auto& name : ProjectFolderReader::sideFileNames(bound.relativePath, bound.kind())) {
            // Each file as last read or written, and as the monitor saw it since: a regular
            // file where one was read, none where none was (no link, no folder between).
            const auto baseline = held->sideFiles.find(name);
            if (baseline == held->sideFiles.end() || held->changed.contains(name))
                return std::nullopt;
            const bool seen = held->files.contains(name);
            const auto status = baseline->second.status;
            if (!(status == FileBaseline::Status::present && seen) && !(status == FileBaseline::Status::absent && !seen))
                return std::nullopt;
            known.files.emplace(std::move(name), baseline->second);
        }
        if (known.files.empty())
            return std::nullopt;
        return known;
    };
}

} // namespace

ProjectFolderReader::KnownContentLookup CanvasViewModel::unchangedCardContent(const std::set<std::string>& changedPaths,
    const CanvasCardList& cards) const
{
    // Without the monitor's view of the folder, nothing is known to be unchanged.
    if (m_projectPackageMonitor->isTakingBaseline())
        return {};
    return knownContentLookup(heldContent(cards, *m_projectStore, m_projectPackageMonitor->baseline(), changedPaths));
}

void CanvasViewModel::applyFullExternalReload(const std::set<std::string>& changedPaths)
{
    ProjectStore reader = outsideReader();
    ProjectSnapshot folderBefore = ProjectPackageMonitor::captureSnapshot(reader.projectURL());
    const std::optional<ProjectDocument> document = reader.load({}, unchangedCardContent(changedPaths, cards()));
    adoptExternalReload(reader, document, document ? placedBoard(*document, &cards()) : PlacedBoard {}, std::move(folderBefore));
}

void CanvasViewModel::beginExternalReload(const std::set<std::string>& changedPaths, bool merges)
{
    auto reload = std::make_shared<BackgroundReload>();
    reload->changedPaths = changedPaths;
    reload->saveRevision = m_projectSaveRevision;
    reload->merges = merges;
    reload->baseline = m_lastPersistedCardStates;
    reload->reader.emplace(m_projectStore->projectURL(), storeServices());
    reload->reader->applySaveSessionState(m_projectStore->saveSessionState());
    m_backgroundReload = reload;
    std::weak_ptr<CanvasViewModel*> self = m_self;
    Executor& main = m_mainExecutor;
    // A merge takes over the baseline's cards, a reload the board's (the same, as it is
    // clean). What unchangedCardContent holds is gathered on the worker, from the reader
    // (the store's state as it is now); only the monitor's view is taken here.
    CanvasCardList existing = merges ? lastPersistedCards() : cards();
    std::optional<ProjectSnapshot> files;
    if (!m_projectPackageMonitor->isTakingBaseline())
        files = m_projectPackageMonitor->baseline();
    m_loadExecutor->post([reload, self, &main, existing = std::move(existing), files = std::move(files)]() mutable {
        if (reload->stop.stop_requested())
            return;
        try {
            const ProjectFolderReader::KnownContentLookup known
                = files ? knownContentLookup(heldContent(existing, *reload->reader, std::move(*files), reload->changedPaths))
                        : ProjectFolderReader::KnownContentLookup {};
            const FilesystemBindings bound = reload->merges ? reload->reader->filesystemBindingsByCardID() : FilesystemBindings {};
            reload->folderBefore = ProjectPackageMonitor::captureSnapshot(reload->reader->projectURL());
            reload->document = reload->reader->load(reload->stop.get_token(), known);
            if (reload->document && reload->merges)
                reload->deltas = externalCardDeltas(*reload->document, *reload->baseline,
                    bindingsAfterMerge(bound, reload->reader->filesystemBindingsByCardID()));
            else if (reload->document)
                reload->placed = placedBoard(*reload->document, &existing);
        } catch (const CancellationError&) {
            return;
        } catch (const std::exception& error) {
            Logger { "com.tolvin.desktop", "CanvasViewModel" }.error("project_reload_failed", { { "message", std::string(error.what()) } });
            reload->document.reset();
        }
        main.post([reload, self] {
            const auto alive = self.lock();
            if (alive && *alive && (*alive)->m_backgroundReload == reload)
                (*alive)->handOverExternalReload(*reload);
        });
    });
}

void CanvasViewModel::handOverExternalReload(BackgroundReload& reload)
{
    m_backgroundReload.reset();
    std::set<std::string> later = std::exchange(m_changesDuringReload, {});
    const bool stale = reload.saveRevision != m_projectSaveRevision || m_isAutosaveWriteInFlight
        || hasUnsavedChanges() != reload.merges || reload.baseline != m_lastPersistedCardStates;
    if (stale) {
        later.insert(reload.changedPaths.begin(), reload.changedPaths.end());
        if (m_isAutosaveWriteInFlight)
            m_changesAfterWrite.insert(later.begin(), later.end());
        else
            applyExternalProjectChanges(later);
        return;
    }
    if (!reload.merges)
        adoptExternalReload(*reload.reader, reload.document, std::move(reload.placed), std::move(reload.folderBefore));
    else if (reload.document && acceptOutsideRead(*reload.reader))
        adoptExternalMerge(*reload.reader, std::move(reload.deltas), std::move(reload.folderBefore));
    if (!later.empty())
        applyExternalProjectChanges(later);
}

void CanvasViewModel::adoptExternalReload(ProjectStore& reader, const std::optional<ProjectDocument>& document, PlacedBoard placed,
    ProjectSnapshot folderBefore)
{
    if (!document || !acceptOutsideRead(reader))
        return;
    m_projectStore->applySaveSessionState(reader.saveSessionState());
    syncQueuedProjectSaveSessionStateFromProjectStore();

    isApplyingExternalProjectUpdate = true;
    const bool recording = std::exchange(m_history.isRecordingEnabled, false);
    isLoadingProject = true;
    applyDocument(*document, std::move(placed), true);
    isLoadingProject = false;
    m_history.reset();
    m_history.isRecordingEnabled = recording;
    isApplyingExternalProjectUpdate = false;
    markLoaded();
    m_savedContentCameFromDisk = true;
    m_projectPackageMonitor->adoptBaseline(std::move(folderBefore));
}

} // namespace tolvin::desktop
