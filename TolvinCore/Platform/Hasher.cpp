/*
 * Turns typed values into one byte stream and absorbs it, eight bytes at a time, into a keyed
 * four-word state. The combine overloads lead to combineBytes, which gathers odd bytes in m_tail
 * and passes full blocks to compress; finalize closes a copy of the state. The result depends on
 * the bytes and their order, not on how calls split them.
 */
#include "Platform/Hasher.hpp"

#include "Platform/Crypto.hpp"
#include "Platform/Unicode.hpp"

#include <bit>
#include <cstring>

namespace tolvin {

namespace {

struct Key {
    uint64_t k0;
    uint64_t k1;
};

const Key& processKey()
{
    // A function-local static is set up once, even with several threads, so separate hashers give
    // equal values equal hashes.
    static const Key key = [] {
        const auto bytes = randomBytes(sizeof(Key));
        Key result;
        std::memcpy(&result, bytes.data(), sizeof result);
        return result;
    }();
    return key;
}

void sipRound(uint64_t (&v)[4])
{
    v[0] += v[1];
    v[1] = std::rotl(v[1], 13);
    v[1] ^= v[0];
    v[0] = std::rotl(v[0], 32);
    v[2] += v[3];
    v[3] = std::rotl(v[3], 16);
    v[3] ^= v[2];
    v[0] += v[3];
    v[3] = std::rotl(v[3], 21);
    v[3] ^= v[0];
    v[2] += v[1];
    v[1] = std::rotl(v[1], 17);
    v[1] ^= v[2];
    v[2] = std::rotl(v[2], 32);
}

bool isASCII(std::string_view text)
{
    for (unsigned char c : text) {
        if (c >= 0x80)
            return false;
    }
    return true;
}

} // namespace

Hasher::Hasher()
{
    const Key& key = processKey();
    // These are SipHash's standard initial words; they keep the state words distinct although each
    // key half is used twice.
    m_v[0] = key.k0 ^ 0x736f6d6570736575ULL;
    m_v[1] = key.k1 ^ 0x646f72616e646f6dULL;
    m_v[2] = key.k0 ^ 0x6c7967656e657261ULL;
    m_v[3] = key.k1 ^ 0x7465646279746573ULL;
}

void Hasher::compress(uint64_t block)
{
    m_v[3] ^= block;
    sipRound(m_v);
    sipRound(m_v);
    m_v[0] ^= block;
}

void Hasher::combineBytes(const void* bytes, size_t count)
{
    // Little-endian packing of each 8-byte block, whatever the machine's byte order.
    const auto* data = static_cast<const unsigned char*>(bytes);
    const unsigned char* const end = data + count;
    const auto takeByte = [&] {
        // With m_length at 10 the byte lands at bit 16, the third place in its block.
        m_tail |= uint64_t(*data++) << (8 * (m_length % 8));
        if (++m_length % 8 == 0) {
            compress(m_tail);
            m_tail = 0;
        }
    };
    // The block already begun, then whole blocks at once, then what is left.
    while (data != end && m_length % 8 != 0)
        takeByte();
    // With m_length at 5 and 20 bytes, three finish the begun block, two whole blocks follow and
    // one byte stays in m_tail.
    for (; end - data >= 8; data += 8) {
        uint64_t block = 0;
        for (int i = 0; i < 8; ++i)
            block |= uint64_t(data[i]) << (8 * i);
        m_length += 8;
        compress(block);
    }
    while (data != end)
        takeByte();
}

void Hasher::combine(double value)
{
    // Negative zero passes this test too and loses its sign bit, which bit_cast would otherwise
    // expose.
    if (value == 0)
        value = 0;
    combineInteger(std::bit_cast<uint64_t>(value));
}

void Hasher::combine(std::string_view text)
{
    // The length first, so that ("ab", "c") and ("a", "bc") feed different bytes.
    if (isASCII(text)) {
        combine(text.size());
        combineBytes(text.data(), text.size());
        return;
    }
    // The length must be that of the normalized text, or equivalent spellings would differ.
    const std::string normalized = unicode::nfc(text);
    combine(normalized.size());
    combineBytes(normalized.data(), normalized.size());
}

uint64_t Hasher::finalize() const
{
    uint64_t v[4] = { m_v[0], m_v[1], m_v[2], m_v[3] };
    // At most seven bytes wait in m_tail, so the top byte is free for the length modulo 256.
    const uint64_t block = m_tail | (uint64_t(m_length & 0xff) << 56);
    v[3] ^= block;
    sipRound(v);
    sipRound(v);
    v[0] ^= block;
    v[2] ^= 0xff;
    for (int i = 0; i < 4; ++i)
        sipRound(v);
    return v[0] ^ v[1] ^ v[2] ^ v[3];
}

} // namespace tolvin
