// Ranked style tokens of a page: a value with how often the page uses it, and a CSS
// custom property with its value and count.
#pragma once

#include "Platform/AnyCodableValue.hpp"
#include "Platform/Hasher.hpp"

#include <cstdint>
#include <string>
#include <tuple>

namespace tolvin {

// One normalised token (a colour, a family, a length, a shadow …); `count` is 0 for a
// token put first from the page's semantic root without being counted anywhere.
struct StyleValueFrequency {
    std::string value {};
    int64_t count = 0;

    AnyCodableValue toJSON() const;
    static StyleValueFrequency fromJSON(const AnyCodableValue& json);
    void hash(Hasher& hasher) const { hasher.combine(std::tie(value, count)); }

    bool operator==(const StyleValueFrequency&) const = default;
};

// One custom property ("--brand") with one of its values; the same name with two values
// is two entries.
struct StyleVariableFrequency {
    std::string name {};
    std::string value {};
    int64_t count = 0;

    AnyCodableValue toJSON() const;
    static StyleVariableFrequency fromJSON(const AnyCodableValue& json);
    void hash(Hasher& hasher) const { hasher.combine(std::tie(name, value, count)); }

    bool operator==(const StyleVariableFrequency&) const = default;
};

} // namespace tolvin
