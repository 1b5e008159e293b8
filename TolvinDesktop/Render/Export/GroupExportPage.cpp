/*
 * Composes one export page from separately rendered card bitmaps, in two steps. The layout step
 * sorts the cards from back to front, places them inside their common bounds and picks a pixel
 * scale within the size limit. The compose step then paints one bitmap per placed card in that
 * same order, so the caller must supply bitmaps in the order of the layout's cards and not of the
 * original page. A missing bitmap is tolerated for any card but the exported group itself.
 */
#include "Render/Export/GroupExportPage.hpp"

#include "Render/Export/ExportNames.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace tolvin::desktop {

namespace {

Size cardSize(const CanvasCard& card)
{
    return { std::max(card.actualWidth, 1.0), std::max(card.actualHeight, 1.0) };
}

// Orders by z-index, then by creation time, then by id, so cards that tie on the first two still
// stack the same way on each export.
bool drawsBelow(const SharedCanvasCard& lhs, const SharedCanvasCard& rhs)
{
    if (lhs->zIndex != rhs->zIndex)
        return lhs->zIndex < rhs->zIndex;
    if (lhs->createdAt != rhs->createdAt)
        return lhs->createdAt < rhs->createdAt;
    return lhs->id.uppercaseString() < rhs->id.uppercaseString();
}

void appendRoundedRect(cairo_t* cr, const Rect& rect, double radius)
{
    // Limits the radius to half the shorter side so that opposite corners do not overlap: a 10 ×
    // 30 rectangle with radius 12 gets 5.
    const double r = std::min({ radius, rect.width() / 2, rect.height() / 2 });
    const double x = rect.minX();
    const double y = rect.minY();
    const double w = rect.width();
    const double h = rect.height();
    // Without a new sub-path, the first arc would be joined by a line to any current point. The
    // arcs themselves rely on that joining to draw the straight sides.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

// Three box passes along rows and columns: close to a Gaussian whose radius is `blur`.
void blurAlpha(cairo_surface_t* mask, double blur)
{
    // Pixels are changed directly in memory here, so Cairo's pending drawing must land first, and
    // the surface is marked dirty at the end.
    cairo_surface_flush(mask);
    const int width = cairo_image_surface_get_width(mask);
    const int height = cairo_image_surface_get_height(mask);
    const int stride = cairo_image_surface_get_stride(mask);
    unsigned char* data = cairo_image_surface_get_data(mask);
    // A blur of 8 gives radius 4, a box of 9 pixels; the minimum of 1 keeps a tiny blur from doing
    // nothing.
    const int radius = std::max(1, int(std::lround(blur / 2)));
    std::vector<unsigned char> line(size_t(std::max(width, height)));
    // Averages one row or column in place. It reads from a copy in the line buffer, because values
    // already overwritten would otherwise feed into later sums.
    const auto pass = [&](int count, auto at) {
        for (int index = 0; index < count; ++index)
            line[size_t(index)] = at(index);
        // The sum starts as the box centred on index 0. Positions outside the line count as 0, so
        // the shadow fades out at the edges.
        int sum = 0;
        for (int index = -radius; index <= radius; ++index)
            sum += (index >= 0 && index < count) ? line[size_t(index)] : 0;
        for (int index = 0; index < count; ++index) {
            at(index) = static_cast<unsigned char>(sum / (2 * radius + 1));
            // Slides the box by one instead of adding it up again. With radius 1, moving on from
            // index 3 drops pixel 2 and adds pixel 5, turning the box 2–4 into 3–5.
            const int leaving = index - radius;
            const int entering = index + radius + 1;
            sum += (entering < count ? line[size_t(entering)] : 0) - (leaving >= 0 ? line[size_t(leaving)] : 0);
        }
    };
    for (int round = 0; round < 3; ++round) {
        for (int row = 0; row < height; ++row)
            pass(width, [&](int column) -> unsigned char& { return data[row * stride + column]; });
        for (int column = 0; column < width; ++column)
            pass(height, [&](int row) -> unsigned char& { return data[row * stride + column]; });
    }
    cairo_surface_mark_dirty(mask);
}

// The shadow of the card's rounded rectangle, in device pixels: offset, blurred, black at
// the shadow's opacity.
void paintShadow(cairo_t* cr, const Rect& place, double radius, double scale)
{
    // Leaves room for the blur to spread: with a blur of 8, three passes of radius 4 reach 12
    // pixels and the margin is 16. Blur and offset are pixel values that do not grow with the
    // scale, unlike the rectangle.
    const int margin = int(std::ceil(GroupExportPageLayout::shadowBlur * 2));
    const Rect pixels(place.minX() * scale, place.minY() * scale, place.width() * scale, place.height() * scale);
    const int width = int(std::ceil(pixels.width())) + 2 * margin;
    const int height = int(std::ceil(pixels.height())) + 2 * margin;
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
    if (cairo_surface_status(mask) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(mask);
        return;
    }
    cairo_t* maskContext = cairo_create(mask);
    appendRoundedRect(maskContext, Rect(margin, margin, pixels.width(), pixels.height()), radius * scale);
    cairo_fill(maskContext);
    cairo_destroy(maskContext);
    blurAlpha(mask, GroupExportPageLayout::shadowBlur);

    cairo_save(cr);
    // The mask is already in pixels, so the page's scale must not apply to it again. Taking the
    // margin off its position puts the rectangle drawn inside it back over the card.
    cairo_identity_matrix(cr);
    cairo_set_source_rgba(cr, 0, 0, 0, GroupExportPageLayout::shadowOpacity);
    // Rows grow downward here, so the upward offset is subtracted.
    cairo_mask_surface(cr, mask, pixels.minX() - margin + GroupExportPageLayout::shadowOffsetX,
        pixels.minY() - margin - GroupExportPageLayout::shadowOffsetY);
    cairo_restore(cr);
    cairo_surface_destroy(mask);

    // The nearly invisible fill that casts it.
    appendRoundedRect(cr, place, radius);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.001);
    cairo_fill(cr);
}

} // namespace

std::optional<GroupExportPageLayout> GroupExportPageLayout::make(const CanvasCardList& page, const Uuid& groupId, double windowScale,
    const std::function<bool(const CanvasCard&)>& castsShadow)
{
    // The id alone is not enough: the card must also be a group, or there is no layout.
    const bool hasGroup = std::ranges::any_of(page, [&](const SharedCanvasCard& card) { return card->id == groupId && card->card.isGroupNode(); });
    if (!hasGroup)
        return std::nullopt;
    GroupExportPageLayout layout;
    CanvasCardList ordered = page;
    std::ranges::stable_sort(ordered, drawsBelow);

    double minX = std::numeric_limits<double>::infinity();
    double minY = minX;
    double maxX = -minX;
    double maxY = -minX;
    bool anyShadow = false;
    for (const auto& card : ordered) {
        const Size size = cardSize(*card);
        minX = std::min(minX, card->position.x);
        minY = std::min(minY, card->position.y);
        maxX = std::max(maxX, card->position.x + size.width);
        maxY = std::max(maxY, card->position.y + size.height);
        // An empty castsShadow function means no shadows at all.
        const bool shadow = card->card.shadowEnabled && castsShadow && castsShadow(*card);
        anyShadow = anyShadow || shadow;
        // The rectangle stays empty until the loop below, since it depends on the bounds and
        // padding of the whole page.
        layout.cards.push_back({ card, Rect(), card->card.isGroupNode() ? groupCornerRadius : cardCornerRadius, shadow });
    }
    // An empty or infinite extent cannot be turned into a pixel size.
    if (!(std::isfinite(minX) && std::isfinite(minY) && std::isfinite(maxX) && std::isfinite(maxY)))
        return std::nullopt;
    layout.bounds = Rect(minX, minY, maxX - minX, maxY - minY);
    // One shadowed card is enough to pad all four sides of the page; without any, the cards reach
    // the page's edge.
    layout.padding = anyShadow ? shadowPadding : 0;
    const double p = layout.padding;
    for (auto& placed : layout.cards) {
        const Size size = cardSize(*placed.card);
        // Vertical positions are stored from the opposite edge: with bounds from 0 to 300 and no
        // padding, a card at y 20 and 100 high gets y 180. Composing passes the rectangle through
        // flipped before drawing.
        placed.rect = Rect(p + placed.card->position.x - minX, p + (maxY - placed.card->position.y - size.height), size.width, size.height);
    }
    layout.pointSize = { layout.bounds.width() + 2 * p, layout.bounds.height() + 2 * p };

    // The window scale is raised to at least 1, but the size limit wins over that: a page twice
    // maximumPixelSide long ends up at about 0.5.
    double scale = std::isfinite(windowScale) ? std::max(windowScale, 1.0) : 1.0;
    const double largestSide = std::max(layout.pointSize.width, layout.pointSize.height);
    if (largestSide * scale > maximumPixelSide)
        scale = maximumPixelSide / largestSide;
    const auto pixels = [&](double points) { return std::max(1, int(std::ceil(points * scale))); };
    // ceil can pass the limit by one pixel after the division; step down until it does not.
    while (pixels(largestSide) > maximumPixelSide)
        scale = std::nextafter(scale, 0.0);
    layout.scale = scale;
    layout.pixelWidth = pixels(layout.pointSize.width);
    layout.pixelHeight = pixels(layout.pointSize.height);
    return layout;
}

std::optional<GroupExportRenderResult> composeGroupExportPage(const GroupExportPageLayout& layout, const Uuid& groupId,
    const std::vector<SharedSnapshotBitmap>& bitmaps)
{
    // Bitmaps are matched to cards by index alone, so a differing count is refused.
    if (bitmaps.size() != layout.cards.size())
        return std::nullopt;
    auto page = SnapshotBitmap::create(layout.pixelWidth, layout.pixelHeight, layout.pointSize);
    if (!page)
        return std::nullopt;
    GroupExportRenderResult result;
    cairo_t* cr = cairo_create(page->surface());
    cairo_scale(cr, layout.scale, layout.scale);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_GOOD);
    bool groupRendered = true;
    for (size_t index = 0; index < layout.cards.size(); ++index) {
        const auto& placed = layout.cards[index];
        const SharedSnapshotBitmap& bitmap = bitmaps[index];
        // Without the group's own frame the page is worthless and composing stops; any other
        // missing card is left out and its name reported.
        if (!bitmap) {
            if (placed.card->id == groupId) {
                groupRendered = false;
                break;
            }
            result.failedCardNames.push_back(groupExportDisplayName(*placed.card));
            continue;
        }
        const Rect place = layout.flipped(placed.rect);
        // Painted before the clip below, which would cut off everything outside the card.
        if (placed.castsShadow)
            paintShadow(cr, place, placed.cornerRadius, layout.scale);
        cairo_save(cr);
        appendRoundedRect(cr, place, placed.cornerRadius);
        cairo_clip(cr);
        cairo_translate(cr, place.minX(), place.minY());
        // Fits the bitmap to the card's place whatever scale it was rendered at: 400 pixels across
        // 200 points are drawn at 0.5.
        cairo_scale(cr, place.width() / bitmap->pixelWidth(), place.height() / bitmap->pixelHeight());
        bitmap->flush();
        cairo_set_source_surface(cr, bitmap->surface(), 0, 0);
        // The filter belongs to the source pattern, so it has to be set again after each new
        // source.
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_paint(cr);
        cairo_restore(cr);
    }
    const bool drawn = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cr);
    // The names of failed cards are dropped along with the page here.
    if (!groupRendered || !drawn)
        return std::nullopt;
    page->flush();
    result.image = std::move(page);
    return result;
}

} // namespace tolvin::desktop
