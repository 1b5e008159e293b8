#include "Agent/Tools/WebStyle/StyleValueFrequency.hpp"

#include "Platform/JsonCoding.hpp"

namespace tolvin {

AnyCodableValue StyleValueFrequency::toJSON() const
{
    return JsonKeyedWriter().encode("value", value).encode("count", count).finish();
}

StyleValueFrequency StyleValueFrequency::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return { .value = reader.decode<std::string>("value"), .count = reader.decode<int64_t>("count") };
}

AnyCodableValue StyleVariableFrequency::toJSON() const
{
    return JsonKeyedWriter().encode("name", name).encode("value", value).encode("count", count).finish();
}

StyleVariableFrequency StyleVariableFrequency::fromJSON(const AnyCodableValue& json)
{
    const JsonKeyedReader reader(json);
    return {
        .name = reader.decode<std::string>("name"),
        .value = reader.decode<std::string>("value"),
        .count = reader.decode<int64_t>("count"),
    };
}

} // namespace tolvin
