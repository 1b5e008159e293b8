// Checks the signatures of the runtime manifest and of archive digests against the one
// public key that signs them (ECDSA P-256 over SHA-256).
#pragma once

#include "Platform/EcdsaP256.hpp"

#include <string_view>

namespace tolvin {

// Immutable; may be copied and used from any thread.
class PythonRuntimeVerifier {
public:
    // `publicKeyDERBase64` is strict base64 (no white space) of a DER SubjectPublicKeyInfo.
    // Throws PythonRuntimeError::misconfigured("Invalid manifest public key DER base64.")
    // when it is not base64, and CryptoError when the bytes are not a P-256 key.
    explicit PythonRuntimeVerifier(std::string_view publicKeyDERBase64);

    // `signatureData` may be the DER signature itself or its base64 text (white space
    // around it allowed). The message is `manifestData` exactly as given. Throws
    // PythonRuntimeError::signatureInvalid("Manifest signature mismatch.") or CryptoError
    // for bytes that are no DER signature.
    void verifyManifest(std::string_view manifestData, std::string_view signatureData) const;

    // The signed message is the 32-byte digest that `sha256Hex` spells. Throws
    // PythonRuntimeError (archiveVerificationFailed for text that is not hex or base64,
    // signatureInvalid("Archive signature mismatch.")) or CryptoError.
    void verifyArchiveDigest(std::string_view sha256Hex, std::string_view signatureBase64) const;

private:
    EcdsaP256PublicKey m_publicKey;
};

} // namespace tolvin
