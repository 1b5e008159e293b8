#include "Render/Snapshot/SnapshotMipmaps.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace tolvin::desktop {
namespace {

std::shared_ptr<SnapshotBitmap> bitmapOf(int width, int height, const std::vector<uint32_t>& pixels)
{
    auto bitmap = SnapshotBitmap::create(width, height, { double(width), double(height) });
    unsigned char* data = cairo_image_surface_get_data(bitmap->surface());
    for (int y = 0; y < height; ++y)
        std::memcpy(data + size_t(y) * size_t(bitmap->stride()), &pixels[size_t(y * width)], size_t(width) * 4);
    cairo_surface_mark_dirty(bitmap->surface());
    return bitmap;
}

std::vector<uint32_t> pixelsOf(const SnapshotBitmap& bitmap)
{
    std::vector<uint32_t> pixels(size_t(bitmap.pixelWidth() * bitmap.pixelHeight()));
    for (int y = 0; y < bitmap.pixelHeight(); ++y)
        std::memcpy(&pixels[size_t(y * bitmap.pixelWidth())], bitmap.pixels() + size_t(y) * size_t(bitmap.stride()), size_t(bitmap.pixelWidth()) * 4);
    return pixels;
}

TEST(RenderCoreSnapshotMipmaps, LevelIsTheSmallestAtOrAboveTheDrawnSize)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double infinity = std::numeric_limits<double>::infinity();
    struct Case {
        int width;
        int height;
        double scale;
        int level;
    };
    // Levels of 540 × 300: 270 × 150, 135 × 75, 68 × 38, 34 × 19, … 1 × 1 at level 10.
    const Case cases[] = {
        { 540, 300, 2.0, 0 },
        { 540, 300, 1.0, 0 },
        { 540, 300, 0.51, 0 },
        { 540, 300, 0.5, 1 }, // exactly half: level 1 matches the drawn size
        { 540, 300, 0.3, 1 }, // 162 drawn: 270 is at or above it, 135 is not
        { 540, 300, 0.25, 2 },
        { 540, 300, 0.2, 2 },
        { 540, 300, 0.1, 3 }, // 54 drawn: 68
        { 540, 300, 1e-6, 10 },
        { 541, 301, 0.5, 1 }, // 270.5 drawn: 271 (odd sides round up)
        { 4, 540, 0.25, 2 }, // the longer side decides
        { 540, 300, 0.0, 0 },
        { 540, 300, -0.2, 0 },
        { 540, 300, nan, 0 },
        { 540, 300, infinity, 0 },
        { 0, 300, 0.2, 0 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(snapshotMipmapLevel(c.width, c.height, c.scale), c.level) << c.width << "×" << c.height << " at " << c.scale;
}

TEST(RenderCoreSnapshotMipmaps, HalvingAveragesEachBlockSoFineDetailTurnsUniform)
{
    // A one-pixel black and white checkerboard becomes even grey at every level, where
    // sampling would give black, white or stripes.
    std::vector<uint32_t> checker;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            checker.push_back((x + y) % 2 ? 0xffffffffu : 0xff000000u);
    auto level = bitmapOf(8, 8, checker);
    for (const int side : { 4, 2, 1 }) {
        level = halvedSnapshotBitmap(*level);
        ASSERT_TRUE(level);
        EXPECT_EQ(level->pixelWidth(), side);
        EXPECT_EQ(level->pointSize(), Size(8, 8)) << "drawn at the size of the original";
        EXPECT_EQ(pixelsOf(*level), std::vector<uint32_t>(size_t(side * side), 0xff808080u)) << side;
    }

    // Premultiplied channels average with coverage (transparent + opaque white is half
    // transparent white); odd sides keep their edge, averaging the pixels there are.
    const auto odd = halvedSnapshotBitmap(*bitmapOf(3, 3,
        { 0x00000000u, 0xffffffffu, 0xff0000ffu,
          0xffffffffu, 0x00000000u, 0xff0000ffu,
          0xff00ff00u, 0xff00ff00u, 0xffff0000u }));
    ASSERT_TRUE(odd);
    EXPECT_EQ(pixelsOf(*odd), (std::vector<uint32_t> { 0x80808080u, 0xff0000ffu, 0xff00ff00u, 0xffff0000u }));
}

} // namespace
} // namespace tolvin::desktop
