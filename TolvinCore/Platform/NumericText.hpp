// Whether a text is made only of numerals, in the sense of the Unicode numeric types.
#pragma once

#include <string_view>

namespace tolvin::unicode {

// True when the first code point of every character (grapheme cluster) has a Unicode
// Numeric_Type other than None: decimal digits of any script, and also other numerals
// (fractions, Roman numerals, numeral ideographs). The empty text is numeric.
bool isNumericText(std::string_view text);

} // namespace tolvin::unicode
