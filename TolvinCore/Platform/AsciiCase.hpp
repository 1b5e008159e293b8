// Letter case of ASCII syntax (schemes, tag and attribute names, markers) found in text
// of any kind: only A–Z and a–z are mapped, every other byte stays, so positions in the
// result are those of the text.
#pragma once

#include <string>
#include <string_view>

namespace tolvin::ascii {

std::string lowercased(std::string_view text);
// Whether `text` starts with `prefix`, letters compared without case.
bool startsWithIgnoringCase(std::string_view text, std::string_view prefix);

} // namespace tolvin::ascii
