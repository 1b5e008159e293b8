/*
 * Builds poles, derives a hue for those given none, and stores them as JSON. Reading goes through
 * the constructor, so a missing hue is filled in there.
 */
#include "Canvas/Pole.hpp"

#include "Platform/JsonCoding.hpp"

#include <cmath>
#include <vector>

namespace tolvin {

// The hue is taken from this->id because the parameter has already been moved from; this relies on
// id being declared before colorHue.
Pole::Pole(std::string id, Point centroid, std::optional<Uuid> folderID, std::optional<double> colorHue)
    : id(std::move(id))
    , centroid(centroid)
    , folderID(folderID)
    , colorHue(colorHue ? *colorHue : hue(this->id, folderID))
{
}

double Pole::hue(std::string_view forId, const std::optional<Uuid>& folderID)
{
    Hasher hasher;
    hasher.combine(forId);
    if (folderID)
        hasher.combine(*folderID);
    constexpr uint64_t low31Bits = 0x7fffffff;
    // The mask leaves 0 to 2147483647, so dividing by that maximum gives 0 to 1 inclusive.
    const double scaled = double(hasher.finalize() & low31Bits) / 2147483647.0;
    // The one value that scales to exactly 1 wraps to 0.
    return scaled - std::floor(scaled);
}

AnyCodableValue Pole::toJSON() const
{
    return JsonKeyedWriter()
        .encode("id", id)
        .encode("centroid", std::vector<double> { centroid.x, centroid.y })
        .encodeIfPresent("folderID", folderID)
        .encode("colorHue", colorHue)
        .finish();
}

Pole Pole::fromJSON(const AnyCodableValue& value)
{
    const JsonKeyedReader reader(value);
    auto id = reader.decode<std::string>("id");
    const auto centroid = reader.decode<std::vector<double>>("centroid");
    // Checked before indexing, so a short or overlong array is refused.
    if (centroid.size() != 2)
        throw DecodingError(DecodingError::Kind::dataCorrupted, { "centroid" }, "Expected an array of two numbers.");
    auto folderID = reader.decodeIfPresent<Uuid>("folderID");
    auto colorHue = reader.decodeIfPresent<double>("colorHue");
    return Pole(std::move(id), { centroid[0], centroid[1] }, folderID, colorHue);
}

} // namespace tolvin
