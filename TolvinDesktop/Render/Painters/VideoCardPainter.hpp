// A video card's still with its play badge, drawn with Cairo: the painter draws card
// snapshots in the light snapshot palette; the live video card draws the same artwork in
// the dark live palette.
#pragma once

#include "Model/Components/VideoCardArtworkLayout.hpp"
#include "Render/Painters/CardPainter.hpp"

#include <functional>

namespace tolvin::desktop {

struct VideoCardArtwork {
    // The still filling `size` (scaled to fill, cut evenly), or the placeholder colour,
    // and the badge over it.
    static void draw(cairo_t* cr, const SharedSnapshotBitmap& still, Size size, const VideoCardArtworkLayout::Palette& palette);
};

class VideoCardPainter final : public CardPainter {
public:
    using Thumbnail = std::function<SharedSnapshotBitmap(const CardData& card)>;
    explicit VideoCardPainter(Thumbnail thumbnail = {}) : m_thumbnail(std::move(thumbnail)) { }
    // The artwork at max(width, 200) × max(height, 120), clipped to radius 5.
    void paint(cairo_t* cr, const CanvasCard& card, Size size) const override;

private:
    Thumbnail m_thumbnail;
};

} // namespace tolvin::desktop
