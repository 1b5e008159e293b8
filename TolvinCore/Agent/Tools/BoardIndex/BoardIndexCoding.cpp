/*
 * Writes and reads the byte forms that the index is built of. The writer appends to one growing
 * buffer, and the reader walks a view from front to back, so both sides must handle the same
 * fields in the same order. A JSON value is a tag byte followed by its number, its length and
 * bytes, or its count and nested values. Texts come back from the reader as views into its input,
 * which must outlive them, while values own their contents.
 */
#include "Agent/Tools/BoardIndex/BoardIndexCoding.hpp"

#include "Platform/CodingError.hpp"

#include <bit>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace tolvin {

namespace {

// These numbers are stored in the files, so a changed order would make existing indexes read as
// other values.
enum class Tag : uint8_t { null, falseValue, trueValue, integer, floating, string, array, object };

} // namespace

void BoardIndexWriter::grow(size_t count)
{
    // Doubling keeps the copying low over many small writes. With 256 bytes full and 10 more
    // wanted, the sizes compared are 266, 512 and 256, so the new buffer holds 512.
    const size_t capacity = std::max({ m_size + count, 2 * m_capacity, size_t(256) });
    auto bytes = std::make_unique_for_overwrite<char[]>(capacity);
    if (m_size > 0)
        std::memcpy(bytes.get(), m_bytes.get(), m_size);
    m_bytes = std::move(bytes);
    m_capacity = capacity;
}

void BoardIndexWriter::text(std::string_view value)
{
    char* at = extend(8 + value.size());
    fixed(at, value.size(), 8);
    if (!value.empty())
        std::memcpy(at + 8, value.data(), value.size());
}

void BoardIndexWriter::bytes(std::string_view value)
{
    if (!value.empty())
        std::memcpy(extend(value.size()), value.data(), value.size());
}

std::string BoardIndexWriter::take()
{
    std::string bytes(written());
    release();
    return bytes;
}

void BoardIndexWriter::release()
{
    m_bytes.reset();
    m_size = 0;
    m_capacity = 0;
}

void BoardIndexWriter::value(const AnyCodableValue& value)
{
    switch (value.kind()) {
    case AnyCodableValue::Kind::null:
        u8(uint8_t(Tag::null));
        return;
    case AnyCodableValue::Kind::boolean:
        u8(uint8_t(*value.boolValue() ? Tag::trueValue : Tag::falseValue));
        return;
    case AnyCodableValue::Kind::integer:
        // The bits are kept as they are: -1 is stored as eight 0xff bytes, which i64 turns back
        // into -1.
        tagged(uint8_t(Tag::integer), uint64_t(*value.intValue()));
        return;
    case AnyCodableValue::Kind::floating:
        // What cannot be written as JSON cannot be stored either, so every value read back
        // is one the board file could have held.
        if (!std::isfinite(*value.doubleValue()))
            (void)value.serialized();
        tagged(uint8_t(Tag::floating), std::bit_cast<uint64_t>(*value.doubleValue()));
        return;
    case AnyCodableValue::Kind::string:
        tagged(uint8_t(Tag::string), value.stringValue()->size());
        bytes(*value.stringValue());
        return;
    case AnyCodableValue::Kind::array:
        tagged(uint8_t(Tag::array), value.arrayValue()->size());
        for (const auto& element : *value.arrayValue())
            this->value(element);
        // An array has no end mark; the count written before the elements tells the reader where
        // it stops.
        return;
    case AnyCodableValue::Kind::object:
        tagged(uint8_t(Tag::object), value.objectValue()->size());
        for (const auto& [key, member] : *value.objectValue()) {
            text(key);
            this->value(member);
        }
        return;
    }
}

std::string_view BoardIndexReader::take(size_t count)
{
    // Compared by subtraction, since m_position never passes the size, whereas m_position + count
    // could wrap around.
    if (count > m_bytes.size() - m_position)
        throw BoardIndexDamaged();
    const std::string_view piece = m_bytes.substr(m_position, count);
    m_position += count;
    return piece;
}

std::string_view BoardIndexReader::text()
{
    const uint64_t length = u64();
    if (length > m_bytes.size() - m_position)
        throw BoardIndexDamaged();
    return take(size_t(length));
}

AnyCodableValue BoardIndexReader::value()
{
    return value(1);
}

AnyCodableValue BoardIndexReader::value(size_t depth)
{
    // The outermost value has depth 1. The limit stops damaged bytes from nesting so deep that the
    // recursion uses up the stack.
    if (depth > AnyCodableValue::maximumNestingDepth)
        throw BoardIndexDamaged();
    // A byte that is no known tag matches no case and reaches the throw at the end.
    switch (Tag(u8())) {
    case Tag::null:
        return {};
    case Tag::falseValue:
        return false;
    case Tag::trueValue:
        return true;
    case Tag::integer:
        return i64();
    case Tag::floating: {
        const double number = std::bit_cast<double>(u64());
        if (!std::isfinite(number))
            throw BoardIndexDamaged();
        return number;
    }
    case Tag::string:
        return std::string(text());
    case Tag::array: {
        const uint64_t count = u64();
        // Every element takes at least one byte, so a count beyond the bytes left is damage.
        if (count > m_bytes.size() - m_position)
            throw BoardIndexDamaged();
        JsonArray elements;
        elements.reserve(size_t(count));
        for (uint64_t i = 0; i < count; ++i)
            elements.push_back(value(depth + 1));
        return elements;
    }
    case Tag::object: {
        const uint64_t count = u64();
        // A member takes at least nine bytes, so this bound is loose, but it keeps the reserve
        // below in proportion to the input.
        if (count > m_bytes.size() - m_position)
            throw BoardIndexDamaged();
        JsonObject members;
        members.reserve(size_t(count));
        // The writer wrote each key once; the checksum stands for the rest.
        for (uint64_t i = 0; i < count; ++i) {
            // The key is read in a statement of its own, because the order in which call arguments
            // are evaluated is not fixed and the key's bytes come first.
            std::string key(text());
            members.appendUnchecked(std::move(key), value(depth + 1));
        }
        return members;
    }
    }
    throw BoardIndexDamaged();
}

} // namespace tolvin
