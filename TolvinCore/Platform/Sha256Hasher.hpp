// SHA-256 over data that arrives in pieces, such as a file read in chunks.
#pragma once

#include "Platform/Crypto.hpp"

#include <memory>
#include <string_view>

namespace tolvin {

class Sha256Hasher {
public:
    // Throws tolvin::Error when the digest cannot be set up.
    Sha256Hasher();
    ~Sha256Hasher();
    Sha256Hasher(Sha256Hasher&&) noexcept;
    Sha256Hasher& operator=(Sha256Hasher&&) noexcept;
    Sha256Hasher(const Sha256Hasher&) = delete;
    Sha256Hasher& operator=(const Sha256Hasher&) = delete;

    void update(std::string_view bytes);
    // The digest of everything fed so far; the hasher is finished afterwards.
    Sha256Digest finish();

private:
    struct Context;
    std::unique_ptr<Context> m_context;
};

// Lower-case hexadecimal, two digits per byte in order.
std::string hexString(const Sha256Digest& digest);

} // namespace tolvin
