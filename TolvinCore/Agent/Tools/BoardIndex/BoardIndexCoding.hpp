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
    void u8(uint8_t value) { m_bytes.push_back(char(value)); }
    void u32(uint32_t value) { fixed(value); }
    void u64(uint64_t value) { fixed(value); }
    void i64(int64_t value) { fixed(uint64_t(value)); }
    void text(std::string_view value);
    void bytes(std::string_view value) { m_bytes.append(value); }
    // Throws EncodingError for a value that has no JSON text (a NaN or an infinity).
    void value(const AnyCodableValue& value);

    size_t size() const { return m_bytes.size(); }
    std::string& buffer() { return m_bytes; }
    std::string take() { return std::move(m_bytes); }

private:
    template<typename T>
    void fixed(T value)
    {
        char little[sizeof(T)];
        for (size_t i = 0; i < sizeof(T); ++i)
            little[i] = char(uint8_t(value >> (8 * i)));
        m_bytes.append(little, sizeof(T));
    }

    std::string m_bytes;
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
