// Text rules over ICU: characters are grapheme clusters, comparison is by canonical
// equivalence, case mapping and trimming are Unicode-aware. Strings hold UTF-8;
// malformed sequences read as U+FFFD.
#pragma once

#include <cstddef>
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

std::string lowercased(std::string_view text);
std::string uppercased(std::string_view text);
// Every letter that follows a non-letter (or starts the text) in title case, every other
// letter in lower case: "www.example.com" -> "Www.Example.Com", "3d" -> "3D".
std::string capitalized(std::string_view text);
// Removes white space and line breaks at both ends.
std::string trimmingWhitespace(std::string_view text);
bool isWhitespaceOrNewline(char32_t codePoint);

std::u16string toUTF16(std::string_view text);
std::string fromUTF16(std::u16string_view text);
// Length in UTF-16 code units.
size_t utf16Length(std::string_view text);
// The UTF-8 byte offset of a UTF-16 offset; absent past the end or inside a surrogate pair.
std::optional<size_t> utf8Offset(std::string_view text, size_t utf16Offset);
// The UTF-16 offset of a UTF-8 byte offset (which must fall on a code-point boundary).
size_t utf16Offset(std::string_view text, size_t utf8Offset);

} // namespace tolvin::unicode
