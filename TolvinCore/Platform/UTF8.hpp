// Reading and writing UTF-8 one code point at a time, as the rest of the platform layer's
// text code does it: a malformed sequence spans the bytes that cannot start a well-formed
// one (its maximal subpart), the rule of the Encoding Standard that ICU follows too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tolvin::utf8 {

// Whether every byte is below 0x80.
bool isASCII(std::string_view text);

// The code point that starts at `offset` (which must lie inside `text`), moving `offset`
// past it; -1 for a malformed sequence.
int32_t next(std::string_view text, size_t& offset);

// Appends a code point; one that is not a Unicode scalar value (a surrogate or beyond
// U+10FFFF) as U+FFFD.
void append(std::string& out, char32_t codePoint);

} // namespace tolvin::utf8
