#include "Platform/EcdsaP256.hpp"

#include <openssl/ec.h>
#include <openssl/ecdsa.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/obj_mac.h>
#include <openssl/x509.h>

namespace tolvin {

namespace {

// The library's reason for the last failure, emptying its error queue.
std::string takeLibraryReason()
{
    std::string reason;
    while (const unsigned long code = ERR_get_error()) {
        if (!reason.empty())
            continue;
        char text[256];
        ERR_error_string_n(code, text, sizeof text);
        reason = text;
    }
    return reason;
}

[[noreturn]] void fail(CryptoError::Kind kind, std::string message)
{
    const auto reason = takeLibraryReason();
    if (!reason.empty())
        message += " (" + reason + ")";
    throw CryptoError(kind, std::move(message));
}

const unsigned char* bytesOf(std::string_view text)
{
    return reinterpret_cast<const unsigned char*>(text.data());
}

} // namespace

struct EcdsaP256PublicKey::Key {
    explicit Key(EVP_PKEY* key) : key(key) { }
    ~Key() { EVP_PKEY_free(key); }
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;

    EVP_PKEY* key;
};

EcdsaP256PublicKey EcdsaP256PublicKey::fromDER(std::string_view subjectPublicKeyInfo)
{
    const unsigned char* cursor = bytesOf(subjectPublicKeyInfo);
    auto key = std::make_shared<const Key>(d2i_PUBKEY(nullptr, &cursor, static_cast<long>(subjectPublicKeyInfo.size())));
    if (!key->key)
        fail(CryptoError::Kind::invalidPublicKey, "The public key is not a DER SubjectPublicKeyInfo.");
    if (cursor != bytesOf(subjectPublicKeyInfo) + subjectPublicKeyInfo.size())
        fail(CryptoError::Kind::invalidPublicKey, "The public key has bytes after its DER encoding.");
    char curve[64] = {};
    size_t curveLength = 0;
    if (EVP_PKEY_get_base_id(key->key) != EVP_PKEY_EC
        || EVP_PKEY_get_group_name(key->key, curve, sizeof curve, &curveLength) != 1
        || std::string_view(curve, curveLength) != SN_X9_62_prime256v1)
        fail(CryptoError::Kind::invalidPublicKey, "The public key is not an ECDSA P-256 key.");
    return EcdsaP256PublicKey(std::move(key));
}

bool EcdsaP256PublicKey::isValidSignature(std::string_view derSignature, std::string_view message) const
{
    // Parsed and written back, so only the one DER form of (r, s) is accepted.
    const unsigned char* cursor = bytesOf(derSignature);
    ECDSA_SIG* parsed = d2i_ECDSA_SIG(nullptr, &cursor, static_cast<long>(derSignature.size()));
    const bool isWhole = parsed && cursor == bytesOf(derSignature) + derSignature.size();
    unsigned char* canonical = nullptr;
    const int canonicalLength = parsed ? i2d_ECDSA_SIG(parsed, &canonical) : 0;
    ECDSA_SIG_free(parsed);
    const bool isStrict = isWhole && canonicalLength > 0
        && std::string_view(reinterpret_cast<const char*>(canonical), static_cast<size_t>(canonicalLength)) == derSignature;
    OPENSSL_free(canonical);
    if (!isStrict)
        fail(CryptoError::Kind::invalidSignature, "The signature is not a DER-encoded ECDSA signature.");

    EVP_MD_CTX* context = EVP_MD_CTX_new();
    if (!context || EVP_DigestVerifyInit(context, nullptr, EVP_sha256(), nullptr, m_key->key) != 1) {
        EVP_MD_CTX_free(context);
        fail(CryptoError::Kind::failure, "Could not check the signature.");
    }
    const int result = EVP_DigestVerify(context, bytesOf(derSignature), derSignature.size(), bytesOf(message), message.size());
    EVP_MD_CTX_free(context);
    // A signature whose numbers lie outside the curve's range is a mismatch, not an error.
    takeLibraryReason();
    return result == 1;
}

} // namespace tolvin
