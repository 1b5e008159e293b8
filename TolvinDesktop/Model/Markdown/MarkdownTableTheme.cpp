/*
 * Derives a table's whole palette from two colours, the background and the preferred text colour.
 * build first decides by luminance whether the background is light or dark, mixes the surfaces and
 * rules from that, and then picks each text colour against the surface it is drawn on. The
 * luminance and contrast functions feed both decisions, and nothing is stored between calls.
 */
#include "Model/Markdown/MarkdownTableTheme.hpp"

#include <algorithm>
#include <cmath>

namespace tolvin::desktop {

namespace {

constexpr Rgba white { 1, 1, 1, 1 };
constexpr Rgba black { 0, 0, 0, 1 };

double linearized(double component)
{
    // Undoes the sRGB transfer curve, which is linear near black and a power curve above;
    // luminance may only be summed from linear components.
    return component <= 0.03928 ? component / 12.92 : std::pow((component + 0.055) / 1.055, 2.4);
}

// How far each colour moves towards black (light background) or white (dark background).
struct Mix {
    double light;
    double dark;
};

} // namespace

double MarkdownTableTheme::relativeLuminance(const Rgba& color)
{
    return 0.2126 * linearized(color.red) + 0.7152 * linearized(color.green) + 0.0722 * linearized(color.blue);
}

double MarkdownTableTheme::contrastRatio(const Rgba& a, const Rgba& b)
{
    const double first = relativeLuminance(a);
    const double second = relativeLuminance(b);
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

Rgba MarkdownTableTheme::bestContrastingText(const Rgba& preferred, const Rgba& background)
{
    const double preferredContrast = contrastRatio(preferred, background);
    const double whiteContrast = contrastRatio(white, background);
    const double blackContrast = contrastRatio(black, background);
    if (preferredContrast >= whiteContrast && preferredContrast >= blackContrast)
        return preferred;
    // Reached only when the preferred colour loses to white or black, so the result is the
    // stronger of the two.
    return whiteContrast >= blackContrast ? white : black;
}

Rgba MarkdownTableTheme::blend(const Rgba& first, const Rgba& second, double fraction)
{
    return first.blended(std::clamp(fraction, 0.0, 1.0), second);
}

MarkdownTableTheme MarkdownTableTheme::build(const Rgba& backgroundColor, const Rgba& textColor)
{
    // The limit applies to linear luminance, not to the component value: a grey of 0.5 has a
    // luminance of about 0.21 and counts as dark, so its surfaces are mixed towards white.
    const bool isLight = relativeLuminance(backgroundColor) >= 0.45;
    const Rgba& towards = isLight ? black : white;
    const auto mixed = [&](Mix mix) { return blend(backgroundColor, towards, isLight ? mix.light : mix.dark); };

    MarkdownTableTheme theme;
    theme.surface = backgroundColor;
    theme.text = bestContrastingText(textColor, backgroundColor);
    theme.headerSurface = mixed({ 0.06, 0.09 });
    theme.controlsSurface = mixed({ 0.04, 0.07 });
    theme.divider = mixed({ 0.14, 0.22 });
    theme.border = mixed({ 0.18, 0.28 });
    theme.controlButtonFill = mixed({ 0.10, 0.16 });
    theme.controlButtonDisabledFill = mixed({ 0.04, 0.08 });
    // This and the button text start from theme.text, which may already have been replaced by
    // white or black, so theme.text has to be set before them.
    theme.headerText = bestContrastingText(theme.text, theme.headerSurface);
    theme.controlButtonText = bestContrastingText(theme.text, theme.controlButtonFill);
    // Fades the label about halfway into the background, so it must follow the choice of
    // controlButtonText.
    theme.controlButtonDisabledText = blend(theme.controlButtonText, backgroundColor, isLight ? 0.52 : 0.45);
    return theme;
}

} // namespace tolvin::desktop
