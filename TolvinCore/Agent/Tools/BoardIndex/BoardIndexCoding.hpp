// The byte-level coding of board index files: little-endian numbers, length-prefixed
// texts, and JSON values in a compact binary form that reads back exactly (numbers as
// they were, members in their order). The reader treats its bytes as outside input: every
// length and offset is checked against what is there, and it fails with BoardIndexDamaged
// instead of reading past the end.
#pragma once

#include "Platform/AnyCodableValue.hpp"

#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tolvin {

// An index file that does not read as one; the caller ignores the file and rebuilds it.
class BoardIndexDamaged : public std::runtime_error {
public:
    BoardIndexDamaged() : std::runtime_error("damaged board index") { }
};

// The little-endian number of sizeof(T) bytes at `at`.
template<typename T>
T littleEndian(const char* at)
{
    T value;
    std::memcpy(&value, at, sizeof value);
    if constexpr (std::endian::native == std::endian::big) {
        T swapped = 0;
        for (size_t i = 0; i < sizeof(T); ++i)
            swapped |= T(uint8_t(value >> (8 * i))) << (8 * (sizeof(T) - 1 - i));
        value = swapped;
    }
    return value;
}

class BoardIndexWriter {
public:
    void u8(uint8_t value) { *extend(1) = char(value); }
    void u32(uint32_t value) { fixed(extend(4), value, 4); }
    void u64(uint64_t value) { fixed(extend(8), value, 8); }
    void i64(int64_t value) { fixed(extend(8), uint64_t(value), 8); }
    void text(std::string_view value);
    void bytes(std::string_view value);
    // Throws EncodingError for a value that has no JSON text (a NaN or an infinity).
    void value(const AnyCodableValue& value);

    // Room for `count` bytes in all, so that writing that much copies nothing.
    void reserve(size_t count)
    {
        if (count > m_capacity)
            grow(count - m_size);
    }
    size_t size() const { return m_size; }
    // The bytes written so far, valid until the next write.
    std::string_view written() const { return { m_bytes.get(), m_size }; }
    std::string take();
    // Forgets the bytes and gives their memory back.
    void release();

private:
    // Room for `count` more bytes at the end, which the caller fills.
    char* extend(size_t count)
    {
        if (m_capacity - m_size < count)
            grow(count);
        char* at = m_bytes.get() + m_size;
        m_size += count;
        return at;
    }
    void grow(size_t count);
    static void fixed(char* at, uint64_t value, size_t width)
    {
        for (size_t i = 0; i < width; ++i)
            at[i] = char(uint8_t(value >> (8 * i)));
    }
    // A tag byte and a number, in one piece.
    void tagged(uint8_t tag, uint64_t value)
    {
        char* at = extend(9);
        at[0] = char(tag);
        fixed(at + 1, value, 8);
    }

    std::unique_ptr<char[]> m_bytes;
    size_t m_size = 0;
    size_t m_capacity = 0;
};

class BoardIndexReader {
public:
    explicit BoardIndexReader(std::string_view bytes) : m_bytes(bytes) { }

    uint8_t u8() { return uint8_t(take(1)[0]); }
    uint32_t u32() { return littleEndian<uint32_t>(take(4).data()); }
    uint64_t u64() { return littleEndian<uint64_t>(take(8).data()); }
    int64_t i64() { return int64_t(u64()); }
    std::string_view text();
    std::string_view bytes(size_t count) { return take(count); }
    AnyCodableValue value();

    size_t position() const { return m_position; }
    bool atEnd() const { return m_position == m_bytes.size(); }

private:
    std::string_view take(size_t count);
    AnyCodableValue value(size_t depth);

    std::string_view m_bytes;
    size_t m_position = 0;
};

} // namespace tolvin
