// The ordering of names that ignores case but not accents: "alpha" and "Alpha" are
// equal, "resume" comes before "résumé", by the Unicode collation rules rather than by
// code point.
#pragma once

#include <compare>
#include <string_view>

namespace tolvin {

// Uses the root collation (never the process locale, so the order is the same on every
// system) at secondary strength. When no collator can be made, compares the lower-cased
// texts by code point.
std::weak_ordering localizedCaseInsensitiveCompare(std::string_view a, std::string_view b);

} // namespace tolvin
