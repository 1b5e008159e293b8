/*
 * Draws the two-word hash key on first use; static initialisation is thread-safe, so each caller
 * gets the same key.
 */
#include "Model/Document/CardIdHash.hpp"

#include "Platform/RandomSource.hpp"

namespace tolvin::desktop {

const uint64_t* CardIdHash::processKey() noexcept
{
    static const auto key = [] {
        RandomSource random;
        struct Key {
            uint64_t words[2];
        };
        return Key { { random.next(), random.next() } };
    }();
    return key.words;
}

} // namespace tolvin::desktop
