// Input repeated inside an error message, cut to a short prefix: a word, a path or a
// tool's own error text may be megabytes long, and the message must stay one short line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tolvin {

struct EchoedInput {
    EchoedInput() = delete;

    // For words and paths taken from the command line.
    static constexpr size_t wordLimit = 200;
    // For error texts of tools, which may repeat their input anywhere.
    static constexpr size_t messageLimit = 1000;

    // The text unchanged when it has at most `limit` characters (grapheme clusters),
    // otherwise its first `limit` characters followed by "…".
    static std::string shortened(std::string_view text, size_t limit = wordLimit);
};

} // namespace tolvin
