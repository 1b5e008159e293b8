/*
 * Reacts to changes published by the canvas view model and passes the results to the shell's
 * bindings, the chat callback and the scroll coordinator. Work that has to wait for a later
 * main-loop turn is posted with a weak pointer to the pane model. The bindings' stroke methods
 * build one active stroke point by point, then move it to the finished list or discard it.
 * Restoring a folder's camera needs attachScrollView() to have been called first.
 */
#include "Model/ViewModels/Scrolling/CanvasWorkspacePaneModel.hpp"

#include "Model/ViewModels/Scrolling/CanvasScrollCoordinator.hpp"
#include "Model/ViewModels/Scrolling/CanvasScrollModel.hpp"

#include <cmath>

namespace tolvin::desktop {

CanvasWorkspacePaneModel::CanvasWorkspacePaneModel(CanvasViewModel& viewModel, CanvasWorkspaceBindings& bindings, Executor& mainExecutor)
    : m_viewModel(viewModel)
    , m_bindings(bindings)
    , m_executor(mainExecutor)
    , m_self(std::make_shared<CanvasWorkspacePaneModel*>(this))
{
    // Publishers announce the new value before storing it: the old one is still readable.
    m_projectIdObserver = m_viewModel.projectId.publisher.connect([this](const std::string& projectId) {
        // The stored id is still the previous one here, so equality means the same id was
        // published again and the chat model need not be told.
        if (projectId == m_viewModel.projectId.get() || !chatProjectDidChange)
            return;
        chatProjectDidChange(m_viewModel, projectId);
    });
    m_activeChatObserver = m_viewModel.activeChatCardId.publisher.connect([this](const std::optional<Uuid>& chatId) {
        // Passes only on the step from an active chat to none: the new value is empty while the
        // stored one is still set.
        if (chatId || !m_viewModel.activeChatCardId.get())
            return;
        m_bindings.isChatInputModeMenuOpen = false;
        closeFeedbackDrawingMode();
    });
    m_folderObserver = m_viewModel.currentFolderId.publisher.connect([this](const std::optional<Uuid>& folderId) {
        if (folderId == m_viewModel.currentFolderId.get())
            return;
        // Once the new folder is stored.
        m_executor.post([weak = std::weak_ptr(m_self)] {
            // m_self holds the lasting reference, so once the pane model is destroyed the lock
            // fails and the queued call does nothing.
            if (const auto self = weak.lock())
                (*self)->restoreFolderCamera();
        });
    });
}

CanvasWorkspacePaneModel::~CanvasWorkspacePaneModel() = default;

void CanvasWorkspacePaneModel::reportPaneFrame(const Rect& frameInWindow)
{
    // Compared with the last frame reported, not with the binding, which lags until the posted
    // write has run.
    if (frameInWindow.isNull() || frameInWindow == m_reportedFrame)
        return;
    m_reportedFrame = frameInWindow;
    m_executor.post([weak = std::weak_ptr(m_self), frameInWindow] {
        if (const auto self = weak.lock())
            (*self)->m_bindings.canvasFrameInWindow = frameInWindow;
    });
}

void CanvasWorkspacePaneModel::closeFeedbackDrawingMode()
{
    m_bindings.closeFeedbackDrawingMode();
}

void CanvasWorkspaceBindings::appendFeedbackDrawingPoint(Point location, Point startLocation)
{
    FeedbackStroke stroke = feedbackActiveStroke.get();
    // Starting with two points means even a drag of a single change is long enough for
    // commitFeedbackStroke() to keep.
    if (stroke.empty()) {
        feedbackActiveStroke = FeedbackStroke { startLocation, location };
        return;
    }
    // Measured from the last point kept, so slow movement still adds up: after (10, 10), the point
    // (10.2, 10.2) is about 0.28 away and dropped, while (10.3, 10.3) is about 0.42 away and kept.
    if (std::hypot(location.x - stroke.back().x, location.y - stroke.back().y) < 0.35)
        return;
    stroke.push_back(location);
    feedbackActiveStroke = std::move(stroke);
}

void CanvasWorkspaceBindings::commitFeedbackStroke()
{
    if (feedbackActiveStroke.get().size() >= 2) {
        auto strokes = feedbackStrokes.get();
        strokes.push_back(feedbackActiveStroke.get());
        feedbackStrokes = std::move(strokes);
    }
    // Cleared whether or not the stroke was kept, so the next drag starts a new one.
    feedbackActiveStroke = {};
}

void CanvasWorkspaceBindings::closeFeedbackDrawingMode()
{
    isFeedbackDrawingMode = false;
    feedbackStrokes = {};
    feedbackActiveStroke = {};
}

std::vector<FeedbackStroke> CanvasWorkspaceBindings::resolvedFeedbackDrawingStrokes() const
{
    auto strokes = feedbackStrokes.get();
    if (feedbackActiveStroke.get().size() >= 2)
        strokes.push_back(feedbackActiveStroke.get());
    return strokes;
}

void CanvasWorkspacePaneModel::attachScrollView(CanvasScrollCoordinator* coordinator, const CanvasScrollModel* scrollView,
    std::function<void()> scheduleViewUpdate)
{
    m_coordinator = coordinator;
    m_scrollView = scrollView;
    m_scheduleViewUpdate = std::move(scheduleViewUpdate);
}

void CanvasWorkspacePaneModel::restoreFolderCamera()
{
    if (!m_coordinator || !m_scrollView)
        return;
    CanvasViewModel& model = m_viewModel;
    const auto move = [&](double zoom, Point center) {
        model.setZoom(zoom);
        m_coordinator->viewportCenter = center;
        if (m_scheduleViewUpdate)
            m_scheduleViewUpdate();
    };
    const std::optional<double> storedZoom = model.zoomLevelForCurrentFolder();
    const std::optional<Point> storedCenter = model.viewportCenterForCurrentFolder();
    // Asked before the stored pair is tested, so a requested centre wins even when the folder has
    // a stored one; only the stored zoom is still used.
    if (const auto requested = model.consumePendingViewportCenterOverride())
        return move(storedZoom.value_or(CanvasViewModel::defaultZoom), *requested);
    if (storedZoom && storedCenter)
        return move(*storedZoom, *storedCenter);
    const Size viewSize = m_scrollView->viewport().viewSize();
    // A view of 0 by 0 gives nothing to fit the cards into, so the fit is skipped.
    if (viewSize.width != 0 || viewSize.height != 0) {
        if (const auto fit = model.autoFitViewport(model.currentFolderId.get(), viewSize, 120)) {
            model.saveViewportPosition(fit->center);
            return move(fit->zoom, fit->center);
        }
    }
    // Reached with at most one stored value and no fit. A stored zoom of 0.5 without a centre
    // gives 0.5 at the canvas centre.
    move(storedZoom.value_or(CanvasViewModel::defaultZoom), storedCenter.value_or(CanvasViewModel::canvasCenter));
}

} // namespace tolvin::desktop
