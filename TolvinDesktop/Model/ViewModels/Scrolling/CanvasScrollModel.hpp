// The canvas scroll view without the toolkit: the viewport geometry, zoom by pinch, by
// Ctrl + wheel around the pointer and by keyboard, plain and Shift + wheel scrolling,
// the interaction flags that keep the document view from rendering snapshots at passing
// scales, and the application-wide camera requests (animateZoomToDefault, scrollToPoint,
// canvasReclaimFocus). The widget feeds it events; every viewport change is reported to
// the coordinator, which publishes it into the canvas model.
#pragma once

#include "Model/Kit/NotificationCenter.hpp"
#include "Model/ViewModels/Ports/ICanvasDocumentView.hpp"
#include "Model/ViewModels/Scrolling/CanvasViewport.hpp"
#include "Model/ViewModels/Scrolling/CanvasZoomAnimation.hpp"

#include "Platform/Executor.hpp"
#include "Platform/Signal.hpp"
#include "Platform/TimerHandle.hpp"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tolvin::desktop {

class CanvasScrollCoordinator;
class CanvasViewModel;

// One wheel or touchpad step in view points: positive deltas move the visible area
// right and down (GTK's direction). A wheel notch is converted to points by the widget.
struct CanvasScrollEvent {
    double deltaX = 0;
    double deltaY = 0;
    // Ctrl (the Command key's stand-in) and Shift.
    bool command = false;
    bool shift = false;
    Point locationInView {};
};

class CanvasScrollModel {
public:
    enum class KeyboardZoomAction { zoomIn, zoomOut, reset };

    static constexpr Executor::Duration commandZoomEndDelay = std::chrono::milliseconds(150);
    // Magnification per point of wheel movement: ten points change it by 0.03.
    static constexpr double commandZoomPerPoint = 0.003;
    // The step of an animated zoom's frames: 60 a second.
    static constexpr Executor::Duration frameInterval = std::chrono::microseconds(16667);
    // Two magnifications closer than this are equal.
    static constexpr double zoomTolerance = 0.0001;

    CanvasScrollModel(Executor& mainExecutor, NotificationCenter& notificationCenter);
    ~CanvasScrollModel();
    CanvasScrollModel(const CanvasScrollModel&) = delete;
    CanvasScrollModel& operator=(const CanvasScrollModel&) = delete;

    // Both are held without ownership; their owners clear them before they go.
    void setCoordinator(CanvasScrollCoordinator* coordinator) { m_coordinator = coordinator; }
    CanvasScrollCoordinator* coordinator() const { return m_coordinator; }
    void setDocumentView(ICanvasDocumentView* documentView) { m_documentView = documentView; }
    ICanvasDocumentView* documentView() const { return m_documentView; }

    const CanvasViewport& viewport() const { return m_viewport; }
    double magnification() const { return m_viewport.magnification(); }
    Rect documentVisibleRect() const { return m_viewport.documentVisibleRect(); }
    Point effectiveViewportCenterInDocumentPoints() const;
    Point effectiveViewportCenterInViewPoints() const;

    bool isInLiveMagnify() const { return m_isInLiveMagnify; }
    bool isInLiveCommandZoom() const { return m_isInLiveCommandZoom; }
    bool isInLiveScroll() const { return m_isInLiveScroll; }
    bool isAnimatingZoom() const { return m_isAnimatingZoom; }
    bool isZoomFlagSet() const { return m_isInLiveMagnify || m_isInLiveCommandZoom || m_isAnimatingZoom; }
    const std::optional<Uuid>& pendingEditableCardId() const { return m_pendingEditableCardId; }

    // Geometry changes made by the owner (layout) or the coordinator (centring); they
    // report nothing by themselves.
    void setViewSize(Size size);
    void setMagnification(double magnification, Point anchorInDocument);
    void scrollTo(Point origin);

    // Pinch: the start and end of the gesture, and each step's new magnification about
    // a document point.
    void willStartLiveMagnify();
    void magnify(double magnification, Point anchorInDocument);
    void handleDidEndLiveMagnify();
    // A touchpad scroll run: its start, each step, its end.
    void willStartLiveScroll();
    void didLiveScroll(double viewDeltaX, double viewDeltaY);
    void didEndLiveScroll();
    // A wheel event: Ctrl zooms about the pointer, Shift scrolls the vertical delta
    // horizontally, otherwise it scrolls.
    void scrollWheel(const CanvasScrollEvent& event);
    void applyCommandScrollZoom(double delta, Point locationInDocument, CanvasViewModel* viewModel = nullptr);
    void performKeyboardZoom(KeyboardZoomAction action, std::optional<Point> centeredAt = std::nullopt);
    // Tells the coordinator where the viewport is now.
    void updateViewportCenter();

    // Every change of the scroll position or magnification, for redrawing.
    Signal<> viewportDidChange;
    // The keyboard should go back to the canvas (canvasReclaimFocus).
    std::function<void()> reclaimFocus {};

private:
    void setupObservers();
    void commitCurrentMagnificationToViewModel();
    void beginCommandScrollZoomInteraction();
    void scheduleCommandScrollZoomInteractionEnd();
    void finishCommandScrollZoomInteraction();
    void animateScrollToPoint(Point point);
    // The zoom requested by animateZoomToDefault: a short eased animation on the main
    // loop's frames that brings the focus point (else the visible centre) to the middle.
    // A running animation is replaced without completing. When the magnification is
    // already the target, the point is centred and a pending edit is applied at once.
    void animateZoom(double target, std::optional<Point> centeredAt);
    void applyZoomAnimationFrame();
    void finalizeZoomAnimation();
    void applyPendingEditableCard();
    CanvasViewModel* viewModel() const;

    Executor& m_executor;
    NotificationCenter& m_notificationCenter;
    CanvasViewport m_viewport;
    CanvasScrollCoordinator* m_coordinator = nullptr;
    ICanvasDocumentView* m_documentView = nullptr;
    bool m_isInLiveMagnify = false;
    bool m_isInLiveCommandZoom = false;
    bool m_isInLiveScroll = false;
    bool m_isAnimatingZoom = false;
    std::optional<Uuid> m_pendingEditableCardId;
    std::optional<CanvasZoomAnimation> m_zoomAnimation;
    int m_zoomAnimationFrames = 0;
    TimerHandle m_zoomAnimationTimer;
    TimerHandle m_commandZoomEndWorkItem;
    std::vector<NotificationToken> m_observers;
    std::shared_ptr<CanvasScrollModel*> m_self;
};

} // namespace tolvin::desktop
