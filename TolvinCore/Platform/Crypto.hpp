// Hashing and random bytes for signatures, content hashes and unguessable names.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin {

using Sha256Digest = std::array<std::uint8_t, 32>;

// The SHA-256 digest of `bytes`.
Sha256Digest sha256(std::string_view bytes);

// The SHA-256 digest of `bytes` as 64 lower-case hexadecimal digits.
std::string sha256Hex(std::string_view bytes);

// `count` bytes from the kernel's cryptographically secure generator. Throws tolvin::Error
// when the generator fails.
std::vector<std::uint8_t> randomBytes(size_t count);

} // namespace tolvin
