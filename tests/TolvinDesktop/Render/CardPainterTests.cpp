/*
 * Renders a link card through the painter registry and compares it with a stored picture, then
 * checks the generic painter's text excerpt and the sizes the registry refuses. The fixture fixes
 * the fonts before any text is drawn.
 */
#include "Render/Painters/CardPainter.hpp"
#include "Render/Painters/GenericCardPainter.hpp"

#include "BitmapComparison.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace tolvin::desktop {
namespace {

class RenderCorePainter : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Pinned fonts: the golden holds only with the project's font configuration.
        setenv("FONTCONFIG_FILE", TOLVIN_DESKTOP_FONTS_CONF, 1);
    }
};

TEST_F(RenderCorePainter, GenericPainterMatchesTheGolden)
{
    CanvasCard card(CardData::create(CardKind::link, "Quarterly planning notes"), { 0, 0 });
    card.card.setNote("Agenda: review the roadmap, agree on the hiring plan and set the dates for the offsite. "
                      "Bring the numbers from the last quarter.");
    CardPainterRegistry painters;
    // Replaces the registry's painter for links, so that the generic one is exercised.
    painters.setPainter(CardKind::link, std::make_shared<GenericCardPainter>());
    const auto bitmap = painters.render(card, { 360, 200 }, 2.0);
    ASSERT_TRUE(bitmap);
    // Scale 2 doubles the pixels of a 360-point width, while the size in points stays unchanged.
    EXPECT_EQ(bitmap->pixelWidth(), 720);
    EXPECT_EQ(bitmap->pointSize(), (Size { 360, 200 }));

    testing::expectMatchesGolden(*bitmap, "generic-painter-link.png");
}

TEST_F(RenderCorePainter, ExcerptsKeepWholeCharactersAndRendersRefuseBadSizes)
{
    CardData card = CardData::create(CardKind::link, "Title");
    // The excerpt is cut at 280 characters, not bytes: 279 letters and one two-byte character make
    // 281 bytes. A byte cut would split that character.
    card.setNote(std::string(279, 'a') + "\xC3\xA9\xC3\xA9" + "\nmore");
    const std::string excerpt = GenericCardPainter::excerpt(card);
    EXPECT_EQ(excerpt, std::string(279, 'a') + "\xC3\xA9");

    CardPainterRegistry painters;
    const CanvasCard placed(card, { 0, 0 });
    EXPECT_FALSE(painters.render(placed, { 360, 200 }, std::nan("")));
    // The width is finite but far too large for a bitmap, so the result is null as it is for a
    // scale of zero.
    EXPECT_FALSE(painters.render(placed, { 1e9, 200 }, 1.0));
    EXPECT_FALSE(painters.render(placed, { 360, 200 }, 0));
}

} // namespace
} // namespace tolvin::desktop
