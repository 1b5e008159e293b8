// A short text read for its inline markdown only (emphasis, strong, code spans, links): block syntax at the start of a line (headings, quotes, list markers,
// fences, rules, indentation) stays text, and line breaks stay. Gives the plain text and
// the styled ranges over it, for labels that show such text without markup.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin::desktop {

struct InlineMarkdown {
    enum class Style { emphasis, strong, code, link };

    // A style over the plain text's UTF-8 bytes [start, end).
    struct Span {
        Style style;
        size_t start = 0;
        size_t end = 0;

        bool operator==(const Span&) const = default;
    };

    std::string plainText;
    std::vector<Span> spans;

    // Every text reads: unmatched markers stay as written.
    static InlineMarkdown parse(std::string_view text);
};

} // namespace tolvin::desktop
