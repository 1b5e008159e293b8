// An attraction centre of the board layout: nodes that name it by id are pulled towards
// its centroid, and it lends its colour to them.
#pragma once

#include "Platform/AnyCodableValue.hpp"
#include "Platform/Geometry.hpp"
#include "Platform/Hasher.hpp"
#include "Platform/Uuid.hpp"
#include "Platform/ValueEquality.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <tuple>

namespace tolvin {

struct Pole {
    std::string id {};
    Point centroid {};
    // The folder node the pole belongs to.
    std::optional<Uuid> folderID {};
    // In [0, 1).
    double colorHue = 0;

    Pole() = default;
    // Without a hue, the pole takes hue(id, folderID).
    Pole(std::string id, Point centroid, std::optional<Uuid> folderID = std::nullopt, std::optional<double> colorHue = std::nullopt);

    // A hue in [0, 1) derived from the id and folder id. The same within one run of the
    // process but, being keyed at random per process, not from one run to the next; a
    // hue worth keeping is stored.
    static double hue(std::string_view forId, const std::optional<Uuid>& folderID);

    auto members() const { return std::tie(id, centroid.x, centroid.y, folderID, colorHue); }
    friend bool operator==(const Pole& a, const Pole& b) { return valuesEqual(a.members(), b.members()); }
    void hash(Hasher& hasher) const { hasher.combine(members()); }

    // {"id", "centroid": [x, y], "folderID" when present, "colorHue"}; a missing hue is
    // derived again as by the constructor.
    AnyCodableValue toJSON() const;
    static Pole fromJSON(const AnyCodableValue& value);
};

} // namespace tolvin
