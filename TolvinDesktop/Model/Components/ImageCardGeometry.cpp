/*
 * Lays a picture out in a frame, maps that frame onto the offered area, and carries points and
 * crop rectangles back the other way. For drawing, presentation gathers the sizes, then the layout
 * from croppedLayout or placePicture, then the mapping from frameToVisible. Pointer input runs in
 * reverse: renderPoint gives a point in R, and strokeFraction turns that into a fraction of the
 * whole picture. The crop conversions go through the same transform, so a change to its order of
 * steps moves drawing and input together.
 */
#include "Model/Components/ImageCardGeometry.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tolvin::desktop {

namespace {

constexpr double radiansPerDegree = 0.017453292519943295;

// Absent, NaN, infinite, zero and negative ratios all fail, so callers may divide by a ratio that
// passes.
bool isUsableRatio(std::optional<double> ratio)
{
    return ratio && std::isfinite(*ratio) && *ratio > 0;
}

} // namespace

int ImageCardGeometry::normalizedRotationDegrees(int64_t stored)
{
    // A remainder keeps the sign of the dividend: -450 leaves -90, and adding 360 gives 270.
    // Taking the remainder first keeps the addition in range for any stored value.
    int64_t r = stored % 360;
    if (r < 0)
        r += 360;
    return int(r);
}

Size ImageCardGeometry::canvasSize(Size offered)
{
    // NaN, infinite, zero and negative sides all become 1, so later code can divide by a canvas or
    // render side.
    const auto atLeastOne = [](double value) { return std::isfinite(value) ? std::max(value, 1.0) : 1.0; };
    return { atLeastOne(offered.width), atLeastOne(offered.height) };
}

Size ImageCardGeometry::renderSize(Size offered, int64_t rotation)
{
    const Size canvas = canvasSize(offered);
    // A quarter turn of a 300 by 200 canvas lays the picture out in 200 by 300, which fills the
    // canvas once turned. Other angles keep the sides as they are.
    if (swapsSides(normalizedRotationDegrees(rotation)))
        return { canvas.height, canvas.width };
    return canvas;
}

AffineTransform ImageCardGeometry::frameToVisible(Size frame, Size canvas, int64_t rotation, bool flipHorizontal, bool flipVertical)
{
    const double theta = normalizedRotationDegrees(rotation) * radiansPerDegree;
    // The steps apply in the order written. Flips and turn act about the origin, so the frame's
    // centre must move there first; flipping before turning makes the flips follow the picture's
    // own axes rather than the screen's.
    return AffineTransform::translation(-frame.width / 2, -frame.height / 2)
        .concatenating(AffineTransform::scale(flipHorizontal ? -1 : 1, flipVertical ? -1 : 1))
        .concatenating(AffineTransform::rotation(theta))
        .concatenating(AffineTransform::translation(canvas.width / 2, canvas.height / 2));
}

AffineTransform ImageCardGeometry::visibleTransform(const CardData& card, Size offered)
{
    return frameToVisible(renderSize(offered, card.imageRotation()), canvasSize(offered), card.imageRotation(),
        card.imageFlipHorizontal(), card.imageFlipVertical());
}

Point ImageCardGeometry::renderPoint(const CardData& card, Point visible, Size offered)
{
    // The transform only shifts, mirrors and turns, so it has an inverse for any card.
    return visible.applying(visibleTransform(card, offered).inverted());
}

std::optional<Rect> ImageCardGeometry::activeCrop(const CardData& card)
{
    const auto crop = card.imageCropRect();
    // Written as negated comparisons so that a NaN side is rejected too.
    if (!crop || !(crop->width() > minimumCropSide) || !(crop->height() > minimumCropSide))
        return std::nullopt;
    return crop;
}

std::optional<ImageCardGeometry::CroppedLayout> ImageCardGeometry::croppedLayout(Size render, const Rect& crop, double aspectRatio)
{
    const double kw = crop.width();
    const double kh = crop.height();
    if (!(kw > minimumCropSide) || !(kh > minimumCropSide) || !isUsableRatio(aspectRatio))
        return std::nullopt;
    // The larger of the two scales makes the crop cover R on both sides. With R 200 by 100, a crop
    // of 0.5 by 0.5 at (0.25, 0.25) and ratio 1, s is max(400, 200) = 400: the picture is 400 by
    // 400, V is 200 by 200 and the offset is (-100, -100).
    const double s = std::max(render.width / kw, render.height * aspectRatio / kh);
    const Size full { s, s / aspectRatio };
    return CroppedLayout {
        .full = full,
        .visibleCrop = { kw * full.width, kh * full.height },
        .offset = { -crop.minX() * full.width, -crop.minY() * full.height },
    };
}

Rect ImageCardGeometry::placePicture(Size box, double aspectRatio, ImageDisplayMode mode)
{
    if (!isUsableRatio(aspectRatio) || !(box.width > 0) || !(box.height > 0))
        return Rect(0, 0, box.width, box.height);
    const double boxRatio = box.width / box.height;
    // For a 200 by 100 box and a picture of ratio 1, fit is bound by height and gives 100 by 100
    // at x 50; fill is bound by width and gives 200 by 200 at y -50.
    const bool widthBound = mode == ImageDisplayMode::aspectFit ? aspectRatio >= boxRatio : aspectRatio <= boxRatio;
    const Size drawn = widthBound ? Size { box.width, box.width / aspectRatio } : Size { box.height * aspectRatio, box.height };
    return Rect((box.width - drawn.width) / 2, (box.height - drawn.height) / 2, drawn.width, drawn.height);
}

ImageCardGeometry::Presentation ImageCardGeometry::presentation(const CardData& card, Size offered, std::optional<double> aspectRatio,
    ImageDisplayMode mode, bool cropModeActive)
{
    Presentation result;
    result.canvas = canvasSize(offered);
    result.render = renderSize(offered, card.imageRotation());
    // Crop mode lays out the whole picture, so that the overlay's rectangle can be read as
    // fractions of all of it.
    if (!cropModeActive && isUsableRatio(aspectRatio)) {
        if (const auto crop = activeCrop(card))
            result.crop = croppedLayout(result.render, *crop, *aspectRatio);
    }
    if (result.crop) {
        result.frame = result.crop->visibleCrop;
        result.pictureRect = Rect(result.crop->offset, result.crop->full);
        result.strokeRect = result.pictureRect;
    } else {
        result.frame = result.render;
        result.pictureRect = isUsableRatio(aspectRatio) ? placePicture(result.render, *aspectRatio, mode)
                                                        : Rect(0, 0, result.render.width, result.render.height);
        // Uncropped strokes span R, not pictureRect; the two differ when the picture's ratio is
        // not that of R.
        result.strokeRect = Rect(0, 0, result.render.width, result.render.height);
    }
    result.frameToVisible = frameToVisible(result.frame, result.canvas, card.imageRotation(), card.imageFlipHorizontal(), card.imageFlipVertical());
    return result;
}

Rect ImageCardGeometry::visibleCropFraction(const CardData& card, const Rect& crop)
{
    // On a 1 by 1 overlay both C and R are 1 by 1, so points are fractions. After a quarter turn a
    // crop 0.5 wide and 0.25 high shows 0.25 wide and 0.5 high.
    return displayedCropRect(card, crop, Size { 1, 1 });
}

Rect ImageCardGeometry::displayedCropRect(const CardData& card, const Rect& crop, Size overlay)
{
    // The fractions of R, in points of R, through the transform the picture takes.
    const Size render = renderSize(overlay, card.imageRotation());
    const Rect inRender(crop.minX() * render.width, crop.minY() * render.height, crop.width() * render.width, crop.height() * render.height);
    return inRender.applying(visibleTransform(card, overlay));
}

Rect ImageCardGeometry::storedCropFraction(const CardData& card, const Rect& drawn, Size overlay)
{
    const Size canvas = canvasSize(overlay);
    const Size render = renderSize(overlay, card.imageRotation());
    // Without turn or flips R equals C and the transform is the identity, so dividing directly
    // avoids the rounding of an inverse.
    if (normalizedRotationDegrees(card) == 0 && !card.imageFlipHorizontal() && !card.imageFlipVertical())
        return Rect(drawn.minX() / canvas.width, drawn.minY() / canvas.height, drawn.width() / canvas.width, drawn.height() / canvas.height);
    const Rect inRender = drawn.applying(visibleTransform(card, overlay).inverted());
    return Rect(inRender.minX() / render.width, inRender.minY() / render.height, inRender.width() / render.width,
        inRender.height() / render.height);
}

Point ImageCardGeometry::strokeFraction(const CardData& card, Point render, Size offered, std::optional<double> aspectRatio, bool cropModeActive)
{
    // The display mode only affects pictureRect on the uncropped path, which is not read here, so
    // the fixed aspectFill does not change the result.
    const Presentation shown = presentation(card, offered, aspectRatio, ImageDisplayMode::aspectFill, cropModeActive);
    if (shown.crop) {
        // R lies centred in V; the picture lies at O in V at the full size S.
        const Point inFrame { render.x + (shown.frame.width - shown.render.width) / 2, render.y + (shown.frame.height - shown.render.height) / 2 };
        // With R 200 by 100, V 200 by 200, O at (-100, -100) and S 400 by 400, the point (100, 50)
        // of R is (100, 100) in V and gives (0.5, 0.5).
        return { (inFrame.x - shown.pictureRect.minX()) / shown.pictureRect.width(),
            (inFrame.y - shown.pictureRect.minY()) / shown.pictureRect.height() };
    }
    const Point unit { render.x / shown.render.width, render.y / shown.render.height };
    if (const auto crop = activeCrop(card); crop && !cropModeActive)
        return { crop->minX() + unit.x * crop->width(), crop->minY() + unit.y * crop->height() };
    return unit;
}

std::optional<Size> ImageCardGeometry::sizeFittedToCrop(const CardData& card, Size cardSize, Size minimum)
{
    const auto crop = activeCrop(card);
    if (!crop)
        return std::nullopt;
    if (!std::isfinite(cardSize.width) || !std::isfinite(cardSize.height) || !(cardSize.width > 0) || !(cardSize.height > 0))
        return std::nullopt;
    const Rect shown = visibleCropFraction(card, *crop);
    double w = cardSize.width * shown.width();
    double h = cardSize.height * shown.height();
    const double ratio = w / h;
    // Each step scales both sides by the same factor, and the second can only enlarge the width
    // again, so the first minimum still holds. For 200 by 30 with a minimum of 100 by 60, the
    // height step gives 400 by 60.
    if (w < minimum.width) {
        h = minimum.width / ratio;
        w = minimum.width;
    }
    if (h < minimum.height) {
        w = minimum.height * ratio;
        h = minimum.height;
    }
    return Size { w, h };
}

} // namespace tolvin::desktop
