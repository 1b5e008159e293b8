// Unicode scalar values and their general categories, for rules that look at code points
// rather than user-perceived characters.
#pragma once

#include <string>
#include <string_view>

namespace tolvin::unicode {

// The code points of UTF-8 text in order; malformed bytes read as U+FFFD.
std::u32string scalars(std::string_view text);
// `scalar` as UTF-8.
std::string utf8(char32_t scalar);

// Whether the code point is a letter, mark or number of any script (general categories
// L, M and N).
bool isLetterMarkOrNumber(char32_t scalar);

} // namespace tolvin::unicode
