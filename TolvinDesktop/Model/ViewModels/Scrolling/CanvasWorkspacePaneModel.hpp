// What the canvas workspace pane (the main window's middle column) does besides showing
// the canvas: it reports its frame in window coordinates to the shell one main-loop
// turn after a change, points the chat model at the board when the board changes, ends
// the chat input-mode menu and feedback drawing when no chat is active any more, and
// puts the camera where a folder switched to wants it.
#pragma once

#include "Model/ViewModels/CanvasViewModel.hpp"

#include "Platform/Executor.hpp"
#include "Platform/Geometry.hpp"
#include "Platform/Published.hpp"
#include "Platform/Signal.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tolvin::desktop {

// A feedback stroke: points in the pane's coordinates (top left, points).
using FeedbackStroke = std::vector<Point>;

// The shell's state that the pane reads and writes (its bindings).
class CanvasWorkspaceBindings final : public ObservableObject {
public:
    Published<bool> isChatInputModeMenuOpen { *this, false };
    Published<bool> isFeedbackDrawingMode { *this, false };
    Published<std::vector<FeedbackStroke>> feedbackStrokes { *this };
    Published<FeedbackStroke> feedbackActiveStroke { *this };
    // The pane's frame in the window; null until the first report.
    Published<Rect> canvasFrameInWindow { *this, Rect::null() };

    // A drag over the drawing layer moved: the first change starts the stroke with the
    // drag's start and current points; later points closer than 0.35 to the last are dropped.
    void appendFeedbackDrawingPoint(Point location, Point startLocation);
    // The drag ended: a stroke of two points or more is kept.
    void commitFeedbackStroke();
    // Drawing mode off, the drawing discarded.
    void closeFeedbackDrawingMode();
    // The finished strokes, then the active one when it has two points or more.
    std::vector<FeedbackStroke> resolvedFeedbackDrawingStrokes() const;
};

class CanvasScrollCoordinator;
class CanvasScrollModel;

class CanvasWorkspacePaneModel {
public:
    CanvasWorkspacePaneModel(CanvasViewModel& viewModel, CanvasWorkspaceBindings& bindings, Executor& mainExecutor);
    ~CanvasWorkspacePaneModel();
    CanvasWorkspacePaneModel(const CanvasWorkspacePaneModel&) = delete;
    CanvasWorkspacePaneModel& operator=(const CanvasWorkspacePaneModel&) = delete;

    // Called with the board and its new project id when the board changes; the chat
    // model's owner sets it (the chat model takes the board, then handles the change).
    std::function<void(CanvasViewModel& board, const std::string& projectId)> chatProjectDidChange {};

    // The pane's frame in window coordinates as laid out now; a null frame is no report.
    // The write to the shell happens on the next main-loop turn, never inside layout.
    void reportPaneFrame(const Rect& frameInWindow);
    // Drawing mode off, the drawing discarded.
    void closeFeedbackDrawingMode();

    // The scroll view whose camera follows folder switches, and how to ask it for an
    // update; both outlive the pane model (or are detached with null first).
    void attachScrollView(CanvasScrollCoordinator* coordinator, const CanvasScrollModel* scrollView, std::function<void()> scheduleViewUpdate);
    // Run one turn after the folder shown changed: a centre the model asked for (a revealed
    // card) with the folder's stored zoom, else the folder's stored zoom and centre, else
    // a fit of its cards with a 120-point margin, else the stored zoom or 1 at the stored
    // centre or the canvas centre.
    void restoreFolderCamera();

private:
    CanvasViewModel& m_viewModel;
    CanvasWorkspaceBindings& m_bindings;
    Executor& m_executor;
    Rect m_reportedFrame = Rect::null();
    Connection m_projectIdObserver;
    Connection m_activeChatObserver;
    Connection m_folderObserver;
    CanvasScrollCoordinator* m_coordinator = nullptr;
    const CanvasScrollModel* m_scrollView = nullptr;
    std::function<void()> m_scheduleViewUpdate;
    std::shared_ptr<CanvasWorkspacePaneModel*> m_self;
};

} // namespace tolvin::desktop
