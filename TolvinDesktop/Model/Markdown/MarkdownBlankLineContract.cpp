/*
 * Both forms are plain substring replacement, so a marker is matched byte for byte wherever it
 * stands, even inside a code block.
 */
#include "Model/Markdown/MarkdownBlankLineContract.hpp"

#include "Platform/Substrings.hpp"

namespace tolvin::desktop {

std::string MarkdownBlankLineContract::visibleContent(std::string_view markdown)
{
    return substrings::replacingAll(markdown, marker, "");
}

std::string MarkdownBlankLineContract::renderableMarkdown(std::string_view markdown)
{
    return substrings::replacingAll(markdown, marker, "\u200B");
}

} // namespace tolvin::desktop
