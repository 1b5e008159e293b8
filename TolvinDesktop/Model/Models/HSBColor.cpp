/*
 * Converts colours between RGB channels and hue, saturation and brightness, and scales brightness
 * on top of that pair. An adjustment runs through hsbColor, multiplies the brightness and returns
 * through rgbaColor, so the hue and saturation carry over untouched. Alpha is passed along without
 * clamping, while the colour channels are clamped to 0…1 on the way in.
 */
#include "Model/Models/HSBColor.hpp"

#include <algorithm>
#include <cmath>

namespace tolvin::desktop {

std::optional<HSBColor> hsbColor(const Rgba& color)
{
    if (!std::isfinite(color.red) || !std::isfinite(color.green) || !std::isfinite(color.blue) || !std::isfinite(color.alpha))
        return std::nullopt;
    const double red = std::clamp(color.red, 0.0, 1.0);
    const double green = std::clamp(color.green, 0.0, 1.0);
    const double blue = std::clamp(color.blue, 0.0, 1.0);
    const double maximum = std::max({ red, green, blue });
    const double range = maximum - std::min({ red, green, blue });
    HSBColor hsb;
    hsb.alpha = color.alpha;
    hsb.brightness = maximum;
    hsb.saturation = maximum > 0 ? range / maximum : 0;
    // A range of 0 is a grey, where the division below would have a zero divisor; the hue then
    // stays 0.
    if (range > 0) {
        double sixths = 0;
        // Adding 6 before the remainder keeps the red sector non-negative: red 1, green 0, blue
        // 0.5 gives -0.5 + 6 = 5.5 sixths, a hue of about 0.917.
        if (maximum == red)
            sixths = std::fmod((green - blue) / range + 6, 6);
        else if (maximum == green)
            sixths = (blue - red) / range + 2;
        else
            sixths = (red - green) / range + 4;
        hsb.hue = sixths / 6;
        if (hsb.hue >= 1)
            hsb.hue = 0;
    }
    return hsb;
}

Rgba rgbaColor(const HSBColor& color)
{
    const double brightness = std::clamp(color.brightness, 0.0, 1.0);
    const double saturation = std::clamp(color.saturation, 0.0, 1.0);
    // fmod keeps the sign of its input, so a hue of -0.25 needs the extra turn to become 0.75.
    double hue = std::fmod(color.hue, 1.0);
    if (hue < 0)
        hue += 1;
    const double sixths = hue * 6;
    // A tiny negative hue plus 1 can round to exactly 1, giving 6 sixths; the cap keeps it in the
    // last sector, where a fraction of 1 yields the same red as hue 0.
    const int sector = std::min(int(sixths), 5);
    const double fraction = sixths - sector;
    const double low = brightness * (1 - saturation);
    const double falling = brightness * (1 - saturation * fraction);
    const double rising = brightness * (1 - saturation * (1 - fraction));
    switch (sector) {
    case 0:
        return { brightness, rising, low, color.alpha };
    case 1:
        return { falling, brightness, low, color.alpha };
    case 2:
        return { low, brightness, rising, color.alpha };
    case 3:
        return { low, falling, brightness, color.alpha };
    case 4:
        return { rising, low, brightness, color.alpha };
    default:
        return { brightness, low, falling, color.alpha };
    }
}

Rgba adjustedBrightness(const Rgba& color, double multiplier)
{
    auto hsb = hsbColor(color);
    if (!hsb)
        return color;
    const double scaled = hsb->brightness * multiplier;
    // Zero brightness times an infinite multiplier is NaN, which clamp would let through.
    if (std::isnan(scaled))
        return color;
    hsb->brightness = std::clamp(scaled, 0.0, 1.0);
    return rgbaColor(*hsb);
}

} // namespace tolvin::desktop
