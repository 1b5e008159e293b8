// What the model does when the package monitor reports files another program changed:
// a clean board reloads in place; a board with unsaved edits keeps them, and the cards
// changed on disk wait as deltas that the next save merges card by card (conflicts refuse
// the save until the user chooses).
#include "Model/Kit/CanvasNotifications.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"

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
    if (!hasUnsavedChanges()) {
        applyFullExternalReload();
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
    ProjectStore::SaveSessionState readerState;
    const std::optional<ProjectDocument> document = readOutsideDocument(readerState);
    if (!document)
        return;
    // The board file and the side files on disk are now the ones we know: a save merges
    // with them and may replace them. Bindings of cards not yet saved stay.
    ProjectStore::SaveSessionState state = m_projectStore->saveSessionState();
    state.boardFile = readerState.boardFile;
    for (const auto& [id, binding] : readerState.filesystemBindings)
        state.filesystemBindings.emplace(id, binding);
    for (const auto& [path, baseline] : readerState.sideFiles)
        state.sideFiles.insert_or_assign(path, baseline);
    m_projectStore->applySaveSessionState(std::move(state));
    syncQueuedProjectSaveSessionStateFromProjectStore();
    for (auto& delta : externalCardDeltas(*document))
        m_pendingExternalCardDeltas.insert_or_assign(delta.cardId, std::move(delta));
    m_projectPackageMonitor->markCurrentStateAsBaseline();
    scheduleSaveProject();
}

std::optional<ProjectDocument> CanvasViewModel::readOutsideDocument(ProjectStore::SaveSessionState& readerState)
{
    // Through a copy of the store, so that a board file left undecodable does not cost the
    // open board its file bindings.
    ProjectStore reader(m_projectStore->projectURL(), storeServices());
    reader.applySaveSessionState(m_projectStore->saveSessionState());
    std::optional<ProjectDocument> document = reader.load();
    if (!document)
        return std::nullopt;
    if (reader.unreadableBoardFile()) {
        // Keep the board; saves are refused until the user chooses (startFresh()).
        ProjectStore::SaveSessionState state = m_projectStore->saveSessionState();
        state.boardFile = reader.boardFileBaseline();
        m_projectStore->applySaveSessionState(std::move(state));
        syncQueuedProjectSaveSessionStateFromProjectStore();
        notifyProjectSaveBlockedIfNeeded("boardFileUnreadable");
        m_projectPackageMonitor->markCurrentStateAsBaseline();
        return std::nullopt;
    }
    // A board file removed outside reads as a new empty board: the open board's cards are
    // not given up for it, and the next save writes the file again.
    if (reader.boardFileBaseline().status == ProjectStore::BoardFileBaseline::Status::absent && !cards().empty())
        return std::nullopt;
    readerState = reader.saveSessionState();
    return document;
}

void CanvasViewModel::applyFullExternalReload()
{
    ProjectStore::SaveSessionState readerState;
    const std::optional<ProjectDocument> document = readOutsideDocument(readerState);
    if (!document)
        return;
    m_projectStore->applySaveSessionState(std::move(readerState));
    syncQueuedProjectSaveSessionStateFromProjectStore();

    isApplyingExternalProjectUpdate = true;
    const bool recording = std::exchange(m_history.isRecordingEnabled, false);
    isLoadingProject = true;
    applyDocument(*document, true);
    isLoadingProject = false;
    m_history.reset();
    m_history.isRecordingEnabled = recording;
    isApplyingExternalProjectUpdate = false;
    markLoaded();
    m_projectPackageMonitor->markCurrentStateAsBaseline();
}

} // namespace tolvin::desktop
