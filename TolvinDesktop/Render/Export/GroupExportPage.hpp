// One export page of a group, drawn in Cairo: the page's geometry (drawing order, bounds,
// padding, scale and each card's place) and the composition of the cards' bitmaps into
// one ARGB32 page, each clipped to its rounded rectangle and, where the card casts one,
// over its shadow. Places are kept with y growing upward, as the page is measured from its
// bottom-left corner; the composer flips them into Cairo's downward rows when it draws.
#pragma once

#include "Model/Models/CanvasCard.hpp"
#include "Render/Snapshot/SnapshotBitmap.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tolvin::desktop {

struct GroupExportPageLayout {
    static constexpr double shadowPadding = 18;
    static constexpr double groupCornerRadius = 8;
    static constexpr double cardCornerRadius = 5;
    // In pixels: x to the left, y upward, as the shadow falls on a page measured upward.
    static constexpr double shadowOffsetX = -2;
    static constexpr double shadowOffsetY = 3;
    static constexpr double shadowBlur = 6;
    static constexpr double shadowOpacity = 0.08;
    // Cairo's image surfaces stop here; a larger page is drawn at a lower scale.
    static constexpr int maximumPixelSide = 32767;

    struct PlacedCard {
        SharedCanvasCard card;
        // In page points, origin at the bottom-left corner, y upward.
        Rect rect;
        double cornerRadius = cardCornerRadius;
        bool castsShadow = false;
    };

    // Bottom (drawn first) to top: z-index, then creation time, then the id's text.
    std::vector<PlacedCard> cards;
    // The union of the cards' frames on the board (y downward).
    Rect bounds;
    double padding = 0;
    Size pointSize;
    double scale = 1;
    int pixelWidth = 1;
    int pixelHeight = 1;

    // None when the page holds no group card with the id (also an empty page) or its
    // bounds are not finite. `scale` is the window's (at least 1 is used), lowered so
    // that no side passes maximumPixelSide.
    static std::optional<GroupExportPageLayout> make(const CanvasCardList& page, const Uuid& groupId, double windowScale,
        const std::function<bool(const CanvasCard&)>& castsShadow);

    // A place on the page in Cairo's rows (y downward from the top), in points.
    Rect flipped(const Rect& upward) const { return Rect(upward.minX(), pointSize.height - upward.maxY(), upward.width(), upward.height()); }
};

struct GroupExportRenderResult {
    std::shared_ptr<SnapshotBitmap> image;
    // Display names of the page's cards that gave no bitmap, in drawing order.
    std::vector<std::string> failedCardNames;
};

// Draws the page: `bitmaps` follows `layout.cards` (null where a card did not render; its
// place stays transparent and its name joins the failed ones). None when the group card's
// own bitmap is missing or the page bitmap cannot be made.
std::optional<GroupExportRenderResult> composeGroupExportPage(const GroupExportPageLayout& layout, const Uuid& groupId,
    const std::vector<SharedSnapshotBitmap>& bitmaps);

} // namespace tolvin::desktop
