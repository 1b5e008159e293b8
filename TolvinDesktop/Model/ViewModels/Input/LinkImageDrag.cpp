/*
 * Lets the picture of an edited link card be dragged out to become an image card. candidate
 * decides whether a drag may start at a point and notes the card's id and the picture's address;
 * the preview frame is worked out from these, and finish makes the new card at the drop point.
 * Nothing is kept here between the steps, so the candidate carries what the later ones need, and
 * the source card is looked up again by its id.
 */
#include "Model/ViewModels/Input/LinkImageDrag.hpp"

#include "Model/ViewModels/CanvasViewModel.hpp"

#include <algorithm>
#include <cmath>

namespace tolvin::desktop {

namespace {

// The position in the list is wanted, and not just the card, because imageHit takes an index.
std::optional<size_t> indexOf(const CanvasViewModel& model, const Uuid& id)
{
    const auto& cards = model.cards();
    for (size_t i = 0; i < cards.size(); ++i) {
        if (cards[i]->id == id)
            return i;
    }
    return std::nullopt;
}

} // namespace

std::optional<SelectedLinkImageDragCandidate> LinkImageDrag::candidate(const CanvasViewModel& model, Point point)
{
    const auto& editable = model.editableCardId.get();
    // The picture has to be selected in the very card being edited; editable holds a value by now,
    // so an unset selection does not match.
    if (!editable || model.selectedImageCardId.get() != editable)
        return std::nullopt;
    const auto index = indexOf(model, *editable);
    if (!index)
        return std::nullopt;
    const CanvasCard& card = *model.cards()[*index];
    if (card.card.kind != CardKind::link || !CanvasViewModel::frameForCard(card).contains(point))
        return std::nullopt;
    const Point local { point.x - card.position.x, point.y - card.position.y };
    // Both tests take card-local points. An arrow lying over the picture wins, so pressing it does
    // not start a drag.
    if (isLinkImageArrowHit(model, card.id, local) || !model.imageHit(local, *index))
        return std::nullopt;
    // The link's first image is used only when there is no current address; a current one that is
    // empty yields no candidate.
    std::optional<std::string> url = card.card.currentImageURL();
    if (!url) {
        if (const auto* link = card.card.payload.as<LinkCardContent>(); link && !link->images.empty())
            url = link->images.front();
    }
    if (!url || url->empty())
        return std::nullopt;
    return SelectedLinkImageDragCandidate { card.id, *url };
}

bool LinkImageDrag::isLinkImageArrowHit(const CanvasViewModel& model, const Uuid& cardId, Point localPoint)
{
    const auto zones = model.interactiveZoneRegistry.find(cardId);
    if (zones == model.interactiveZoneRegistry.end())
        return false;
    // The negative inset widens each arrow by the padding, so a near miss counts as the arrow too.
    return std::ranges::any_of(zones->second, [&](const InteractiveZoneInfo& zone) {
        return (zone.actionId == "image-arrow-left" || zone.actionId == "image-arrow-right")
            && zone.frame.insetBy(-arrowHitPadding, -arrowHitPadding).contains(localPoint);
    });
}

std::optional<Rect> LinkImageDrag::linkImageCanvasFrame(const CanvasViewModel& model, const SelectedLinkImageDragCandidate& candidate)
{
    const CanvasCard* card = model.card(candidate.sourceCardId);
    if (!card)
        return std::nullopt;
    const Rect drawn = CanvasViewModel::frameForCard(*card);
    // Zone frames are relative to the card and are shifted by its drawn origin: a zone at 10, 20
    // in a card drawn at 300, 400 starts at 310, 420. Without an image-body zone the whole card
    // serves.
    if (const auto zones = model.interactiveZoneRegistry.find(card->id); zones != model.interactiveZoneRegistry.end()) {
        for (const auto& zone : zones->second) {
            if (zone.actionId == "image-body")
                return Rect { { zone.frame.origin.x + drawn.minX(), zone.frame.origin.y + drawn.minY() }, zone.frame.size };
        }
    }
    return drawn;
}

Rect LinkImageDrag::linkImageDragPreviewFrame(const CanvasViewModel& model, const SelectedLinkImageDragCandidate& candidate, Point startPoint)
{
    const Rect frame = linkImageCanvasFrame(model, candidate)
                           .value_or(Rect { { startPoint.x - fallbackPreviewSize.width / 2, startPoint.y - fallbackPreviewSize.height / 2 },
                               fallbackPreviewSize });
    // One factor for both sides keeps the proportions: were the limit 200 by 200, a frame of 400
    // by 100 would get 0.5 and become 200 by 50. The floor of 1 avoids a division by zero.
    const double scale = std::min(maximumPreviewSize.width / std::max(frame.width(), 1.0), maximumPreviewSize.height / std::max(frame.height(), 1.0));
    // A frame that already fits keeps its place; only a shrunk one is centred on the start point.
    if (scale >= 1)
        return frame;
    const Size size { frame.width() * scale, frame.height() * scale };
    return Rect { { startPoint.x - size.width / 2, startPoint.y - size.height / 2 }, size };
}

std::optional<Uuid> LinkImageDrag::finish(CanvasViewModel& model, const SelectedLinkImageDragCandidate& candidate, std::optional<Point> dropPoint)
{
    // Without a drop point, or with an address that does not parse, the model stays untouched. The
    // source card is not consulted, so it may be gone by now.
    if (!dropPoint)
        return std::nullopt;
    const auto url = Url::parse(candidate.imageURL);
    if (!url)
        return std::nullopt;
    return model.addImageCard(*url, *dropPoint, true, false, std::nullopt);
}

} // namespace tolvin::desktop
