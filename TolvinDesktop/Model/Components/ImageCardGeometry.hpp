// How an image card's stored rotation, flips and crop turn into what is drawn. One module
// for the live view, the painter and both overlays, so that what is painted, what is shown
// live and where the pointer lands all agree.
//
// Spaces (points, origin top left, y down): the canvas C is the offered size with each
// side at least 1; the render frame R is C with its sides exchanged for a quarter turn
// (90 or 270). Uncropped, the picture and its strokes are laid out in R; cropped, the
// whole picture is laid out at a full size S so that the crop's visible size V covers R.
// The frame (R or V) is then flipped about its centre, turned about its centre and
// centred in C.
#pragma once

#include "Model/Models/CardData.hpp"

#include "Platform/Geometry.hpp"

#include <cstdint>
#include <optional>

namespace tolvin::desktop {

enum class ImageDisplayMode { aspectFill, aspectFit };

struct ImageCardGeometry {
    ImageCardGeometry() = delete;

    // A crop narrower or lower than this is not applied.
    static constexpr double minimumCropSide = 0.001;

    // The stored rotation in 0 … 359 (−90 gives 270, 450 gives 90).
    static int normalizedRotationDegrees(int64_t stored);
    static int normalizedRotationDegrees(const CardData& card) { return normalizedRotationDegrees(card.imageRotation()); }
    static bool swapsSides(int normalizedDegrees) { return normalizedDegrees == 90 || normalizedDegrees == 270; }

    static Size canvasSize(Size offered);
    static Size renderSize(Size offered, int64_t rotation);

    // Maps a point of the frame `frame` (R, or V when cropped: both share C's centre) to
    // the visible space of C: centre to origin, flips, rotation, origin to C's centre.
    static AffineTransform frameToVisible(Size frame, Size canvas, int64_t rotation, bool flipHorizontal, bool flipVertical);
    // The render frame R of `offered` to the visible space, for the card's settings.
    static AffineTransform visibleTransform(const CardData& card, Size offered);
    // A visible point back in the render frame; not clamped.
    static Point renderPoint(const CardData& card, Point visible, Size offered);

    // The crop the card applies: its stored crop when both sides exceed 0.001.
    static std::optional<Rect> activeCrop(const CardData& card);

    struct CroppedLayout {
        Size full;        // S: the whole picture
        Size visibleCrop; // V: the crop at that scale, at least R on both sides
        Point offset;     // O: where the picture's corner lies in V
    };
    // None unless the crop's sides exceed 0.001 and the aspect ratio is finite and positive.
    static std::optional<CroppedLayout> croppedLayout(Size render, const Rect& crop, double aspectRatio);

    // Everything a drawer of the card needs for one offered size.
    struct Presentation {
        Size canvas;
        Size render;
        // The frame the picture is clipped to before the turn: R, or V when cropped.
        Size frame;
        std::optional<CroppedLayout> crop;
        // Where the picture is drawn inside the frame (fill or fit in R; S at O cropped).
        Rect pictureRect;
        // Where a stroke's unit square lies inside the frame (R; S at O cropped).
        Rect strokeRect;
        AffineTransform frameToVisible;
    };
    // `aspectRatio`: the picture's width / height when known. The crop applies unless
    // `cropModeActive` and only once the ratio is known.
    static Presentation presentation(const CardData& card, Size offered, std::optional<double> aspectRatio,
        ImageDisplayMode mode, bool cropModeActive);

    // A picture of ratio `aspectRatio` filled or fitted into `box`, centred.
    static Rect placePicture(Size box, double aspectRatio, ImageDisplayMode mode);

    // The crop as the card shows it: fractions of C after the flips and the turn. Equal to
    // the stored crop on a card without rotation or flips.
    static Rect visibleCropFraction(const CardData& card, const Rect& crop);
    // A rectangle drawn over the whole picture in crop mode (points of the overlay, size
    // `overlay`) as the stored crop: fractions of the picture's own frame, so the region
    // drawn is the region kept whatever the turn and flips.
    static Rect storedCropFraction(const CardData& card, const Rect& drawn, Size overlay);
    // The stored crop in the overlay's points (the inverse of storedCropFraction).
    static Rect displayedCropRect(const CardData& card, const Rect& crop, Size overlay);

    // A point of the render frame (pointer in a drawing overlay) as a fraction of the whole
    // picture, through the same scale and offset as the picture when the crop is applied.
    // While the ratio is unknown a crop maps the render frame linearly onto the crop.
    static Point strokeFraction(const CardData& card, Point render, Size offered, std::optional<double> aspectRatio,
        bool cropModeActive);

    // The card size that shows the crop at the scale the card had: the card's size times the
    // crop's visible fractions, scaled up (never down, keeping the proportion) until both
    // sides reach the minimum. None without a crop wider and higher than 0.001, or when the
    // card has no area (a side of 0 or not finite).
    static std::optional<Size> sizeFittedToCrop(const CardData& card, Size cardSize, Size minimum);
};

} // namespace tolvin::desktop
