// What an image card's toolbar and overlays do to the board: turns, flips, strokes, crop
// and pencil modes, adjustments, the crop commit and fitting the card to its crop. Each
// card change is one write of the card through the board's binding; `refresh` stands for
// rebuilding the card's floating toolbar from the changed card (the toolbar host's part).
#pragma once

#include "Model/Models/ImageCardContent.hpp"

#include "Platform/Geometry.hpp"
#include "Platform/Uuid.hpp"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tolvin::desktop {

class CanvasViewModel;

struct ImageCardEditing {
    ImageCardEditing() = delete;

    using Refresh = std::function<void()>;

    static void rotateLeft(CanvasViewModel& model, const Uuid& cardId);
    static void rotateRight(CanvasViewModel& model, const Uuid& cardId);
    static void flipHorizontal(CanvasViewModel& model, const Uuid& cardId);
    static void flipVertical(CanvasViewModel& model, const Uuid& cardId);
    static void togglePencilMode(CanvasViewModel& model);
    static void setPencilColor(CanvasViewModel& model, const std::string& color);
    static void clearDrawings(CanvasViewModel& model, const Uuid& cardId);
    // Leaving crop mode fits the card to its crop; entering it shows the whole picture
    // (`imageSize`: the picture's pixel size when it is known).
    static void toggleCropMode(CanvasViewModel& model, const Uuid& cardId, std::optional<Size> imageSize);
    static void resetCrop(CanvasViewModel& model, const Uuid& cardId);
    // "contrast", "saturation", "exposure" or "blur"; another key changes nothing.
    static void setAdjustment(CanvasViewModel& model, const Uuid& cardId, std::string_view key, double value);
    static void resetAdjustments(CanvasViewModel& model, const Uuid& cardId);

    // The crop overlay's Return or Escape: crop mode ends, then the card is resized to show
    // the cropped region at the scale it had, at least the image card's minimum.
    static void commitCrop(CanvasViewModel& model, const Uuid& cardId);
    // Resizes the card to its crop (as the commit does); nothing without a crop.
    static void shrinkCardToCrop(CanvasViewModel& model, const Uuid& cardId);
    // Resizes the card to show its whole picture at the scale its crop had.
    static void expandCardToFull(CanvasViewModel& model, const Uuid& cardId, std::optional<Size> imageSize);
};

} // namespace tolvin::desktop
