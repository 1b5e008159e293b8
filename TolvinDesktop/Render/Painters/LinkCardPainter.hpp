// A link card as its snapshot shows it: the layout of `LinkCardLayout` drawn statically
// (nothing selected, nothing editable), the image box showing the current image when it is
// cached. Images come from a synchronous look-up only; the snapshot's image dependencies
// load them and render the card again when they arrive.
#pragma once

#include "Model/Components/LinkCardLayout.hpp"
#include "Render/Painters/CardPainter.hpp"

#include <functional>
#include <string>

namespace tolvin::desktop {

class LinkCardPainter final : public CardPainter {
public:
    // The cached bitmap of an image URL, as the card names it; null when not ready.
    using ImageLookup = std::function<SharedSnapshotBitmap(const std::string& url)>;

    explicit LinkCardPainter(ImageLookup images = {});

    void paint(cairo_t* cr, const CanvasCard& card, Size size) const override;
    InteractiveZoneList zones(const CanvasCard& card, Size size) const override;

    // The clickable controls of the card laid out as `layout`, in card coordinates, with
    // the action ids the live card reports: the image ("image-body") and, with several
    // images, its arrows ("image-arrow-left", "image-arrow-right"); each row's to-do,
    // rating or expand control ("todo-", "rating-" or "expand-" and the row's id).
    static InteractiveZoneList zones(const CardData& card, const LinkCardLayout& layout);
    // Where an image arrow takes clicks: 72 x 44 points, 8 in from the side of the image
    // box, centred on its height.
    static Rect arrowHitFrame(const Rect& box, bool trailing);
    // Where a to-do, rating or expand row's control lies in the row's frame.
    static Rect rowControlFrame(const CardRowItem& row, const Rect& frame);

    // The layout the card is drawn with at `width`: the first image's own ratio when it
    // is cached.
    LinkCardLayout layout(const CardData& card, double width) const;

    // The image the box shows: the current one when the index is valid, else the first;
    // none without images.
    static std::optional<std::string> visibleImageURL(const CardData& card);

    // The image box and page indicator of `layout`: the visible image (the first cropped to
    // fill, others whole over a light backdrop), a gray placeholder while it is not cached
    // or when there is none, the arrows and bars of several images. The live image view
    // draws through it too.
    static void paintImageBox(cairo_t* cr, const CardData& card, const LinkCardLayout& layout, const ImageLookup& images);
    // The aspect ratio of the card's first image when `images` has it cached.
    static std::optional<double> firstImageAspectRatio(const CardData& card, const ImageLookup& images);

private:
    ImageLookup m_images;
};

} // namespace tolvin::desktop
