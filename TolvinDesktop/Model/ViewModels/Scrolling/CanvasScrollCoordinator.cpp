/*
 * Carries the viewport between the scroll view and the canvas model, in both directions. update()
 * pushes the model's board, folder, zoom and any centre request into the view, while
 * updateViewportCenter() writes the visible area back and starts the delayed save. Centring goes
 * through centre(), which parks the request while the view has no visible area, until
 * viewDidLayout() takes it up. Deferred work runs on the main executor and reaches this object
 * through a weak handle, so it lapses once the coordinator is gone.
 */
#include "Model/ViewModels/Scrolling/CanvasScrollCoordinator.hpp"

#include "Model/ViewModels/CanvasViewModel.hpp"
#include "Model/ViewModels/Scrolling/CanvasScrollModel.hpp"

#include <cmath>

namespace tolvin::desktop {

CanvasScrollCoordinator::CanvasScrollCoordinator(CanvasViewModel& viewModel, CanvasScrollModel& scrollView, Executor& mainExecutor)
    : m_viewModel(&viewModel)
    , m_scrollView(scrollView)
    , m_executor(mainExecutor)
    , m_lastProjectId(viewModel.projectId.get())
    , m_lastFolderId(viewModel.currentFolderId.get())
    , m_self(std::make_shared<CanvasScrollCoordinator*>(this))
{
    m_scrollView.setCoordinator(this);
}

CanvasScrollCoordinator::~CanvasScrollCoordinator()
{
    // Another coordinator may have registered in the meantime; only this one's own registration is
    // withdrawn.
    if (m_scrollView.coordinator() == this)
        m_scrollView.setCoordinator(nullptr);
}

template<typename Work>
void CanvasScrollCoordinator::post(Work work)
{
    m_executor.post([weak = std::weak_ptr(m_self), work = std::move(work)] {
        if (const auto self = weak.lock())
            work(**self);
    });
}

void CanvasScrollCoordinator::didMakeViews()
{
    post([](CanvasScrollCoordinator& self) {
        const Point center = self.m_viewModel->savedViewportCenter.value_or(CanvasViewModel::canvasCenter);
        self.scrollToCenterImmediate(center);
        if (self.m_scrollView.reclaimFocus)
            self.m_scrollView.reclaimFocus();
    });
}

void CanvasScrollCoordinator::viewDidLayout()
{
    if (!m_scrollView.viewport().hasVisibleArea())
        return;
    if (m_pendingCentring) {
        // The slot is emptied before centring, so a waiting request is served once. Nothing more
        // is published here, because centre() sees to that itself.
        const auto [center, how] = *std::exchange(m_pendingCentring, std::nullopt);
        centre(center, how);
        return;
    }
    // A new size (a sidebar opened or closed beside the canvas) is a new live viewport.
    if (m_scrollView.documentVisibleRect().size != m_viewModel->liveViewportSize)
        updateViewportCenter();
}

void CanvasScrollCoordinator::cancelPendingSave()
{
    m_saveWorkItem.cancel();
    m_hasPendingSave = false;
}

void CanvasScrollCoordinator::rememberViewportFrameInWorkspace(const Rect& frame)
{
    // A null or empty frame leaves the last usable one in place.
    if (!frame.isNull() && !frame.isEmpty())
        m_lastViewportFrameInWorkspace = frame;
}

void CanvasScrollCoordinator::updateViewportCenter()
{
    const Rect visible = m_scrollView.documentVisibleRect();
    const Point center { visible.midX(), visible.midY() };
    CanvasViewModel& model = *m_viewModel;
    model.liveViewportCenter = center;
    model.liveViewportSize = visible.size;
    model.liveViewportRightOcclusionInViewPoints = 0;
    m_lastScrolledToCenter = center;

    cancelPendingSave();
    m_hasPendingSave = true;
    // Board and folder are captured now and compared again when the timer fires. Each call
    // replaces the timer, so nothing is saved during continuous scrolling until the calls pause
    // for saveDelay.
    m_saveWorkItem = m_executor.postDelayed(saveDelay,
        [weak = std::weak_ptr(m_self), projectId = model.projectId.get(), folderId = model.currentFolderId.get(), center] {
            const auto self = weak.lock();
            if (!self)
                return;
            (*self)->m_hasPendingSave = false;
            CanvasViewModel& current = *(*self)->m_viewModel;
            // A save that outlived its board or folder would write the old centre there.
            if (current.projectId.get() != projectId || current.currentFolderId.get() != folderId)
                return;
            current.saveViewportPosition(center);
        });
}

void CanvasScrollCoordinator::centre(Point center, Centring how)
{
    if (!m_scrollView.viewport().hasVisibleArea()) {
        m_pendingCentring = { center, how };
        return;
    }
    const Rect visible = m_scrollView.documentVisibleRect();
    // The scroll takes a top-left origin: for centre (1000, 800) and a visible area of 400 by 300
    // it is (800, 650).
    m_scrollView.scrollTo({ center.x - visible.size.width / 2, center.y - visible.size.height / 2 });
    if (how == Centring::animatedRequest) {
        updateViewportCenter();
        // updateViewportCenter() has just stored the middle of the visible area. The requested
        // point replaces it, so that update() measures the next request from what was asked for.
        m_lastScrolledToCenter = center;
    } else {
        m_lastScrolledToCenter = center;
        m_viewModel->liveViewportCenter = center;
        m_viewModel->liveViewportSize = visible.size;
        // The model has the requested centre at once; the measured one, and with it the save
        // timer, follow on a later turn.
        post([](CanvasScrollCoordinator& self) { self.updateViewportCenter(); });
    }
    // The cards now in view are asked for (the platform this stands in for prepared
    // them as it scrolled).
    if (ICanvasDocumentView* documentView = m_scrollView.documentView())
        documentView->scheduleViewportChanged();
}

void CanvasScrollCoordinator::scrollToCenter(Point center)
{
    centre(center, Centring::animatedRequest);
}

void CanvasScrollCoordinator::scrollToCenterImmediate(Point center)
{
    centre(center, Centring::immediate);
}

void CanvasScrollCoordinator::clearViewportTarget(Point served)
{
    post([served](CanvasScrollCoordinator& self) {
        // A different request set in the meantime stays.
        if (self.viewportCenter == served)
            self.viewportCenter.reset();
    });
}

void CanvasScrollCoordinator::update(CanvasViewModel& model, ICanvasDocumentView* documentView, Rect viewportFrameInWorkspace)
{
    const std::string projectId = model.projectId.get();
    const std::optional<Uuid> folderId = model.currentFolderId.get();
    const bool restore = projectId != m_lastProjectId || folderId != m_lastFolderId;
    if (restore) {
        cancelPendingSave();
        // Must run before the last ids are replaced, since it files the centre under the folder
        // being left. Point {} stands for no centre recorded yet, and then nothing is saved.
        if (projectId == m_lastProjectId && m_lastScrolledToCenter != Point {})
            model.savePositionForFolder(m_lastFolderId, m_lastScrolledToCenter);
        m_lastProjectId = projectId;
        m_lastFolderId = folderId;
        model.consumeDisableNextViewportAnimation();
        m_scrollView.setMagnification(model.zoomLevel.get(), m_scrollView.effectiveViewportCenterInDocumentPoints());
        if (documentView)
            documentView->onZoomChanged();
        // Switched before centring, because centre() writes the live centre and size through this
        // pointer.
        m_viewModel = &model;
        const Point center = model.savedViewportCenter ? *model.savedViewportCenter
                                                       : model.viewportCenterForCurrentFolder().value_or(CanvasViewModel::canvasCenter);
        scrollToCenterImmediate(center);
    }
    rememberViewportFrameInWorkspace(viewportFrameInWorkspace);
    if (!restore) {
        const double zoom = model.zoomLevel.get();
        // Differences within the tolerance are left alone, so tiny rounding differences do not
        // zoom the view again.
        if (!m_scrollView.isZoomFlagSet() && std::abs(m_scrollView.magnification() - zoom) > CanvasScrollModel::zoomTolerance) {
            const Point live = model.liveViewportCenter;
            m_scrollView.setMagnification(zoom, live == Point {} ? CanvasViewModel::canvasCenter : live);
            if (documentView)
                documentView->onZoomChanged();
        }
        if (const std::optional<Point> request = viewportCenter) {
            // A request 6 right and 8 down of the last centre is exactly 10 away, which is not
            // above the limit: no scroll follows, yet the request is still cleared.
            if (std::hypot(request->x - m_lastScrolledToCenter.x, request->y - m_lastScrolledToCenter.y) > minimumRequestDistance) {
                model.consumeDisableNextViewportAnimation();
                m_viewModel = &model;
                scrollToCenter(*request);
            }
            clearViewportTarget(*request);
        }
    }
    m_viewModel = &model;
    if (documentView)
        documentView->syncModelIfNeeded();
    model.liveViewportRightOcclusionInViewPoints = 0;
}

} // namespace tolvin::desktop
