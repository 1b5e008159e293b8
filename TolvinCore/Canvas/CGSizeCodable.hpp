// A width and height that link and media contents store as JSON {"width", "height"}.
#pragma once

#include "Platform/AnyCodableValue.hpp"
#include "Platform/Geometry.hpp"
#include "Platform/Hasher.hpp"

namespace tolvin {

struct CGSizeCodable {
    double width = 0;
    double height = 0;

    CGSizeCodable() = default;
    CGSizeCodable(double width, double height) : width(width), height(height) { }
    // Implicit, so a plain size can be handed wherever a stored one is expected.
    CGSizeCodable(Size size) : width(size.width), height(size.height) { }

    Size cgSize() const { return { width, height }; }

    bool operator==(const CGSizeCodable&) const = default;
    void hash(Hasher& hasher) const
    {
        hasher.combine(width);
        hasher.combine(height);
    }

    AnyCodableValue toJSON() const;
    static CGSizeCodable fromJSON(const AnyCodableValue& value);
};

} // namespace tolvin
