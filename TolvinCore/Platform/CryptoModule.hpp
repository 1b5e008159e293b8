// OpenSSL behind the SHA-256 digests and the ECDSA checks (Crypto, Sha256Hasher,
// EcdsaP256). It lives in the module libTolvinCrypto.so, loaded on the first digest or
// key: linking libcrypto cost every process about 3 ms at start.
#pragma once

#include "Platform/Crypto.hpp"

#include <memory>
#include <string_view>

namespace tolvin {

class CryptoModule {
public:
    // A SHA-256 digest over data fed in pieces.
    class Digest {
    public:
        virtual ~Digest() = default;
        // Throw tolvin::Error when the library fails.
        virtual void update(std::string_view bytes) = 0;
        virtual Sha256Digest finish() = 0;
    };

    // A P-256 public key (EcdsaP256PublicKey's checks).
    class EcdsaKey {
    public:
        virtual ~EcdsaKey() = default;
        virtual bool isValidSignature(std::string_view derSignature, std::string_view message) const = 0;
    };

    virtual ~CryptoModule() = default;

    // Throw tolvin::Error when the library fails.
    virtual Sha256Digest sha256(std::string_view bytes) const = 0;
    virtual std::unique_ptr<Digest> startSha256() const = 0;
    // Throws CryptoError as EcdsaP256PublicKey::fromDER does.
    virtual std::shared_ptr<const EcdsaKey> ecdsaP256Key(std::string_view subjectPublicKeyInfo) const = 0;
};

// The module, loaded on first use; throws LoadableModuleError when it cannot be, and the
// next call tries again.
const CryptoModule& cryptoModule();

// The module's entry, `const CryptoModule* tolvinCrypto()`.
inline constexpr std::string_view cryptoEntrySymbol = "tolvinCrypto";
inline constexpr std::string_view cryptoModuleEnvKey = "TOLVIN_CRYPTO_MODULE";
inline constexpr std::string_view cryptoModuleFileName = "libTolvinCrypto.so";

} // namespace tolvin
