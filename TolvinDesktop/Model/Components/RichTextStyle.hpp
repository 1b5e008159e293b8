// The text style of card titles and notes, and the height a text takes in it. The note
// and title editors lay out with exactly these values, and link-card heights, painted
// cards and the editors measure with `measuredHeight`, so all of them agree.
#pragma once

#include "Model/Kit/TextFont.hpp"
#include "Model/Models/Rgba.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace tolvin::desktop {

struct RichTextStyle {
    using Font = TextFont;

    // What a run of text in this style carries.
    struct Attributes {
        Font font;
        Rgba foregroundColor;
        double kern = 0;
        double lineSpacing = 0;

        bool operator==(const Attributes&) const = default;
    };

    Font font;
    // Extra space between characters, in points.
    double kern = 0;
    // Extra space after every line, in points.
    double lineSpacing = 0;
    // The height of an empty field and the least height of any.
    double emptyMinHeight = 0;

    // 14-point regular, kern −0.42, line spacing 4.2, empty height 20.
    static const RichTextStyle& note();
    // 24-point semibold, kern 0, line spacing max(0, 29 − the font's line height), empty
    // height 29.
    static const RichTextStyle& title();

    // The font's ascent plus descent plus line gap, in points.
    static double lineHeight(const Font& font);

    // The font, black at `opacity`, the kern and the line spacing.
    Attributes attributes(double opacity) const;
    double minHeight(std::string_view) const { return emptyMinHeight; }
    // `emptyMinHeight` when the width is not above 0 (NaN included) or the text is
    // empty; otherwise the text laid out at that width, lines wrapped at words (or inside
    // a word too long for a line), with the editors' whole-pixel spacing, rounded up and
    // never below `emptyMinHeight`. Invalid UTF-8 is measured as its replacement
    // characters.
    double measuredHeight(std::string_view text, double width) const;
    // `emptyMinHeight` without a width above 0, else `measuredHeight`.
    double initialHeight(std::string_view text, std::optional<double> width) const;

    // GTK spaces lines and letters in whole units: the line spacing in pixels (4.2 lays
    // out as 4) and the kern in Pango units. Editors and measurement both use these.
    int lineSpacingPixels() const;
    int kernPangoUnits() const;

    bool operator==(const RichTextStyle&) const = default;

private:
    // The text laid out at a Pango width, in whole pixels, without the minimum.
    long laidOutHeight(std::string_view text, int pangoWidth) const;
};

} // namespace tolvin::desktop
