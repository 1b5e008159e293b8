// What the window says while the open board cannot be saved: the board file does not
// read, another program changed it under unsaved edits, autosave failed three times, the
// folder is gone, or cards changed on both sides. The notice stays until the condition
// ends. An unreadable board file asks once whether to start fresh; the notice offers it
// again while the file stays unreadable.
#pragma once

#include "Model/Kit/ModalRunner.hpp"
#include "Model/Kit/NotificationCenter.hpp"
#include "Model/Kit/TaskScheduler.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"

#include "Platform/Published.hpp"
#include "Platform/Signal.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tolvin::desktop {

class SaveBlockedNotice final : public ObservableObject {
public:
    enum class Condition { boardFileUnreadable, boardFileChangedOnDisk, autosaveFailed, projectFolderMissing, cardConflicts };

    struct Notice {
        Condition condition;
        std::string message;
        std::string detail;
        // The notice has a "Start Fresh" button.
        bool offersStartFresh = false;
        bool operator==(const Notice&) const = default;
    };

    // The start-fresh question's buttons.
    static constexpr std::string_view startFreshButton = "Start fresh (a copy was kept)";
    static constexpr std::string_view cancelButton = "Cancel";

    // Without a runner and scheduler nothing is asked; the notice still shows. Looks at
    // the board once at once (a board file found unreadable when it was loaded).
    SaveBlockedNotice(CanvasViewModel& viewModel, ModalRunner* modalRunner, TaskScheduler* taskScheduler);
    ~SaveBlockedNotice();
    SaveBlockedNotice(const SaveBlockedNotice&) = delete;
    SaveBlockedNotice& operator=(const SaveBlockedNotice&) = delete;

    Published<std::optional<Notice>> notice { *this };

    // The user chose to replace the unreadable (or outside-changed) board file with the
    // board in the window: it is written now and the notice ends when that works.
    void startFresh();
    // Ends the notice whose condition is over (called on every save, outside change and
    // board switch; public for the views that know of more).
    void refresh();

    static Alert startFreshQuestion(const std::string& boardName, const std::optional<std::filesystem::path>& copy);

private:
    void blocked(std::string_view reason);
    void show(Notice notice);
    bool hasEnded(Condition condition) const;
    std::string boardName() const;

    CanvasViewModel& m_viewModel;
    ModalRunner* m_modalRunner;
    TaskScheduler* m_taskScheduler;
    // Asked once per unreadable board file.
    bool m_hasAsked = false;
    std::vector<NotificationToken> m_observers;
    Connection m_projectObserver;
    std::shared_ptr<SaveBlockedNotice*> m_self = std::make_shared<SaveBlockedNotice*>(this);
};

} // namespace tolvin::desktop
