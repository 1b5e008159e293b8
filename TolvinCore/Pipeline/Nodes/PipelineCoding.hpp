// JSON helpers shared by the pipeline document and its node records.
#pragma once

#include "Platform/JsonCoding.hpp"

#include <string_view>

namespace tolvin {

// The member `key` of a case's payload object, with the case name on the error path.
template<typename T>
T decodeCaseMember(const JsonCase& jsonCase, std::string_view key)
{
    try {
        return JsonKeyedReader(jsonCase.payload).decode<T>(key);
    } catch (const DecodingError& error) {
        throw error.prefixed(jsonCase.name);
    }
}

std::optional<AnyCodableValue> parseJSONIfValid(const std::optional<std::string>& text);

} // namespace tolvin
