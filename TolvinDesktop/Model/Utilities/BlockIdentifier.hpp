// What the block-selection engine asks of the identifiers of selectable blocks: usable
// as a map key and set element, JSON-codable, and a stable text form. Integers and
// UUIDs qualify.
#pragma once

#include "Platform/JsonCoding.hpp"
#include "Platform/Uuid.hpp"

#include <concepts>
#include <cstdint>
#include <functional>
#include <string>

namespace tolvin::desktop {

// Decimal, with a minus sign when negative.
inline std::string stringValue(int64_t identifier)
{
    return std::to_string(identifier);
}

// The canonical upper-case form, whatever case it was read from.
inline std::string stringValue(const Uuid& identifier)
{
    return identifier.uppercaseString();
}

template<typename T>
concept BlockIdentifier = std::equality_comparable<T> && requires(const T& identifier, const AnyCodableValue& json) {
    { std::hash<T> {}(identifier) } -> std::convertible_to<size_t>;
    { toJSONValue(identifier) } -> std::same_as<AnyCodableValue>;
    { fromJSONValue<T>(json) } -> std::same_as<T>;
    { stringValue(identifier) } -> std::same_as<std::string>;
};

static_assert(BlockIdentifier<int64_t>);
static_assert(BlockIdentifier<Uuid>);

} // namespace tolvin::desktop
