/*
 * Writes a size as a keyed JSON object and reads it back, so both directions must use the same two
 * keys.
 */
#include "Canvas/CGSizeCodable.hpp"

#include "Platform/JsonCoding.hpp"

namespace tolvin {

AnyCodableValue CGSizeCodable::toJSON() const
{
    return JsonKeyedWriter().encode("width", width).encode("height", height).finish();
}

CGSizeCodable CGSizeCodable::fromJSON(const AnyCodableValue& value)
{
    const JsonKeyedReader reader(value);
    return { reader.decode<double>("width"), reader.decode<double>("height") };
}

} // namespace tolvin
