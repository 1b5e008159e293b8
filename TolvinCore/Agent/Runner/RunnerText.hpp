// The text cuts of the agent runner: lengths count user-perceived characters, and a cut
// text ends in "…".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tolvin {

struct RunnerText {
    RunnerText() = delete;

    // Log arguments are clipped to this many characters.
    static constexpr int64_t logLimit = 2000;

    // The text when it has at most `limit` characters, else its first `limit` - 1
    // followed by "…" (U+2026), `limit` characters in all.
    static std::string cut(std::string_view text, int64_t limit);
    // Trimmed of white space and line breaks at both ends, then cut.
    static std::string trimmedAndCut(std::string_view text, int64_t limit);
    // cut to logLimit.
    static std::string clippedForLog(std::string_view text) { return cut(text, logLimit); }
    // Every line feed replaced by a space.
    static std::string singleLine(std::string_view text);
};

} // namespace tolvin
