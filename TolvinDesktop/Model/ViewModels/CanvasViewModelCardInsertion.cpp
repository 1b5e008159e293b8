// Prepared cards arriving on the board: where they go, how large they start, one undo
// step for each addition (of one card, or of a batch placed beforehand).
#include "Model/Kit/CanvasNotifications.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tolvin::desktop {

namespace {

// Rich text and chats return early with their own sizes; only the other kinds are raised to their
// minimum.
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

// Builds a new placer from the visible cards on each call, so two calls without adding a card in
// between give the same spot. Batches share one placer instead.
Point CanvasViewModel::findNonOverlappingPosition(Point point, std::optional<Size> cardSize) const
{
    return CardPlacer(*this).freePosition(point, cardSize.value_or(Size { 360, 1200 }));
}

CanvasViewModel::CardPlacer::CardPlacer(const CanvasViewModel& model)
{
    for (const auto& card : model.visibleCards())
        occupy(*card);
}

void CanvasViewModel::CardPlacer::occupy(const CanvasCard& card)
{
    const double width = card.actualWidth > 1 ? card.actualWidth : 360;
    const Rect frame(card.position, Size { width, card.actualHeight });
    // A frame without a number for its edge is looked at by every search.
    const double right = frame.maxX();
    // The frames are ordered by right edge, which lets a search skip those ending to its left. NaN
    // cannot be ordered against other keys, so infinity takes its place and sorts last.
    m_occupied.emplace(std::isnan(right) ? std::numeric_limits<double>::infinity() : right, frame);
    // Counts 360 for every card, whatever its real width; the overlap test in freePosition() makes
    // up for wider ones. With a single 720 by 480 card at (0, 0), a search for a 360 by 320 spot
    // starts at x 400, meets the card and settles on 800.
    m_right = std::max(m_right, card.position.x + 360);
    m_top = std::min(m_top, card.position.y);
}

// The given point is used only while nothing is occupied. Otherwise the search starts right of the
// known cards, level with the topmost one, and moves right in steps of 400. After 20 taken spots
// the next one is returned untested.
Point CanvasViewModel::CardPlacer::freePosition(Point point, Size size) const
{
    if (m_occupied.empty())
        return point;
    const auto occupied = [&](Point origin) {
        const Rect candidate = Rect(origin, size).insetBy(-20, -20);
        // A frame that ends left of the candidate does not meet it.
        return std::any_of(m_occupied.lower_bound(candidate.minX()), m_occupied.end(),
            [&](const auto& entry) { return entry.second.intersects(candidate); });
    };
    Point candidate { m_right + 40, m_top };
    for (int attempt = 0; attempt < 20; ++attempt) {
        if (!occupied(candidate))
            return candidate;
        candidate.x += 400;
    }
    return candidate;
}

// Repeats the default sizes of sizesOf() in the geometry code, so a change to one table does not
// reach the other. Only the kind is passed, so group nodes are not told apart.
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


// Prepares a card without changing the model: it goes into the current folder, gets its starting
// size and is recorded as occupied, so the next card placed by the same placer avoids it. Without
// a point, the saved viewport centre is used, then canvasCenter.
CanvasViewModel::PlacedCard CanvasViewModel::CardPlacer::place(const CanvasViewModel& model, CardData data, std::optional<Point> point,
    bool placeAtCenter)
{
    const Point center = point ? *point : model.savedViewportCenter.value_or(canvasCenter);
    const Size placement = placementSize(data.kind);
    // Uses the size for the kind, not the card's own: an html card centred on (1000, 1000) gets
    // its origin at (680, 790).
    const Point centred { center.x - placement.width / 2, center.y - placement.height / 2 };
    const Point position = placeAtCenter || m_occupied.empty() ? centred : freePosition(center, placement);

    const Size size = initialCardSize(model, data);
    CanvasCard placed(std::move(data), position, model.currentFolderId.get(), model.historyNow());
    placed.actualWidth = size.width;
    placed.actualHeight = size.height;
    // Rich text has its own starting size by now, so it is centred again with that: at 520 by 200
    // around (1000, 1000) the origin becomes (740, 900).
    if (placeAtCenter && placed.card.kind == CardKind::richText)
        placed.position = { center.x - size.width / 2, center.y - size.height / 2 };
    // What the board shows of the folder once the card is on it: a new group has no
    // members yet, and an empty group is not shown.
    if (!placed.card.isInvisibleChat() && !placed.card.isGroupNode())
        occupy(placed);
    // Other kinds placed at the centre hand the wanted centre on, and addPlacedCards() stores it
    // under the card's id.
    std::optional<Point> pendingCenter;
    if (placeAtCenter && placed.card.kind != CardKind::richText)
        pendingCenter = center;
    return { std::move(placed), pendingCenter };
}

std::vector<Uuid> CanvasViewModel::addPlacedCards(std::vector<PlacedCard> cards)
{
    std::vector<Uuid> ids;
    ids.reserve(cards.size());
    // Image addresses and sizes are copied out in the loop, because append() takes each card by
    // move. The size updates wait until the cards are in the document and their folders are laid
    // out.
    std::vector<std::pair<Uuid, std::string>> images;
    std::vector<std::pair<Uuid, Size>> imageSizes;
    std::set<std::optional<Uuid>> folders;
    // New cards come in front of every card there is, in the order given.
    int64_t nextZIndex = frontZIndex();
    mutateCards(HistoryOverride { "Add Card", std::nullopt, HistoryMergeMode::none() }, [&](MutationScope& scope) {
        for (auto& [placed, pendingCenter] : cards) {
            // Everything read from placed, and its z-index, must be dealt with before the append
            // at the end of this loop body.
            placed.zIndex = nextZIndex++;
            maxZIndex = placed.zIndex;
            ids.push_back(placed.id);
            folders.insert(placed.parentID);
            if (pendingCenter)
                pendingCenterById[placed.id] = *pendingCenter;
            if (placed.card.kind == CardKind::image) {
                if (auto url = placed.card.imageURL()) {
                    images.emplace_back(placed.id, std::move(*url));
                    imageSizes.emplace_back(placed.id, Size { placed.actualWidth, placed.actualHeight });
                }
            }
            scope.append(std::move(placed));
        }
    });
    for (const auto& folder : folders)
        applyFolderLayoutIfNeeded(folder);
    for (size_t index = 0; index < images.size(); ++index) {
        const Size size = imageSizes[index].second;
        // An address that does not parse leaves the image at its starting size.
        if (const auto url = Url::parse(images[index].second))
            updateImageCardSizeIfNeeded(images[index].first, *url, size, std::max(size.width, 120.0));
    }
    return ids;
}

Uuid CanvasViewModel::addCardData(CardData data, std::optional<Point> point, bool focus, bool placeAtCenter)
{
    std::vector<PlacedCard> placed;
    placed.push_back(CardPlacer(*this).place(*this, std::move(data), point, placeAtCenter));
    // Read before the card is moved into addPlacedCards(). The scroll target below is a fixed
    // offset from this origin, whatever the card's size.
    const Point position = placed.front().card.position;
    const Uuid id = addPlacedCards(std::move(placed)).front();
    if (focus)
        m_notificationCenter.post(CanvasNotifications::scrollToPoint, nullptr, { { CanvasNotifications::Key::point, Point { position.x + 180, position.y + 200 } } });
    return id;
}

// Takes origin and parent as given: no search for a free spot, no centring and no pending centre.
Uuid CanvasViewModel::addCardData(CardData data, Point origin, const Uuid& parentID, bool focus)
{
    const Size size = initialCardSize(*this, data);
    CanvasCard placed(std::move(data), origin, parentID, historyNow());
    placed.actualWidth = size.width;
    placed.actualHeight = size.height;
    // The id and the image address are taken now, since the card is moved away on commit.
    const Uuid id = placed.id;
    const std::optional<std::string> imageURL = placed.card.kind == CardKind::image ? placed.card.imageURL() : std::nullopt;

    commitCreatedCard(std::move(placed), { "Add Card" }, false);
    applyFolderLayoutIfNeeded(parentID);
    if (imageURL) {
        if (const auto url = Url::parse(*imageURL))
            updateImageCardSizeIfNeeded(id, *url, size, std::max(size.width, 120.0));
    }
    if (focus) {
        // Aims at the middle of an area at least 360 by 1200: a 360 by 320 chat at (0, 0) scrolls
        // to (180, 600).
        const Point scrollPoint { origin.x + std::max(size.width, 360.0) / 2, origin.y + std::max(size.height, 1200.0) / 2 };
        m_notificationCenter.post(CanvasNotifications::scrollToPoint, nullptr, { { CanvasNotifications::Key::point, scrollPoint } });
    }
    return id;
}

} // namespace tolvin::desktop
