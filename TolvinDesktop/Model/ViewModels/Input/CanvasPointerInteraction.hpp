// The canvas's pointer gestures without the toolkit: what a press addresses (an editor,
// the resize grip, a Space pan, a clickable zone, a card or empty canvas), the live
// previews while the button is held (card drags, resizes, the marquee, the pan) and what
// the release commits: one "Drag Cards" step per drop, whatever it calls, and one
// "Resize Cards" step per resize; a click records nothing. Drop targets are the opaque
// folder under the pointer and the card whose edge band (or middle) holds it.
//
// Previews change only what is drawn: the dragged or resized cards (and the cards the
// groups around a resized card would move) get draft frames through the document view,
// which draws, indexes and hit-tests them there; the model changes once, at the release.
// A gesture whose cards vanish on the way ends without a change.
#pragma once

#include "Model/Document/CardIdHash.hpp"
#include "Model/Layout/CardResizeSizeSnapper.hpp"
#include "Model/ViewModels/Input/CanvasCursor.hpp"
#include "Model/ViewModels/Input/CanvasPointerEvent.hpp"
#include "Model/ViewModels/Input/GroupDropTargetResolver.hpp"
#include "Model/ViewModels/Input/LinkImageDrag.hpp"
#include "Platform/Geometry.hpp"
#include "Platform/Signal.hpp"
#include "Platform/Uuid.hpp"

#include <functional>
#include <optional>
#include <set>
#include <vector>

namespace tolvin::desktop {

class CanvasScrollModel;
class CanvasViewModel;
class ICanvasDocumentView;

// What the gestures ask of the widget and of parts of the application that arrive later;
// each does nothing until it is set.
struct CanvasPointerHooks {
    std::function<void(CanvasCursor)> setCursor {};
    // Gives the keyboard to the canvas.
    std::function<void()> reclaimKeyboardFocus {};
    // The frames (canvas coordinates) of the in-place text editor of the edited card.
    std::function<std::vector<Rect>()> activeRichTextEditingFrames {};
    // Opens the action input for the board at a canvas point.
    std::function<void(Point)> showBoardActionInput {};
    // A context menu for a secondary press at a canvas point; false when none applies.
    std::function<bool(Point)> showContextMenu {};
    // Width ÷ height of an image card's picture when it is at hand (crop applied).
    std::function<std::optional<double>(const CanvasCard&)> imageAspectRatio {};
    // The marquee, the drop highlights or the grip changed: redraw the feedback.
    std::function<void()> feedbackChanged {};
    // Starts the system drag of a link card's image from the canvas point; false when it
    // could not start. The widget reports its end through endLinkImageDrag.
    std::function<bool(const SelectedLinkImageDragCandidate&, Point startPoint)> beginLinkImageDrag {};
};

class CanvasPointerInteraction {
public:
    static constexpr double dragStartThreshold = 6;
    // A drop moves the cards only when the pointer is this far from the press on an axis.
    static constexpr double dropMinimumOffset = 0.5;
    static constexpr double dimmedOpacity = 0.2;
    static constexpr double imageMinimumResizeSide = 120;
    static constexpr double minimumAspectRatio = 0.1;
    static constexpr double selectionCorridorPadding = 72;

    CanvasPointerInteraction(CanvasViewModel& model, ICanvasDocumentView& view, CanvasPointerHooks hooks = {});
    CanvasPointerInteraction(const CanvasPointerInteraction&) = delete;
    CanvasPointerInteraction& operator=(const CanvasPointerInteraction&) = delete;

    // Hooks set after construction by the widget's other parts (the link-image drag).
    CanvasPointerHooks& hooks() { return m_hooks; }

    // The scroll model panned by Space drags and read for the snapping zoom; none: no pan.
    void setScrollModel(CanvasScrollModel* scroll) { m_scroll = scroll; }

    // MARK: Events
    void onPress(const CanvasPointerEvent& event);
    void onSecondaryPress(const CanvasPointerEvent& event);
    void onDrag(const CanvasPointerEvent& event);
    void onRelease(const CanvasPointerEvent& event);
    // Space held or let go (the key monitor); sets the cursor.
    void setSpacePressed(bool pressed);

    // MARK: Gesture state
    bool isSpacePressed() const { return m_isSpacePressed; }
    bool isPanning() const { return m_isPanning; }
    bool isSelectionDrag() const { return m_isSelectionDrag; }
    bool isResizing() const { return m_isResizingCard; }
    // The card the resize handle is resizing; none when no resize runs.
    std::optional<Uuid> resizingCardId() const { return m_isResizingCard ? m_resizingCardId : std::nullopt; }
    CanvasCursor cursor() const { return m_cursor; }
    const std::optional<Point>& lastMousePoint() const { return m_lastMousePoint; }
    const std::optional<Point>& dragStartPoint() const { return m_dragStartPoint; }
    const std::optional<Uuid>& dragPrimaryId() const { return m_dragPrimaryId; }
    const CardIdMap<Rect>& dragOriginalFrames() const { return m_dragOriginalFrames; }
    Size liveCardDragDelta() const { return m_liveCardDragDelta; }
    // The marquee while one is drawn.
    std::optional<Rect> selectionRect() const;
    // Draft frames of a live move or resize (the document view draws them).
    const CardIdMap<Rect>& draftFrames() const { return m_draftFrames; }
    // The opacity of the dragged cards: dimmed over a drop target.
    double dragOpacity() const { return m_dragOpacity; }
    // A card drag started (no offset yet), moved, or ended (no original frames left): the
    // floating views pinned to the viewport move with the cards.
    Signal<> cardDragChanged;

    // MARK: Drop targets
    bool isOpaqueFolderDropContainer(const CanvasCard& card) const;
    // The highest opaque folder (not excluded) whose frame holds the point.
    std::optional<Uuid> folderDropTarget(Point point, const std::set<Uuid>& excluding) const;
    std::optional<GroupDropTargetResolver::Target> groupDropTarget(Point point, const std::set<Uuid>& excluding) const;
    const std::optional<Uuid>& highlightedFolderId() const { return m_highlightedFolderId; }
    // A drag from outside the board over the canvas: the folder under the point (none
    // excluded) is highlighted, and the highlight goes when the drag leaves or drops.
    void updateExternalDropHighlight(Point p);
    void clearExternalDropHighlight();
    // While image cards are dragged (and no folder is highlighted): the image of the link
    // card that would take them, one point in, outlined with corners of 5.
    const std::optional<Rect>& linkImageDropHighlight() const { return m_linkImageDropHighlight; }
    // The link image armed by a press, and the one a running system drag carries.
    const std::optional<SelectedLinkImageDragCandidate>& linkImageDragCandidate() const { return m_linkImageCandidate; }
    const std::optional<SelectedLinkImageDragCandidate>& linkImageDragSession() const { return m_linkImageDragSession; }
    // The system drag of a link image ended: an image card centred on `dropPoint` when the
    // canvas took the drop there (none: it went elsewhere or was cancelled). The new card.
    std::optional<Uuid> endLinkImageDrag(std::optional<Point> dropPoint);
    const std::optional<GroupDropTargetResolver::Target>& groupDropIndicatorTarget() const { return m_groupDropTarget; }
    // The insertion line beside the target, as its two ends; none while hidden.
    std::optional<std::pair<Point, Point>> groupDropIndicatorLine() const;
    bool selectionContainsSlideCards() const;
    bool selectionContainsImageCard() const;

    // MARK: The resize grip
    // The grip drawn for a single selected card that is no folder or group: 18 × 18, six
    // points inside its bottom-right corner; none otherwise.
    std::optional<Rect> resizeHandleRect() const;
    // The card whose 28 × 28 grip hit area holds the point.
    std::optional<Uuid> resizeTargetCard(Point point) const;
    // The size a resize by `delta` previews: minimum sizes, the image ratio, snapping.
    Size clampedResizePreviewSize(const CanvasCard& card, Size delta);
    Size clampedResizeSize(Size size, const CanvasCard& card) const;
    const CardResizeSizeSnapper::State& resizeSizeSnapState() const { return m_resizeSizeSnapState; }

private:
    enum class ResizeMode { free, aspect };

    std::optional<Rect> frameForCard(const Uuid& id) const;
    const CanvasCard* visibleCard(const Uuid& id) const;
    void setCursor(CanvasCursor cursor);
    void reclaimKeyboardFocus();
    void hideActionInput();
    void pressOnEmptyCanvas(Point p, const CanvasPointerEvent& event);
    void pressOnCard(const CanvasCard& card, Point p, const CanvasPointerEvent& event);
    void doubleClick(const CanvasCard& card, Point p);
    void prepareDrag(Point p, const Uuid& id);
    void beginCardDrag();
    void updateMarquee(Point p);
    void updateFolderHighlight(Point p);
    void updateGroupDropIndicator(Point p);
    void clearFolderHighlight()
    {
        m_highlightedFolderId.reset();
        m_linkImageDropHighlight.reset();
    }
    void updateLinkImageDropHighlight(Point p);
    void clearGroupDropIndicator() { m_groupDropTarget.reset(); }
    void replaceDraftFrames(CardIdMap<Rect> frames);
    void setDragOpacity(double opacity);
    bool dragCardsVanished() const;
    void endCardPress();
    void commitDrop(Size delta, Point p, const std::set<Uuid>& movedIds);
    void beginResize(const Uuid& id, Point start);
    void updateResize(const Uuid& id, Size delta);
    void releaseResize();
    void commitResize(const Uuid& id, Size size);
    Size snappedFreeResizeSize(Size size, const CanvasCard& card);
    void feedbackChanged();
    void beginLinkImageDrag();

    CanvasViewModel& m_model;
    ICanvasDocumentView& m_view;
    CanvasPointerHooks m_hooks;
    CanvasScrollModel* m_scroll = nullptr;

    CanvasCursor m_cursor = CanvasCursor::standard;
    std::optional<Point> m_lastMousePoint;
    std::optional<Point> m_dragStartPoint;
    CardIdMap<Rect> m_dragOriginalFrames;
    Size m_liveCardDragDelta {};
    std::optional<Uuid> m_dragPrimaryId;
    bool m_isSelectionDrag = false;
    Point m_selectionStart {};
    Point m_selectionEnd {};
    bool m_isSpacePressed = false;
    bool m_isPanning = false;
    std::optional<Point> m_panStartPoint;
    std::optional<Point> m_panStartScroll;

    CardIdMap<Rect> m_draftFrames;
    double m_dragOpacity = 1;
    std::optional<Uuid> m_highlightedFolderId;
    std::optional<GroupDropTargetResolver::Target> m_groupDropTarget;
    std::optional<SelectedLinkImageDragCandidate> m_linkImageCandidate;
    std::optional<Rect> m_linkImageDropHighlight;
    std::optional<SelectedLinkImageDragCandidate> m_linkImageDragSession;

    bool m_isResizingCard = false;
    std::optional<Uuid> m_resizingCardId;
    // The document view shows the resized card by its live-resize view.
    bool m_hasResizeLiveView = false;
    Point m_resizeStartPoint {};
    Size m_resizeStartSize {};
    double m_resizeAspectRatio = 1;
    ResizeMode m_resizeMode = ResizeMode::free;
    CardResizeSizeSnapper::State m_resizeSizeSnapState;
};

} // namespace tolvin::desktop
