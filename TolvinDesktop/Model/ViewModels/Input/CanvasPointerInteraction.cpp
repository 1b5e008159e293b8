/*
 * Turns pointer presses, drags and releases on the canvas into panning, marquee selection, card
 * drags, resizes and picture drags. `onPress` chooses the gesture and records its starting state
 * in members; `onDrag` and `onRelease` then test those members in the same order, so the first one
 * set decides who gets the event. While cards are dragged or resized, their new frames exist only
 * as drafts handed to the view. The model's positions and sizes change on release, inside one
 * history transaction, and the drafts are cleared after that.
 */
#include "Model/ViewModels/Input/CanvasPointerInteraction.hpp"

#include "Model/Kit/KeyTable.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"
#include "Model/ViewModels/InteractionLayoutPreview.hpp"
#include "Model/ViewModels/Ports/ICanvasDocumentView.hpp"
#include "Model/ViewModels/Scrolling/CanvasScrollModel.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace tolvin::desktop {

namespace {

// The drawn grip and the area that reacts are separate squares. From the card's corner the grip
// spans 24 to 6 points inwards and the hit area 32 to 4, so the hit area surrounds the grip on all
// sides.
constexpr double resizeGripSide = 18;
constexpr double resizeGripInset = 6;
constexpr double resizeHitSide = 28;
constexpr double resizeHitInset = 4;
constexpr double groupIndicatorOffset = 12;
// Floor for the magnification used to configure size snapping.
constexpr double minimumSnapZoom = 0.1;
// Stand-ins for a card that was never measured.
constexpr double unmeasuredWidth = 360;
constexpr double unmeasuredHeight = 1200;

Rect offsetBy(const Rect& rect, Size delta)
{
    return Rect(rect.minX() + delta.width, rect.minY() + delta.height, rect.width(), rect.height());
}

double distance(Point a, Point b) { return std::hypot(b.x - a.x, b.y - a.y); }

std::set<Uuid> keysOf(const CardIdMap<Rect>& map)
{
    std::set<Uuid> keys;
    for (const auto& [id, frame] : map)
        keys.insert(id);
    return keys;
}

} // namespace

CanvasPointerInteraction::CanvasPointerInteraction(CanvasViewModel& model, ICanvasDocumentView& view, CanvasPointerHooks hooks)
    : m_model(model)
    , m_view(view)
    , m_hooks(std::move(hooks))
{
}

// MARK: Helpers

std::optional<Rect> CanvasPointerInteraction::frameForCard(const Uuid& id) const { return m_view.frameForCard(id); }

// Unlike `m_model.card`, this finds nothing for a card that exists but is not among the visible
// ones. The pointer is borrowed from the model's list.
const CanvasCard* CanvasPointerInteraction::visibleCard(const Uuid& id) const
{
    for (const auto& card : m_model.visibleCards())
        if (card->id == id)
            return card.get();
    return nullptr;
}

void CanvasPointerInteraction::setCursor(CanvasCursor cursor)
{
    m_cursor = cursor;
    if (m_hooks.setCursor)
        m_hooks.setCursor(cursor);
}

// During a pan only the flag changes, so letting go of Space does not swap the closed hand;
// `onRelease` then picks the cursor from the flag.
void CanvasPointerInteraction::setSpacePressed(bool pressed)
{
    m_isSpacePressed = pressed;
    if (!m_isPanning)
        setCursor(pressed ? CanvasCursor::grab : CanvasCursor::standard);
}

void CanvasPointerInteraction::reclaimKeyboardFocus()
{
    m_model.isChatInputFocused = false;
    if (m_hooks.reclaimKeyboardFocus)
        m_hooks.reclaimKeyboardFocus();
}

void CanvasPointerInteraction::hideActionInput()
{
    if (m_model.isActionInputVisible.get())
        m_model.hideActionInput();
}

void CanvasPointerInteraction::feedbackChanged()
{
    if (m_hooks.feedbackChanged)
        m_hooks.feedbackChanged();
}

// Sorts the two corners, so the marquee may be pulled in any direction: from (100, 80) to (40,
// 120) gives origin (40, 80) and size 60 by 40. Empty outside a marquee.
std::optional<Rect> CanvasPointerInteraction::selectionRect() const
{
    if (!m_isSelectionDrag)
        return std::nullopt;
    return Rect(std::min(m_selectionStart.x, m_selectionEnd.x), std::min(m_selectionStart.y, m_selectionEnd.y),
        std::abs(m_selectionEnd.x - m_selectionStart.x), std::abs(m_selectionEnd.y - m_selectionStart.y));
}

// MARK: Press

void CanvasPointerInteraction::onPress(const CanvasPointerEvent& event)
{
    // The order of the tests below sets their priority: fullscreen, editor, resize grip, Space
    // pan, picture, interactive parts of a card, then card or empty canvas.
    if (m_model.fullscreenCardId.get())
        return;
    const Point p = event.location;
    m_lastMousePoint = p;
    m_liveCardDragDelta = {};

    // A click into the edited card's text editor stays with the editor.
    if (const auto& editable = m_model.editableCardId.get()) {
        const CanvasCard* edited = m_model.card(*editable);
        const bool editorKind = edited
            && (edited->card.kind == CardKind::richText || edited->card.kind == CardKind::html || edited->card.kind == CardKind::browser);
        if (editorKind && m_hooks.activeRichTextEditingFrames) {
            // The frames are compared with the press in canvas coordinates. Returning from inside
            // this loop skips the focus reclaim below, which would take the keyboard away from the
            // editor.
            for (const auto& frame : m_hooks.activeRichTextEditingFrames()) {
                if (!frame.contains(p))
                    continue;
                if (!m_model.selectedCardIds().contains(*editable))
                    m_model.setSelectedCardIds({ *editable });
                return;
            }
        }
    }

    reclaimKeyboardFocus();

    // Tested ahead of Space and of the card hit, because the grip lies within the card's own frame
    // and would otherwise start a card drag.
    if (const auto target = resizeTargetCard(p)) {
        beginResize(*target, p);
        return;
    }
    if (m_isSpacePressed) {
        m_isPanning = true;
        // Kept in widget coordinates: the canvas point under the pointer shifts as the content
        // scrolls, so it could not measure the hand's travel.
        m_panStartPoint = event.locationInView;
        if (m_scroll)
            m_panStartScroll = m_scroll->documentVisibleRect().origin;
        setCursor(CanvasCursor::grabbing);
        return;
    }
    // A press on the selected image of the edited link card may become a drag of the image.
    if (auto candidate = LinkImageDrag::candidate(m_model, p)) {
        m_linkImageCandidate = std::move(candidate);
        m_dragStartPoint = p;
        return;
    }
    if (const CanvasCard* hit = m_model.cardAt(p)) {
        // The id is copied before the click is handled, so the snapshot can still be named if the
        // card object changes or goes away.
        const Uuid id = hit->id;
        if (m_model.handleInteractiveClick(p)) {
            m_view.invalidateSnapshot(id);
            m_view.onViewportChanged();
            return;
        }
    }
    // Looked up afresh instead of reusing the earlier pointer, which the click handling may have
    // made stale.
    if (const CanvasCard* hit = m_model.cardAt(p))
        pressOnCard(*hit, p, event);
    else
        pressOnEmptyCanvas(p, event);
}

void CanvasPointerInteraction::pressOnEmptyCanvas(Point p, const CanvasPointerEvent& event)
{
    // A double click asks for the board's action input and starts no marquee.
    if (event.clickCount == 2) {
        hideActionInput();
        if (!m_model.selectedCardIds().empty()) {
            m_model.deselectAll();
            m_view.onViewportChanged();
        }
        if (m_hooks.showBoardActionInput)
            m_hooks.showBoardActionInput(p);
        return;
    }
    if (!(event.flags & (ModifierFlags::shift | ModifierFlags::command)))
        m_model.deselectAll();
    // The marquee begins with both corners on the press point, so its rectangle has no size until
    // the pointer moves.
    m_isSelectionDrag = true;
    m_selectionStart = p;
    m_selectionEnd = p;
    m_view.onViewportChanged();
    feedbackChanged();
}

void CanvasPointerInteraction::pressOnCard(const CanvasCard& card, Point p, const CanvasPointerEvent& event)
{
    const Uuid id = card.id;
    // An edited link card with its picture selected: a press beside the picture only
    // drops that selection.
    if (m_model.editableCardId.get() == id && m_model.selectedImageCardId.get() == id && card.card.kind == CardKind::link) {
        // `imageHit` wants the card's position in the full card list and a point measured from the
        // card's top-left corner, so both are worked out here.
        const auto& cards = m_model.cards();
        const auto found = std::find_if(cards.begin(), cards.end(), [&](const auto& each) { return each->id == id; });
        if (found != cards.end()) {
            const Point local { p.x - card.position.x, p.y - card.position.y };
            if (!m_model.imageHit(local, static_cast<size_t>(found - cards.begin()))) {
                m_model.selectedImageCardId = std::nullopt;
                m_view.onViewportChanged();
                return;
            }
        }
    }

    const bool command = event.flags & ModifierFlags::command;
    // With both modifiers held, Command wins and the corridor selection is not used.
    const bool shiftOnly = (event.flags & ModifierFlags::shift) && !command;
    const bool selected = m_model.selectedCardIds().contains(id);
    // The action input stays open only for a plain press on a card that is already selected.
    if (command || shiftOnly || !selected)
        hideActionInput();
    // Handled before the selection is touched, and without preparing a drag.
    if (event.clickCount == 2) {
        doubleClick(card, p);
        return;
    }
    // A plain press on a selected card matches none of these branches, which leaves a multiple
    // selection whole so that it can be dragged together.
    if (command)
        m_model.selectCard(id, true);
    else if (shiftOnly)
        m_model.selectCardsAlongSelectionCorridor(id, selectionCorridorPadding);
    else if (!selected)
        m_model.selectCard(id, false);
    prepareDrag(p, id);
}

void CanvasPointerInteraction::doubleClick(const CanvasCard& card, Point p)
{
    const Uuid id = card.id;
    // Browser and chat cards open instead of being edited. Folders are recognised by
    // `isFolderNode` after the switch, and what remains goes into edit mode.
    switch (card.card.kind) {
    case CardKind::browser:
        m_model.enterFullscreenMode(id);
        return;
    case CardKind::chat:
        m_model.openChat(id, true);
        m_view.onViewportChanged();
        return;
    default:
        break;
    }
    if (card.card.isFolderNode()) {
        m_model.enterFolder(id);
        m_view.onViewportChanged();
        return;
    }
    // Set before edit mode is entered, so it is already there when editing starts. It is relative
    // to the card: a press at (230, 150) on a card at (200, 100) gives (30, 50).
    m_model.editEntryPoint = CanvasViewModel::EditEntryPoint { id, { p.x - card.position.x, p.y - card.position.y } };
    m_model.enterEditMode(id);
    // Edit mode may not have been taken up; the view is told only when a card is really being
    // edited.
    if (m_model.editableCardId.get())
        m_view.onViewportChanged();
}

// Records a possible drag without starting it; `onDrag` starts it once the pointer has gone far
// enough. The original frames are emptied here because later code reads an empty map as a drag
// that never began.
void CanvasPointerInteraction::prepareDrag(Point p, const Uuid& id)
{
    m_model.editableCardId = std::nullopt;
    m_dragStartPoint = p;
    m_dragPrimaryId = id;
    m_dragOriginalFrames.clear();
    clearFolderHighlight();
    m_model.setIsDragging(false);
    // Raising the pressed cards is no edit of its own: a click records nothing.
    const std::set<Uuid> raised = m_model.selectedCardIds();
    m_model.withHistorySuppressed([&] { m_model.bringToFront(raised); });
    m_view.onViewportChanged();
}

void CanvasPointerInteraction::onSecondaryPress(const CanvasPointerEvent& event)
{
    m_lastMousePoint = event.location;
    reclaimKeyboardFocus();
    if (m_hooks.showContextMenu)
        m_hooks.showContextMenu(event.location);
}

// MARK: Movement

void CanvasPointerInteraction::onDrag(const CanvasPointerEvent& event)
{
    // A pending picture drag takes all movement, so the card below does not move even while the
    // pointer is still within the threshold.
    if (m_linkImageCandidate && m_dragStartPoint) {
        const Point p = event.location;
        if (!m_linkImageDragSession && std::hypot(p.x - m_dragStartPoint->x, p.y - m_dragStartPoint->y) >= dragStartThreshold)
            beginLinkImageDrag();
        return;
    }
    if (m_isResizingCard && m_resizingCardId) {
        if (!m_model.card(*m_resizingCardId)) {
            // The card went away under the grip: the resize ends without a change.
            m_resizingCardId.reset();
            // With the id already cleared, `releaseResize` skips the commit and removes the live
            // view instead of finalizing a snapshot.
            releaseResize();
            return;
        }
        updateResize(*m_resizingCardId, { event.location.x - m_resizeStartPoint.x, event.location.y - m_resizeStartPoint.y });
        return;
    }
    const Point p = event.location;
    if (m_isPanning) {
        if (m_panStartPoint && m_panStartScroll && m_scroll) {
            // Canvas points grow downwards like the widget's, so both axes take the
            // pointer's travel the same way: the content follows the hand.
            const double m = m_scroll->magnification();
            // Travel is divided by the magnification: at 2, moving the hand 100 to the right moves
            // the origin 50 to the left. Measuring from the start of the pan keeps rounding from
            // adding up over the steps.
            const Point origin { m_panStartScroll->x + (m_panStartPoint->x - event.locationInView.x) / m,
                m_panStartScroll->y + (m_panStartPoint->y - event.locationInView.y) / m };
            m_scroll->scrollTo(origin);
            m_scroll->updateViewportCenter();
            m_view.onViewportChanged();
        }
        return;
    }
    if (m_isSelectionDrag) {
        updateMarquee(p);
        return;
    }
    if (!m_dragStartPoint)
        return;
    // Checked at each step, since cards can be removed while the button is down; the press then
    // ends without a drop.
    if (dragCardsVanished()) {
        endCardPress();
        return;
    }
    // The whole travel since the press, not the step since the last event. Once the threshold is
    // passed the cards therefore catch up with the pointer.
    const Size d { p.x - m_dragStartPoint->x, p.y - m_dragStartPoint->y };
    // The model's dragging flag also marks that `beginCardDrag` has run for this press.
    if (!m_model.isDragging()) {
        if (distance(*m_dragStartPoint, p) < dragStartThreshold)
            return;
        beginCardDrag();
    }
    // Stored before the signal, so whoever is notified can already read the new travel.
    m_liveCardDragDelta = d;
    cardDragChanged.emit();
    CardIdMap<Rect> frames;
    frames.reserve(m_dragOriginalFrames.size());
    // Offset from the frames at the start of the drag, never from the last draft: a card that
    // began at (100, 100) with travel (30, -10) is drawn at (130, 90).
    for (const auto& [id, start] : m_dragOriginalFrames)
        frames.emplace(id, offsetBy(start, d));
    replaceDraftFrames(std::move(frames));

    // The folder comes first because the two updates after it give way when a folder is
    // highlighted.
    updateFolderHighlight(p);
    updateGroupDropIndicator(p);
    updateLinkImageDropHighlight(p);
    // Any of the three drop targets dims the dragged cards; with none they are drawn at full
    // opacity.
    setDragOpacity(m_groupDropTarget || m_highlightedFolderId || m_linkImageDropHighlight ? dimmedOpacity : 1.0);
    m_model.setIsDragging(true);
    feedbackChanged();
}

void CanvasPointerInteraction::beginCardDrag()
{
    // The press may have changed the cards (selection, stacking); in step, the view's
    // index answers every step's drop-target query.
    m_view.syncModelIfNeeded();
    clearFolderHighlight();
    m_liveCardDragDelta = {};
    m_dragOriginalFrames.clear();
    // Takes in the group members that move along with the selection, not just the selected cards.
    // A card without a frame gets no draft.
    for (const auto& id : m_model.expandedGroupOperationIds(m_model.selectedCardIds()))
        if (const auto frame = frameForCard(id))
            m_dragOriginalFrames.emplace(id, *frame);
    m_dragOpacity = 1;
    m_model.setIsDragging(true);
    cardDragChanged.emit();
    m_view.onViewportChanged();
}

// Before the drag begins there are no original frames, so only the pressed card can be checked.
// Afterwards the loss of one dragged card is enough, even when the pressed card remains.
bool CanvasPointerInteraction::dragCardsVanished() const
{
    if (m_dragPrimaryId && !m_model.card(*m_dragPrimaryId) && m_dragOriginalFrames.empty())
        return true;
    for (const auto& [id, frame] : m_dragOriginalFrames)
        if (!m_model.card(id))
            return true;
    return false;
}

void CanvasPointerInteraction::updateMarquee(Point p)
{
    m_selectionEnd = p;
    // Holds a value only while `m_isSelectionDrag` is set, so `onRelease` must make its last call
    // here before it clears that flag.
    const Rect rect = *selectionRect();
    // The visible cards drawn touching the rectangle (a corner is enough), from the view's
    // index when it can tell, else from every visible card.
    std::set<Uuid> hit;
    // The index only narrows the choice; the card's current frame decides whether it touches the
    // rectangle.
    const auto consider = [&](const Uuid& id) {
        const auto frame = frameForCard(id);
        if (frame && frame->intersects(rect))
            hit.insert(id);
    };
    if (const auto near = m_view.cardIdsMeeting(rect)) {
        for (const auto& id : *near)
            consider(id);
    } else {
        for (const auto& card : m_model.visibleCards())
            consider(card->id);
    }
    // The selection is rebuilt from this step's hits, so a card drops out again when the rectangle
    // shrinks away from it.
    m_model.setSelectedCardIds(std::move(hit));
    feedbackChanged();
}

void CanvasPointerInteraction::replaceDraftFrames(CardIdMap<Rect> frames)
{
    // The view must hear of cards that lose their draft as well as those that gain one: going from
    // {A, B} to {B, C} reports A, B and C. An empty map thus sends the former cards back to their
    // stored frames.
    std::set<Uuid> changed = keysOf(m_draftFrames);
    for (const auto& [id, frame] : frames)
        changed.insert(id);
    m_draftFrames = std::move(frames);
    m_view.applyInteractionDraftFrames(m_draftFrames, changed);
}

void CanvasPointerInteraction::setDragOpacity(double opacity)
{
    // `onDrag` calls this at each step, and the view is bothered only when the value changes.
    if (opacity == m_dragOpacity)
        return;
    m_dragOpacity = opacity;
    m_view.setCardsOpacity(keysOf(m_dragOriginalFrames), opacity);
}

// MARK: Drop targets

bool CanvasPointerInteraction::isOpaqueFolderDropContainer(const CanvasCard& card) const
{
    return card.card.isFolderNode() && card.card.folderAppearance() == FolderAppearance::opaque;
}

std::optional<Uuid> CanvasPointerInteraction::folderDropTarget(Point point, const std::set<Uuid>& excluding) const
{
    std::vector<const CanvasCard*> folders;
    for (const auto& card : m_model.visibleCards())
        if (isOpaqueFolderDropContainer(*card) && !excluding.contains(card->id))
            folders.push_back(card.get());
    // Highest card first, so where folders overlap the front one takes the drop. The stable sort
    // keeps the visible order for equal heights.
    std::stable_sort(folders.begin(), folders.end(), [](const CanvasCard* a, const CanvasCard* b) { return a->zIndex > b->zIndex; });
    for (const CanvasCard* folder : folders) {
        const auto frame = frameForCard(folder->id);
        // The whole frame counts here, edges included; callers that need the interior test the
        // inset frame themselves.
        if (frame && frame->contains(point))
            return folder->id;
    }
    return std::nullopt;
}

std::optional<GroupDropTargetResolver::Target> CanvasPointerInteraction::groupDropTarget(Point point, const std::set<Uuid>& excluding) const
{
    // A card without a frame is passed as an empty rectangle at its position, because the
    // resolver's callback has to return one.
    const GroupDropTargetResolver::Callbacks callbacks {
        .frameForCard = [this](const CanvasCard& card) { return frameForCard(card.id).value_or(Rect(card.position, { 0, 0 })); },
        .canAcceptFolderDrop = [this](const CanvasCard& card) { return isOpaqueFolderDropContainer(card); },
        .isCardInSlideVisualGroup = [this](const Uuid& id) { return m_model.isCardInSlideVisualGroup(id); },
    };
    // Only cards whose frames come within the edge bands' reach of the point can be hit;
    // the view's index names them, in the visible order the resolver's ties follow.
    const double reach = GroupDropTargetResolver::edgeBandReach + 1;
    const auto near = m_view.cardIdsMeeting({ point.x - reach, point.y - reach, 2 * reach, 2 * reach });
    // No answer and an empty answer differ: without an index the resolver looks through all
    // visible cards, while an empty set means that nothing is near and it gets no candidates.
    if (!near)
        return GroupDropTargetResolver::resolve(point, m_model.visibleCards(), excluding, m_model.ancestorGroupIds(m_model.selectedCardIds()), callbacks);
    CanvasCardList candidates;
    if (!near->empty()) {
        for (const auto& card : m_model.visibleCards())
            if (near->contains(card->id))
                candidates.push_back(card);
    }
    return GroupDropTargetResolver::resolve(point, candidates, excluding, m_model.ancestorGroupIds(m_model.selectedCardIds()), callbacks);
}

void CanvasPointerInteraction::updateFolderHighlight(Point p)
{
    clearFolderHighlight();
    const auto folder = folderDropTarget(p, m_model.expandedGroupOperationIds(m_model.selectedCardIds()));
    if (!folder)
        return;
    const auto frame = frameForCard(*folder);
    if (!frame)
        return;
    const Rect inner = frame->insetBy(GroupDropTargetResolver::clampedEdgeInset(frame->width()),
        GroupDropTargetResolver::clampedEdgeInset(frame->height()));
    // Only the interior highlights the folder; the band along its edges is left for dropping
    // beside it as a group. The dragged cards and their members were excluded above, so a folder
    // cannot be its own target.
    if (inner.contains(p))
        m_highlightedFolderId = folder;
}

void CanvasPointerInteraction::beginLinkImageDrag()
{
    const SelectedLinkImageDragCandidate candidate = *m_linkImageCandidate;
    const Point start = *m_dragStartPoint;
    // Candidate and start point are cleared before the hook runs, so if it refuses the drag, later
    // movement finds no gesture to continue.
    m_linkImageCandidate.reset();
    m_dragStartPoint.reset();
    if (!m_hooks.beginLinkImageDrag || !m_hooks.beginLinkImageDrag(candidate, start))
        return;
    // Set only once the hook has accepted, since `endLinkImageDrag` does nothing without a
    // session.
    m_linkImageDragSession = candidate;
    m_model.setIsDragging(true);
}

std::optional<Uuid> CanvasPointerInteraction::endLinkImageDrag(std::optional<Point> dropPoint)
{
    if (!m_linkImageDragSession)
        return std::nullopt;
    // Taking the session out as it is read makes a second call return nothing, so a picture drag
    // is finished once.
    const SelectedLinkImageDragCandidate candidate = *std::exchange(m_linkImageDragSession, std::nullopt);
    m_linkImageCandidate.reset();
    m_dragStartPoint.reset();
    m_model.setIsDragging(false);
    clearFolderHighlight();
    clearGroupDropIndicator();
    const auto added = LinkImageDrag::finish(m_model, candidate, dropPoint);
    feedbackChanged();
    m_view.onViewportChanged();
    return added;
}

void CanvasPointerInteraction::updateExternalDropHighlight(Point p)
{
    const std::optional<Uuid> before = m_highlightedFolderId;
    clearFolderHighlight();
    // Nothing is excluded, as the dragged content does not come from cards on the board.
    if (const auto folder = folderDropTarget(p, {}); folder && frameForCard(*folder)) {
        const Rect frame = *frameForCard(*folder);
        const Rect inner = frame.insetBy(GroupDropTargetResolver::clampedEdgeInset(frame.width()),
            GroupDropTargetResolver::clampedEdgeInset(frame.height()));
        if (inner.contains(p))
            m_highlightedFolderId = folder;
    }
    // Compared with the highlight from before the call, so moving about within one folder causes
    // no repeated redraws.
    if (m_highlightedFolderId != before)
        feedbackChanged();
}

void CanvasPointerInteraction::clearExternalDropHighlight()
{
    if (!m_highlightedFolderId)
        return;
    clearFolderHighlight();
    feedbackChanged();
}

void CanvasPointerInteraction::updateLinkImageDropHighlight(Point p)
{
    m_linkImageDropHighlight.reset();
    // A highlighted folder has priority, and a selection without an image card has nothing to give
    // to a link card.
    if (!m_model.isDragging() || m_highlightedFolderId || !selectionContainsImageCard())
        return;
    if (const auto target = m_model.linkCardImageDropTargetInfo(p, m_model.expandedGroupOperationIds(m_model.selectedCardIds())))
        m_linkImageDropHighlight = target->imageFrame.insetBy(1, 1);
}

void CanvasPointerInteraction::updateGroupDropIndicator(Point p)
{
    clearGroupDropIndicator();
    // Slides do not join groups by dragging, so they get no indicator; `commitDrop` applies the
    // same test.
    if (!m_model.isDragging() || selectionContainsSlideCards())
        return;
    const std::set<Uuid> excluded = m_model.expandedGroupOperationIds(m_model.selectedCardIds());
    // Over a link card's picture area an image is added to that card, so no group line competes
    // with it.
    if (selectionContainsImageCard() && m_model.linkCardImageDropTargetInfo(p, excluded))
        return;
    const auto target = groupDropTarget(p, excluded);
    // Within a folder's interior the drop goes into the folder, and the indicator stays cleared.
    if (m_highlightedFolderId)
        return;
    m_groupDropTarget = target;
}

std::optional<std::pair<Point, Point>> CanvasPointerInteraction::groupDropIndicatorLine() const
{
    if (!m_groupDropTarget)
        return std::nullopt;
    // The line runs outside the chosen side and is shortened at both ends. For a frame from (100,
    // 50) to (300, 150) the top line goes from (112, 38) to (288, 38).
    const Rect& f = m_groupDropTarget->cardFrame;
    const double o = groupIndicatorOffset;
    switch (m_groupDropTarget->side) {
    case GroupDropSide::top: return std::pair { Point { f.minX() + o, f.minY() - o }, Point { f.maxX() - o, f.minY() - o } };
    case GroupDropSide::bottom: return std::pair { Point { f.minX() + o, f.maxY() + o }, Point { f.maxX() - o, f.maxY() + o } };
    case GroupDropSide::left: return std::pair { Point { f.minX() - o, f.minY() + o }, Point { f.minX() - o, f.maxY() - o } };
    case GroupDropSide::right: return std::pair { Point { f.maxX() + o, f.minY() + o }, Point { f.maxX() + o, f.maxY() - o } };
    }
    return std::nullopt;
}

bool CanvasPointerInteraction::selectionContainsSlideCards() const
{
    for (const auto& id : m_model.selectedCardIds()) {
        const CanvasCard* card = m_model.card(id);
        if (!card)
            continue;
        if (card->card.isSlideGroupNode())
            return true;
        // Only the direct parent is looked at; a slide group further up does not count.
        const CanvasCard* parent = card->parentID ? m_model.card(*card->parentID) : nullptr;
        if (parent && parent->card.isSlideGroupNode())
            return true;
    }
    return false;
}

// One image card is enough, whatever else is selected with it.
bool CanvasPointerInteraction::selectionContainsImageCard() const
{
    for (const auto& id : m_model.selectedCardIds()) {
        const CanvasCard* card = m_model.card(id);
        if (card && card->card.kind == CardKind::image)
            return true;
    }
    return false;
}

// MARK: Release

void CanvasPointerInteraction::onRelease(const CanvasPointerEvent& event)
{
    // Still pending here means the threshold was not reached: the press was a plain click on the
    // picture and changes nothing.
    if (m_linkImageCandidate) {
        m_linkImageCandidate.reset();
        m_dragStartPoint.reset();
        return;
    }
    const Point p = event.location;
    if (m_isResizingCard) {
        releaseResize();
        return;
    }
    if (m_isPanning) {
        m_isPanning = false;
        m_panStartPoint.reset();
        m_panStartScroll.reset();
        m_liveCardDragDelta = {};
        setCursor(m_isSpacePressed ? CanvasCursor::grab : CanvasCursor::standard);
        return;
    }
    if (m_isSelectionDrag) {
        // Takes in the release point itself, which may lie beyond the last drag event.
        updateMarquee(p);
        m_isSelectionDrag = false;
        hideActionInput();
        m_model.setIsDragging(false);
        m_view.onViewportChanged();
        m_liveCardDragDelta = {};
        feedbackChanged();
        return;
    }
    if (!m_dragStartPoint)
        return;

    const Point start = *m_dragStartPoint;
    const Size d { p.x - start.x, p.y - start.y };
    // The offset is measured again at release, for each axis by itself, so cards carried back
    // close to where they started are not dropped but return to their stored frames.
    const bool isDrop = m_model.isDragging() && (std::abs(d.width) >= dropMinimumOffset || std::abs(d.height) >= dropMinimumOffset)
        && !dragCardsVanished();
    const std::set<Uuid> dragged = keysOf(m_dragOriginalFrames);
    if (isDrop) {
        // Taken before the commit, which may change both the selection and the groups this set is
        // worked out from.
        const std::set<Uuid> moved = m_model.expandedGroupOperationIds(m_model.selectedCardIds());
        // The move and whatever the landing does to folders and groups are recorded as one history
        // step.
        m_model.withHistoryTransaction("Drag Cards", std::nullopt, HistoryMergeMode::none(), [&] { commitDrop(d, p, moved); });
    }
    // Has to follow the commit, which still reads the highlighted folder and the pressed card that
    // this call clears.
    endCardPress();
    if (!isDrop)
        m_view.onViewportChanged();
    else
        m_view.syncModelIfNeeded();
}

void CanvasPointerInteraction::endCardPress()
{
    // Must come before the original frames are cleared, because their keys name the cards whose
    // opacity is restored.
    setDragOpacity(1.0);
    replaceDraftFrames({});
    clearFolderHighlight();
    clearGroupDropIndicator();
    m_model.setIsDragging(false);
    m_dragStartPoint.reset();
    // Remembered before the map is emptied. The signal below is sent once the travel is back to
    // zero, and only if a drag had begun.
    const bool dragged = !m_dragOriginalFrames.empty();
    m_dragOriginalFrames.clear();
    m_liveCardDragDelta = {};
    m_dragPrimaryId.reset();
    if (dragged)
        cardDragChanged.emit();
    feedbackChanged();
}

void CanvasPointerInteraction::commitDrop(Size delta, Point p, const std::set<Uuid>& movedIds)
{
    // The cards are moved first; the landing is decided afterwards, in the order folder, link
    // card, existing group, new group, free canvas. A landing that succeeds returns at once.
    m_model.moveSelectedCardsForDrag(delta);
    const auto folder = folderDropTarget(p, movedIds);
    const auto group = groupDropTarget(p, movedIds);

    bool inFolderInterior = false;
    if (folder && group) {
        if (const auto frame = frameForCard(*folder)) {
            const Rect inner = frame->insetBy(GroupDropTargetResolver::clampedEdgeInset(frame->width()),
                GroupDropTargetResolver::clampedEdgeInset(frame->height()));
            // When the point hits both a folder and a group edge, the folder wins only if the
            // point lies inside its inset frame.
            inFolderInterior = inner.contains(p);
        }
    }
    // The folder must also be the one highlighted, so the drop goes where the last drag step
    // showed it would.
    if (folder && folder == m_highlightedFolderId && !movedIds.contains(*folder) && (!group || inFolderInterior)) {
        m_model.moveSelectedCards(*folder, true);
        return;
    }

    // Copied, because the calls below can replace the model's selection while these ids are still
    // needed.
    const std::set<Uuid> selected = m_model.selectedCardIds();
    if (selectionContainsImageCard()) {
        const auto linkTarget = m_model.linkCardImageDropTargetInfo(p, movedIds);
        // If the link card takes no images, control falls through and the cards may still join a
        // group.
        if (linkTarget && m_model.appendDraggedImageCards(linkTarget->cardId, selected)) {
            m_model.detachCardsFromGroupsIfNeeded(selected);
            m_model.reflowGroups(selected, selected, m_dragPrimaryId);
            m_model.clearSnapConstraints(selected);
            return;
        }
    }

    if (!selectionContainsSlideCards()) {
        const auto target = group ? group : groupDropTarget(p, movedIds);
        if (target) {
            // A target that already belongs to an automatic layout group takes the cards into that
            // group. Otherwise a new group is made from the target and the selection, laid out as
            // the target asks.
            if (const auto groupId = m_model.autoLayoutGroupId(target->cardId)) {
                m_model.addCardsToGroup(*groupId, selected, target->cardId, target->side, m_dragPrimaryId);
                m_model.setSelectedCardIds({ *groupId });
                return;
            }
            std::set<Uuid> members = selected;
            members.insert(target->cardId);
            const auto created = m_model.createAutoLayoutGroup("Group", members, target->layout, std::nullopt, FolderAppearance::opaque,
                std::nullopt, m_dragPrimaryId, target->cardId, target->side);
            // Creation can yield no group; the cards then land like any others on free canvas.
            if (created) {
                m_model.setSelectedCardIds({ *created });
                return;
            }
        }
    }

    // No target took the cards, so they stay where they were moved, and the group reflow runs
    // after they have been detached.
    m_model.detachCardsFromGroupsIfNeeded(selected);
    m_model.reflowGroups(selected, selected, m_dragPrimaryId);
    m_model.clearSnapConstraints(selected);
}

// MARK: Resize

std::optional<Rect> CanvasPointerInteraction::resizeHandleRect() const
{
    // A grip is offered for exactly one selected card, which must be visible, have a frame and not
    // be a folder.
    const auto& selected = m_model.selectedCardIds();
    if (selected.size() != 1)
        return std::nullopt;
    const CanvasCard* card = visibleCard(*selected.begin());
    if (!card || card->card.kind == CardKind::folder)
        return std::nullopt;
    const auto frame = frameForCard(card->id);
    if (!frame)
        return std::nullopt;
    // For a card whose bottom-right corner is (500, 400) the grip is an 18 point square at (476,
    // 376).
    return Rect(frame->maxX() - resizeGripInset - resizeGripSide, frame->maxY() - resizeGripInset - resizeGripSide, resizeGripSide,
        resizeGripSide);
}

// Applies the same conditions as `resizeHandleRect`, so the two must change together or a grip
// would be shown that does not react. For a corner at (500, 400) the hit area runs from (468, 368)
// to (496, 396).
std::optional<Uuid> CanvasPointerInteraction::resizeTargetCard(Point point) const
{
    const auto& selected = m_model.selectedCardIds();
    if (selected.size() != 1)
        return std::nullopt;
    const CanvasCard* card = visibleCard(*selected.begin());
    if (!card || card->card.kind == CardKind::folder)
        return std::nullopt;
    const auto frame = frameForCard(card->id);
    if (!frame)
        return std::nullopt;
    const Rect hit(frame->maxX() - resizeHitInset - resizeHitSide, frame->maxY() - resizeHitInset - resizeHitSide, resizeHitSide, resizeHitSide);
    return hit.contains(point) ? std::optional(card->id) : std::nullopt;
}

void CanvasPointerInteraction::beginResize(const Uuid& id, Point start)
{
    const CanvasCard* card = visibleCard(id);
    if (!card)
        return;
    m_isResizingCard = true;
    m_model.setCardInteractionActive(true);
    m_resizingCardId = id;
    m_resizeSizeSnapState = {};
    m_resizeStartPoint = start;
    // At least 1 on each side, since the image ratio divides by the height.
    m_resizeStartSize = { std::max(card->actualWidth, 1.0), std::max(card->actualHeight, 1.0) };
    // The first draft frame is the stored one; it is drawn from the first update on.
    m_draftFrames = { { id, Rect(card->position, m_resizeStartSize) } };
    // A card being edited is live through its editor already.
    m_hasResizeLiveView = m_model.editableCardId.get() != id;
    if (m_hasResizeLiveView)
        m_view.ensureResizeLiveView(id);
    if (card->card.kind == CardKind::image) {
        m_resizeMode = ResizeMode::aspect;
        const auto ratio = m_hooks.imageAspectRatio ? m_hooks.imageAspectRatio(*card) : std::nullopt;
        // Without a ratio from the hook, the card keeps the proportions it has now.
        m_resizeAspectRatio = ratio.value_or(m_resizeStartSize.width / std::max(m_resizeStartSize.height, 1.0));
    } else {
        m_resizeMode = ResizeMode::free;
        m_resizeAspectRatio = 1;
    }
}

Size CanvasPointerInteraction::clampedResizeSize(Size size, const CanvasCard& card) const
{
    // Images have a minimum of their own here, other cards the one for their content.
    if (card.card.kind == CardKind::image)
        return { std::max(size.width, imageMinimumResizeSide), std::max(size.height, imageMinimumResizeSide) };
    return { std::max(size.width, CanvasViewModel::minWidth(card.card)), std::max(size.height, CanvasViewModel::minHeight(card.card)) };
}

Size CanvasPointerInteraction::clampedResizePreviewSize(const CanvasCard& card, Size delta)
{
    const Size proposed { m_resizeStartSize.width + delta.width, m_resizeStartSize.height + delta.height };
    if (m_resizeMode == ResizeMode::free)
        return snappedFreeResizeSize(clampedResizeSize(proposed, card), card);
    // Keeps the ratio above a small positive floor, because the width is divided by it.
    const double r = std::max(m_resizeAspectRatio, minimumAspectRatio);
    const Size widthLed { proposed.width, proposed.width / r };
    const Size heightLed { r * proposed.height, proposed.height };
    // Of the two sizes that keep the ratio, the one nearer to the pointer is used. From 200 by 100
    // with travel (40, 0), the width gives 240 by 120, which is 20 away, and the height gives 200
    // by 100, which is 40 away, so the width leads. A tie goes to the width too.
    const auto gap = [&](Size s) { return std::hypot(s.width - proposed.width, s.height - proposed.height); };
    return clampedResizeSize(gap(heightLed) < gap(widthLed) ? heightLed : widthLed, card);
}

Size CanvasPointerInteraction::snappedFreeResizeSize(Size size, const CanvasCard& card)
{
    // Without a scroll model the snapping works as at magnification 1.
    const double zoom = m_scroll ? std::max(m_scroll->magnification(), minimumSnapZoom) : 1.0;
    const auto configuration = CardResizeSizeSnapper::Configuration::forZoom(zoom);
    std::vector<CardResizeSizeSnapper::Candidate> candidates;
    // An unusable size yields no candidates to snap to.
    if (std::isfinite(size.width) && std::isfinite(size.height) && size.width > 1 && size.height > 1)
        candidates = CardResizeSizeSnapper::snapCandidates(card, size, m_model.visibleCards(), configuration);
    const auto width = CardResizeSizeSnapper::snappedAxis(size.width, CardResizeSizeSnapper::Axis::width, candidates,
        m_resizeSizeSnapState.width, configuration);
    const auto height = CardResizeSizeSnapper::snappedAxis(size.height, CardResizeSizeSnapper::Axis::height, candidates,
        m_resizeSizeSnapState.height, configuration);
    // Each axis was given the snap it held at the last step; the new ones are kept for the next.
    // `beginResize` and `releaseResize` reset them, so none carries over to another card.
    m_resizeSizeSnapState = { .width = width.snap, .height = height.snap };
    // Clamped again, because a snapped value may lie below the card's minimum.
    return clampedResizeSize({ width.value, height.value }, card);
}

void CanvasPointerInteraction::updateResize(const Uuid& id, Size delta)
{
    const CanvasCard* card = visibleCard(id);
    if (!card)
        return;
    const Size size = clampedResizePreviewSize(*card, delta);
    // The preview can hold frames for other cards besides the resized one, and all of them become
    // drafts; the stored cards are left as they are.
    const auto preview = InteractionLayoutPreview::previewFrames(m_model.cards(), { { id, InteractionLayoutMutation { .size = size } } }, { id }, id);
    CardIdMap<Rect> frames;
    frames.reserve(preview.size());
    for (const auto& [each, frame] : preview)
        frames.emplace(each, frame);
    replaceDraftFrames(std::move(frames));
    if (m_hasResizeLiveView)
        m_view.ensureResizeLiveView(id);
    feedbackChanged();
}

void CanvasPointerInteraction::releaseResize()
{
    // Emptying the member while reading it ends the resize for later events. An empty id means the
    // card had already gone, and nothing is committed.
    const auto id = std::exchange(m_resizingCardId, std::nullopt);
    m_resizeSizeSnapState = {};
    if (id) {
        std::optional<Size> size;
        // The last draft is what the user saw, so its size is the one committed; the stored size
        // is used only when there is no draft.
        if (const auto draft = m_draftFrames.find(*id); draft != m_draftFrames.end())
            size = draft->second.size;
        else if (const CanvasCard* card = m_model.card(*id))
            size = Size { card->actualWidth > 1 ? card->actualWidth : unmeasuredWidth, card->actualHeight > 1 ? card->actualHeight : unmeasuredHeight };
        if (size && m_model.card(*id))
            commitResize(*id, *size);
    }
    // Cleared after the commit, so the card does not fall back to its old size in between.
    replaceDraftFrames({});
    // The fresh picture at the new size replaces the live view; an edited card, which has
    // none, gets its fresh picture the same way.
    if (id)
        m_view.finalizeResizeSnapshot(*id);
    else if (m_hasResizeLiveView)
        m_view.removeResizeLiveView();
    m_hasResizeLiveView = false;
    m_isResizingCard = false;
    m_model.setCardInteractionActive(false);
    feedbackChanged();
}

void CanvasPointerInteraction::commitResize(const Uuid& id, Size size)
{
    // Resize and group reflow share one history step, so undoing takes back both together.
    m_model.withHistoryTransaction("Resize Cards", std::nullopt, HistoryMergeMode::none(), [&] {
        m_model.resizeCard(id, size, true);
        m_model.reflowGroups({ id }, { id }, id);
    });
}

} // namespace tolvin::desktop
