#include "Platform/Sha256Hasher.hpp"

#include "Platform/Error.hpp"

#include <openssl/evp.h>

namespace tolvin {

struct Sha256Hasher::Context {
    Context() : digest(EVP_MD_CTX_new()) { }
    ~Context() { EVP_MD_CTX_free(digest); }
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    EVP_MD_CTX* digest;
};

Sha256Hasher::Sha256Hasher()
    : m_context(std::make_unique<Context>())
{
    if (!m_context->digest || EVP_DigestInit_ex(m_context->digest, EVP_sha256(), nullptr) != 1)
        throw Error("Could not start a SHA-256 digest.");
}

Sha256Hasher::~Sha256Hasher() = default;
Sha256Hasher::Sha256Hasher(Sha256Hasher&&) noexcept = default;
Sha256Hasher& Sha256Hasher::operator=(Sha256Hasher&&) noexcept = default;

void Sha256Hasher::update(std::string_view bytes)
{
    if (EVP_DigestUpdate(m_context->digest, bytes.data(), bytes.size()) != 1)
        throw Error("Could not compute a SHA-256 digest.");
}

Sha256Digest Sha256Hasher::finish()
{
    Sha256Digest digest {};
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(m_context->digest, digest.data(), &length) != 1 || length != digest.size())
        throw Error("Could not compute a SHA-256 digest.");
    return digest;
}

std::string hexString(const Sha256Digest& digest)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(2 * digest.size());
    for (const std::uint8_t byte : digest) {
        text += digits[byte >> 4];
        text += digits[byte & 0xF];
    }
    return text;
}

} // namespace tolvin
