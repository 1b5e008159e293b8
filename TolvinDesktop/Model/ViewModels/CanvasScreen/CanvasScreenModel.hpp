// What the canvas screen does besides drawing its layers: the three pop-overs of the
// bottom row (at most one open), the zoom commands, fitting the content, the action
// button, a card picked in the search panel, Escape over drawing mode and the chat
// input-mode menu, keeping the board's search index current (350 ms after the last card
// change), the action composer's typed requests and the document prompts that arrive
// as notifications, and files chosen in the quick-add pickers.
//
// Main thread. The screen calls appear() when it is shown and disappear() when it goes;
// the notifications are heard only in between.
#pragma once

#include "Model/Kit/ModalRunner.hpp"
#include "Model/Kit/NotificationCenter.hpp"
#include "Model/Kit/Task.hpp"
#include "Model/Kit/TaskScheduler.hpp"
#include "Model/Models/DedicatedAgentHandle.hpp"
#include "Model/ViewModels/CanvasScreen/CanvasQuickAddController.hpp"
#include "Model/ViewModels/Scrolling/CanvasWorkspacePaneModel.hpp"

#include "Platform/Geometry.hpp"
#include "Platform/Published.hpp"
#include "Platform/Signal.hpp"
#include "Platform/TimerHandle.hpp"

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tolvin::desktop {

class OpenQuicklyViewModel;

// The action composer's request ("actionInputAnyTaskRequest"), read key by key.
struct CanvasActionTaskRequest {
    std::string text;
    std::vector<std::string> localActions;
    // None when no entry of "selection_ids" is a UUID.
    std::optional<std::set<Uuid>> selectionIds;
    // An existing agent chat wins over a handle to create.
    std::optional<DedicatedAgentRoutingRequest> routing;
    // "source" is exactly "board": a request about the board at `point`.
    bool isBoardRequest = false;
    std::optional<Point> point;

    // None without a "text" string.
    static std::optional<CanvasActionTaskRequest> parse(const UserInfo& info);
};

// A text card run as a prompt ("runRichTextCardPromptRequest").
struct CanvasDocumentPromptRequest {
    // Trimmed, never empty.
    std::string prompt;
    std::optional<Point> point;

    static std::optional<CanvasDocumentPromptRequest> parse(const UserInfo& info);
};

class CanvasScreenModel final : public ObservableObject, public TaskOwner {
public:
    static constexpr std::chrono::milliseconds indexDebounce { 350 };
    static constexpr double zoomStep = 1.25;
    static constexpr double fitPadding = 120;
    // Files chosen together are laid out on this diagonal step.
    static constexpr double fileCascadeStep = 220;

    struct Ports {
        // Puts the camera's centre there (the scroll view follows).
        std::function<void(Point)> setViewportCenter;
        // The pane's size now.
        std::function<Size()> viewportSize;
        // The chat model's agent work for a typed request: about the board at a point, or
        // about the selection (with the local actions already run).
        std::function<Task<void>(std::string text, Point point, std::optional<DedicatedAgentRoutingRequest> routing,
            std::optional<std::set<Uuid>> selectionIds)>
            startBoardActionTask;
        std::function<Task<void>(std::string text, std::vector<std::string> completedLocalActions, std::optional<std::set<Uuid>> selectionIds,
            std::optional<DedicatedAgentRoutingRequest> routing)>
            startHiddenActionTask;
        // The quick-add entries' outside world; its file ingestion is this model's own.
        CanvasQuickAddController::Ports quickAdd;
    };

    CanvasScreenModel(CanvasViewModel& viewModel, CanvasWorkspaceBindings& bindings, std::shared_ptr<OpenQuicklyViewModel> openQuickly,
        ModalRunner& modalRunner, TaskScheduler& scheduler, Ports ports);
    ~CanvasScreenModel();
    CanvasScreenModel(const CanvasScreenModel&) = delete;
    CanvasScreenModel& operator=(const CanvasScreenModel&) = delete;

    // Opening one closes the other two; closing one changes nothing else.
    Published<bool> isQuickAddMenuExpanded { *this, false };
    Published<bool> isBackgroundStylePickerExpanded { *this, false };
    Published<bool> isZoomPickerExpanded { *this, false };
    // The clear layer that closes the pop-overs: while one is open, outside focus mode.
    bool isMenuDismissLayerShown() const;
    void closePickers();

    // Asks the scroll view to animate to the zoom, clamped to 0.1 … 2.0; nothing when it
    // is within 0.0001 of the current zoom.
    void requestCanvasZoom(double target);
    void zoomIn();
    void zoomOut();
    void zoomToActualSize();
    // Fits the current scope with a 120-point margin; nothing when there is nothing to fit.
    void focusVisibleContent();
    // Closes the pop-overs and opens the action input unless it is open.
    void performActionButton();

    // A card picked in the search panel: the camera goes to it (switching folders when it
    // lies in another), it is selected, and a chat card opens in the sidebar. An invisible
    // chat only opens. An unknown id changes nothing.
    void selectOpenQuicklyResult(const Uuid& cardId);

    // Escape ends drawing mode first, then closes the chat input-mode menu; true when it
    // was used (the rest of the application does not see it then).
    bool handleEscape();

    // Shown: the board gets its search model, the cards are indexed ("canvas_task") and
    // the notifications are heard. Gone: they are not; a pending index pass stays.
    void appear();
    void disappear();
    bool isShown() const { return m_isShown; }

    // Each file centred on the viewport centre moved 220 points right and down per place
    // in the list (a file that fails keeps its place); the first takes the focus, the new
    // cards are raised, and "No files were added" shows when every file failed.
    void ingestFiles(const std::vector<std::filesystem::path>& files, bool asAttachments);

    CanvasQuickAddController& quickAdd() { return *m_quickAdd; }
    OpenQuicklyViewModel& openQuickly() { return *m_openQuickly; }

private:
    void scheduleIndexing();
    void handleActionTaskRequest(const Notification& note);
    void handleDocumentPromptRequest(const Notification& note);
    Task<void> runActionTaskRequest(CanvasActionTaskRequest request);
    Task<void> showAlert(Alert alert);

    CanvasViewModel& m_viewModel;
    CanvasWorkspaceBindings& m_bindings;
    std::shared_ptr<OpenQuicklyViewModel> m_openQuickly;
    ModalRunner& m_modalRunner;
    TaskScheduler& m_scheduler;
    Ports m_ports;
    std::unique_ptr<CanvasQuickAddController> m_quickAdd;
    bool m_isShown = false;
    TimerHandle m_indexTimer;
    std::vector<Connection> m_connections;
    std::vector<NotificationToken> m_notificationTokens;
    std::shared_ptr<CanvasScreenModel*> m_self = std::make_shared<CanvasScreenModel*>(this);
};

} // namespace tolvin::desktop
