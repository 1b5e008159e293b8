// What copying or dragging selected blocks offers: the same selection as plain text, as
// markdown under the application's private type, as RTF and as HTML, in that order, so a
// receiver takes the richest form it reads.
#pragma once

#include "Model/Markdown/MarkdownSelectableBlock.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin::desktop {

class BlockPasteboardContent {
public:
    struct Representation {
        std::string_view mimeType;
        std::string data;

        bool operator==(const Representation&) const = default;
    };

    // The blocks in the order they are to appear (document order).
    explicit BlockPasteboardContent(std::vector<MarkdownSelectableBlock> blocks);

    // The blocks' plain texts, a blank line apart.
    std::string plainText() const;
    // The blocks' sources: neighbouring list items (in this list, wherever they stood in
    // the text) one line apart, so they stay one list; any other pair a blank line apart.
    std::string markdownText() const;
    // An RTF document of the markdown text.
    std::string rtf() const;
    // The markdown text as HTML, without raw HTML and without javascript:, vbscript:,
    // file: or data: link destinations, so a copied message carries no script into the
    // application it is pasted into.
    std::string html() const;

    // Plain text (UTF-8), markdown, RTF, HTML.
    std::vector<Representation> representations() const;

private:
    std::vector<MarkdownSelectableBlock> m_blocks;
};

} // namespace tolvin::desktop
