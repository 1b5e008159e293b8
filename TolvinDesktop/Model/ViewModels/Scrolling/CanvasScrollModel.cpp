/*
 * Turns pinch, wheel, keyboard and notification input into a zoom and an origin of the viewport,
 * and announces each change through viewportDidChange. A pinch, wheel or keyboard step changes the
 * viewport first, then has the coordinator publish the centre, then tells the document view. Zoom
 * interactions freeze the document view and defer its snapshots at the start; their end commits
 * the clamped zoom to the model before the view is released. Live scrolling freezes the view
 * without deferring snapshots. Until a coordinator registers there is no model, and the publishing
 * steps do nothing.
 */
#include "Model/ViewModels/Scrolling/CanvasScrollModel.hpp"

#include "Model/Kit/CanvasNotifications.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"
#include "Model/ViewModels/Scrolling/CanvasScrollCoordinator.hpp"

#include <algorithm>
#include <cmath>

namespace tolvin::desktop {

namespace {

// Zooms closer than the tolerance count as equal, so no interaction or animation is started for a
// change that small.
bool differs(double a, double b)
{
    return std::abs(a - b) > CanvasScrollModel::zoomTolerance;
}

} // namespace

CanvasScrollModel::CanvasScrollModel(Executor& mainExecutor, NotificationCenter& notificationCenter)
    : m_executor(mainExecutor)
    , m_notificationCenter(notificationCenter)
    , m_self(std::make_shared<CanvasScrollModel*>(this))
{
    // The observers, the delayed end of a command zoom and the animation timer all hold m_self
    // weakly; a callback that fires after destruction finds nothing to lock and returns.
    setupObservers();
}

CanvasScrollModel::~CanvasScrollModel() = default;

CanvasViewModel* CanvasScrollModel::viewModel() const
{
    return m_coordinator ? &m_coordinator->viewModel() : nullptr;
}

Point CanvasScrollModel::effectiveViewportCenterInDocumentPoints() const
{
    const Rect visible = documentVisibleRect();
    return { visible.midX(), visible.midY() };
}

Point CanvasScrollModel::effectiveViewportCenterInViewPoints() const
{
    return { m_viewport.viewSize().width / 2, m_viewport.viewSize().height / 2 };
}

void CanvasScrollModel::setViewSize(Size size)
{
    m_viewport.setViewSize(size);
    viewportDidChange.emit();
}

// Changes the viewport and emits the signal, but does not publish the live centre. Callers that
// need the model to follow call updateViewportCenter() afterwards.
void CanvasScrollModel::setMagnification(double magnification, Point anchorInDocument)
{
    m_viewport.setMagnification(magnification, anchorInDocument);
    viewportDidChange.emit();
}

void CanvasScrollModel::scrollTo(Point origin)
{
    m_viewport.scrollTo(origin);
    viewportDidChange.emit();
}

void CanvasScrollModel::updateViewportCenter()
{
    if (m_coordinator)
        m_coordinator->updateViewportCenter();
}

// MARK: Commit

void CanvasScrollModel::commitCurrentMagnificationToViewModel()
{
    CanvasViewModel* model = viewModel();
    if (!model)
        return;
    // A pinch may leave the zoom outside the model's range. The view is then brought back to the
    // limit about its current centre, so that view and model end on the same value.
    const double target = CanvasViewModel::clampedZoom(magnification());
    if (differs(magnification(), target)) {
        setMagnification(target, effectiveViewportCenterInDocumentPoints());
        if (m_documentView)
            m_documentView->onZoomChanged();
    }
    model->setZoom(target);
}

// MARK: Pinch

void CanvasScrollModel::willStartLiveMagnify()
{
    m_isInLiveMagnify = true;
    if (m_documentView) {
        m_documentView->setFrozen(true, true);
        m_documentView->deferSnapshotCaptureForZoom();
    }
}

void CanvasScrollModel::magnify(double magnification, Point anchorInDocument)
{
    // The value is applied unclamped while the fingers move; handleDidEndLiveMagnify() brings it
    // into range through the commit.
    setMagnification(magnification, anchorInDocument);
    updateViewportCenter();
    if (m_documentView)
        m_documentView->onZoomChanged();
}

void CanvasScrollModel::handleDidEndLiveMagnify()
{
    m_isInLiveMagnify = false;
    // The commit may still change the zoom and with it the visible area, so the centre is
    // published after it. Snapshots are refreshed last, once deferral and freeze are lifted.
    commitCurrentMagnificationToViewModel();
    updateViewportCenter();
    if (m_documentView) {
        m_documentView->finishSnapshotCaptureDeferralForZoom();
        m_documentView->setFrozen(false, false);
        m_documentView->refreshVisibleSnapshotsAfterInteraction(false);
    }
}

// MARK: Live scroll

void CanvasScrollModel::willStartLiveScroll()
{
    m_isInLiveScroll = true;
    if (m_documentView)
        m_documentView->setFrozen(true, false);
}

void CanvasScrollModel::didLiveScroll(double viewDeltaX, double viewDeltaY)
{
    m_viewport.scrollBy(viewDeltaX, viewDeltaY);
    viewportDidChange.emit();
    updateViewportCenter();
    if (m_documentView)
        m_documentView->scheduleViewportChanged();
}

void CanvasScrollModel::didEndLiveScroll()
{
    // Scrolling leaves the zoom as it was, so there is nothing to commit; each scroll step has
    // already published its centre.
    m_isInLiveScroll = false;
    if (m_documentView) {
        m_documentView->setFrozen(false, false);
        m_documentView->refreshVisibleSnapshotsAfterInteraction(false);
    }
}

// MARK: Command zoom

void CanvasScrollModel::beginCommandScrollZoomInteraction()
{
    // Cancelling the scheduled end joins steps that follow closely into one interaction: the view
    // is frozen on the first step, and later steps only push the end back.
    m_commandZoomEndWorkItem.cancel();
    if (m_isInLiveCommandZoom)
        return;
    m_isInLiveCommandZoom = true;
    if (m_documentView) {
        m_documentView->setFrozen(true, true);
        m_documentView->deferSnapshotCaptureForZoom();
    }
}

void CanvasScrollModel::scheduleCommandScrollZoomInteractionEnd()
{
    m_commandZoomEndWorkItem = m_executor.postDelayed(commandZoomEndDelay, [weak = std::weak_ptr(m_self)] {
        if (const auto self = weak.lock())
            (*self)->finishCommandScrollZoomInteraction();
    });
}

void CanvasScrollModel::finishCommandScrollZoomInteraction()
{
    m_commandZoomEndWorkItem.cancel();
    // A second call finds the flag cleared and does nothing, so the commit happens once per
    // interaction.
    if (!m_isInLiveCommandZoom)
        return;
    m_isInLiveCommandZoom = false;
    commitCurrentMagnificationToViewModel();
    updateViewportCenter();
    // While a pinch, a scroll or a zoom animation is still running the view stays frozen; the end
    // of that interaction unfreezes it.
    if (m_documentView && !m_isInLiveMagnify && !m_isInLiveScroll && !m_isAnimatingZoom) {
        m_documentView->finishSnapshotCaptureDeferralForZoom();
        m_documentView->setFrozen(false, false);
        m_documentView->refreshVisibleSnapshotsAfterInteraction(false);
    }
}

void CanvasScrollModel::scrollWheel(const CanvasScrollEvent& event)
{
    if (event.command) {
        // Wheel up (a negative delta) zooms in.
        const double delta = -event.deltaY * commandZoomPerPoint;
        if (!m_coordinator || !m_documentView)
            return;
        // The pointer's place is converted to document coordinates before the zoom changes, since
        // the conversion depends on the current zoom and origin.
        applyCommandScrollZoom(delta, m_viewport.documentPoint(event.locationInView), viewModel());
        return;
    }
    // With Shift the vertical movement scrolls horizontally, and only that. Either way
    // the cards scrolled into view are asked for: the platform this stands in for
    // prepared them through its responsive scrolling, which GTK has not.
    if (event.shift)
        m_viewport.scrollBy(event.deltaY, 0);
    else
        m_viewport.scrollBy(event.deltaX, event.deltaY);
    viewportDidChange.emit();
    updateViewportCenter();
    if (m_documentView)
        m_documentView->scheduleViewportChanged();
}

void CanvasScrollModel::applyCommandScrollZoom(double delta, Point locationInDocument, CanvasViewModel* model)
{
    if (!model)
        model = viewModel();
    if (!model)
        return;
    const double target = CanvasViewModel::clampedZoom(magnification() + delta);
    // At the limit of the range the clamped target equals the current zoom, so further wheel steps
    // neither open an interaction nor postpone the end of one already open.
    if (!differs(target, magnification()))
        return;
    beginCommandScrollZoomInteraction();
    setMagnification(target, locationInDocument);
    updateViewportCenter();
    if (m_documentView)
        m_documentView->onZoomChanged();
    scheduleCommandScrollZoomInteractionEnd();
}

void CanvasScrollModel::performKeyboardZoom(KeyboardZoomAction action, std::optional<Point> centeredAt)
{
    if (!m_coordinator)
        return;
    // Any action other than zooming in or out returns to the default zoom. The steps are factors,
    // so they undo each other: 1.0 goes to 1.25 and back to 1.0, as long as no limit is hit.
    double target = CanvasViewModel::defaultZoom;
    if (action == KeyboardZoomAction::zoomIn)
        target = CanvasViewModel::clampedZoom(magnification() * 1.25);
    else if (action == KeyboardZoomAction::zoomOut)
        target = CanvasViewModel::clampedZoom(magnification() / 1.25);
    if (!differs(target, magnification())) {
        // The view already shows the target, but the model may still hold another zoom, so the
        // value is committed all the same.
        commitCurrentMagnificationToViewModel();
        return;
    }
    beginCommandScrollZoomInteraction();
    setMagnification(target, centeredAt.value_or(effectiveViewportCenterInDocumentPoints()));
    updateViewportCenter();
    if (m_documentView)
        m_documentView->onZoomChanged();
    scheduleCommandScrollZoomInteractionEnd();
}

// MARK: Camera requests

void CanvasScrollModel::animateZoom(double target, std::optional<Point> centeredAt)
{
    if (!m_documentView)
        return;
    if (m_coordinator)
        target = CanvasViewModel::clampedZoom(target);
    const Point focus = centeredAt.value_or(effectiveViewportCenterInDocumentPoints());
    if (!differs(target, magnification())) {
        // Nothing to animate: the hand-over an animation would end with happens now, so
        // that an edit transition the request began does not stay open.
        commitCurrentMagnificationToViewModel();
        if (centeredAt)
            animateScrollToPoint(*centeredAt);
        applyPendingEditableCard();
        m_documentView->endEditTransition();
        return;
    }
    const double current = magnification();
    // Where the focus now lies in the view: with focus (500, 400), origin (300, 300) and zoom 2 it
    // is (400, 200).
    const Point startViewPoint { (focus.x - m_viewport.origin().x) * current, (focus.y - m_viewport.origin().y) * current };
    m_zoomAnimation.emplace(focus, current, target, startViewPoint, effectiveViewportCenterInViewPoints(),
        m_viewport.viewSize(), m_viewport.documentSize());
    // The count restarts with each animation, because progress is worked out from it.
    m_zoomAnimationFrames = 0;
    m_isAnimatingZoom = true;
    m_documentView->setFrozen(true, true);
    m_documentView->deferSnapshotCaptureForZoom();
    // Assigning the handle cancels the replaced animation's frames.
    m_zoomAnimationTimer = m_executor.scheduleRepeating(frameInterval, [weak = std::weak_ptr(m_self)] {
        if (const auto self = weak.lock())
            (*self)->applyZoomAnimationFrame();
    });
}

void CanvasScrollModel::applyZoomAnimationFrame()
{
    if (!m_zoomAnimation)
        return;
    ++m_zoomAnimationFrames;
    // Progress comes from counted frames, not from a clock, so late ticks lengthen the animation
    // instead of skipping part of it. The minimum keeps the last frame at exactly 1.0, which ends
    // the run.
    const double linear = std::min(1.0, std::chrono::duration<double>(frameInterval * m_zoomAnimationFrames)
            / std::chrono::duration<double>(CanvasZoomAnimation::duration));
    const CanvasZoomAnimation::Frame frame = m_zoomAnimation->frame(CanvasZoomAnimation::easeInOut(linear));
    m_viewport.setMagnification(frame.zoom, frame.origin);
    // The zoom is set first and the origin after it, so the frame's own origin has the last word.
    // Both go straight to the viewport, which gives one signal per frame rather than two.
    m_viewport.scrollTo(frame.origin);
    viewportDidChange.emit();
    if (m_documentView)
        m_documentView->onZoomChanged();
    if (linear >= 1.0)
        finalizeZoomAnimation();
}

void CanvasScrollModel::finalizeZoomAnimation()
{
    // Timer, animation and flag are cleared before the commit, so code reached from there no
    // longer sees an animation running.
    m_zoomAnimationTimer.cancel();
    m_zoomAnimation.reset();
    m_isAnimatingZoom = false;
    commitCurrentMagnificationToViewModel();
    updateViewportCenter();
    if (m_documentView) {
        m_documentView->finishSnapshotCaptureDeferralForZoom();
        m_documentView->setFrozen(false, false);
    }
    // The card becomes editable after the view is unfrozen and before the edit transition closes.
    applyPendingEditableCard();
    if (m_documentView) {
        m_documentView->onViewportChanged();
        m_documentView->endEditTransition();
        m_documentView->refreshVisibleSnapshotsAfterInteraction(false);
    }
}

void CanvasScrollModel::applyPendingEditableCard()
{
    // The selection may have changed during the animation; a card no longer selected is not opened
    // for editing. The pending id is dropped either way, so it cannot apply to a later request.
    if (CanvasViewModel* model = viewModel(); model && m_pendingEditableCardId && model->selectedCardIds().contains(*m_pendingEditableCardId))
        model->editableCardId = m_pendingEditableCardId;
    m_pendingEditableCardId.reset();
}

void CanvasScrollModel::animateScrollToPoint(Point point)
{
    const Rect visible = documentVisibleRect();
    // The move is made in one step, with no frames in between, and the document view is told at
    // once rather than through a scheduled update.
    scrollTo({ point.x - visible.size.width / 2, point.y - visible.size.height / 2 });
    updateViewportCenter();
    if (m_documentView)
        m_documentView->onViewportChanged();
}

void CanvasScrollModel::setupObservers()
{
    using Key = CanvasNotifications::Key;
    const auto weak = std::weak_ptr(m_self);
    m_observers.push_back(m_notificationCenter.addObserver(CanvasNotifications::animateZoomToDefault, nullptr, [weak](const Notification& note) {
        const auto self = weak.lock();
        if (!self)
            return;
        CanvasScrollModel& scroll = **self;
        const Point* point = note.userInfo.get<Point>(Key::point);
        const std::optional<Point> anchor = point ? std::optional(*point) : std::nullopt;
        // The zoom may arrive as a floating-point or a whole number: an int64_t 2 becomes 2.0.
        // With neither, the default zoom is used, provided a coordinator is registered.
        std::optional<double> target;
        if (const double* value = note.userInfo.get<double>(Key::targetZoom))
            target = *value;
        else if (const int64_t* whole = note.userInfo.get<int64_t>(Key::targetZoom))
            target = double(*whole);
        if (const Uuid* card = note.userInfo.get<Uuid>(Key::cardId)) {
            // Stored before animateZoom() is called, because a target equal to the current zoom
            // applies the pending card at once. Both that path and the end of an animation close
            // the transition begun here.
            scroll.m_pendingEditableCardId = *card;
            if (scroll.m_documentView)
                scroll.m_documentView->beginEditTransition();
        } else {
            // A request without a card also withdraws the card of an animation it replaces.
            scroll.m_pendingEditableCardId.reset();
        }
        if (target)
            scroll.animateZoom(*target, anchor);
        else if (scroll.m_coordinator)
            scroll.animateZoom(CanvasViewModel::defaultZoom, anchor);
    }));
    m_observers.push_back(m_notificationCenter.addObserver(CanvasNotifications::canvasReclaimFocus, nullptr, [weak](const Notification&) {
        if (const auto self = weak.lock(); self && (*self)->reclaimFocus)
            (*self)->reclaimFocus();
    }));
    m_observers.push_back(m_notificationCenter.addObserver(CanvasNotifications::scrollToPoint, nullptr, [weak](const Notification& note) {
        const auto self = weak.lock();
        // A notification without a point is ignored.
        const Point* point = note.userInfo.get<Point>(Key::point);
        if (self && point)
            (*self)->animateScrollToPoint(*point);
    }));
}

} // namespace tolvin::desktop
