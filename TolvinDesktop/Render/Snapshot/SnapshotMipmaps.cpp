/*
 * Builds one mipmap level from the level above it and picks the level that suits a drawing scale.
 * Both use the same rounding for halved sides, so the sizes the choice is based on are those that
 * repeated halving produces. The choice is arithmetic only; it neither makes nor checks for the
 * bitmaps.
 */
#include "Render/Snapshot/SnapshotMipmaps.hpp"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace tolvin::desktop {

namespace {

// Rounding up keeps the last odd row or column and never reaches zero: 5 becomes 3, and 1 stays 1.
int halvedSide(int side) { return (side + 1) / 2; }

} // namespace

std::shared_ptr<SnapshotBitmap> halvedSnapshotBitmap(const SnapshotBitmap& source)
{
    const int width = source.pixelWidth();
    const int height = source.pixelHeight();
    auto halved = SnapshotBitmap::create(halvedSide(width), halvedSide(height), source.pointSize());
    if (!halved)
        return nullptr;
    const unsigned char* from = source.pixels();
    const int fromStride = source.stride();
    unsigned char* to = cairo_image_surface_get_data(halved->surface());
    const int toStride = halved->stride();
    for (int y = 0; y < halved->pixelHeight(); ++y) {
        // Row 2y exists even for an odd height: 5 rows give y up to 2, and so row 4. Only the row
        // below it can be missing.
        const unsigned char* top = from + size_t(2 * y) * size_t(fromStride);
        const unsigned char* bottom = 2 * y + 1 < height ? top + fromStride : top;
        uint32_t* row = reinterpret_cast<uint32_t*>(to + size_t(y) * size_t(toStride));
        for (int x = 0; x < halved->pixelWidth(); ++x) {
            const int left = 2 * x;
            const int right = left + 1 < width ? left + 1 : left;
            uint32_t corners[4];
            std::memcpy(&corners[0], top + 4 * left, 4);
            std::memcpy(&corners[1], top + 4 * right, 4);
            std::memcpy(&corners[2], bottom + 4 * left, 4);
            std::memcpy(&corners[3], bottom + 4 * right, 4);
            // An edge pixel repeats its neighbour in place of the missing ones, which
            // averages exactly the pixels it has (one or two, each counted equally).
            uint32_t mean = 0;
            // Each byte is averaged on its own, so the order of the channels does not matter.
            for (int shift = 0; shift < 32; shift += 8) {
                uint32_t sum = 2; // rounds to nearest
                for (const uint32_t corner : corners)
                    sum += (corner >> shift) & 0xff;
                // Samples 10, 10, 11 and 11 give (42 + 2) / 4 = 11. Four times 255 gives 255, so
                // no channel spills into the next.
                mean |= (sum / 4) << shift;
            }
            row[x] = mean;
        }
    }
    cairo_surface_mark_dirty(halved->surface());
    return halved;
}

int snapshotMipmapLevel(int pixelWidth, int pixelHeight, double scale)
{
    if (!std::isfinite(scale) || scale <= 0 || scale > 0.5 || pixelWidth <= 0 || pixelHeight <= 0)
        return 0;
    // A hair of tolerance, so that exactly half picks level 1 despite rounding.
    const double drawnWidth = pixelWidth * scale * (1 - 1e-9);
    const double drawnHeight = pixelHeight * scale * (1 - 1e-9);
    int level = 0;
    int width = pixelWidth;
    int height = pixelHeight;
    // Tests the next level before taking it. For 1000 × 800 at 0.25 the drawn size is 250 × 200:
    // 500 × 400 and 250 × 200 are large enough, 125 × 100 is not, so the level is 2. A 1 × 1
    // bitmap ends the loop, as it would halve to itself forever.
    while ((width > 1 || height > 1) && halvedSide(width) >= drawnWidth && halvedSide(height) >= drawnHeight) {
        width = halvedSide(width);
        height = halvedSide(height);
        ++level;
    }
    return level;
}

} // namespace tolvin::desktop
