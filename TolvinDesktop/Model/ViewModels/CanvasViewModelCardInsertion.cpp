// Prepared cards arriving on the board: where they go, how large they start, one undo
// step each.
#include "Model/Kit/CanvasNotifications.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"

#include <algorithm>
#include <limits>

namespace tolvin::desktop {

Point CanvasViewModel::findNonOverlappingPosition(Point point, std::optional<Size> cardSize) const
{
    const CanvasCardList& visible = visibleCards();
    if (visible.empty())
        return point;
    const Size size = cardSize.value_or(Size { 360, 1200 });
    double right = -std::numeric_limits<double>::infinity();
    double top = std::numeric_limits<double>::infinity();
    for (const auto& card : visible) {
        right = std::max(right, card->position.x + 360);
        top = std::min(top, card->position.y);
    }
    const auto occupied = [&](Point origin) {
        const Rect candidate = Rect(origin, size).insetBy(-20, -20);
        return std::ranges::any_of(visible, [&](const SharedCanvasCard& card) {
            const double width = card->actualWidth > 1 ? card->actualWidth : 360;
            return Rect(card->position, Size { width, card->actualHeight }).intersects(candidate);
        });
    };
    Point candidate { right + 40, top };
    for (int attempt = 0; attempt < 20; ++attempt) {
        if (!occupied(candidate))
            return candidate;
        candidate.x += 400;
    }
    return candidate;
}

Size CanvasViewModel::placementSize(CardKind kind)
{
    switch (kind) {
    case CardKind::link: return { 360, 320 };
    case CardKind::image: return { 360, 240 };
    case CardKind::chat: return { 360, 320 };
    case CardKind::richText: return { 520, 360 };
    case CardKind::html: return { 640, 420 };
    case CardKind::browser: return { 720, 480 };
    case CardKind::folder: return { 450, 70 };
    case CardKind::table: return { 480, 240 };
    case CardKind::video: return { 480, 300 };
    }
    return { 360, 320 };
}

namespace {

Size initialCardSize(const CanvasViewModel& model, const CardData& data)
{
    if (data.kind == CardKind::richText)
        return model.initialRichTextSize(data, true);
    if (data.kind == CardKind::chat)
        return { 360, 320 };
    const Size estimated = CanvasViewModel::estimatedSize(data);
    return { std::max(estimated.width, CanvasViewModel::minWidth(data)), std::max(estimated.height, CanvasViewModel::minHeight(data)) };
}

} // namespace

Uuid CanvasViewModel::addCardData(CardData data, std::optional<Point> point, bool focus, bool placeAtCenter)
{
    const Point center = point ? *point : savedViewportCenter.value_or(canvasCenter);
    const Size placement = placementSize(data.kind);
    const Point centred { center.x - placement.width / 2, center.y - placement.height / 2 };
    const Point position = placeAtCenter || visibleCards().empty() ? centred : findNonOverlappingPosition(center, placement);

    const Size size = initialCardSize(*this, data);
    CanvasCard placed(std::move(data), position, currentFolderId.get(), historyNow());
    placed.actualWidth = size.width;
    placed.actualHeight = size.height;
    if (placeAtCenter && placed.card.kind == CardKind::richText)
        placed.position = { center.x - size.width / 2, center.y - size.height / 2 };
    const Uuid id = placed.id;
    const CardKind kind = placed.card.kind;
    const std::optional<std::string> imageURL = kind == CardKind::image ? placed.card.imageURL() : std::nullopt;

    commitCreatedCard(std::move(placed), { "Add Card" }, false);
    if (placeAtCenter && kind != CardKind::richText)
        pendingCenterById[id] = center;
    applyFolderLayoutIfNeeded(currentFolderId.get());
    if (imageURL) {
        if (const auto url = Url::parse(*imageURL))
            updateImageCardSizeIfNeeded(id, *url, size, std::max(size.width, 120.0));
    }
    if (focus)
        m_notificationCenter.post(CanvasNotifications::scrollToPoint, nullptr, { { CanvasNotifications::Key::point, Point { position.x + 180, position.y + 200 } } });
    return id;
}

Uuid CanvasViewModel::addCardData(CardData data, Point origin, const Uuid& parentID, bool focus)
{
    const Size size = initialCardSize(*this, data);
    CanvasCard placed(std::move(data), origin, parentID, historyNow());
    placed.actualWidth = size.width;
    placed.actualHeight = size.height;
    const Uuid id = placed.id;
    const std::optional<std::string> imageURL = placed.card.kind == CardKind::image ? placed.card.imageURL() : std::nullopt;

    commitCreatedCard(std::move(placed), { "Add Card" }, false);
    applyFolderLayoutIfNeeded(parentID);
    if (imageURL) {
        if (const auto url = Url::parse(*imageURL))
            updateImageCardSizeIfNeeded(id, *url, size, std::max(size.width, 120.0));
    }
    if (focus) {
        const Point scrollPoint { origin.x + std::max(size.width, 360.0) / 2, origin.y + std::max(size.height, 1200.0) / 2 };
        m_notificationCenter.post(CanvasNotifications::scrollToPoint, nullptr, { { CanvasNotifications::Key::point, scrollPoint } });
    }
    return id;
}

} // namespace tolvin::desktop
