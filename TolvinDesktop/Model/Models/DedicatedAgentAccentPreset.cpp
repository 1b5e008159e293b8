/*
 * Maps each preset to two colour texts and mixes them into one highlight colour.
 * tokenHighlightColor gets the pair from palette, converts both with nsColor and blends the
 * results; the accent is converted first because the surface's fallback is made from it.
 */
#include "Model/Models/DedicatedAgentAccentPreset.hpp"

#include "Model/Models/CardColors.hpp"
#include "Model/Models/SystemColors.hpp"
#include "Platform/HexDigits.hpp"

#include <optional>
#include <string>
#include <vector>

namespace tolvin::desktop {

DedicatedAgentAccentPalette palette(DedicatedAgentAccentPreset preset)
{
    using Preset = DedicatedAgentAccentPreset;
    switch (preset) {
    case Preset::blue: return { "#4D7894FF", "#BFDDF0FF" };
    case Preset::lightBlue: return { "#5D87A0FF", "#C5E3EEFF" };
    case Preset::green: return { "#6D8451FF", "#C5D7B7FF" };
    case Preset::mint: return { "#4D8C7FFF", "#BEE0D6FF" };
    case Preset::yellow: return { "#A88634FF", "#F6E8AAFF" };
    case Preset::orange: return { "#B97858FF", "#E5B89FFF" };
    case Preset::pink: return { "#A35B7FFF", "#D7AFC4FF" };
    // Purple leaves the switch for the final return, which also covers a value outside the
    // enumerators, so every path returns a palette.
    case Preset::purple: break;
    }
    return { "#7E6AA6FF", "#CBB5E0FF" };
}

Rgba nsColor(std::string_view from, const Rgba& fallback)
{
    std::string digits = RawCardColor::normalizedHex(from);
    while (!digits.empty() && digits.front() == '#')
        digits.erase(digits.begin());
    while (!digits.empty() && digits.back() == '#')
        digits.pop_back();
    if (digits.size() != 8)
        return fallback;
    std::vector<double> components;
    for (size_t i = 0; i < 8; i += 2) {
        const int high = hexDigitValue(digits[i]);
        const int low = hexDigitValue(digits[i + 1]);
        // A pair with a character that is no hexadecimal digit adds nothing, and the count test
        // below then gives the fallback. For "4D" the component is (4 * 16 + 13) / 255, about
        // 0.302.
        if (high >= 0 && low >= 0)
            components.push_back((high * 16 + low) / 255.0);
    }
    if (components.size() != 4)
        return fallback;
    return { components[0], components[1], components[2], components[3] };
}

Rgba tokenHighlightColor(DedicatedAgentAccentPreset preset)
{
    const auto [accentHex, surfaceHex] = palette(preset);
    const Rgba accent = nsColor(accentHex, systemBlue);
    const Rgba surface = nsColor(surfaceHex, accent.withAlpha(0.2));
    // The alpha is set after blending, so it is 0.98 whatever alphas went into the mix.
    return surface.blended(0.28, accent).withAlpha(0.98);
}

} // namespace tolvin::desktop
