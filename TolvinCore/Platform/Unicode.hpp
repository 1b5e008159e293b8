// Text rules over ICU: characters are grapheme clusters, comparison is by canonical
// equivalence, case mapping and trimming are Unicode-aware. Strings hold UTF-8;
// malformed sequences read as U+FFFD.
#pragma once

#include <concepts>
#include <cstddef>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin::unicode {

bool isValidUTF8(std::string_view text);

// Canonical composition (NFC).
std::string nfc(std::string_view text);
// Already-normalised ASCII and NFC text take a fast path without allocating.
bool canonicallyEqual(std::string_view a, std::string_view b);
// A hash that agrees with canonicallyEqual.
size_t canonicalHash(std::string_view text);

// Number of user-perceived characters.
size_t graphemeCount(std::string_view text);
// The first `count` characters (all of them when there are fewer).
std::string prefixGraphemes(std::string_view text, size_t count);
// The user-perceived characters of `text` in order, as views into it; malformed bytes
// stay inside the character they fall in.
std::vector<std::string_view> graphemeClusters(std::string_view text);
// The bytes of the character that begins with the ASCII byte at `offset`: 1, or 2 for CR
// before LF, or more when marks follow (a quote or comma carrying an accent is one
// character, and not a quote or comma). Loads the text rules only when a non-ASCII byte
// follows.
size_t characterLengthFromASCII(std::string_view text, size_t offset);

std::string lowercased(std::string_view text);
std::string uppercased(std::string_view text);
// As lowercased and nfc, but working on the UTF-8 bytes without a UTF-16 copy (search goes
// through every chunk of a board on every call) and copying malformed bytes unchanged
// instead of reading them as U+FFFD.
std::string lowercasedKeepingMalformedBytes(std::string_view text);
std::string nfcKeepingMalformedBytes(std::string_view text);
// Every letter that follows a non-letter (or starts the text) in title case, every other
// letter in lower case: "www.example.com" -> "Www.Example.Com", "3d" -> "3D".
std::string capitalized(std::string_view text);
// Removes white space and line breaks at both ends.
std::string trimmingWhitespace(std::string_view text);
// The trimmed text, or none when nothing is left (or there was no text). The optional
// form is a template so that a string or a literal picks the view form unambiguously.
std::optional<std::string> trimmedUnlessBlank(std::string_view text);
template <std::same_as<std::optional<std::string>> OptionalText>
std::optional<std::string> trimmedUnlessBlank(const OptionalText& text)
{
    return text ? trimmedUnlessBlank(std::string_view(*text)) : std::nullopt;
}
bool isWhitespaceOrNewline(char32_t codePoint);
// White space that does not break a line: spaces of every width and the tab, not the line
// feed, vertical tab, form feed, carriage return, U+0085, U+2028 or U+2029.
bool isHorizontalWhitespace(char32_t codePoint);
// Removes horizontal white space at both ends, keeping line breaks.
std::string trimmingHorizontalWhitespace(std::string_view text);

// One code point of UTF-8 text and the bytes it was read from. A malformed sequence
// reads as U+FFFD and spans the bytes that cannot start a well-formed one.
struct CodePoint {
    char32_t value = 0;
    std::string_view bytes;
};

// The code point that starts at byte `offset`, which must lie inside `text`.
CodePoint codePointAt(std::string_view text, size_t offset);

// The code points of UTF-8 text in order, each decoded only when the loop reaches it.
class CodePoints {
public:
    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = CodePoint;
        using difference_type = std::ptrdiff_t;
        using pointer = const CodePoint*;
        using reference = const CodePoint&;

        Iterator() = default;
        reference operator*() const { return m_current; }
        pointer operator->() const { return &m_current; }
        Iterator& operator++()
        {
            *this = Iterator(m_text, m_offset + m_current.bytes.size());
            return *this;
        }
        Iterator operator++(int)
        {
            auto previous = *this;
            ++*this;
            return previous;
        }
        bool operator==(const Iterator& other) const { return m_offset == other.m_offset; }

    private:
        friend class CodePoints;
        Iterator(std::string_view text, size_t offset)
            : m_text(text)
            , m_offset(offset)
        {
            if (offset < text.size())
                m_current = codePointAt(text, offset);
        }

        std::string_view m_text;
        size_t m_offset = 0;
        CodePoint m_current;
    };

    explicit CodePoints(std::string_view text) : m_text(text) { }
    Iterator begin() const { return Iterator(m_text, 0); }
    Iterator end() const { return Iterator(m_text, m_text.size()); }

private:
    std::string_view m_text;
};

// The major class of a code point's general category: the first letter of "Lu", "Nd", ….
// Unassigned code points are `other`.
enum class GeneralCategory { letter, mark, number, punctuation, symbol, separator, other };
GeneralCategory generalCategory(char32_t codePoint);
// The Unicode "Alphabetic" property: letters, letter numbers and the marks that are part
// of letters in many scripts.
bool isAlphabetic(char32_t codePoint);
// Whether the code point has a numeric value (digits, fractions, numerals such as "Ⅻ").
bool hasNumericValue(char32_t codePoint);

std::u16string toUTF16(std::string_view text);
// Appends the UTF-16 form of `text` (ill-formed sequences as U+FFFD, as toUTF16 gives).
void appendUTF16(std::u16string& out, std::string_view text);
std::string fromUTF16(std::u16string_view text);
// Length in UTF-16 code units.
size_t utf16Length(std::string_view text);
// The UTF-8 byte offset of a UTF-16 offset; absent past the end or inside a surrogate pair.
std::optional<size_t> utf8Offset(std::string_view text, size_t utf16Offset);
// The UTF-16 offset of a UTF-8 byte offset (which must fall on a code-point boundary).
size_t utf16Offset(std::string_view text, size_t utf8Offset);
// Whether `index` falls between the two halves of a surrogate pair.
bool splitsSurrogatePair(std::u16string_view text, size_t index);

} // namespace tolvin::unicode
