/*
 * Edits the image card named by an id. Turns, flips, strokes, crop resets and adjustments go
 * through `editCard`, which changes a copy of the card and stores it through the model's binding.
 * The pencil and crop modes are flags on the model rather than on a card, and switching either
 * mode clears the other. Changes of card size take another path: they read the placed card's
 * measured size, work out the new one from the crop and hand it to `resizeCard`.
 */
#include "Model/ViewModels/ImageCardEditing.hpp"

#include "Model/Components/ImageCardGeometry.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"

#include <algorithm>
#include <cmath>

namespace tolvin::desktop {

namespace {

// Reads the card, lets `change` edit it and writes it back once; nothing for a card the
// board does not hold.
template<typename Change>
void editCard(CanvasViewModel& model, const Uuid& cardId, Change&& change)
{
    // `change` works on a copy, so the board sees one `set` with the finished card and no
    // half-made state.
    const auto binding = model.binding(cardId);
    if (!binding)
        return;
    CardData card = binding->get();
    change(card);
    binding->set(card);
}

// The pointer is borrowed from the model's card list, so it is for reading before the list
// changes; null when the id has no index.
const CanvasCard* placedCard(const CanvasViewModel& model, const Uuid& cardId)
{
    const auto index = model.cardIndex(cardId);
    return index ? model.cards()[*index].get() : nullptr;
}

} // namespace

void ImageCardEditing::rotateLeft(CanvasViewModel& model, const Uuid& cardId)
{
    // Adding 270 instead of subtracting 90 keeps the remainder from going negative: 0 becomes 270,
    // and 90 becomes 360 % 360 = 0.
    editCard(model, cardId, [](CardData& card) { card.setImageRotation((card.imageRotation() + 270) % 360); });
}

void ImageCardEditing::rotateRight(CanvasViewModel& model, const Uuid& cardId)
{
    editCard(model, cardId, [](CardData& card) { card.setImageRotation((card.imageRotation() + 90) % 360); });
}

void ImageCardEditing::flipHorizontal(CanvasViewModel& model, const Uuid& cardId)
{
    editCard(model, cardId, [](CardData& card) { card.setImageFlipHorizontal(!card.imageFlipHorizontal()); });
}

void ImageCardEditing::flipVertical(CanvasViewModel& model, const Uuid& cardId)
{
    editCard(model, cardId, [](CardData& card) { card.setImageFlipVertical(!card.imageFlipVertical()); });
}

void ImageCardEditing::togglePencilMode(CanvasViewModel& model)
{
    model.imagePencilModeActive = !model.imagePencilModeActive.get();
    model.imageCropModeActive = false;
}

void ImageCardEditing::setPencilColor(CanvasViewModel& model, const std::string& color)
{
    model.imagePencilColor = color;
}

void ImageCardEditing::clearDrawings(CanvasViewModel& model, const Uuid& cardId)
{
    editCard(model, cardId, [](CardData& card) { card.setImageDrawings({}); });
}

void ImageCardEditing::toggleCropMode(CanvasViewModel& model, const Uuid& cardId, std::optional<Size> imageSize)
{
    // Read before the flag is flipped, because the old value decides which way the card is resized
    // below.
    const bool wasOn = model.imageCropModeActive.get();
    model.imageCropModeActive = !wasOn;
    model.imagePencilModeActive = false;
    if (wasOn)
        shrinkCardToCrop(model, cardId);
    else
        expandCardToFull(model, cardId, imageSize);
}

void ImageCardEditing::resetCrop(CanvasViewModel& model, const Uuid& cardId)
{
    // Only the crop goes; the card keeps its present size.
    editCard(model, cardId, [](CardData& card) { card.setImageCropRect(std::nullopt); });
    model.imageCropModeActive = false;
    model.imagePencilModeActive = false;
}

void ImageCardEditing::setAdjustment(CanvasViewModel& model, const Uuid& cardId, std::string_view key, double value)
{
    editCard(model, cardId, [&](CardData& card) {
        // The adjustments are written back as a whole, so the three values the key does not name
        // must be carried over from the card.
        auto adjustments = card.imageAdjustments();
        if (key == "contrast")
            adjustments.contrast = value;
        else if (key == "saturation")
            adjustments.saturation = value;
        else if (key == "exposure")
            adjustments.exposure = value;
        else if (key == "blur")
            adjustments.blur = value;
        card.setImageAdjustments(adjustments);
    });
}

void ImageCardEditing::resetAdjustments(CanvasViewModel& model, const Uuid& cardId)
{
    editCard(model, cardId, [](CardData& card) { card.setImageAdjustments({}); });
}

void ImageCardEditing::commitCrop(CanvasViewModel& model, const Uuid& cardId)
{
    model.imageCropModeActive = false;
    shrinkCardToCrop(model, cardId);
}

void ImageCardEditing::shrinkCardToCrop(CanvasViewModel& model, const Uuid& cardId)
{
    const CanvasCard* placed = placedCard(model, cardId);
    if (!placed)
        return;
    // The minimum depends on the card, so it is asked for with the placed card and passed into the
    // fitting. An empty result leaves the size alone.
    const Size minimum { CanvasViewModel::minWidth(placed->card), CanvasViewModel::minHeight(placed->card) };
    const auto fitted = ImageCardGeometry::sizeFittedToCrop(placed->card, Size { placed->actualWidth, placed->actualHeight }, minimum);
    if (fitted)
        model.resizeCard(cardId, *fitted, false);
}

void ImageCardEditing::expandCardToFull(CanvasViewModel& model, const Uuid& cardId, std::optional<Size> imageSize)
{
    const CanvasCard* placed = placedCard(model, cardId);
    if (!placed || placed->card.kind != CardKind::image)
        return;
    const CardData& card = placed->card;
    // The size on the board, not the picture's pixels; it shows the crop when there is one.
    const Size size { placed->actualWidth, placed->actualHeight };
    const auto crop = ImageCardGeometry::activeCrop(card);
    // The crop as the card shows it, so a turned card grows along the sides it shows.
    const std::optional<Rect> shown = crop ? std::optional(ImageCardGeometry::visibleCropFraction(card, *crop)) : std::nullopt;
    // The card's width covers only the crop's share of the picture: a 200 wide card showing a 0.5
    // wide crop stands for a full width of 400.
    const double fullWidth = shown ? size.width / shown->width() : size.width;
    // Both sides must be positive, since the ratio divides by the height and the new height
    // divides by the ratio.
    if (imageSize && imageSize->width > 0 && imageSize->height > 0) {
        // The height follows from the picture's own ratio: 800 by 600 at a width of 400 gives 300.
        // Turned on its side the ratio is inverted to 0.75, which gives about 533.
        double ratio = imageSize->width / imageSize->height;
        if (ImageCardGeometry::swapsSides(ImageCardGeometry::normalizedRotationDegrees(card)))
            ratio = 1 / ratio;
        const double width = std::max({ fullWidth, 300.0, 120.0 });
        model.resizeCard(cardId, Size { width, std::max(width / ratio, 120.0) }, false);
        return;
    }
    // Without a picture size each side is scaled by its own share of the crop: 200 by 100 showing
    // 0.5 by 0.25 becomes 400 by 400. With no crop either, the card stays as it is.
    if (shown)
        model.resizeCard(cardId, Size { std::max(size.width / shown->width(), 120.0), std::max(size.height / shown->height(), 120.0) }, false);
}

} // namespace tolvin::desktop
