// A 128-bit universally unique identifier, written as canonical 8-4-4-4-12 hex text.
#pragma once

#include "Platform/AnyCodableValue.hpp"

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tolvin {

class Uuid {
public:
    using Bytes = std::array<uint8_t, 16>;

    // The nil identifier, all zero bits.
    constexpr Uuid() = default;
    constexpr explicit Uuid(const Bytes& bytes) : m_bytes(bytes) { }

    // A version-4 identifier from the kernel's random source.
    static Uuid random();
    // Reads exactly the canonical form, hex digits in either case; no braces, no
    // missing dashes, no surrounding white space.
    static std::optional<Uuid> fromString(std::string_view text);

    // The canonical upper-case form, the one written unless told otherwise.
    std::string uppercaseString() const;
    std::string lowercaseString() const;

    const Bytes& bytes() const { return m_bytes; }
    bool isNil() const { return m_bytes == Bytes {}; }

    // Orders by bytes, most significant first.
    auto operator<=>(const Uuid&) const = default;

    // Upper-case text; reading accepts either case.
    AnyCodableValue toJSON() const;
    static Uuid fromJSON(const AnyCodableValue& value);

private:
    Bytes m_bytes {};
};

} // namespace tolvin

template<>
struct std::hash<tolvin::Uuid> {
    size_t operator()(const tolvin::Uuid& uuid) const noexcept;
};
