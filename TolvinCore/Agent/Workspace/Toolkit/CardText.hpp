// Text rules shared by the card content toolkit and the board search tools: trimming,
// line splitting, case folding for matching and canonical-equivalent substring tests.
#pragma once

#include "Platform/Substrings.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace tolvin::cardtext {

bool isASCII(std::string_view text);
// White space and line breaks removed at both ends.
std::string trimmed(std::string_view text);
// The same, as a view into `text` when it starts and ends with ASCII other than white
// space (no copy), else as the trimmed text kept in `storage`.
std::string_view trimmed(std::string_view text, std::string& storage);
bool isBlank(std::string_view text);
// Full Unicode lower-casing, with a fast path for ASCII text.
std::string lowercased(std::string_view text);
// The form texts are compared in: lower-cased unless `caseSensitive`, then composed
// (NFC), so canonically equivalent texts have equal bytes.
std::string matchingForm(std::string_view text, bool caseSensitive);
// The number of non-empty pieces between line breaks (LF, VT, FF, CR, NEL, LS, PS; CR LF
// is one break).
size_t nonEmptyLineCount(std::string_view text);
using substrings::joined;
using substrings::replacingAll;
using substrings::split;

} // namespace tolvin::cardtext
