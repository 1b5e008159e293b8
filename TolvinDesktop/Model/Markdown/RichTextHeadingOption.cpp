/*
 * Maps a heading option to its menu title and level, and a markdown line back to its option.
 */
#include "Model/Markdown/RichTextHeadingOption.hpp"

#include "Platform/Unicode.hpp"

namespace tolvin::desktop {

std::string_view displayTitle(RichTextHeadingOption option)
{
    switch (option) {
    case RichTextHeadingOption::heading1:
        return "H1";
    case RichTextHeadingOption::heading2:
        return "H2";
    case RichTextHeadingOption::heading3:
        return "H3";
    case RichTextHeadingOption::body:
        break;
    }
    return "Body";
}

std::optional<int> headingLevel(RichTextHeadingOption option)
{
    if (option == RichTextHeadingOption::body)
        return std::nullopt;
    // Counts on the enumerators' order: `heading1` is 0 and gives 1. Body has to be gone by here,
    // or it would give 4.
    return static_cast<int>(option) + 1;
}

RichTextHeadingOption richTextHeadingOptionForMarkdownLine(std::string_view line)
{
    // Trimming takes the trailing space too, so a line of "# " alone becomes "#" and is body.
    // `text` views this string, which must outlive it.
    const std::string trimmed = unicode::trimmingWhitespace(line);
    const std::string_view text = trimmed;
    if (text.starts_with("### "))
        return RichTextHeadingOption::heading3;
    if (text.starts_with("## "))
        return RichTextHeadingOption::heading2;
    if (text.starts_with("# "))
        return RichTextHeadingOption::heading1;
    return RichTextHeadingOption::body;
}

} // namespace tolvin::desktop
