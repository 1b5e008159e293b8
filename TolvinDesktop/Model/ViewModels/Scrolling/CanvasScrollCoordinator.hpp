// Keeps the canvas scroll view and the canvas model in step, and remembers where the user
// was: the live viewport is written into the model on every scroll and zoom step; the
// centre is saved for the board and its current folder 0.5 s after the viewport comes to
// rest; a change of board or folder keeps the centre of the folder being left and
// restores the zoom and centre of the new one; a centre requested by the canvas screen
// is scrolled to once and the request cleared.
//
// A centring asked for before the view has a size waits for its first layout
// (viewDidLayout) instead of retrying on every main-loop turn.
#pragma once

#include "Model/ViewModels/Ports/ICanvasDocumentView.hpp"

#include "Platform/Executor.hpp"
#include "Platform/Geometry.hpp"
#include "Platform/TimerHandle.hpp"
#include "Platform/Uuid.hpp"

#include <chrono>
#include <memory>
#include <optional>
#include <string>

namespace tolvin::desktop {

class CanvasScrollModel;
class CanvasViewModel;

class CanvasScrollCoordinator {
public:
    static constexpr Executor::Duration saveDelay = std::chrono::milliseconds(500);
    // Requests nearer than this to the last centre cause no scroll.
    static constexpr double minimumRequestDistance = 10;

    // Takes the board and folder the viewport belongs to from the model, so the first
    // update is no board change. Registers itself with the scroll view.
    CanvasScrollCoordinator(CanvasViewModel& viewModel, CanvasScrollModel& scrollView, Executor& mainExecutor);
    ~CanvasScrollCoordinator();
    CanvasScrollCoordinator(const CanvasScrollCoordinator&) = delete;
    CanvasScrollCoordinator& operator=(const CanvasScrollCoordinator&) = delete;

    CanvasViewModel& viewModel() const { return *m_viewModel; }

    // The canvas screen's one-shot request: a centre to scroll to, cleared once served.
    std::optional<Point> viewportCenter;

    // The views were made: on the next turn, centre on the saved centre or the canvas
    // centre (once the view has a size).
    void didMakeViews();
    // The view got its size (or a new one): serves a centring that waited for it, else
    // publishes the live viewport of the new size.
    void viewDidLayout();
    // One update of the view from the model (`viewModel` is the model shown now): restores
    // the viewport on a change of board or folder, else applies a zoom changed elsewhere
    // and serves a centre request; then brings the document view in step.
    void update(CanvasViewModel& viewModel, ICanvasDocumentView* documentView, Rect viewportFrameInWorkspace = Rect::null());

    void cancelPendingSave();
    void rememberViewportFrameInWorkspace(const Rect& frame);
    // Publishes the live viewport into the model and restarts the delayed save.
    void updateViewportCenter();
    void scrollToCenter(Point center);
    void scrollToCenterImmediate(Point center);
    void clearViewportTarget(Point served);

    Point lastScrolledToCenter() const { return m_lastScrolledToCenter; }
    const std::string& lastProjectId() const { return m_lastProjectId; }
    const std::optional<Uuid>& lastFolderId() const { return m_lastFolderId; }
    const Rect& lastViewportFrameInWorkspace() const { return m_lastViewportFrameInWorkspace; }
    bool hasPendingSave() const { return static_cast<bool>(m_hasPendingSave); }

private:
    enum class Centring { animatedRequest, immediate };
    void centre(Point center, Centring how);
    template<typename Work>
    void post(Work work);

    CanvasViewModel* m_viewModel;
    CanvasScrollModel& m_scrollView;
    Executor& m_executor;
    Point m_lastScrolledToCenter {};
    std::string m_lastProjectId;
    std::optional<Uuid> m_lastFolderId;
    Rect m_lastViewportFrameInWorkspace = Rect::null();
    TimerHandle m_saveWorkItem;
    bool m_hasPendingSave = false;
    // A centring that waits for the view's first size.
    std::optional<std::pair<Point, Centring>> m_pendingCentring;
    std::shared_ptr<CanvasScrollCoordinator*> m_self;
};

} // namespace tolvin::desktop
