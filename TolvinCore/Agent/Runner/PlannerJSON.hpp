// The one JSON form of everything the agent runner puts into a planner prompt or a
// fingerprint: compact, keys sorted, slashes escaped, dates as seconds since 2001.
#pragma once

#include "Platform/DateTime.hpp"
#include "Platform/JsonCoding.hpp"

#include <string>
#include <type_traits>
#include <vector>

namespace tolvin {

namespace detail {
template<typename T>
struct IsVector : std::false_type { };
template<typename T>
struct IsVector<std::vector<T>> : std::true_type { };
} // namespace detail

// A value as JSON; also for the prompt's records, which are only ever written and so
// have toJSON() without fromJSON().
template<typename T>
AnyCodableValue plannerJSONValue(const T& value)
{
    if constexpr (requires { { value.toJSON() } -> std::convertible_to<AnyCodableValue>; }) {
        return value.toJSON();
    } else if constexpr (detail::IsVector<T>::value) {
        JsonArray array;
        array.reserve(value.size());
        for (const auto& element : value)
            array.push_back(plannerJSONValue(element));
        return array;
    } else {
        return toJSONValue(value);
    }
}

// "[]" when the value cannot be written (a NaN or an infinity inside), whatever its type.
template<typename T>
std::string encodePlannerJSON(const T& value)
{
    try {
        const DateCodingScope dates(DateCodingStrategy::referenceDateSeconds);
        return plannerJSONValue(value).serialized(JsonWriteOptions::canonical());
    } catch (const std::exception&) {
        return "[]";
    }
}

} // namespace tolvin
