/*
 * Forwards pieces of data to a digest object from the crypto module and writes finished digests as
 * hexadecimal text.
 */
#include "Platform/Sha256Hasher.hpp"

#include "Platform/CryptoModule.hpp"

namespace tolvin {

struct Sha256Hasher::Context {
    std::unique_ptr<CryptoModule::Digest> digest;
};

Sha256Hasher::Sha256Hasher()
    : m_context(std::make_unique<Context>(Context { cryptoModule().startSha256() }))
{
}

// Defaulted here, where Context is complete, as unique_ptr needs that to delete it. A moved-from
// hasher has no context and must not be fed or finished.
Sha256Hasher::~Sha256Hasher() = default;
Sha256Hasher::Sha256Hasher(Sha256Hasher&&) noexcept = default;
Sha256Hasher& Sha256Hasher::operator=(Sha256Hasher&&) noexcept = default;

void Sha256Hasher::update(std::string_view bytes)
{
    m_context->digest->update(bytes);
}

Sha256Digest Sha256Hasher::finish()
{
    return m_context->digest->finish();
}

std::string hexString(const Sha256Digest& digest)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(2 * digest.size());
    for (const std::uint8_t byte : digest) {
        // High half first: 0x3f gives "3", then "f".
        text += digits[byte >> 4];
        text += digits[byte & 0xF];
    }
    return text;
}

} // namespace tolvin
