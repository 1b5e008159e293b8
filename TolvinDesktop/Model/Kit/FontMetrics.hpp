// The vertical measures of one font at one size, in points: the ascent above the baseline,
// the descent below it (both positive) and the font's recommended gap between lines.
#pragma once

namespace tolvin::desktop {

struct FontMetrics {
    double ascent = 0;
    double descent = 0;
    double leading = 0;

    // The font's natural line height: ascent + descent + leading.
    double lineHeight() const { return ascent + descent + leading; }

    bool operator==(const FontMetrics&) const = default;
};

} // namespace tolvin::desktop
