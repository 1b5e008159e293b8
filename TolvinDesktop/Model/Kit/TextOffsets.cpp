/*
 * Converts positions in UTF-8 text between bytes, characters and UTF-16 units by decoding from the
 * start of the text on each call. One helper sizes the character at the front of a view, and a
 * walk steps through the text and hands each visitor the offsets reached so far. The conversions
 * differ in where their visitor stops and which offset it keeps. Each presets its result to the
 * end of the text, so a walk that is never stopped yields the clamped value. No state is kept
 * between calls, and the cost grows with the text length.
 */
#include "Model/Kit/TextOffsets.hpp"

#include <algorithm>
#include <limits>

namespace tolvin::desktop {

namespace {

// The byte count is at least 1 even for an invalid byte, which is what guarantees that a walk
// moves forward and ends.
struct Character {
    size_t bytes;
    size_t utf16Units;
};

bool isContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// The character that starts `text`, which must not be empty.
Character firstCharacter(std::string_view text)
{
    // Plain char may be signed, and then lead bytes would be negative and miss the ranges below.
    const auto lead = static_cast<unsigned char>(text[0]);
    size_t length = 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4;
    // Covers ASCII, bytes that cannot lead a sequence and a sequence cut off by the end of the
    // text. Only one byte is consumed, so the bytes after it are judged on their own.
    if (length == 1 || text.size() < length)
        return { 1, 1 };
    for (size_t index = 1; index < length; ++index) {
        if (!isContinuation(static_cast<unsigned char>(text[index])))
            return { 1, 1 };
    }
    const auto second = static_cast<unsigned char>(text[1]);
    // Overlong forms, surrogates and values past U+10FFFF are not characters.
    const bool isInvalid = (lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F)
        || (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second > 0x8F);
    if (isInvalid)
        return { 1, 1 };
    // Four-byte sequences encode the values above U+FFFF, which take a surrogate pair in UTF-16:
    // U+1F600 is 4 bytes and 2 units.
    return { length, length == 4 ? size_t { 2 } : size_t { 1 } };
}

// a + b, or the largest offset when that would overflow (a length of "not found", say).
size_t saturatingSum(size_t a, size_t b)
{
    // The test subtracts instead of adding, so it cannot wrap itself.
    return b > std::numeric_limits<size_t>::max() - a ? std::numeric_limits<size_t>::max() : a + b;
}

// Walks the characters of `text`, calling `visit(character, byteOffset, utf16Offset,
// characterOffset)` until it returns true.
template<typename Visit>
void walk(std::string_view text, Visit&& visit)
{
    size_t byte = 0;
    size_t utf16 = 0;
    size_t characters = 0;
    while (byte < text.size()) {
        // The loop condition keeps this view non-empty, as firstCharacter requires.
        const Character character = firstCharacter(text.substr(byte));
        if (visit(character, byte, utf16, characters))
            return;
        byte += character.bytes;
        utf16 += character.utf16Units;
        ++characters;
    }
}

} // namespace

size_t TextOffsets::characterCount(std::string_view text)
{
    size_t count = 0;
    walk(text, [&](const Character&, size_t, size_t, size_t) {
        ++count;
        return false;
    });
    return count;
}

size_t TextOffsets::utf16Length(std::string_view text)
{
    size_t length = 0;
    walk(text, [&](const Character& character, size_t, size_t, size_t) {
        length += character.utf16Units;
        return false;
    });
    return length;
}

size_t TextOffsets::characterOffset(std::string_view text, size_t utf16Offset)
{
    size_t result = characterCount(text);
    walk(text, [&](const Character& character, size_t, size_t utf16, size_t characters) {
        // Skips characters that end at or before the offset. In "a", U+1F600, "b", offset 2 passes
        // "a" (ends at 1) and stops at the second character (ends at 3), giving 1.
        if (utf16Offset >= utf16 + character.utf16Units)
            return false;
        result = characters;
        return true;
    });
    return result;
}

size_t TextOffsets::utf16Offset(std::string_view text, size_t characterOffset)
{
    size_t result = utf16Length(text);
    walk(text, [&](const Character&, size_t, size_t utf16, size_t characters) {
        if (characters < characterOffset)
            return false;
        result = utf16;
        return true;
    });
    return result;
}

size_t TextOffsets::byteOffset(std::string_view text, size_t characterOffset)
{
    size_t result = text.size();
    walk(text, [&](const Character&, size_t byte, size_t, size_t characters) {
        if (characters < characterOffset)
            return false;
        result = byte;
        return true;
    });
    return result;
}

TextOffsets::Range TextOffsets::characterRange(std::string_view text, Range utf16Range)
{
    const size_t start = characterOffset(text, utf16Range.location);
    const size_t endUnits = saturatingSum(utf16Range.location, utf16Range.length);
    // The end rounds up: a character any of whose units is covered belongs to the range.
    size_t end = characterCount(text);
    walk(text, [&](const Character&, size_t, size_t utf16, size_t characters) {
        // Stops at the first character starting at or after the end. In the same text, units {1,
        // 1} end at 2, so the walk stops at "b" and the result is {1, 1}; characterOffset would
        // round that end down and lose the character.
        if (utf16 < endUnits)
            return false;
        end = characters;
        return true;
    });
    return { start, std::max(end, start) - start };
}

TextOffsets::Range TextOffsets::utf16Range(std::string_view text, Range characterRange)
{
    const size_t start = utf16Offset(text, characterRange.location);
    // The saturated end is never below the location, so the subtraction cannot wrap; a location
    // past the end gives an empty range there.
    const size_t end = utf16Offset(text, saturatingSum(characterRange.location, characterRange.length));
    return { start, end - start };
}

} // namespace tolvin::desktop
