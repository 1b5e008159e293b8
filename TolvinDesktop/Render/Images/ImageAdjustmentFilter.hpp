// An image card's tone adjustments on the CPU: contrast, saturation and exposure folded
// into one colour matrix, then a Gaussian blur whose edges fade to transparent. Applied to
// the decoded picture at the pixel size it is drawn at, and cached per (image,
// adjustments, size), so the painter and the live view each filter once per change.
#pragma once

#include "Model/Models/ImageCardContent.hpp"
#include "Render/Snapshot/SnapshotBitmap.hpp"

#include <array>
#include <functional>
#include <list>
#include <mutex>
#include <string>

namespace tolvin::desktop {

// out = M · (r, g, b) + offset, on straight (not premultiplied) sRGB values 0 … 1.
struct ImageColorMatrix {
    std::array<std::array<double, 3>, 3> m {};
    std::array<double, 3> offset {};

    // Contrast × (1 + contrast) about mid grey, then saturation × (1 + saturation) about
    // the luminance (Rec. 709 weights), then exposure × 0.5 added: nothing is clamped
    // before the last step, out-of-range values pass through the same formulas.
    static ImageColorMatrix forAdjustments(const ImageCardContent::Adjustments& adjustments);
    bool isIdentity() const;
};

struct ImageAdjustmentFilter {
    ImageAdjustmentFilter() = delete;

    // Blur radius in points: blur × 20.
    static double blurRadius(const ImageCardContent::Adjustments& adjustments) { return adjustments.blur * 20; }
    // Whether the adjustments change anything.
    static bool isNeutral(const ImageCardContent::Adjustments& adjustments);

    // A filtered copy of `source` scaled to `pixelWidth` × `pixelHeight` (the source itself
    // when neutral and of that size); `pixelsPerPoint` turns the blur radius into pixels.
    // Null when the bitmap cannot be made.
    static SharedSnapshotBitmap apply(const SharedSnapshotBitmap& source, const ImageCardContent::Adjustments& adjustments,
        int pixelWidth, int pixelHeight, double pixelsPerPoint);
    // Filters the pixels in place (colour matrix, then blur).
    static void filterInPlace(SnapshotBitmap& bitmap, const ImageCardContent::Adjustments& adjustments, double pixelsPerPoint);
};

// Filtered pictures by (image key, adjustments, pixel size), least recently used first out
// past the byte budget. Thread-safe.
class ImageAdjustmentCache {
public:
    explicit ImageAdjustmentCache(int64_t budgetBytes = int64_t(96) << 20) : m_budget(budgetBytes) { }

    static ImageAdjustmentCache& shared();

    // The filtered picture, made by `make` on a miss. `imageKey` names what is filtered
    // (the URL, with whatever else the drawn picture depends on); `source` is the decoded
    // image it comes from, so a reloaded image misses.
    SharedSnapshotBitmap filtered(const std::string& imageKey, const SharedSnapshotBitmap& source,
        const ImageCardContent::Adjustments& adjustments, int pixelWidth, int pixelHeight,
        const std::function<SharedSnapshotBitmap()>& make);
    size_t count() const;
    // How many pictures were filtered (misses).
    uint64_t filterCount() const;

private:
    struct Entry {
        std::string imageKey;
        std::weak_ptr<const SnapshotBitmap> source;
        ImageCardContent::Adjustments adjustments;
        int width;
        int height;
        SharedSnapshotBitmap bitmap;
    };
    mutable std::mutex m_mutex;
    std::list<Entry> m_entries;
    int64_t m_budget;
    int64_t m_total = 0;
    uint64_t m_filterCount = 0;
};

} // namespace tolvin::desktop
