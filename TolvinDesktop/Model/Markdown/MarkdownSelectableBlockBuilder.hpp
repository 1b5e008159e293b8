// Splits a read-only markdown text into selectable blocks: one per top-level block, lists
// split into one per item. Results are kept in a process-wide cache of the last 512 texts
// (keyed by the whole text, so an entry never goes stale); safe from any thread.
#pragma once

#include "Model/Markdown/MarkdownSelectableBlock.hpp"

#include <memory>
#include <string_view>
#include <vector>

namespace tolvin::desktop {

class MarkdownNode;

struct MarkdownSelectableBlockBuilder {
    MarkdownSelectableBlockBuilder() = delete;

    using Blocks = std::vector<MarkdownSelectableBlock>;

    static constexpr size_t cacheLimit = 512;

    // No blocks for a text of white space and line breaks only.
    static std::shared_ptr<const Blocks> blocks(std::string_view text);

    // A paragraph's or heading's text as a reader sees it: emphasis, links and images
    // give their text, a code span its content between single backticks, inline HTML
    // itself, a soft break a space and a hard break a line feed.
    static std::string plainText(const MarkdownNode& node);
};

} // namespace tolvin::desktop
