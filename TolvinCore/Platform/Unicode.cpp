/*
 * Applies Unicode text rules to UTF-8 and converts between UTF-8 and UTF-16. The functions for
 * case, normalisation, characters and trimming first check whether the text or code point can be
 * settled here and otherwise ask the Unicode module. The UTF-16 conversions, lengths and offsets
 * never ask it; they rest on the utf8 functions. Apart from isValidUTF8, which reports it, a
 * malformed sequence met by utf8::next counts as one U+FFFD, hence one UTF-16 unit, so lengths and
 * offsets agree with the converted text.
 */
#include "Platform/Unicode.hpp"

#include "Platform/UTF8.hpp"
#include "Platform/UnicodeModule.hpp"

#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>

namespace tolvin::unicode {

// ASCII text is answered here, where the answer is ICU's for certain: ASCII is in NFC, its
// characters are its bytes (CR LF aside), its case mapping in the root locale is A-Z to
// a-z, and its code-point properties are fixed. Any other text goes to the Unicode module.

namespace {

using utf8::isASCII;

char asciiLowercased(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

char asciiUppercased(char c)
{
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

bool isASCIILetter(char32_t c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool isASCIIWhitespace(char32_t c)
{
    // The range from tab to carriage return also takes in line feed, vertical tab and form feed.
    return c == ' ' || (c >= '\t' && c <= '\r');
}

std::string asciiMapped(std::string_view text, char (*map)(char))
{
    std::string mapped(text);
    for (char& c : mapped)
        c = map(c);
    return mapped;
}

// The length of the ASCII character that starts at `at`: CR LF is the one ASCII pair that
// forms a single character.
size_t asciiCharacterLength(std::string_view text, size_t at)
{
    return text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n' ? 2 : 1;
}

bool isNFC(std::string_view text)
{
    return isASCII(text) || unicodeModule().isNFC(text);
}

} // namespace

bool isValidUTF8(std::string_view text)
{
    for (size_t offset = 0; offset < text.size();) {
        if (utf8::next(text, offset) < 0)
            return false;
    }
    return true;
}

std::string nfc(std::string_view text)
{
    if (isASCII(text))
        return std::string(text);
    return unicodeModule().nfc(text);
}

bool canonicallyEqual(std::string_view a, std::string_view b)
{
    if (a == b)
        return true;
    // Two ASCII texts are both in NFC already, so different bytes settle it. With just one ASCII
    // side the forms must still be compared: the Kelvin sign U+212A normalises to "K".
    if (isASCII(a) && isASCII(b))
        return false;
    return nfc(a) == nfc(b);
}

size_t canonicalHash(std::string_view text)
{
    // Both branches hash the NFC bytes, and the standard library gives a string and a view of the
    // same content the same hash. That keeps canonically equal texts on equal hashes.
    if (isNFC(text))
        return std::hash<std::string_view> {}(text);
    return std::hash<std::string> {}(nfc(text));
}

size_t graphemeCount(std::string_view text)
{
    if (!isASCII(text))
        return unicodeModule().graphemeCount(text);
    // Starts from one character per byte and takes one off for each CR LF: "a\r\nb" has four bytes
    // and three characters.
    size_t count = text.size();
    for (size_t i = 1; i < text.size(); ++i) {
        if (text[i - 1] == '\r' && text[i] == '\n')
            --count;
    }
    return count;
}

std::string prefixGraphemes(std::string_view text, size_t count)
{
    if (!isASCII(text))
        return unicodeModule().prefixGraphemes(text, count);
    size_t end = 0;
    // Stepping by whole characters keeps a cut from falling between CR and LF; a count beyond the
    // end stops at the end.
    for (size_t taken = 0; taken < count && end < text.size(); ++taken)
        end += asciiCharacterLength(text, end);
    return std::string(text.substr(0, end));
}

std::vector<std::string_view> graphemeClusters(std::string_view text)
{
    std::vector<std::string_view> clusters;
    if (isASCII(text)) {
        clusters.reserve(text.size());
        // The step is the size of the cluster just added; the body runs before it, so back() has
        // an element to return.
        for (size_t i = 0; i < text.size(); i += clusters.back().size())
            clusters.push_back(text.substr(i, asciiCharacterLength(text, i)));
        return clusters;
    }
    size_t start = 0;
    // Each end is also the start of the next cluster, so the views cover the text without gaps.
    for (const size_t end : unicodeModule().graphemeEnds(text)) {
        clusters.push_back(text.substr(start, end - start));
        start = end;
    }
    return clusters;
}

size_t characterLengthFromASCII(std::string_view text, size_t offset)
{
    const size_t next = offset + 1;
    // With no byte or an ASCII byte next, no mark can follow, so the length is known without the
    // module.
    if (next >= text.size() || static_cast<unsigned char>(text[next]) < 0x80)
        return asciiCharacterLength(text, offset);
    // Nothing ASCII continues a character that begins with an ASCII byte but LF after CR,
    // so the character ends at the next ASCII byte at the latest.
    size_t end = next;
    while (end < text.size() && static_cast<unsigned char>(text[end]) >= 0x80)
        ++end;
    // The slice starts at the character itself, so its first end is the length. For "e", CC 81,
    // "x" the slice is the first three bytes, without the "x".
    return unicodeModule().graphemeEnds(text.substr(offset, end - offset)).front();
}

std::string lowercased(std::string_view text)
{
    return isASCII(text) ? asciiMapped(text, asciiLowercased) : unicodeModule().lowercased(text);
}

std::string uppercased(std::string_view text)
{
    return isASCII(text) ? asciiMapped(text, asciiUppercased) : unicodeModule().uppercased(text);
}

std::string lowercasedKeepingMalformedBytes(std::string_view text)
{
    // ASCII text has no malformed bytes to keep, so the plain mapping serves here too.
    return isASCII(text) ? asciiMapped(text, asciiLowercased) : unicodeModule().lowercasedKeepingMalformedBytes(text);
}

std::string nfcKeepingMalformedBytes(std::string_view text)
{
    return isASCII(text) ? std::string(text) : unicodeModule().nfcKeepingMalformedBytes(text);
}

std::string capitalized(std::string_view text)
{
    if (!isASCII(text))
        return unicodeModule().capitalized(text);
    std::string out(text);
    // False at the start so that a leading letter is capitalised. A digit resets it as well, which
    // is why "3d" becomes "3D".
    bool followsLetter = false;
    for (char& c : out) {
        const bool isLetter = isASCIILetter(static_cast<unsigned char>(c));
        if (isLetter)
            c = followsLetter ? asciiLowercased(c) : asciiUppercased(c);
        followsLetter = isLetter;
    }
    return out;
}

bool isWhitespaceOrNewline(char32_t codePoint)
{
    return codePoint < 0x80 ? isASCIIWhitespace(codePoint) : unicodeModule().isWhitespace(codePoint);
}

bool isHorizontalWhitespace(char32_t codePoint)
{
    // Line breaks are ruled out first because isWhitespaceOrNewline accepts them as well.
    const bool isLineBreak = (codePoint >= 0x0A && codePoint <= 0x0D) || codePoint == 0x85 || codePoint == 0x2028 || codePoint == 0x2029;
    return !isLineBreak && isWhitespaceOrNewline(codePoint);
}

std::string trimmingHorizontalWhitespace(std::string_view text)
{
    size_t start = 0;
    while (start < text.size()) {
        const CodePoint codePoint = codePointAt(text, start);
        if (!isHorizontalWhitespace(codePoint.value))
            break;
        start += codePoint.bytes.size();
    }
    size_t end = text.size();
    while (end > start) {
        // Steps back over trail bytes to the lead of the last code point: with E3 80 80 at the
        // end, lead moves from the last byte to E3. It never goes below start, so the front
        // already trimmed is not read again.
        size_t lead = end - 1;
        while (lead > start && (static_cast<unsigned char>(text[lead]) & 0xC0) == 0x80)
            --lead;
        if (!isHorizontalWhitespace(codePointAt(text, lead).value))
            break;
        end = lead;
    }
    return std::string(text.substr(start, end - start));
}

// Each end is decided here when the first byte that is not ASCII white space is ASCII.
std::string trimmingWhitespace(std::string_view text)
{
    const auto isSpace = [&](size_t at) { return isASCIIWhitespace(static_cast<unsigned char>(text[at])); };
    const auto isASCIIByte = [&](size_t at) { return static_cast<unsigned char>(text[at]) < 0x80; };
    size_t start = 0;
    while (start < text.size() && isSpace(start))
        ++start;
    size_t end = text.size();
    while (end > start && isSpace(end - 1))
        --end;
    // A non-ASCII byte at either end may belong to Unicode white space, so the module trims the
    // whole text anew. Non-ASCII bytes further in do not matter, and text made up of ASCII white
    // space alone comes out empty here.
    if ((start < text.size() && !isASCIIByte(start)) || (end > start && !isASCIIByte(end - 1)))
        return unicodeModule().trimmingWhitespace(text);
    return std::string(text.substr(start, end - start));
}

std::optional<std::string> trimmedUnlessBlank(std::string_view text)
{
    std::string trimmed = trimmingWhitespace(text);
    if (trimmed.empty())
        return std::nullopt;
    return trimmed;
}

CodePoint codePointAt(std::string_view text, size_t offset)
{
    size_t next = offset;
    const int32_t c = utf8::next(text, next);
    // `bytes` is what utf8::next consumed, at least one byte even when malformed. CodePoints
    // iterators advance by its size and so always move on.
    return { .value = c < 0 ? char32_t(0xFFFD) : static_cast<char32_t>(c), .bytes = text.substr(offset, next - offset) };
}

GeneralCategory generalCategory(char32_t codePoint)
{
    if (codePoint >= 0x80)
        return unicodeModule().generalCategory(codePoint);
    if (isASCIILetter(codePoint))
        return GeneralCategory::letter;
    if (codePoint >= '0' && codePoint <= '9')
        return GeneralCategory::number;
    if (codePoint == ' ')
        return GeneralCategory::separator;
    if (codePoint < ' ' || codePoint == 0x7F)
        return GeneralCategory::other;
    // What is left is visible ASCII other than letters and digits; these nine are the symbols and
    // the rest is punctuation.
    constexpr std::string_view symbols = "$+<=>^`|~";
    return symbols.find(char(codePoint)) != std::string_view::npos ? GeneralCategory::symbol : GeneralCategory::punctuation;
}

bool isAlphabetic(char32_t codePoint)
{
    return codePoint < 0x80 ? isASCIILetter(codePoint) : unicodeModule().isAlphabetic(codePoint);
}

bool hasNumericValue(char32_t codePoint)
{
    return codePoint < 0x80 ? codePoint >= '0' && codePoint <= '9' : unicodeModule().hasNumericValue(codePoint);
}

std::u16string toUTF16(std::string_view text)
{
    std::u16string converted;
    appendUTF16(converted, text);
    return converted;
}

namespace {

// Widens the ASCII bytes that lead `text` into `to`, eight a step (the units are written
// in the machine's order, so only where it is little-endian); how many it widened.
size_t widenLeadingASCII(std::string_view text, char16_t* to)
{
    size_t at = 0;
    if constexpr (std::endian::native == std::endian::little) {
        constexpr uint64_t highBits = 0x8080808080808080ULL;
        // Four bytes spread to four 16-bit units.
        const auto widened = [](uint64_t bytes) {
            // Spreads in two steps, first pairs of bytes and then single ones. "ABCD" is read as
            // 0x44434241, becomes 0x0000444300004241 and then 0x0044004300420041, whose units lie
            // in memory as A, B, C, D.
            bytes = (bytes | (bytes << 16)) & 0x0000FFFF0000FFFFULL;
            return (bytes | (bytes << 8)) & 0x00FF00FF00FF00FFULL;
        };
        for (; at + 8 <= text.size(); at += 8) {
            uint64_t bytes = 0;
            std::memcpy(&bytes, text.data() + at, 8);
            // The whole block is left to the caller, including ASCII bytes ahead of the first
            // non-ASCII one.
            if (bytes & highBits)
                break;
            const uint64_t units[] = { widened(bytes & 0xFFFFFFFF), widened(bytes >> 32) };
            std::memcpy(to + at, units, sizeof units);
        }
    }
    return at;
}

} // namespace

// Each ill-formed sequence becomes U+FFFD, as ICU's conversions give.
void appendUTF16(std::u16string& out, std::string_view text)
{
    const size_t start = out.size();
    // UTF-16 never needs more units than UTF-8 has bytes.
    out.resize(start + text.size());
    // Taken after the resize, which may move the buffer.
    char16_t* to = out.data() + start;
    size_t at = widenLeadingASCII(text, to);
    to += at;
    while (at < text.size()) {
        if (static_cast<unsigned char>(text[at]) < 0x80) {
            *to++ = char16_t(text[at++]);
            continue;
        }
        // Above 0xFFFF the code point becomes a surrogate pair. 0xD7C0 is 0xD800 less 0x40, which
        // takes the 0x10000 off within the shift: U+1F600 gives 0xD7C0 + 0x7D = 0xD83D, then
        // 0xDE00.
        const int32_t c = utf8::next(text, at);
        if (c < 0) {
            *to++ = 0xFFFD;
        } else if (c < 0x10000) {
            *to++ = char16_t(c);
        } else {
            *to++ = char16_t(0xD7C0 + (c >> 10));
            *to++ = char16_t(0xDC00 | (c & 0x3FF));
        }
    }
    // Gives back the units reserved but not written, since a sequence of several bytes takes fewer
    // units than bytes.
    out.resize(size_t(to - out.data()));
}

// An unpaired surrogate becomes U+FFFD.
std::string fromUTF16(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t at = 0; at < text.size(); ++at) {
        char32_t c = text[at];
        if (c < 0x80) {
            out += char(c);
            continue;
        }
        // A lead and its trail are joined and both consumed: D83D DE00 gives 0x10000 + 0xF400 +
        // 0x200 = U+1F600. A surrogate without its partner goes on to utf8::append, which writes
        // U+FFFD.
        if (c >= 0xD800 && c <= 0xDBFF && at + 1 < text.size() && text[at + 1] >= 0xDC00 && text[at + 1] <= 0xDFFF)
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++at] - 0xDC00);
        utf8::append(out, c);
    }
    return out;
}

size_t utf16Length(std::string_view text)
{
    if (isASCII(text))
        return text.size();
    size_t units = 0;
    // The -1 of a malformed sequence is not above 0xFFFF, so it counts one unit, as the U+FFFD
    // written by appendUTF16 does.
    for (size_t at = 0; at < text.size();)
        units += utf8::next(text, at) > 0xFFFF ? 2 : 1;
    return units;
}

std::optional<size_t> utf8Offset(std::string_view text, size_t utf16Offset)
{
    size_t at = 0;
    size_t units = 0;
    while (units < utf16Offset) {
        if (at >= text.size())
            return std::nullopt;
        units += utf8::next(text, at) > 0xFFFF ? 2 : 1;
    }
    // The count overshoots only when the target lies inside a pair: for a lone U+1F600, offset 1
    // ends at 2 units and is refused, while offset 2 gives byte 4. The offset just past the last
    // unit is valid.
    if (units != utf16Offset)
        return std::nullopt;
    return at;
}

size_t utf16Offset(std::string_view text, size_t utf8Offset)
{
    // An offset beyond the end is clamped and gives the length of the whole text.
    return utf16Length(text.substr(0, std::min(utf8Offset, text.size())));
}

bool splitsSurrogatePair(std::u16string_view text, size_t index)
{
    const auto isLead = [](char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; };
    const auto isTrail = [](char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; };
    // The bounds come first so that both reads stay inside the text; its start and its end never
    // split a pair.
    return index > 0 && index < text.size() && isLead(text[index - 1]) && isTrail(text[index]);
}

} // namespace tolvin::unicode
