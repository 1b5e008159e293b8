// A colour as hue, saturation and brightness (HSB, also called HSV), each from 0 to 1,
// with its alpha: the form in which colours are made lighter or darker without changing
// their hue. Conversions work on sRGB channels clamped to 0…1.
#pragma once

#include "Model/Models/Rgba.hpp"

#include <optional>

namespace tolvin::desktop {

struct HSBColor {
    // 0 ≤ hue < 1 (a sixth per primary or secondary colour); 0 for greys.
    double hue = 0;
    double saturation = 0;
    double brightness = 0;
    double alpha = 1;

    bool operator==(const HSBColor&) const = default;
};

// None when a channel is not a finite number (a colour with no sRGB form).
std::optional<HSBColor> hsbColor(const Rgba& color);
Rgba rgbaColor(const HSBColor& color);

// The colour with its brightness multiplied, capped at 1 and never below 0; hue,
// saturation and alpha stay. A colour with no sRGB form comes back unchanged.
Rgba adjustedBrightness(const Rgba& color, double multiplier);

} // namespace tolvin::desktop
