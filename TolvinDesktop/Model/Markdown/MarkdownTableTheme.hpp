// The colours of markdown tables, derived from a card's background and preferred text
// colour: surfaces and rules mixed towards black on a light background and towards white
// on a dark one, text colours chosen by contrast ratio so that they stay readable.
#pragma once

#include "Model/Models/Rgba.hpp"

namespace tolvin::desktop {

// A theme colour: red, green, blue and alpha in sRGB, as every model colour is.
using MarkdownThemeColor = Rgba;

struct MarkdownTableTheme {
    MarkdownThemeColor surface;
    MarkdownThemeColor headerSurface;
    MarkdownThemeColor controlsSurface;
    MarkdownThemeColor text;
    MarkdownThemeColor headerText;
    MarkdownThemeColor divider;
    MarkdownThemeColor border;
    MarkdownThemeColor controlButtonFill;
    MarkdownThemeColor controlButtonDisabledFill;
    MarkdownThemeColor controlButtonText;
    MarkdownThemeColor controlButtonDisabledText;

    bool operator==(const MarkdownTableTheme&) const = default;

    static MarkdownTableTheme build(const Rgba& backgroundColor, const Rgba& textColor);

    // The WCAG relative luminance of the colour, alpha ignored.
    static double relativeLuminance(const Rgba& color);
    // (lighter + 0.05) / (darker + 0.05): at least 1.
    static double contrastRatio(const Rgba& a, const Rgba& b);
    // `preferred` unless white or black contrasts more with `background`; ties favour the
    // preferred colour, then white.
    static Rgba bestContrastingText(const Rgba& preferred, const Rgba& background);
    // `fraction` (clamped to 0...1) of the way from `first` to `second`, alpha included.
    static Rgba blend(const Rgba& first, const Rgba& second, double fraction);
};

} // namespace tolvin::desktop
