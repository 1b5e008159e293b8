// Table colours derived from a card's background and text colour.
#include "Model/Markdown/MarkdownTableTheme.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace tolvin::desktop {
namespace {

constexpr Rgba white { 1, 1, 1, 1 };
constexpr Rgba black { 0, 0, 0, 1 };
constexpr Rgba darkGrey { 0.2, 0.2, 0.2, 1 };

void expectNear(const Rgba& actual, const Rgba& expected)
{
    EXPECT_NEAR(actual.red, expected.red, 1e-9);
    EXPECT_NEAR(actual.green, expected.green, 1e-9);
    EXPECT_NEAR(actual.blue, expected.blue, 1e-9);
    EXPECT_NEAR(actual.alpha, expected.alpha, 1e-9);
}

TEST(MarkdownStylingTheme, ChoosesTextByContrastAndMixesSurfacesByLightness)
{
    struct Case {
        const char* name;
        Rgba background;
        Rgba text;
        Rgba expectedText;
        Rgba expectedHeader;
    };
    const Case cases[] = {
        // Black contrasts 21 with white, dark grey about 12.6: black wins.
        { "white with dark grey", white, darkGrey, black, { 0.94, 0.94, 0.94, 1 } },
        // Pure black on white ties with black: the preferred colour stays.
        { "white with black", white, black, black, { 0.94, 0.94, 0.94, 1 } },
        { "black with dark grey", black, darkGrey, white, { 0.09, 0.09, 0.09, 1 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MarkdownTableTheme theme = MarkdownTableTheme::build(c.background, c.text);
        expectNear(theme.text, c.expectedText);
        expectNear(theme.headerSurface, c.expectedHeader);
        expectNear(theme.surface, c.background);
        expectNear(theme.headerText, c.expectedText);
    }

    const MarkdownTableTheme onWhite = MarkdownTableTheme::build(white, darkGrey);
    expectNear(onWhite.border, { 0.82, 0.82, 0.82, 1 });
    // The disabled label: the button label 52 % of the way to the background.
    expectNear(onWhite.controlButtonDisabledText, { 0.52, 0.52, 0.52, 1 });
}

TEST(MarkdownStylingTheme, CountsLuminanceFromPointFourFiveAsLight)
{
    // Greys whose luminance lies just below and at 0.45 (linear 0.45 is sRGB about 0.7025).
    const double atThreshold = 1.055 * std::pow(0.45, 1 / 2.4) - 0.055 + 1e-12;
    const Rgba light { atThreshold, atThreshold, atThreshold, 1 };
    const Rgba dark { atThreshold - 0.001, atThreshold - 0.001, atThreshold - 0.001, 1 };
    ASSERT_GE(MarkdownTableTheme::relativeLuminance(light), 0.45);
    ASSERT_LT(MarkdownTableTheme::relativeLuminance(light), 0.45 + 1e-9);
    EXPECT_LT(MarkdownTableTheme::build(light, black).headerSurface.red, light.red) << "a light background darkens";
    EXPECT_GT(MarkdownTableTheme::build(dark, black).headerSurface.red, dark.red) << "a dark one lightens";
    EXPECT_EQ(MarkdownTableTheme::blend(black, white, 2), white) << "the fraction is clamped";
}

} // namespace
} // namespace tolvin::desktop
