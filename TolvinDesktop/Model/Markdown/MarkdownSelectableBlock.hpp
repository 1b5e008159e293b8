// One selectable block of a read-only markdown text: a top-level block, or one item of a
// top-level list, with its source and a plain-text form for copying.
#pragma once

#include <cstdint>
#include <string>

namespace tolvin::desktop {

struct MarkdownSelectableBlock {
    // The block's place in the text, from 0 in document order; list items count one each.
    int64_t id = 0;
    // Line breaks trimmed from both ends, as `markdownText`.
    std::string plainText;
    // The block's source as written.
    std::string markdownText;
    // One item of a top-level list.
    bool isListItem = false;

    bool operator==(const MarkdownSelectableBlock&) const = default;
};

} // namespace tolvin::desktop
