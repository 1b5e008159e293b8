/*
 * Prepares chat text for display: cuts it to a number of blocks, picks the renderer, sets up block
 * selection and makes RTF. The renderer choice applies the same cut, so it judges the text that
 * would be shown.
 */
#include "Model/Markdown/ChatRichText.hpp"

#include "Model/Markdown/MarkdownRtfWriter.hpp"
#include "Platform/Substrings.hpp"
#include "Platform/Unicode.hpp"

namespace tolvin::desktop {

std::string ChatRichText::displayMarkdown(std::string_view text, std::optional<int64_t> maxBlocks)
{
    // Without a limit the text comes back untouched, carriage returns included; with one, even a
    // text that fits has its line ends normalised.
    if (!maxBlocks)
        return std::string(text);
    if (*maxBlocks < 1)
        return {};
    const std::string normalized = substrings::replacingAll(text, "\r\n", "\n");
    size_t end = 0;
    for (int64_t piece = 0; piece < *maxBlocks; ++piece) {
        const size_t separator = normalized.find("\n\n", end);
        if (separator == std::string::npos)
            return normalized;
        // The last piece ends before its separator, the others step past it. For "a\n\nb\n\nc" and
        // a limit of 2, `end` becomes 3, then 4, giving "a\n\nb".
        end = separator + (piece + 1 < *maxBlocks ? 2 : 0);
    }
    return normalized.substr(0, end);
}

ChatRichTextRenderer ChatRichText::renderer(std::string_view text, const ChatRichTextOptions& options)
{
    if (unicode::trimmingWhitespace(displayMarkdown(text, options.maxBlocks)).empty())
        return ChatRichTextRenderer::empty;
    // Tested first, so switching selection off overrides both selectable text options.
    if (!options.allowsSelection)
        return ChatRichTextRenderer::renderView;
    if (options.useSelectableTextView || options.combineTextBlocks)
        return ChatRichTextRenderer::selectableRenderView;
    return ChatRichTextRenderer::blocks;
}

BlockSelectionConfiguration ChatRichText::blockSelectionConfiguration(const ChatRichTextOptions& options)
{
    BlockSelectionConfiguration configuration = BlockSelectionConfiguration::chat();
    configuration.allowsDragToExternal = options.allowsBlockDrag;
    configuration.debugSelectionEnabled = options.showsSelectionHandle;
    return configuration;
}

std::optional<std::string> ChatRichText::rtfData(std::string_view markdown)
{
    if (unicode::trimmingWhitespace(markdown).empty())
        return std::nullopt;
    return MarkdownRtfWriter::rtf(markdown);
}

} // namespace tolvin::desktop
