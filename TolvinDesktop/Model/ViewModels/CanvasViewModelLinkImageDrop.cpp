// Dragging image cards onto a link card's image adds their pictures to its carousel.
#include "Model/ViewModels/CanvasViewModel.hpp"

#include <algorithm>
#include <set>

namespace tolvin::desktop {

// Finds the link card whose image lies under a dragged point and merges the pictures of dragged
// image cards into such a card. The target search returns the image's rectangle in canvas
// coordinates; the append takes a card id, adds only addresses the card does not have yet, and
// records one history step if something was added.
std::optional<CanvasViewModel::LinkImageDropTargetInfo> CanvasViewModel::linkCardImageDropTargetInfo(Point point,
    const std::set<Uuid>& excluding) const
{
    std::vector<const CanvasCard*> candidates;
    for (const auto& card : visibleCards()) {
        if (!excluding.contains(card->id) && card->card.kind == CardKind::link && !card->card.isImageHidden()
            && card->frame().contains(point))
            candidates.push_back(card.get());
    }
    // Higher cards are tried first, and the stable sort keeps the order of visibleCards for equal
    // zIndex.
    std::ranges::stable_sort(candidates, std::greater {}, [](const CanvasCard* card) { return card->zIndex; });
    for (const CanvasCard* card : candidates) {
        Rect imageFrame = linkCardImageRect(*card);
        // A registered "image-body" zone replaces the computed rectangle; both are relative to the
        // card's position.
        if (const auto zones = interactiveZoneRegistry.find(card->id); zones != interactiveZoneRegistry.end()) {
            const auto body = std::ranges::find(zones->second, std::string("image-body"), &InteractiveZoneInfo::actionId);
            if (body != zones->second.end())
                imageFrame = body->frame;
        }
        // For a card at (100, 50), the point (130, 90) becomes (30, 40).
        const Point local { point.x - card->position.x, point.y - card->position.y };
        if (imageFrame.contains(local))
            return LinkImageDropTargetInfo { card->id,
                { { imageFrame.minX() + card->position.x, imageFrame.minY() + card->position.y }, imageFrame.size } };
    }
    return std::nullopt;
}

bool CanvasViewModel::appendDraggedImageCards(const Uuid& linkCardId, const std::set<Uuid>& draggedCardIds)
{
    const CanvasCard* target = card(linkCardId);
    if (!target || target->card.kind != CardKind::link)
        return false;
    std::vector<std::string> merged = target->card.images();
    // Newly added addresses enter this set too, so two dragged cards with the same picture add it
    // once.
    std::set<std::string> keys(merged.begin(), merged.end());
    const size_t before = merged.size();
    for (const auto& dragged : cards()) {
        if (!draggedCardIds.contains(dragged->id) || dragged->card.kind != CardKind::image)
            continue;
        if (auto url = dragged->card.imageURL(); url && keys.insert(*url).second)
            merged.push_back(std::move(*url));
    }
    if (merged.size() == before)
        return false;
    withHistoryOverride("Add Link Image", std::nullopt, HistoryMergeMode::none(), [&] {
        updateCard(linkCardId, [&](CardData& data) {
            // The count is read before the list is moved away.
            const auto count = static_cast<int64_t>(merged.size());
            data.setImages(std::move(merged));
            data.setIsImageHidden(false);
            // An index past the end falls back to the last picture: 5 with three images becomes 2.
            if (data.currentImageIndex() >= count)
                data.setCurrentImageIndex(count < 2 ? 0 : count - 1);
        });
    });
    return true;
}

} // namespace tolvin::desktop
