// Replacing, splitting at and joining with literal substrings, compared byte for byte
// (no character or canonical-equivalence rules).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tolvin::substrings {

// Every occurrence of `from` replaced by `to`, left to right, none overlapping (an empty
// `from` replaces nothing).
std::string replacingAll(std::string_view text, std::string_view from, std::string_view to);
// Pieces between occurrences of `separator`, empty pieces kept.
std::vector<std::string_view> split(std::string_view text, std::string_view separator);
std::string joined(const std::vector<std::string>& pieces, std::string_view separator);

} // namespace tolvin::substrings
