/*
 * Renders file extension badges and checks them against stored pictures, by size and by mean pixel
 * difference. A run with TOLVIN_UPDATE_GOLDENS=1 writes the pictures first and then compares with
 * what it wrote. Further checks cover the encoded bytes and a label too long for its normal size.
 */
#include "Render/Painters/FileExtensionBadgePainter.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace tolvin::desktop {
namespace {

class CardCreationBadges : public ::testing::Test {
protected:
    static void SetUpTestSuite() { setenv("FONTCONFIG_FILE", TOLVIN_DESKTOP_FONTS_CONF, 1); }
};

// The mean difference over every channel of every pixel; none when the sizes differ.
std::optional<double> meanDifference(const SnapshotBitmap& lhs, const SnapshotBitmap& rhs)
{
    // Rows of different lengths cannot be compared byte by byte, so unequal sizes give no value
    // instead of a large one.
    if (lhs.pixelWidth() != rhs.pixelWidth() || lhs.pixelHeight() != rhs.pixelHeight())
        return std::nullopt;
    double total = 0;
    for (int y = 0; y < lhs.pixelHeight(); ++y) {
        const unsigned char* left = lhs.pixels() + size_t(y) * lhs.stride();
        const unsigned char* right = rhs.pixels() + size_t(y) * rhs.stride();
        // Stops at width × 4 bytes, which leaves out any padding at the end of a row.
        for (int x = 0; x < lhs.pixelWidth() * 4; ++x)
            total += std::abs(int(left[x]) - int(right[x]));
    }
    return total / (double(lhs.pixelWidth()) * lhs.pixelHeight() * 4);
}

TEST_F(CardCreationBadges, BadgesMatchTheirGoldens)
{
    for (const auto& [label, file] : { std::pair { ".PDF", "badge-pdf.png" }, std::pair { "FOLDER", "badge-folder.png" } }) {
        SCOPED_TRACE(label);
        const std::string goldenPath = std::string(TOLVIN_FIXTURES_DIR) + "/Desktop/Render/" + file;
        const auto bitmap = FileExtensionBadgePainter::render(label);
        ASSERT_TRUE(bitmap);
        EXPECT_EQ(bitmap->pixelWidth(), 1200);
        EXPECT_EQ(bitmap->pixelHeight(), 900);
        if (const char* update = std::getenv("TOLVIN_UPDATE_GOLDENS"); update && std::string(update) == "1") {
            // Written before the golden is read back, so a first run without a stored picture can
            // succeed.
            ASSERT_TRUE(bitmap->writePng(goldenPath));
        }
        const auto golden = SnapshotBitmap::readPng(goldenPath);
        ASSERT_TRUE(golden) << "no golden at " << goldenPath << " (write it with TOLVIN_UPDATE_GOLDENS=1)";
        const auto mean = meanDifference(*bitmap, *golden);
        ASSERT_TRUE(mean) << "sizes differ";
        EXPECT_LT(*mean, 1.0);
    }
    // The bytes stored among the resources are a PNG.
    const auto png = FileExtensionBadgePainter::makeFileExtensionThumbnailPNG("FOLDER");
    ASSERT_TRUE(png);
    // A PNG starts with one non-text byte, and the letters follow from index 1.
    EXPECT_EQ(png->substr(1, 3), "PNG");
}

TEST_F(CardCreationBadges, ALongLabelShrinksToFitBetweenTheInsets)
{
    const auto bitmap = FileExtensionBadgePainter::render(".VERYLONGEXTENSION");
    ASSERT_TRUE(bitmap);
    // The 72-point margins stay white: no ink in the outer columns below the icon row.
    for (int y = 300; y < 600; ++y) {
        const unsigned char* row = bitmap->pixels() + size_t(y) * bitmap->stride();
        // The badge is 1200 wide, so the margins are columns 0 to 71 and 1128 to 1199, and two
        // columns are probed in each. A label that had not shrunk would run into them.
        for (int x : { 10, 60, 1140, 1190 })
            ASSERT_EQ(row[x * 4], 255) << x << "," << y;
    }
}

} // namespace
} // namespace tolvin::desktop
