/*
 * Reads P-256 public keys and checks signatures by handing both to the crypto module.
 */
#include "Platform/EcdsaP256.hpp"

#include "Platform/CryptoModule.hpp"

namespace tolvin {

// Wraps the module's key, so the public header can declare Key without naming the module's types.
struct EcdsaP256PublicKey::Key {
    std::shared_ptr<const CryptoModule::EcdsaKey> key;
};

EcdsaP256PublicKey EcdsaP256PublicKey::fromDER(std::string_view subjectPublicKeyInfo)
{
    return EcdsaP256PublicKey(std::make_shared<const Key>(Key { cryptoModule().ecdsaP256Key(subjectPublicKeyInfo) }));
}

bool EcdsaP256PublicKey::isValidSignature(std::string_view derSignature, std::string_view message) const
{
    return m_key->key->isValidSignature(derSignature, message);
}

} // namespace tolvin
