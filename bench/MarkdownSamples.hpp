// Markdown of a chosen size for the markdown benchmarks: sections of headings, inline
// styles, lists, a quote, a pipe table and a fenced code block.
#pragma once

#include <cstddef>
#include <string>

namespace tolvin::bench {

// One section of about 1 KB: a heading, a paragraph with inline styles, a span and a few
// characters beyond ASCII, a nested and an ordered list, a task list, a quote, a pipe table
// and a fenced code block.
inline std::string markdownSection(int index)
{
    const std::string n = std::to_string(index);
    return "## Section " + n + "\n\n"
        + "Some **bold** and *italic* text \u2014 caf\u00e9 \U0001F600 \u2014 `inline code`, ~~struck~~ words and a [link](https://example.com/" + n + ") "
          "with <u>underlined</u> and <span data-tq-font-scale=\"1.5\" data-tq-text-color=\"#3366ff\">spanned</span> parts.\n\n"
        + "- first point\n  - nested detail\n- second point\n\n"
        + "1. step one\n2. step two\n\n"
        + "- [ ] open task\n- [x] done task\n\n"
        + "> A quoted remark\n> over two lines.\n\n"
        + "| Name | Value | Note |\n|---|---:|---|\n| alpha | 1 | first |\n| beta | 2 | second |\n\n"
        + "```swift\nlet value = " + n + "\nprint(value)\n```\n\n";
}

// At least `bytes` long: a title, then whole sections.
inline std::string markdownDocument(size_t bytes)
{
    std::string text = "# Document\n\n";
    for (int index = 0; text.size() < bytes; ++index)
        text += markdownSection(index);
    return text;
}

} // namespace tolvin::bench
