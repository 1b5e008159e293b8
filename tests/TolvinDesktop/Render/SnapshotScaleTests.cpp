#include "Render/Snapshot/SnapshotScale.hpp"
#include "Render/Snapshot/SnapshotSignature.hpp"

#include "Model/Models/CanvasCard.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tolvin::desktop {
namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();

TEST(RenderCoreSnapshotScale, ScalesStayWithinSideAndAreaLimitsAboveTheFloor)
{
    // 1000 × 800 text card, backing scale 2: 3.0 (3000 × 2400 pixels).
    EXPECT_DOUBLE_EQ(*snapshotRenderScale({ 1000, 800 }, CardKind::richText, 2.0), 3.0);
    // The same image card starts at 4.5, the side limit gives 4.096, the area limit about 3.87.
    const double image = *snapshotRenderScale({ 1000, 800 }, CardKind::image, 2.0);
    EXPECT_NEAR(image, std::sqrt(12'000'000.0 / 800'000.0), 1e-9);
    EXPECT_LE(1000 * image * 800 * image, 12'000'000 * (1 + 1e-12));
    // Without a window the base is 3.0.
    EXPECT_DOUBLE_EQ(*snapshotRenderScale({ 100, 100 }, CardKind::link, std::nullopt), 3.0);
    // 1,000,000 × 10 points: the side limit alone gives 0.004096; the floor is 0.02.
    EXPECT_DOUBLE_EQ(*snapshotRenderScale({ 1'000'000, 10 }, CardKind::link, std::nullopt), 0.02);
    // A card that fits the limits at 0.25 gets at least 0.25 (a backing scale of 0.1 gives 0.15).
    EXPECT_DOUBLE_EQ(*snapshotRenderScale({ 100, 100 }, CardKind::link, 0.1), 0.25);
    // One that does not fit at 0.25 may go down to 0.02.
    EXPECT_DOUBLE_EQ(*snapshotRenderScale({ 20000, 100 }, CardKind::link, 0.01), 0.02);
}

TEST(RenderCoreSnapshotScale, FarZoomedOutSnapshotsTakeAPowerOfTwoOfTheRenderScale)
{
    struct Case {
        double magnification;
        double detail;
    };
    // Halved while 1.5 × the part halved still covers the magnification, down to 1/8.
    const Case cases[] = { { 4, 1 }, { 1, 1 }, { 0.76, 1 }, { 0.75, 0.5 }, { 0.5, 0.5 }, { 0.375, 0.25 }, { 0.3, 0.25 }, { 0.18, 0.125 },
        { 0.1, 0.125 }, { 0.01, 0.125 }, { 0, 1 }, { -1, 1 }, { std::nan(""), 1 } };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(snapshotDetailScale(c.magnification), c.detail) << c.magnification;
}

TEST(RenderCoreSnapshotScale, NonFiniteInputsGiveNoScaleKeyOrCost)
{
    EXPECT_FALSE(snapshotRenderScale({ infinity, 10 }, CardKind::link, 2.0));
    EXPECT_FALSE(snapshotRenderScale({ 10, 10 }, CardKind::link, std::nan("")));
    EXPECT_FALSE(snapshotRenderScale({ 10, 10 }, CardKind::link, 0.0));
    EXPECT_FALSE(snapshotRenderTargetSize(std::nan(""), 10, false));
    EXPECT_FALSE(snapshotScaleKey(infinity));
    EXPECT_FALSE(snapshotScaleKey(1e300));
    EXPECT_FALSE(estimatedSnapshotByteCost({ 1e200, 1e200 }, 1));
    EXPECT_FALSE(estimatedSnapshotByteCost({ 10, 10 }, std::nan("")));
}

TEST(RenderCoreSnapshotScale, KeysRoundHalfAwayAndCostsCountWholePixels)
{
    EXPECT_EQ(snapshotScaleKey(2.0), 40);
    EXPECT_EQ(snapshotScaleKey(2.01), 40);
    EXPECT_EQ(snapshotScaleKey(2.02), 40);
    EXPECT_EQ(snapshotScaleKey(2.06), 41);
    EXPECT_EQ(snapshotScaleKey(0.025), 1);
    EXPECT_EQ(snapshotScaleKey(-0.025), -1);
    EXPECT_EQ(estimatedSnapshotByteCost({ 10.1, 1 }, 1), 11 * 1 * 4);
    EXPECT_EQ(estimatedSnapshotByteCost({ 0.001, 0.001 }, 1), 4);
    // Group nodes are drawn as a 56-point header.
    EXPECT_EQ(snapshotRenderTargetSize(400, 900, true), (Size { 400, 56 }));
    EXPECT_EQ(snapshotRenderTargetSize(0.5, 900, false), (Size { 1, 900 }));
}

TEST(RenderCoreSnapshotScale, SignatureFollowsRoundedSizeAndFolderChildren)
{
    CanvasCard card(CardData::create(CardKind::link, "Link"), { 0, 0 });
    const auto withHeight = [&](double height) {
        CanvasCard copy = card;
        copy.actualHeight = height;
        return snapshotContentSignature(copy);
    };
    EXPECT_NE(withHeight(300.4), withHeight(300.6));
    EXPECT_EQ(withHeight(300.2), withHeight(300.4));
    EXPECT_NO_THROW(withHeight(std::nan("")));

    CanvasCard folder(CardData::create(CardKind::folder, "Folder"), { 0, 0 });
    ASSERT_TRUE(folder.card.isFolderNode());
    EXPECT_NE(snapshotContentSignature(folder, { .folderChildCount = 1 }), snapshotContentSignature(folder, { .folderChildCount = 2 }));
}

} // namespace
} // namespace tolvin::desktop
