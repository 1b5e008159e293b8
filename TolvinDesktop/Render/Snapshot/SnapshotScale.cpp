/*
 * Works out a snapshot's drawn size in points, then its pixels per point, and from that scale its
 * cache key and byte cost. The functions hold no state, and the card overloads only pull the
 * values out of the card. An absent result means that the step has no usable answer, and it is
 * passed on where one function calls another. The detail scale is a separate factor computed from
 * the canvas magnification alone.
 */
#include "Render/Snapshot/SnapshotScale.hpp"

#include "Model/Models/CanvasCard.hpp"
#include "Platform/Hasher.hpp"

#include <algorithm>
#include <cmath>

namespace tolvin::desktop {

namespace {

// Doubles at or beyond 2^63 have no signed 64-bit value.
constexpr double int64Limit = 9223372036854775808.0;

bool fitsLimits(double pixelWidth, double pixelHeight)
{
    return pixelWidth <= SnapshotLimits::maxPixelSide && pixelHeight <= SnapshotLimits::maxPixelSide
        && pixelWidth * pixelHeight <= SnapshotLimits::maxPixelArea;
}

} // namespace

std::optional<Size> snapshotRenderTargetSize(double width, double height, bool isGroupNode)
{
    if (!std::isfinite(width) || !std::isfinite(height))
        return std::nullopt;
    // Zero and negative sides become 1 as well, so the result is always positive.
    Size size { std::max(width, 1.0), std::max(height, 1.0) };
    if (isGroupNode)
        size.height = std::min(size.height, SnapshotLimits::groupHeaderHeight);
    return size;
}

std::optional<Size> snapshotRenderTargetSize(const CanvasCard& card)
{
    return snapshotRenderTargetSize(card.actualWidth, card.actualHeight, card.card.isGroupNode());
}

std::optional<double> snapshotRenderScale(Size target, CardKind kind, std::optional<double> backingScale)
{
    if (!std::isfinite(target.width) || !std::isfinite(target.height) || target.width <= 0 || target.height <= 0)
        return std::nullopt;
    if (backingScale && (!std::isfinite(*backingScale) || *backingScale <= 0))
        return std::nullopt;
    double scale = backingScale ? *backingScale * 1.5 : 3.0;
    if (kind == CardKind::image)
        scale *= 1.5;

    const double pixelWidth = target.width * scale;
    const double pixelHeight = target.height * scale;
    if (pixelWidth > SnapshotLimits::maxPixelSide || pixelHeight > SnapshotLimits::maxPixelSide) {
        // A side of at most one pixel does not constrain.
        const double byWidth = pixelWidth > 1 ? SnapshotLimits::maxPixelSide / pixelWidth : 1.0;
        const double byHeight = pixelHeight > 1 ? SnapshotLimits::maxPixelSide / pixelHeight : 1.0;
        // One factor for both sides keeps the proportions. A 3000 × 200 target at scale 3 is 9000
        // pixels wide, so the scale becomes 3 × 4096 / 9000, about 1.365.
        scale *= std::min(byWidth, byHeight);
    }
    const double area = (target.width * scale) * (target.height * scale);
    // Area grows with the square of the scale, hence the root. A 2000 × 2000 target cut to 4096 a
    // side still has about 16.8 million pixels; the scale drops from 2.048 to about 1.732.
    if (area > SnapshotLimits::maxPixelArea)
        scale *= std::sqrt(SnapshotLimits::maxPixelArea / area);

    // A 20000-point side would be 5000 pixels at 0.25, so it gets the lower floor and keeps its
    // fitted scale of about 0.205.
    const double floor = fitsLimits(target.width * SnapshotLimits::preferredFloor, target.height * SnapshotLimits::preferredFloor)
        ? SnapshotLimits::preferredFloor
        : SnapshotLimits::lastFloor;
    scale = std::max(scale, floor);
    // A huge finite backing scale can overflow to infinity, which the side fitting multiplies by 0
    // into NaN. With `scale` as the first argument, std::max passes that NaN through to this
    // check.
    if (!std::isfinite(scale))
        return std::nullopt;
    return scale;
}

std::optional<double> snapshotRenderScale(const CanvasCard& card, std::optional<double> backingScale)
{
    const auto target = snapshotRenderTargetSize(card);
    if (!target)
        return std::nullopt;
    return snapshotRenderScale(*target, card.card.kind, backingScale);
}

double snapshotDetailScale(double magnification)
{
    constexpr double deepest = 0.125;
    double detail = 1;
    // Written as a negation so that NaN is caught too.
    if (!(magnification > 0))
        return detail;
    // At 0.3, 0.75 and then 0.375 are enough, but 0.1875 is not, so the detail stops at 0.25.
    while (detail > deepest && 1.5 * detail / 2 >= magnification)
        detail /= 2;
    return detail;
}

std::optional<int64_t> snapshotScaleKey(double scale)
{
    // std::round rounds halves away from zero.
    const double key = std::round(scale * 20);
    // Both 1.73 (34.6) and 1.76 (35.2) give key 35. The lower bound is inclusive because -2^63
    // does fit.
    if (!std::isfinite(key) || key >= int64Limit || key < -int64Limit)
        return std::nullopt;
    return static_cast<int64_t>(key);
}

std::optional<int64_t> estimatedSnapshotByteCost(Size target, double scale)
{
    const double width = std::max(std::ceil(target.width * scale), 1.0);
    const double height = std::max(std::ceil(target.height * scale), 1.0);
    const double bytes = width * height * 4;
    // Checked in floating point before the casts, since converting an out-of-range double is
    // undefined. A 100 × 50 target at 1.5 costs 150 × 75 × 4 = 45000 bytes.
    if (!std::isfinite(bytes) || bytes >= int64Limit)
        return std::nullopt;
    return static_cast<int64_t>(width) * static_cast<int64_t>(height) * 4;
}

int64_t snapshotCacheKey(int64_t signature, int64_t scaleKey)
{
    Hasher hasher;
    hasher.combine(signature);
    hasher.combine(scaleKey);
    return static_cast<int64_t>(hasher.finalize());
}

} // namespace tolvin::desktop
