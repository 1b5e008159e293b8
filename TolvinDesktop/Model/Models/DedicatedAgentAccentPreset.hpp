// The eight accent colours of dedicated agents, each an accent and a surface colour, and
// the conversion of their colour text into model colours.
#pragma once

#include "Model/Models/Rgba.hpp"
#include "Platform/Enum.hpp"

#include <array>
#include <string_view>
#include <utility>

namespace tolvin::desktop {

enum class DedicatedAgentAccentPreset { blue, lightBlue, green, mint, yellow, orange, pink, purple };

struct DedicatedAgentAccentPalette {
    // "#" and eight upper-case hexadecimal digits: red, green, blue, alpha.
    std::string_view accentHex;
    std::string_view surfaceHex;
};

DedicatedAgentAccentPalette palette(DedicatedAgentAccentPreset preset);

// The colour in which the chat input and the action input highlight a token naming an
// agent of this preset: the surface blended 0.28 towards the accent, at alpha 0.98.
Rgba tokenHighlightColor(DedicatedAgentAccentPreset preset);

// Colour text normalised as RawCardColor normalises it, then read as eight digits; six
// digits give `fallback`, text that is no colour gives the gray group colour.
Rgba nsColor(std::string_view from, const Rgba& fallback);

} // namespace tolvin::desktop

template<>
struct tolvin::EnumTraits<tolvin::desktop::DedicatedAgentAccentPreset> {
    using Preset = desktop::DedicatedAgentAccentPreset;
    static constexpr std::string_view name = "DedicatedAgentAccentPreset";
    static constexpr std::array values {
        std::pair { Preset::blue, std::string_view("blue") },
        std::pair { Preset::lightBlue, std::string_view("lightBlue") },
        std::pair { Preset::green, std::string_view("green") },
        std::pair { Preset::mint, std::string_view("mint") },
        std::pair { Preset::yellow, std::string_view("yellow") },
        std::pair { Preset::orange, std::string_view("orange") },
        std::pair { Preset::pink, std::string_view("pink") },
        std::pair { Preset::purple, std::string_view("purple") },
    };
};
