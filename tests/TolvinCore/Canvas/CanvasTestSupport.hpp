// Helpers shared by the canvas tests.
#pragma once

#include "Platform/AnyCodableValue.hpp"

#include <algorithm>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace tolvin::testing {

// The value at a path of object keys and array indices; throws when a step is missing.
inline const AnyCodableValue& valueAt(const AnyCodableValue& root, std::initializer_list<std::variant<const char*, int>> path)
{
    const AnyCodableValue* value = &root;
    for (const auto& step : path) {
        value = std::holds_alternative<int>(step) ? (*value)[std::get<int>(step)] : (*value)[std::get<const char*>(step)];
        if (!value)
            throw std::out_of_range("no value at path");
    }
    return *value;
}

inline std::vector<std::string> sortedKeys(const AnyCodableValue& object)
{
    auto keys = object.objectValue()->keys();
    std::sort(keys.begin(), keys.end());
    return keys;
}

} // namespace tolvin::testing
