// Measured card sizes reaching the model, and link-card heights kept in step with what the
// cards show. A link card's height is its laid-out height (`LinkCardLayout`, the layout
// its painter and widget draw), with an analytic formula over the same measures as the
// fallback; stored heights are whole points.
#pragma once

#include "Model/Models/CanvasCard.hpp"
#include "Platform/Uuid.hpp"

#include <optional>
#include <set>

namespace tolvin::desktop {

class CanvasViewModel;

struct VisibleContentMutationResult {
    CanvasCardList cards;
    std::set<Uuid> affectedParentIds;
    bool didChange = false;
};

struct LinkCardHeights {
    LinkCardHeights() = delete;

    static constexpr double unmeasuredWidth = 360;

    // The width every measure lays a link card out at: its measured width raised to the
    // kind's minimum, 360 when unmeasured.
    static double measureWidth(const CanvasCard& card);
    // The card's laid-out height; none for other kinds or a height that is not finite
    // and positive.
    static std::optional<double> renderedVisibleLinkCardHeight(const CanvasCard& card);
    static double analyticallyMeasuredVisibleLinkCardHeight(const CanvasCard& card);
    static double linkCardTitleHeight(const CanvasCard& card, double cardWidth);
    static double linkCardNoteHeight(const CanvasCard& card, double cardWidth);
    static double linkCardRowListHeight(const CanvasCard& card, double cardWidth);

    // Pure: the list with the listed link cards' heights measured again (rounded to whole
    // points, raised to the minimum, written only when they move by more than 0.5), and
    // the parents of every listed card.
    static VisibleContentMutationResult recalculatedVisibleContentMutationCards(const CanvasCardList& cards, const std::set<Uuid>& cardIds);
};

// Stores a measured height and width outside the undo history, places a card waiting for
// its size around its pending centre, and re-runs the layout of the auto-layout group that
// holds it (unless `suppressGroupLayout`).
void updateCardLayout(CanvasViewModel& model, const Uuid& cardId, std::optional<double> height, std::optional<double> width,
    bool suppressGroupLayout);

// Measures the listed cards again; assigns the cards when a height changed, and re-runs the
// layout of their parents.
void recalculateLayoutForVisibleContentMutations(CanvasViewModel& model, const std::set<Uuid>& cardIds);

// The commit of a link-card template change: stores the updated list, then re-lays out the
// groups (nothing changed in content) or measures the changed cards again.
void commitLinkCardTemplateChange(CanvasViewModel& model, CanvasCardList updatedCards, const std::set<Uuid>& groupIds,
    const std::set<Uuid>& contentChangedCardIds);

} // namespace tolvin::desktop
