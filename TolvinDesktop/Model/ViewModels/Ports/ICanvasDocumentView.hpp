// The canvas document view as the code around it drives it: the scroll view tells it of
// scrolls, zooms and interactions; input handling, overlays and tools ask it to follow
// the model, redraw a card or report where a card is drawn. The render layer's
// CanvasDocumentController implements it; tests use testing::FakeCanvasDocumentView.
#pragma once

#include "Model/Document/CardIdHash.hpp"
#include "Platform/Geometry.hpp"
#include "Platform/Uuid.hpp"

#include <optional>
#include <set>

namespace tolvin::desktop {

class ICanvasDocumentView {
public:
    virtual ~ICanvasDocumentView() = default;

    // Brings the drawn cards in step with the model (cheap when nothing changed).
    virtual void syncModelIfNeeded() = 0;
    // While frozen no layer is recycled; with `cancelSnapshots` queued renders are dropped.
    virtual void setFrozen(bool frozen, bool cancelSnapshots) = 0;
    virtual void deferSnapshotCaptureForZoom() = 0;
    virtual void finishSnapshotCaptureDeferralForZoom() = 0;
    // A visible-set pass now (cancelling a pending one), or one on the next main-loop turn
    // however often it is asked for before then.
    virtual void onViewportChanged() = 0;
    virtual void scheduleViewportChanged() = 0;
    virtual void onZoomChanged() = 0;
    virtual void refreshVisibleSnapshotsAfterInteraction(bool shouldInvalidate) = 0;
    // Forgets every bitmap of the card; the next pass asks for a new one.
    virtual void invalidateSnapshot(const Uuid& id) = 0;
    virtual void beginEditTransition() = 0;
    virtual void endEditTransition() = 0;
    // Where the card is drawn now; none when it is not among the visible cards.
    virtual std::optional<Rect> frameForCard(const Uuid& id) const = 0;
    // The visible cards whose frames (as frameForCard gives them) meet `rect`, touching
    // counts, from the view's spatial index; none when it cannot tell (no index, or one
    // not in step with the model yet), and the caller looks at every card.
    virtual std::optional<CardIdSet> cardIdsMeeting(const Rect& rect) const
    {
        (void)rect;
        return std::nullopt;
    }
    // Live previews of a drag or resize: the cards of `frames` are drawn, indexed and hit
    // at those frames rather than the model's until the next call; `changed` names the
    // cards whose draft frame came, moved or went.
    virtual void applyInteractionDraftFrames(const CardIdMap<Rect>& frames, const std::set<Uuid>& changed) = 0;
    // The opacity the cards are drawn at (dragged cards over a drop target are dimmed).
    virtual void setCardsOpacity(const std::set<Uuid>& ids, double opacity) = 0;
    // Live resize: the card is shown by its own live view at its draft frame from the
    // start of the drag (and refreshed on each step); at the end a fresh picture at the
    // new size replaces it before the view goes, or, without a resize, it just goes.
    virtual void ensureResizeLiveView(const Uuid& id) = 0;
    virtual void finalizeResizeSnapshot(const Uuid& id) = 0;
    virtual void removeResizeLiveView() = 0;
};

} // namespace tolvin::desktop
