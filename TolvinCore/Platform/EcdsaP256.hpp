// ECDSA signature checks on the NIST P-256 curve with SHA-256, for signed downloads.
//
//     const auto key = EcdsaP256PublicKey::fromDER(subjectPublicKeyInfo);
//     if (!key.isValidSignature(derSignature, message)) ...
#pragma once

#include "Platform/Error.hpp"

#include <memory>
#include <string>
#include <string_view>

namespace tolvin {

// A key or signature the crypto library cannot read. `what()` names the problem and adds
// the library's own reason where it gives one.
class CryptoError : public Error {
public:
    enum class Kind { invalidPublicKey, invalidSignature, failure };

    CryptoError(Kind kind, std::string message) : Error(std::move(message)), m_kind(kind) { }

    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

// Immutable; copies share the key and may be used from any thread.
class EcdsaP256PublicKey {
public:
    // From the DER encoding of a SubjectPublicKeyInfo. Throws CryptoError (invalidPublicKey)
    // when the bytes are not one, or hold a key of another kind or curve.
    static EcdsaP256PublicKey fromDER(std::string_view subjectPublicKeyInfo);

    // Whether `derSignature` signs the SHA-256 digest of `message` with this key. Throws
    // CryptoError (invalidSignature) when it is not a strict DER ECDSA signature (a SEQUENCE
    // of the two INTEGERs r and s, nothing after it).
    bool isValidSignature(std::string_view derSignature, std::string_view message) const;

private:
    struct Key;

    explicit EcdsaP256PublicKey(std::shared_ptr<const Key> key) : m_key(std::move(key)) { }

    std::shared_ptr<const Key> m_key;
};

} // namespace tolvin
