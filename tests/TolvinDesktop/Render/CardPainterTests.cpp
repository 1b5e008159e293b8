#include "Render/Painters/CardPainter.hpp"
#include "Render/Painters/GenericCardPainter.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace tolvin::desktop {
namespace {

const std::string goldenPath = std::string(TOLVIN_FIXTURES_DIR) + "/Desktop/Render/generic-painter-link.png";

class RenderCorePainter : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Pinned fonts: the golden holds only with the project's font configuration.
        setenv("FONTCONFIG_FILE", TOLVIN_DESKTOP_FONTS_CONF, 1);
    }
};

// The largest difference of any channel of any pixel; -1 when the sizes differ.
int maximumChannelDifference(const SnapshotBitmap& lhs, const SnapshotBitmap& rhs, double* meanDifference)
{
    if (lhs.pixelWidth() != rhs.pixelWidth() || lhs.pixelHeight() != rhs.pixelHeight())
        return -1;
    int maximum = 0;
    double total = 0;
    for (int y = 0; y < lhs.pixelHeight(); ++y) {
        const unsigned char* left = lhs.pixels() + size_t(y) * lhs.stride();
        const unsigned char* right = rhs.pixels() + size_t(y) * rhs.stride();
        for (int x = 0; x < lhs.pixelWidth() * 4; ++x) {
            const int difference = std::abs(int(left[x]) - int(right[x]));
            maximum = std::max(maximum, difference);
            total += difference;
        }
    }
    *meanDifference = total / (double(lhs.pixelWidth()) * lhs.pixelHeight() * 4);
    return maximum;
}

TEST_F(RenderCorePainter, GenericPainterMatchesTheGolden)
{
    CanvasCard card(CardData::create(CardKind::link, "Quarterly planning notes"), { 0, 0 });
    card.card.setNote("Agenda: review the roadmap, agree on the hiring plan and set the dates for the offsite. "
                      "Bring the numbers from the last quarter.");
    CardPainterRegistry painters;
    const auto bitmap = painters.render(card, { 360, 200 }, 2.0);
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->pixelWidth(), 720);
    EXPECT_EQ(bitmap->pointSize(), (Size { 360, 200 }));

    if (const char* update = std::getenv("TOLVIN_UPDATE_GOLDENS"); update && std::string(update) == "1") {
        std::filesystem::create_directories(std::filesystem::path(goldenPath).parent_path());
        ASSERT_TRUE(bitmap->writePng(goldenPath));
    }
    const auto golden = SnapshotBitmap::readPng(goldenPath);
    ASSERT_TRUE(golden) << "no golden at " << goldenPath << " (write it with TOLVIN_UPDATE_GOLDENS=1)";
    double mean = 0;
    const int maximum = maximumChannelDifference(*bitmap, *golden, &mean);
    ASSERT_GE(maximum, 0) << "sizes differ";
    // Small tolerance for anti-aliasing differences between Cairo and FreeType builds.
    EXPECT_LT(mean, 1.0);
    EXPECT_LE(maximum, 96);
}

TEST_F(RenderCorePainter, ExcerptsKeepWholeCharactersAndRendersRefuseBadSizes)
{
    CardData card = CardData::create(CardKind::link, "Title");
    card.setNote(std::string(279, 'a') + "\xC3\xA9\xC3\xA9" + "\nmore");
    const std::string excerpt = GenericCardPainter::excerpt(card);
    EXPECT_EQ(excerpt, std::string(279, 'a') + "\xC3\xA9");

    CardPainterRegistry painters;
    const CanvasCard placed(card, { 0, 0 });
    EXPECT_FALSE(painters.render(placed, { 360, 200 }, std::nan("")));
    EXPECT_FALSE(painters.render(placed, { 1e9, 200 }, 1.0));
    EXPECT_FALSE(painters.render(placed, { 360, 200 }, 0));
}

} // namespace
} // namespace tolvin::desktop
