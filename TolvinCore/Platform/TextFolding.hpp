// Matching that ignores case and accents: "Résumé", "RESUME" and "resume" fold alike.
#pragma once

#include <string>
#include <string_view>

namespace tolvin {

// The text with accents and other non-spacing marks removed and case folded (full
// Unicode case folding, the same in every locale), in composed form. ASCII text is
// lower-cased without loading the text rules.
std::string foldingCaseAndDiacritics(std::string_view text);

} // namespace tolvin
