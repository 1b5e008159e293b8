/*
 * Draws an image card from a picture, its strokes and its adjustments. ImageCardPainter::paint
 * gathers the inputs from its two callbacks and the Cairo context, then hands them to
 * ImageCardDrawing::draw. That asks ImageCardGeometry for the layout and takes one of three paths:
 * a grey placeholder without a picture, a direct drawing when the adjustments are neutral, or a
 * filtered off-screen frame obtained through the shared cache. Both picture paths run through
 * paintFrame, so strokes and picture are placed alike whether or not a filter applies.
 */
#include "Render/Painters/ImageCardPainter.hpp"

#include "Model/Components/CardToolbarColorPalette.hpp"
#include "Render/Controls/ContinuousCorners.hpp"
#include "Render/Controls/SymbolImages.hpp"
#include "Render/Images/ImageAdjustmentFilter.hpp"

#include "Platform/Hasher.hpp"

#include <algorithm>
#include <cmath>

namespace tolvin::desktop {

namespace {

constexpr double cornerRadius = 5;
const Rgba faintGrey = CardToolbarColorPalette::standardGray.withAlpha(0.1);
const Rgba strongGrey = CardToolbarColorPalette::standardGray.withAlpha(0.3);

// Cairo applies the added matrix before the transform already in force, so the caller's own
// placement of the card still holds.
void applyTransform(cairo_t* cr, const AffineTransform& t)
{
    cairo_matrix_t matrix;
    cairo_matrix_init(&matrix, t.a, t.b, t.c, t.d, t.tx, t.ty);
    cairo_transform(cr, &matrix);
}

// Stretches the whole bitmap onto the rectangle, each axis by its own factor: 200 x 100 pixels in
// a 50 x 50 rectangle are scaled by 0.25 and 0.5. The picture must not be null and needs non-zero
// pixel sizes, as both are used unchecked.
void paintPicture(cairo_t* cr, const SharedSnapshotBitmap& picture, const Rect& rect)
{
    cairo_save(cr);
    cairo_rectangle(cr, rect.minX(), rect.minY(), rect.width(), rect.height());
    cairo_clip(cr);
    cairo_translate(cr, rect.minX(), rect.minY());
    cairo_scale(cr, rect.width() / picture->pixelWidth(), rect.height() / picture->pixelHeight());
    cairo_set_source_surface(cr, picture->surface(), 0, 0);
    // Filter and extend belong to the pattern that cairo_set_source_surface has just made, so they
    // must be set after it. Padding repeats the edge pixels, which keeps smoothing from blending
    // the border with transparency; the clip above stops the padding at the rectangle.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_paint(cr);
    cairo_restore(cr);
}

// The picture and strokes in frame coordinates, clipped to the frame.
void paintFrame(cairo_t* cr, const CardData& card, const ImageCardGeometry::Presentation& shown, const SharedSnapshotBitmap& picture)
{
    // This clip is still set on return. One caller drops it with cairo_restore, the other by
    // destroying its context.
    cairo_rectangle(cr, 0, 0, shown.frame.width, shown.frame.height);
    cairo_clip(cr);
    paintPicture(cr, picture, shown.pictureRect);
    ImageCardDrawing::drawStrokes(cr, card.imageDrawings(), shown.strokeRect);
}

// What the filtered frame depends on besides the adjustments and the pixel size.
std::string frameKey(const std::string& url, const CardData& card, const ImageCardGeometry::Presentation& shown)
{
    // The flip and turn of frameToVisible are left out because they are applied when the finished
    // frame is painted, not while it is built.
    Hasher hasher;
    hasher.combine(card.imageDrawings());
    hasher.combine(shown.pictureRect.minX());
    hasher.combine(shown.pictureRect.minY());
    hasher.combine(shown.pictureRect.width());
    hasher.combine(shown.pictureRect.height());
    hasher.combine(shown.frame.width);
    hasher.combine(shown.frame.height);
    return url + "#" + std::to_string(hasher.finalize());
}

} // namespace

std::optional<double> ImageCardDrawing::aspectRatio(const Inputs& inputs)
{
    // The cast keeps the fraction, so 600 x 400 gives 1.5. A bitmap without height falls through
    // to the given ratio, which must be finite and above zero.
    if (inputs.picture && inputs.picture->pixelHeight() > 0)
        return double(inputs.picture->pixelWidth()) / inputs.picture->pixelHeight();
    if (inputs.aspectRatio && std::isfinite(*inputs.aspectRatio) && *inputs.aspectRatio > 0)
        return inputs.aspectRatio;
    return std::nullopt;
}

void ImageCardDrawing::strokePolyline(cairo_t* cr, const std::vector<Point>& points, const Rgba& color, double lineWidth)
{
    if (points.size() < 2)
        return;
    cairo_save(cr);
    // cairo_save does not cover the path; cairo_stroke empties it, so the next stroke starts
    // afresh.
    cairo_move_to(cr, points.front().x, points.front().y);
    for (size_t i = 1; i < points.size(); ++i)
        cairo_line_to(cr, points[i].x, points[i].y);
    setSourceColor(cr, color);
    cairo_set_line_width(cr, lineWidth);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_miter_limit(cr, 10);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void ImageCardDrawing::drawStrokes(cairo_t* cr, const std::vector<ImageDrawingStroke>& strokes, const Rect& strokeRect)
{
    for (const ImageDrawingStroke& stroke : strokes) {
        std::vector<Point> points;
        points.reserve(stroke.points.size());
        // With a rectangle starting at x 10 and 200 wide, a point at 0.25 lands at 60. Only the
        // points scale: the line width is passed on as it is.
        for (const Point& p : stroke.points)
            points.push_back({ strokeRect.minX() + p.x * strokeRect.width(), strokeRect.minY() + p.y * strokeRect.height() });
        strokePolyline(cr, points, CardToolbarColorPalette::parseColor(stroke.color), stroke.lineWidth);
    }
}

void ImageCardDrawing::draw(cairo_t* cr, const CardData& card, Size size, const Inputs& inputs)
{
    const auto url = card.imageURL();
    const ImageCardGeometry::Presentation shown
        = ImageCardGeometry::presentation(card, size, aspectRatio(inputs), inputs.displayMode, inputs.cropModeActive);
    cairo_save(cr);
    // The rounded clip is set before the frame transform, so the card's corners stay in place when
    // the picture is turned or flipped.
    appendContinuousRoundedRect(cr, Rect(0, 0, shown.canvas.width, shown.canvas.height), cornerRadius);
    cairo_clip(cr);
    if (!url || !inputs.picture) {
        // Failure counts only with a URL; a card without one stays faint.
        const bool failed = url && inputs.state == PictureState::failed;
        setSourceColor(cr, failed ? strongGrey : faintGrey);
        cairo_paint(cr);
        if (failed) {
            // The symbol takes at most half of either side: a 40 x 100 canvas gives a side of 20,
            // placed at 10, 40.
            const double side = std::min({ 28.0, shown.canvas.width / 2, shown.canvas.height / 2 });
            SymbolImages::draw(cr, "photo", Rect((shown.canvas.width - side) / 2, (shown.canvas.height - side) / 2, side, side),
                CardToolbarColorPalette::standardGray);
        }
        cairo_restore(cr);
        return;
    }
    cairo_rectangle(cr, 0, 0, shown.canvas.width, shown.canvas.height);
    cairo_clip(cr);
    applyTransform(cr, shown.frameToVisible);
    const auto adjustments = card.imageAdjustments();
    if (ImageAdjustmentFilter::isNeutral(adjustments)) {
        paintFrame(cr, card, shown, inputs.picture);
        cairo_restore(cr);
        return;
    }
    // The frame drawn once at the target's pixel size, filtered as a whole (the blur fades
    // at the card's edges) and cached until the picture, layout or adjustments change.
    const double scale = std::isfinite(inputs.pixelsPerPoint) && inputs.pixelsPerPoint > 0 ? inputs.pixelsPerPoint : 1;
    // Rounding up and the minimum of 1 avoid an empty bitmap: 100.2 points at scale 1.5 make
    // 150.3, hence 151 pixels.
    const int pixelWidth = std::max(1, int(std::ceil(shown.frame.width * scale)));
    const int pixelHeight = std::max(1, int(std::ceil(shown.frame.height * scale)));
    const std::string key = frameKey(*url, card, shown);
    const SharedSnapshotBitmap frame = ImageAdjustmentCache::shared().filtered(key, inputs.picture, adjustments, pixelWidth, pixelHeight,
        [&]() -> SharedSnapshotBitmap {
            auto bitmap = SnapshotBitmap::create(pixelWidth, pixelHeight, shown.frame);
            if (!bitmap)
                return nullptr;
            cairo_t* frameContext = cairo_create(bitmap->surface());
            // Scales by the rounded pixel size rather than by the plain scale, so the frame
            // reaches the last pixel column and row.
            cairo_scale(frameContext, double(pixelWidth) / shown.frame.width, double(pixelHeight) / shown.frame.height);
            paintFrame(frameContext, card, shown, inputs.picture);
            cairo_destroy(frameContext);
            ImageAdjustmentFilter::filterInPlace(*bitmap, adjustments, scale);
            return bitmap;
        });
    // If no filtered frame could be made, nothing is painted inside the card.
    if (frame)
        paintPicture(cr, frame, Rect(0, 0, shown.frame.width, shown.frame.height));
    cairo_restore(cr);
}

ImageCardPainter::ImageCardPainter(std::function<SharedSnapshotBitmap(const std::string& url)> images,
    std::function<bool(const Uuid& cardId)> isInSlideVisualGroup)
    : m_images(std::move(images))
    , m_isInSlideVisualGroup(std::move(isInSlideVisualGroup))
{
}

void ImageCardPainter::paint(cairo_t* cr, const CanvasCard& card, Size size) const
{
    ImageCardDrawing::Inputs inputs;
    // Either callback may be empty, so both are tested before they are called.
    if (const auto url = card.card.imageURL(); url && m_images)
        inputs.picture = m_images(*url);
    if (m_isInSlideVisualGroup && m_isInSlideVisualGroup(card.id))
        inputs.displayMode = ImageDisplayMode::aspectFit;
    // A missing picture is reported as loading here, so this painter shows the faint placeholder
    // and not the failure symbol.
    inputs.state = inputs.picture ? ImageCardDrawing::PictureState::loaded : ImageCardDrawing::PictureState::loading;
    double xScale = 1, yScale = 1;
    // Measures how long one unit is on the device: at a scale of 2 the distance 1, 1 becomes 2, 2.
    // The absolute values below keep a mirrored axis from giving a negative scale.
    cairo_user_to_device_distance(cr, &xScale, &yScale);
    inputs.pixelsPerPoint = std::max(std::abs(xScale), std::abs(yScale));
    ImageCardDrawing::draw(cr, card.card, size, inputs);
}

} // namespace tolvin::desktop
