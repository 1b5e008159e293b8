/*
 * Converts a colour to and from JSON, one number per key. Reading uses no defaults, so a record
 * without "opacity" fails instead of taking the member's 1, and numbers pass through unclamped.
 */
#include "Model/Models/CodableColor.hpp"

#include "Platform/JsonCoding.hpp"

namespace tolvin::desktop {

AnyCodableValue CodableColor::toJSON() const
{
    return JsonKeyedWriter().encode("red", red).encode("green", green).encode("blue", blue).encode("opacity", opacity).finish();
}

CodableColor CodableColor::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return {
        .red = reader.decode<double>("red"),
        .green = reader.decode<double>("green"),
        .blue = reader.decode<double>("blue"),
        .opacity = reader.decode<double>("opacity"),
    };
}

} // namespace tolvin::desktop
