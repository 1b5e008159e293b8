// The short menu title of a Claude model identifier.
#pragma once

#include <string>
#include <string_view>

namespace tolvin::desktop {

// Without "[1m]", split at hyphens: the second piece capitalised as the family, then the
// pieces after it up to an eight-digit date joined with full stops. "claude-opus-4-7" is
// "Opus 4.7", "claude-3-7-sonnet-20250219" is "3 7.sonnet"; an identifier of fewer than
// four pieces comes back unchanged.
std::string displayClaudeModelTitle(std::string_view identifier);

} // namespace tolvin::desktop
