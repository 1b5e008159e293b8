/*
 * Hashes the bytes in one pass: four running values take in blocks of 32 bytes and are folded into
 * one, then the remaining words and single bytes are mixed in, and a last step spreads the bits
 * over the result. Words are read in the machine's own byte order, so the same bytes hash
 * differently on a big-endian machine.
 */
#include "Platform/FastHash.hpp"

#include <bit>
#include <cstring>

namespace tolvin {

namespace {

constexpr uint64_t prime1 = 0x9E3779B185EBCA87ULL;
constexpr uint64_t prime2 = 0xC2B2AE3D27D4EB4FULL;
constexpr uint64_t prime3 = 0x165667B19E3779F9ULL;
constexpr uint64_t prime4 = 0x85EBCA77C2B2AE63ULL;
constexpr uint64_t prime5 = 0x27D4EB2F165667C5ULL;

uint64_t read64(const char* at)
{
    uint64_t value;
    // Copied because `at` may have any alignment, which a read through a cast pointer would not
    // allow.
    std::memcpy(&value, at, sizeof value);
    return value;
}

uint32_t read32(const char* at)
{
    uint32_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

uint64_t round(uint64_t accumulator, uint64_t input)
{
    // Unsigned overflow wraps and is part of the mixing. A product carries bits only upwards, so
    // the rotation brings high ones back down.
    accumulator += input * prime2;
    accumulator = std::rotl(accumulator, 31);
    return accumulator * prime1;
}

uint64_t mergeRound(uint64_t accumulator, uint64_t value)
{
    accumulator ^= round(0, value);
    return accumulator * prime1 + prime4;
}

} // namespace

uint64_t fastHash64(std::string_view bytes, uint64_t seed)
{
    const char* at = bytes.data();
    const char* const end = at + bytes.size();
    uint64_t hash;
    // An input of 45 bytes is taken as one block of 32, a word of 8, a word of 4 and one single
    // byte.
    if (bytes.size() >= 32) {
        uint64_t v1 = seed + prime1 + prime2;
        uint64_t v2 = seed + prime2;
        uint64_t v3 = seed;
        uint64_t v4 = seed - prime1;
        for (; end - at >= 32; at += 32) {
            v1 = round(v1, read64(at));
            v2 = round(v2, read64(at + 8));
            v3 = round(v3, read64(at + 16));
            v4 = round(v4, read64(at + 24));
        }
        hash = std::rotl(v1, 1) + std::rotl(v2, 7) + std::rotl(v3, 12) + std::rotl(v4, 18);
        hash = mergeRound(hash, v1);
        hash = mergeRound(hash, v2);
        hash = mergeRound(hash, v3);
        hash = mergeRound(hash, v4);
    } else {
        hash = seed + prime5;
    }
    hash += uint64_t(bytes.size());
    for (; end - at >= 8; at += 8) {
        hash ^= round(0, read64(at));
        hash = std::rotl(hash, 27) * prime1 + prime4;
    }
    if (end - at >= 4) {
        hash ^= uint64_t(read32(at)) * prime1;
        hash = std::rotl(hash, 23) * prime2 + prime3;
        at += 4;
    }
    for (; at < end; ++at) {
        // A plain char may be signed, and a byte from 0x80 up would then fill the upper bits with
        // ones.
        hash ^= uint64_t(static_cast<unsigned char>(*at)) * prime5;
        hash = std::rotl(hash, 11) * prime1;
    }
    hash ^= hash >> 33;
    hash *= prime2;
    hash ^= hash >> 29;
    hash *= prime3;
    hash ^= hash >> 32;
    return hash;
}

} // namespace tolvin
