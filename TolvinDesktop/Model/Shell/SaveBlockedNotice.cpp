/*
 * Keeps one published notice in step with the reasons the open board cannot be saved. Refusals
 * arrive as notifications and pass through blocked(), which picks the text, while refresh() reads
 * the store and model again to raise the unreadable-file notice or to withdraw a notice whose
 * condition has ended. Both write through show(), so a newer notice replaces the one before it.
 * Callbacks that can outlive the object hold a weak reference to m_self, a shared slot containing
 * the object's address.
 */
#include "Model/Shell/SaveBlockedNotice.hpp"

#include "Model/Kit/CanvasNotifications.hpp"

#include <filesystem>
#include <system_error>

namespace tolvin::desktop {

namespace fs = std::filesystem;

namespace {

// Asks, then starts fresh when the first button was chosen; nothing when the notice went
// away meanwhile.
Task<void> askToStartFresh(ModalRunner& runner, Alert alert, std::weak_ptr<SaveBlockedNotice*> notice)
{
    const ModalResponse response = co_await runner.run(std::move(alert));
    // Locked only after the answer has arrived, so an open question does not keep the slot alive.
    // Both tests are needed: the slot may be gone, or still held elsewhere with its pointer
    // already set to null by the destructor.
    const auto alive = notice.lock();
    if (response == ModalResponse::firstButton() && alive && *alive)
        (*alive)->startFresh();
}

bool folderExists(const fs::path& path)
{
    // The error_code overload reports a failed lookup instead of throwing; such a failure counts
    // as a missing folder.
    std::error_code error;
    return fs::exists(path, error);
}

} // namespace

SaveBlockedNotice::SaveBlockedNotice(CanvasViewModel& viewModel, ModalRunner* modalRunner, TaskScheduler* taskScheduler)
    : m_viewModel(viewModel)
    , m_modalRunner(modalRunner)
    , m_taskScheduler(taskScheduler)
{
    NotificationCenter& center = viewModel.notificationCenter();
    const auto weak = std::weak_ptr(m_self);
    // The model announces its refusals; the store announces a missing folder without a
    // sender, naming the folder.
    m_observers.push_back(center.addObserver(CanvasNotifications::projectSaveBlocked, nullptr, [this, weak](const Notification& note) {
        if (!weak.lock())
            return;
        const std::string* reason = note.userInfo.get<std::string>(CanvasNotifications::Key::reason);
        const Url* url = note.userInfo.get<Url>(CanvasNotifications::Key::projectURL);
        const auto folder = url ? url->filePath() : std::nullopt;
        // A note with another sender, or none, counts only when it names this board's folder.
        // Without a URL the folder is nullopt, which never equals a path, so then only the model's
        // own notes pass.
        if (!reason || (note.object != &m_viewModel && folder != m_viewModel.projectURL()))
            return;
        blocked(*reason);
    }));
    for (const auto& name : { CanvasNotifications::projectSaved, CanvasNotifications::projectFilesystemExternallyChanged }) {
        m_observers.push_back(center.addObserver(name, &m_viewModel, [this, weak](const Notification&) {
            if (weak.lock())
                refresh();
        }));
    }
    // Another board: looked at once it is in place.
    m_projectObserver = m_viewModel.projectId.publisher.connect([this, weak](const std::string&) {
        // The posted task captures the weak slot and not `this`, because the notice may be
        // destroyed before the executor gets to it.
        m_viewModel.mainExecutor().post([weak] {
            if (const auto alive = weak.lock(); alive && *alive)
                (*alive)->refresh();
        });
    });
    // With a runner and a scheduler given, this can start the question from within the
    // constructor.
    refresh();
}

// Clears the slot so that code which has locked it, or locks it while another owner keeps it
// alive, finds null and not a dangling address.
SaveBlockedNotice::~SaveBlockedNotice()
{
    *m_self = nullptr;
}

std::string SaveBlockedNotice::boardName() const
{
    const fs::path& folder = m_viewModel.projectURL();
    // A path with a trailing slash has an empty filename: "/boards/Plan/" gives "Plan" through its
    // parent path, as "/boards/Plan" does directly.
    return (folder.filename().empty() ? folder.parent_path().filename() : folder.filename()).string();
}

Alert SaveBlockedNotice::startFreshQuestion(const std::string& boardName, const std::optional<fs::path>& copy)
{
    std::string detail = "Nothing of this board is saved while its file cannot be read. ";
    detail += copy ? "A copy of the file was kept as “" + copy->filename().string() + "”. "
                   : std::string("A copy of the file was kept in the board's “.tolvin” folder. ");
    detail += "Start fresh to save the board in this window in its place.";
    // The start-fresh button has to stay first, since askToStartFresh recognises the choice by its
    // position and not by its text.
    return Alert { .style = Alert::Style::warning,
        .messageText = "The board file of “" + boardName + "” cannot be read.",
        .informativeText = std::move(detail),
        .buttons = { std::string(startFreshButton), std::string(cancelButton) } };
}

// A reason that matches none of the branches leaves the current notice as it is.
void SaveBlockedNotice::blocked(std::string_view reason)
{
    const std::string board = "“" + boardName() + "”";
    // Left to refresh(), which takes the copy's name and the failure text from the store and also
    // asks the question.
    if (reason == "boardFileUnreadable") {
        refresh();
        return;
    }
    if (reason == "boardFileChangedOnDisk") {
        show({ Condition::boardFileChangedOnDisk, "Edits kept, not saved: " + board + " was changed by another program.",
            "Your edits stay in this window and are not written over the other program's file. They are saved once its change "
            "has been read in.",
            false });
    } else if (reason == "autosaveFailed") {
        show({ Condition::autosaveFailed, "Autosave failed three times in a row.",
            "The board could not be written to “" + m_viewModel.projectURL().string()
                + "” (the disk may be full or the folder not writable). Your edits stay in this window; every change tries again.",
            false });
    } else if (reason == "projectFolderMissing") {
        show({ Condition::projectFolderMissing, "The folder of " + board + " is gone.",
            "“" + m_viewModel.projectURL().string() + "” no longer exists, so nothing is saved. The board stays in this window.", false });
    } else if (reason == "unresolvedExternalCardConflicts") {
        const auto& conflicts = m_viewModel.lastProjectSaveBlockReason();
        // The text follows the count: 1 gives "1 card has", 3 gives "3 cards have"; without a
        // recorded block reason the count is 0.
        const size_t count = conflicts ? conflicts->unresolvedExternalCardConflicts.size() : 0;
        show({ Condition::cardConflicts, "Save blocked by external card conflicts.",
            std::to_string(count) + (count == 1 ? " card has" : " cards have")
                + " both unsaved local edits and newer on-disk changes. Your edits stay in this window and are not saved.",
            false });
    }
}

void SaveBlockedNotice::show(Notice shown)
{
    // A repeated refusal with the same condition and texts does not assign the published value
    // again.
    if (notice.get() != shown)
        notice = std::move(shown);
}

bool SaveBlockedNotice::hasEnded(Condition condition) const
{
    const ProjectStore& store = m_viewModel.projectStore();
    switch (condition) {
    case Condition::boardFileUnreadable:
        return store.boardFileBaseline().status != ProjectStore::BoardFileBaseline::Status::unreadable;
    case Condition::boardFileChangedOnDisk:
        // Ends in either of two ways: the file on disk is again the one the store knows, or no
        // edits are left that could be written over it.
        return store.boardFileOnDiskMatchesBaseline() || !m_viewModel.hasUnsavedChanges();
    case Condition::autosaveFailed:
        return !m_viewModel.hasUnsavedChanges();
    case Condition::projectFolderMissing:
        return folderExists(m_viewModel.projectURL());
    case Condition::cardConflicts:
        return !m_viewModel.lastProjectSaveBlockReason();
    }
    // Reached only by a value outside the cases above; a condition added without its own case
    // would end at the next refresh().
    return true;
}

void SaveBlockedNotice::refresh()
{
    const ProjectStore& store = m_viewModel.projectStore();
    // An unreadable file takes precedence: its notice replaces whichever one is showing, and the
    // return below skips the check for ended conditions.
    if (store.boardFileBaseline().status == ProjectStore::BoardFileBaseline::Status::unreadable) {
        const auto& unreadable = store.unreadableBoardFile();
        const std::optional<fs::path> copy = unreadable ? unreadable->copy : std::nullopt;
        show({ Condition::boardFileUnreadable, "The board file of “" + boardName() + "” cannot be read; nothing is saved.",
            (copy ? "A copy was kept as “" + copy->filename().string() + "”. "
                  : unreadable && !unreadable->failure.empty() ? unreadable->failure + " "
                                                               : std::string("A copy was kept in “.tolvin”. "))
                + "Start fresh to save the board in this window in its place.",
            true });
        // The exchange comes first in the condition, so the flag is set even when there is no
        // runner or scheduler, and further refreshes of a file that stays unreadable start no
        // second question.
        if (!std::exchange(m_hasAsked, true) && m_modalRunner && m_taskScheduler)
            m_taskScheduler->start(askToStartFresh(*m_modalRunner, startFreshQuestion(boardName(), copy), m_self));
        return;
    }
    // Reached only when the file is not unreadable, so a file that becomes unreadable later is
    // asked about again.
    m_hasAsked = false;
    if (notice.get() && hasEnded(notice.get()->condition))
        notice = std::nullopt;
}

void SaveBlockedNotice::startFresh()
{
    m_viewModel.startFresh();
    // Looks at the outcome instead of assuming success: if the file still counts as unreadable the
    // notice stays, and m_hasAsked keeps the question from opening again by itself.
    refresh();
}

} // namespace tolvin::desktop
