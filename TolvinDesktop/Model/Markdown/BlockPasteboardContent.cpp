/*
 * Joins the selected blocks into one text per clipboard format. Plain text comes from each block's
 * plain form, while RTF and HTML are both converted from the joined markdown, so its separators
 * shape them too. Each call builds its text anew from the stored blocks.
 */
#include "Model/Markdown/BlockPasteboardContent.hpp"

#include "Model/Kit/ClipboardTypes.hpp"
#include "Model/Markdown/MarkdownDocument.hpp"
#include "Model/Markdown/MarkdownRtfWriter.hpp"

#include <utility>

namespace tolvin::desktop {

BlockPasteboardContent::BlockPasteboardContent(std::vector<MarkdownSelectableBlock> blocks)
    : m_blocks(std::move(blocks))
{
}

std::string BlockPasteboardContent::plainText() const
{
    std::string text;
    for (const MarkdownSelectableBlock& block : m_blocks) {
        // Compares addresses, not contents, so a later block equal to the first still gets its
        // separator.
        if (&block != &m_blocks.front())
            text += "\n\n";
        text += block.plainText;
    }
    return text;
}

std::string BlockPasteboardContent::markdownText() const
{
    std::string text;
    const MarkdownSelectableBlock* previous = nullptr;
    for (const MarkdownSelectableBlock& block : m_blocks) {
        // Two list items and a paragraph join as "- a\n- b\n\ntext": one newline inside the list,
        // a blank line where it ends.
        if (previous)
            text += previous->isListItem && block.isListItem ? "\n" : "\n\n";
        text += block.markdownText;
        previous = &block;
    }
    return text;
}

std::string BlockPasteboardContent::rtf() const
{
    return MarkdownRtfWriter::rtf(markdownText());
}

std::string BlockPasteboardContent::html() const
{
    return MarkdownDocument::parse(MarkdownDocument::wellFormedSource(markdownText())).html();
}

std::vector<BlockPasteboardContent::Representation> BlockPasteboardContent::representations() const
{
    return {
        { ClipboardTypes::plainTextUTF8, plainText() },
        { ClipboardTypes::tolvinMarkdown, markdownText() },
        { ClipboardTypes::rtf, rtf() },
        { ClipboardTypes::html, html() },
    };
}

} // namespace tolvin::desktop
