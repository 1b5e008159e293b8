// What a click on the canvas meets: the card under a point, and the clickable zones that
// card views report (image arrows, row checkboxes, stars and list toggles), which turn a
// click into a change of the card without going through the card's view.
#include "Model/ViewModels/CanvasViewModel.hpp"

#include <algorithm>
#include <cmath>

namespace tolvin::desktop {

namespace {

// Only these kinds take clicks on their zones; the others handle clicks in their views.
bool takesZoneClicks(CardKind kind)
{
    return kind == CardKind::link || kind == CardKind::html || kind == CardKind::browser || kind == CardKind::video;
}

bool isImageArrow(std::string_view actionId)
{
    return actionId == "image-arrow-left" || actionId == "image-arrow-right";
}

// "rating-<id>" into the verb and the row id; none unless exactly two non-empty pieces
// around the first "-" and a UUID after it.
std::optional<std::pair<std::string, Uuid>> rowAction(std::string_view actionId)
{
    const size_t dash = actionId.find('-');
    if (dash == std::string_view::npos || dash == 0 || dash + 1 >= actionId.size())
        return std::nullopt;
    const auto rowId = Uuid::fromString(actionId.substr(dash + 1));
    if (!rowId)
        return std::nullopt;
    return std::pair { std::string(actionId.substr(0, dash)), *rowId };
}

} // namespace

const CanvasCard* CanvasViewModel::cardAt(Point point) const
{
    const CanvasCard* best = nullptr;
    bool bestIsGroup = true;
    size_t bestIndex = 0;
    for (const auto& card : visibleCards()) {
        if (!card->frame().contains(point))
            continue;
        const bool isGroup = card->card.isGroupNode();
        const size_t index = cardIndex(card->id).value_or(0);
        // A group is found only where no other card lies under the point; among the
        // others the one drawn on top wins: the highest, the later in the board's list on
        // a tie, as the canvas draws them.
        const bool above = best && (card->zIndex > best->zIndex || (card->zIndex == best->zIndex && index > bestIndex));
        if (!best || (bestIsGroup && !isGroup) || (isGroup == bestIsGroup && above)) {
            best = card.get();
            bestIsGroup = isGroup;
            bestIndex = index;
        }
    }
    return best;
}

void CanvasViewModel::registerInteractiveZone(const Uuid& cardId, const Rect& frame, const std::string& actionId)
{
    InteractiveZoneList& zones = interactiveZoneRegistry[cardId];
    std::erase_if(zones, [&](const InteractiveZoneInfo& zone) { return zone.actionId == actionId; });
    zones.push_back({ frame, actionId });
}

void CanvasViewModel::clearInteractiveZones(const Uuid& cardId)
{
    interactiveZoneRegistry.erase(cardId);
}

bool CanvasViewModel::handleInteractiveClick(Point point)
{
    const CanvasCard* hit = cardAt(point);
    if (!hit)
        return false;
    const CanvasCardList& list = cards();
    const auto found = std::ranges::find_if(list, [&](const SharedCanvasCard& card) { return card->id == hit->id; });
    if (found == list.end() || !takesZoneClicks((*found)->card.kind))
        return false;
    const size_t index = static_cast<size_t>(found - list.begin());
    const CanvasCard& card = **found;
    const Point local { point.x - card.position.x, point.y - card.position.y };
    const auto zones = interactiveZoneRegistry.find(card.id);
    if (zones == interactiveZoneRegistry.end() || zones->second.empty())
        return false;
    // A copy: an action changes the card, and with it possibly the registry.
    const InteractiveZoneList candidates = zones->second;

    if (editableCardId.get() == card.id && card.card.kind == CardKind::link) {
        for (const auto& zone : candidates) {
            if (!isImageArrow(zone.actionId)
                || !zone.frame.insetBy(-editModeImageArrowHitPadding, -editModeImageArrowHitPadding).contains(local))
                continue;
            if (auto action = getActionForZone(zone.actionId, index, local, zone.frame)) {
                action();
                return true;
            }
        }
    }
    for (const auto& zone : candidates) {
        if (!zone.frame.contains(local))
            continue;
        if (auto action = getActionForZone(zone.actionId, index, local, zone.frame)) {
            action();
            return true;
        }
    }
    return false;
}

std::function<void()> CanvasViewModel::getActionForZone(const std::string& actionId, size_t cardIndex, Point clickPoint,
    const Rect& zoneFrame)
{
    const CanvasCardList& list = cards();
    if (cardIndex >= list.size())
        return {};
    const CanvasCard& card = *list[cardIndex];
    const Uuid cardId = card.id;
    const bool isLink = card.card.kind == CardKind::link;

    if (actionId == "link")
        return [this, cardId] { openLinkForCard(cardId); };
    if (isImageArrow(actionId)) {
        if (!isLink)
            return {};
        const int64_t step = actionId == "image-arrow-left" ? -1 : 1;
        return [this, cardId, step] {
            updateCard(cardId, [step](CardData& data) {
                const auto count = static_cast<int64_t>(data.images().size());
                if (count > 0)
                    data.setCurrentImageIndex(((data.currentImageIndex() + step) % count + count) % count);
            });
        };
    }
    const auto parsed = rowAction(actionId);
    if (!parsed)
        return {};
    const auto& [verb, rowId] = *parsed;
    const std::vector<CardRowItem> rows = isLink ? card.card.rowItems() : std::vector<CardRowItem> {};
    const auto row = std::ranges::find_if(rows, [&](const CardRowItem& item) { return item.id == rowId; });
    if (row == rows.end())
        return {};

    std::optional<CardRowContent> changed;
    if (verb == "todo") {
        if (const auto* todo = std::get_if<CardRowContent::Todo>(&row->content.value))
            changed = CardRowContent { CardRowContent::Todo { !todo->isChecked } };
    } else if (verb == "rating") {
        const auto* rating = std::get_if<CardRowContent::Rating>(&row->content.value);
        const double starWidth = zoneFrame.width() / 5;
        // A zone without width has no stars to click.
        if (rating && std::isfinite(starWidth) && starWidth > 0) {
            const double raw = std::trunc((clickPoint.x - zoneFrame.minX()) / starWidth) + 1;
            if (std::isfinite(raw)) {
                const auto star = static_cast<int64_t>(std::clamp(raw, 1.0, 5.0));
                changed = CardRowContent { CardRowContent::Rating { star == rating->value ? 0 : star } };
            }
        }
    } else if (verb == "expand") {
        if (const auto* list = std::get_if<CardRowContent::ExpandableList>(&row->content.value))
            changed = CardRowContent { CardRowContent::ExpandableList { list->items, !list->isExpanded } };
    }
    if (!changed)
        return {};
    return [this, cardId, rowId, content = std::move(*changed)] {
        updateCard(cardId, [&](CardData& data) {
            std::vector<CardRowItem> items = data.rowItems();
            for (auto& item : items) {
                if (item.id == rowId)
                    item.content = content;
            }
            data.setRowItems(std::move(items));
        });
    };
}

bool CanvasViewModel::imageHit(Point point, size_t cardIndex) const
{
    const CanvasCardList& list = cards();
    if (cardIndex >= list.size())
        return false;
    const CanvasCard& card = *list[cardIndex];
    if (card.card.kind != CardKind::link || card.card.images().empty())
        return false;
    return linkCardImageRect(card).contains(point);
}

Rect CanvasViewModel::linkCardImageRect(const CanvasCard& card)
{
    const double width = card.actualWidth > 1 ? std::max(card.actualWidth - 24, 0.0) : 336;
    return { { 12, 12 }, { width, width / 1.5007824726134584 } };
}

} // namespace tolvin::desktop
