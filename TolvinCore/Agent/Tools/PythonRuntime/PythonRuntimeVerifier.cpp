#include "Agent/Tools/PythonRuntime/PythonRuntimeVerifier.hpp"

#include "Agent/Tools/PythonRuntime/HexEncodedData.hpp"
#include "Agent/Tools/PythonRuntime/PythonRuntimeError.hpp"
#include "Platform/Base64.hpp"
#include "Platform/Unicode.hpp"

#include <optional>
#include <string>

namespace tolvin {

namespace {

std::optional<std::string> decodeBase64(std::string_view text)
{
    const auto bytes = Base64::decode(text);
    if (!bytes)
        return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

EcdsaP256PublicKey publicKeyFrom(std::string_view derBase64)
{
    const auto der = decodeBase64(derBase64);
    if (!der)
        throw PythonRuntimeError::misconfigured("Invalid manifest public key DER base64.");
    return EcdsaP256PublicKey::fromDER(*der);
}

} // namespace

PythonRuntimeVerifier::PythonRuntimeVerifier(std::string_view publicKeyDERBase64)
    : m_publicKey(publicKeyFrom(publicKeyDERBase64))
{
}

void PythonRuntimeVerifier::verifyManifest(std::string_view manifestData, std::string_view signatureData) const
{
    // A signature file holds base64 text (perhaps with a final line break) or the raw DER.
    std::optional<std::string> decoded;
    if (unicode::isValidUTF8(signatureData))
        decoded = decodeBase64(unicode::trimmingWhitespace(signatureData));
    const std::string_view signature = decoded ? std::string_view(*decoded) : signatureData;
    if (!m_publicKey.isValidSignature(signature, manifestData))
        throw PythonRuntimeError::signatureInvalid("Manifest signature mismatch.");
}

void PythonRuntimeVerifier::verifyArchiveDigest(std::string_view sha256Hex, std::string_view signatureBase64) const
{
    const auto digest = dataFromHex(sha256Hex);
    if (!digest)
        throw PythonRuntimeError::archiveVerificationFailed("Invalid sha256 hex format in manifest.");
    const auto signature = decodeBase64(unicode::trimmingWhitespace(signatureBase64));
    if (!signature)
        throw PythonRuntimeError::archiveVerificationFailed("Invalid archive signature base64.");
    if (!m_publicKey.isValidSignature(*signature, *digest))
        throw PythonRuntimeError::signatureInvalid("Archive signature mismatch.");
}

} // namespace tolvin
