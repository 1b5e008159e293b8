/*
 * Hashes through a crypto module that LoadableModule supplies, and reads random bytes straight
 * from the kernel, so randomBytes doesn't depend on that module.
 */
#include "Platform/Crypto.hpp"

#include "Platform/CryptoModule.hpp"
#include "Platform/Error.hpp"
#include "Platform/LoadableModule.hpp"
#include "Platform/Sha256Hasher.hpp"

#include <cerrno>
#include <sys/random.h>
#include <system_error>

namespace tolvin {

const CryptoModule& cryptoModule()
{
    return LoadableModule::require<const CryptoModule>("crypto", cryptoModuleEnvKey, cryptoModuleFileName, cryptoEntrySymbol);
}

Sha256Digest sha256(std::string_view bytes)
{
    return cryptoModule().sha256(bytes);
}

std::string sha256Hex(std::string_view bytes)
{
    return hexString(sha256(bytes));
}

std::vector<std::uint8_t> randomBytes(size_t count)
{
    std::vector<std::uint8_t> bytes(count);
    size_t filled = 0;
    // getrandom returns at most 32 MiB per call and may be interrupted by a signal.
    while (filled < count) {
        // Each call continues after the bytes already filled, so a short read loses nothing. A
        // count of zero never gets here and gives an empty vector.
        const ssize_t result = ::getrandom(bytes.data() + filled, count - filled, 0);
        if (result >= 0) {
            filled += static_cast<size_t>(result);
            continue;
        }
        // An interrupted call is repeated; any other failure throws, so a caller never receives a
        // partly filled buffer.
        if (errno != EINTR)
            throw Error("Could not read random bytes: " + std::generic_category().message(errno));
    }
    return bytes;
}

} // namespace tolvin
