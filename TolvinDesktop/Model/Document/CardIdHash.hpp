// A fast hash of card ids for the board's per-version maps, which are rebuilt on every
// change of a large board. Ids are mostly random already; the two halves are mixed with a
// key drawn once per process, so ids written into a board file cannot be chosen to
// collide. Not for anything stored or compared across runs.
#pragma once

#include "Platform/Uuid.hpp"

#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

namespace tolvin::desktop {

struct CardIdHash {
    size_t operator()(const Uuid& id) const noexcept
    {
        uint64_t halves[2];
        std::memcpy(halves, id.bytes().data(), sizeof halves);
        const uint64_t* key = processKey();
        return static_cast<size_t>(mix(halves[0] ^ key[0]) ^ mix(halves[1] ^ key[1]));
    }

private:
    // The finaliser of SplitMix64.
    static uint64_t mix(uint64_t value) noexcept
    {
        value = (value ^ (value >> 30)) * 0xbf58476d1ce4e5b9ULL;
        value = (value ^ (value >> 27)) * 0x94d049bb133111ebULL;
        return value ^ (value >> 31);
    }
    static const uint64_t* processKey() noexcept;
};

// Ids compared as two 64-bit words: the tables' look-ups compare a key with each entry of
// its bucket, and the byte array's comparison is a call to memcmp.
struct CardIdEqual {
    bool operator()(const Uuid& a, const Uuid& b) const noexcept
    {
        uint64_t left[2];
        uint64_t right[2];
        std::memcpy(left, a.bytes().data(), sizeof left);
        std::memcpy(right, b.bytes().data(), sizeof right);
        return ((left[0] ^ right[0]) | (left[1] ^ right[1])) == 0;
    }
};

template<typename Value>
using CardIdMap = std::unordered_map<Uuid, Value, CardIdHash, CardIdEqual>;
using CardIdSet = std::unordered_set<Uuid, CardIdHash, CardIdEqual>;

} // namespace tolvin::desktop
