// A colour as four fractions from 0 to 1, as the rich-text card stores its background
// and text colours. JSON: "red", "green", "blue" and "opacity", all four required.
#pragma once

#include "Platform/AnyCodableValue.hpp"
#include "Platform/Hasher.hpp"

#include <tuple>

namespace tolvin::desktop {

struct CodableColor {
    double red = 0;
    double green = 0;
    double blue = 0;
    double opacity = 1;

    auto members() const { return std::tie(red, green, blue, opacity); }
    bool operator==(const CodableColor&) const = default;
    void hash(Hasher& hasher) const { hasher.combine(members()); }

    AnyCodableValue toJSON() const;
    static CodableColor fromJSON(const AnyCodableValue& json);
};

} // namespace tolvin::desktop
