// The ordering a file browser shows names in: runs of digits compare by their value
// ("v9" before "v22"), letters by the Unicode collation rules rather than by code point.
#pragma once

#include <compare>
#include <string_view>

namespace tolvin {

// Uses the root collation (never the process locale, so the order is the same on every
// system) with numeric ordering on. Equal only for texts the collation cannot tell apart.
std::weak_ordering localizedStandardCompare(std::string_view a, std::string_view b);

} // namespace tolvin
