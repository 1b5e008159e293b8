// OpenSSL behind the core's SHA-256 digests and ECDSA P-256 checks.
#include "Platform/CryptoModule.hpp"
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
    // Stays empty when the queue holds nothing, and fail() then leaves the brackets off its
    // message.
    std::string reason;
    while (const unsigned long code = ERR_get_error()) {
        // ERR_get_error hands out the oldest entry first, so the first text is kept as the cause
        // and later entries are only drained. Leaving the loop here instead would keep them on
        // this thread's queue, to turn up in the message of a later, unrelated failure.
        if (!reason.empty())
            continue;
        char text[256];
        ERR_error_string_n(code, text, sizeof text);
        reason = text;
    }
    return reason;
}

// Throws with the library's reason in brackets after the message. It never returns, so callers
// must release what they hold by hand before calling it.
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

// Fetched once: handing EVP_sha256() to each digest makes OpenSSL look the algorithm up
// again every time, which cost more than hashing a small file.
const EVP_MD* sha256Algorithm()
{
    // The static is set up once, even when threads race to it, and is never freed, so the pointer
    // stays good for the life of the process. If the fetch fails, the null is kept and every call
    // falls back to EVP_sha256().
    static EVP_MD* const algorithm = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    return algorithm ? algorithm : EVP_sha256();
}

// One running hash: the constructor starts it, update() may be called any number of times, and
// finish() ends it. OpenSSL takes no more data after the final step until the context is
// initialised again, which nothing here does.
class OpenSslDigest final : public CryptoModule::Digest {
public:
    OpenSslDigest()
        : m_context(EVP_MD_CTX_new())
    {
        // A constructor that throws gets no destructor call, so the context has to be freed here.
        // EVP_MD_CTX_free accepts the null left by a failed allocation.
        if (!m_context || EVP_DigestInit_ex(m_context, sha256Algorithm(), nullptr) != 1) {
            EVP_MD_CTX_free(m_context);
            throw Error("Could not start a SHA-256 digest.");
        }
    }
    ~OpenSslDigest() override { EVP_MD_CTX_free(m_context); }
    // A copy would hold the same context pointer and free it a second time.
    OpenSslDigest(const OpenSslDigest&) = delete;
    OpenSslDigest& operator=(const OpenSslDigest&) = delete;

    void update(std::string_view bytes) override
    {
        if (EVP_DigestUpdate(m_context, bytes.data(), bytes.size()) != 1)
            throw Error("Could not compute a SHA-256 digest.");
    }

    Sha256Digest finish() override
    {
        Sha256Digest digest {};
        unsigned int length = 0;
        // The length must match the array exactly, so a short result can't pass as a digest padded
        // with zeros.
        if (EVP_DigestFinal_ex(m_context, digest.data(), &length) != 1 || length != digest.size())
            throw Error("Could not compute a SHA-256 digest.");
        return digest;
    }

private:
    EVP_MD_CTX* m_context;
};

class OpenSslEcdsaKey final : public CryptoModule::EcdsaKey {
public:
    // Takes ownership of the key, null included, since ecdsaP256Key() wraps the parser's result
    // before it looks at it. EVP_PKEY_free does nothing on null.
    explicit OpenSslEcdsaKey(EVP_PKEY* key) : m_key(key) { }
    ~OpenSslEcdsaKey() override { EVP_PKEY_free(m_key); }
    OpenSslEcdsaKey(const OpenSslEcdsaKey&) = delete;
    OpenSslEcdsaKey& operator=(const OpenSslEcdsaKey&) = delete;

    EVP_PKEY* key() const { return m_key; }

    bool isValidSignature(std::string_view derSignature, std::string_view message) const override
    {
        // Parsed and written back, so only the one DER form of (r, s) is accepted.
        const unsigned char* cursor = bytesOf(derSignature);
        // The parser moves the cursor past what it read. With a 70-byte signature and one stray
        // byte after it, the cursor stops at 70 of 71 and isWhole is false.
        ECDSA_SIG* parsed = d2i_ECDSA_SIG(nullptr, &cursor, static_cast<long>(derSignature.size()));
        const bool isWhole = parsed && cursor == bytesOf(derSignature) + derSignature.size();
        unsigned char* canonical = nullptr;
        // Given a null pointer, i2d_ECDSA_SIG allocates the buffer itself, and it must go back
        // through OPENSSL_free.
        const int canonicalLength = parsed ? i2d_ECDSA_SIG(parsed, &canonical) : 0;
        ECDSA_SIG_free(parsed);
        const bool isStrict = isWhole && canonicalLength > 0
            && std::string_view(reinterpret_cast<const char*>(canonical), static_cast<size_t>(canonicalLength)) == derSignature;
        // Freed before the check below, because fail() throws.
        OPENSSL_free(canonical);
        if (!isStrict)
            fail(CryptoError::Kind::invalidSignature, "The signature is not a DER-encoded ECDSA signature.");

        EVP_MD_CTX* context = EVP_MD_CTX_new();
        // The key object is bound to SHA-256 here, so callers pass the message itself and not its
        // hash.
        if (!context || EVP_DigestVerifyInit(context, nullptr, EVP_sha256(), nullptr, m_key) != 1) {
            EVP_MD_CTX_free(context);
            fail(CryptoError::Kind::failure, "Could not check the signature.");
        }
        const int result = EVP_DigestVerify(context, bytesOf(derSignature), derSignature.size(), bytesOf(message), message.size());
        EVP_MD_CTX_free(context);
        // A signature whose numbers lie outside the curve's range is a mismatch, not an error.
        takeLibraryReason();
        // 1 is a match, 0 a mismatch, and other values are errors in the check; all but 1 come out
        // as false. The queue was emptied just before so that a mismatch leaves nothing behind for
        // the next failure's message.
        return result == 1;
    }

private:
    EVP_PKEY* m_key;
};

class OpenSslCrypto final : public CryptoModule {
public:
    Sha256Digest sha256(std::string_view bytes) const override
    {
        Sha256Digest digest {};
        unsigned int length = 0;
        if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, sha256Algorithm(), nullptr) != 1 || length != digest.size())
            throw Error("Could not compute a SHA-256 digest.");
        return digest;
    }

    std::unique_ptr<Digest> startSha256() const override { return std::make_unique<OpenSslDigest>(); }

    std::shared_ptr<const EcdsaKey> ecdsaP256Key(std::string_view subjectPublicKeyInfo) const override
    {
        const unsigned char* cursor = bytesOf(subjectPublicKeyInfo);
        // Wrapped at once, so each fail() below frees the key as the exception unwinds.
        auto key = std::make_shared<const OpenSslEcdsaKey>(d2i_PUBKEY(nullptr, &cursor, static_cast<long>(subjectPublicKeyInfo.size())));
        if (!key->key())
            fail(CryptoError::Kind::invalidPublicKey, "The public key is not a DER SubjectPublicKeyInfo.");
        if (cursor != bytesOf(subjectPublicKeyInfo) + subjectPublicKeyInfo.size())
            fail(CryptoError::Kind::invalidPublicKey, "The public key has bytes after its DER encoding.");
        char curve[64] = {};
        size_t curveLength = 0;
        // The order matters: only once the key is known to be an EC key is its group name asked
        // for. The length given back leaves out the closing NUL, so the comparison covers the
        // whole name.
        if (EVP_PKEY_get_base_id(key->key()) != EVP_PKEY_EC
            || EVP_PKEY_get_group_name(key->key(), curve, sizeof curve, &curveLength) != 1
            || std::string_view(curve, curveLength) != SN_X9_62_prime256v1)
            fail(CryptoError::Kind::invalidPublicKey, "The public key is not an ECDSA P-256 key.");
        return key;
    }
};

} // namespace

} // namespace tolvin

// C linkage and default visibility export the function under its plain name. The object is built
// on the first call, shared by all callers and must not be deleted by them.
extern "C" __attribute__((visibility("default"))) const tolvin::CryptoModule* tolvinCrypto()
{
    static const tolvin::OpenSslCrypto crypto;
    return &crypto;
}
