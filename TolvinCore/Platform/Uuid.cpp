/*
 * Creates 128-bit identifiers and converts them to and from text, JSON and hash values. Writing
 * and parsing share one test for the dash positions, so the two cannot disagree about the form.
 * JSON coding sits on top of the text functions and turns a failed parse into a decoding
 * exception.
 */
#include "Platform/Uuid.hpp"

#include "Platform/HexDigits.hpp"
#include "Platform/JsonCoding.hpp"

#include <cerrno>
#include <cstring>
#include <sys/random.h>
#include <system_error>

namespace tolvin {

namespace {

// The four dashes of the 36-character canonical form.
bool isDashOffset(size_t offset)
{
    return offset == 8 || offset == 13 || offset == 18 || offset == 23;
}

std::string canonicalText(const Uuid::Bytes& bytes, const char* digits)
{
    std::string text;
    text.reserve(36);
    for (size_t i = 0; i < bytes.size(); ++i) {
        // The length so far is the offset of the next character: after four bytes the text holds 8
        // characters, so a dash goes in before the fifth byte.
        if (isDashOffset(text.size()))
            text += '-';
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 0x0F];
    }
    return text;
}

void fillRandom(Uuid::Bytes& bytes)
{
    size_t filled = 0;
    while (filled < bytes.size()) {
        // A call may deliver fewer bytes than asked for, so each round requests only the rest. A
        // call interrupted by a signal is simply repeated.
        const ssize_t count = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            throw std::system_error(errno, std::generic_category(), "getrandom");
        }
        filled += static_cast<size_t>(count);
    }
}

} // namespace

Uuid Uuid::random()
{
    Bytes bytes;
    fillRandom(bytes);
    // Six bits are overwritten here and in the next step, which leaves 122 random ones. For
    // example, 0xB7 becomes 0x47 in byte 6, and 0xF3 becomes 0xB3 in byte 8.
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40); // version 4
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80); // RFC 4122 variant
    return Uuid(bytes);
}

std::optional<Uuid> Uuid::fromString(std::string_view text)
{
    if (text.size() != 36)
        return std::nullopt;
    Bytes bytes {};
    size_t nibble = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (isDashOffset(i)) {
            if (text[i] != '-')
                return std::nullopt;
            continue;
        }
        const int value = hexDigitValue(text[i]);
        if (value < 0)
            return std::nullopt;
        // Digits are ORed in, high half first, so the array has to start zeroed: "A7" gives 0xA0,
        // then 0xA7. 36 characters less 4 dashes are 32 digits, so the index ends at 15.
        bytes[nibble / 2] = static_cast<uint8_t>(bytes[nibble / 2] | (nibble % 2 ? value : value << 4));
        ++nibble;
    }
    return Uuid(bytes);
}

std::string Uuid::uppercaseString() const
{
    return canonicalText(m_bytes, "0123456789ABCDEF");
}

std::string Uuid::lowercaseString() const
{
    return canonicalText(m_bytes, "0123456789abcdef");
}

AnyCodableValue Uuid::toJSON() const
{
    return uppercaseString();
}

Uuid Uuid::fromJSON(const AnyCodableValue& value)
{
    const std::string* text = value.stringValue();
    if (!text)
        throwTypeMismatch("String", value);
    if (auto uuid = fromString(*text))
        return *uuid;
    throw DecodingError::dataCorrupted("Attempted to decode UUID from invalid UUID string.");
}

} // namespace tolvin

size_t std::hash<tolvin::Uuid>::operator()(const tolvin::Uuid& uuid) const noexcept
{
    uint64_t high = 0;
    uint64_t low = 0;
    // The halves are read in the machine's byte order, so the hash can differ between platforms
    // and is no substitute for the identifier in stored data.
    std::memcpy(&high, uuid.bytes().data(), 8);
    std::memcpy(&low, uuid.bytes().data() + 8, 8);
    // Random identifiers are already well mixed; the multiply spreads hand-made ones.
    return static_cast<size_t>(high ^ (low * 0x9E3779B97F4A7C15ull));
}
