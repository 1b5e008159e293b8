// The twenty background colours a text card can take from its palette, the eighteen a new
// card is given one of at random, and colours read from hex text.
#pragma once

#include "Model/Models/CodableColor.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin::desktop {

struct RichTextBackgroundSwatch {
    std::string id;
    // None is no background.
    std::optional<CodableColor> color;

    bool operator==(const RichTextBackgroundSwatch&) const = default;

    // "transparent" first, then "white" … "fog".
    static const std::vector<RichTextBackgroundSwatch>& all();
    // Every colour but "transparent" and "white", in list order.
    static const std::vector<CodableColor>& randomizableColors();
    // A uniformly random element of randomizableColors(); none only when it is empty.
    static std::optional<CodableColor> randomColor();
    // Whether the palette rings this swatch for a card whose background is `selected`:
    // both none, or both present and equal in all four components.
    bool isSelected(const std::optional<CodableColor>& selected) const { return color == selected; }
};

// The colour of hex text, normalised as card colours are (`RawCardColor::normalizedHex`):
// RRGGBB with opacity 1 or RRGGBBAA; text that is no colour gives the gray preset #D7DCE4.
CodableColor codableColorFromHex(std::string_view hex);

} // namespace tolvin::desktop
