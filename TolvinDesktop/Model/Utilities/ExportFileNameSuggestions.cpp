/*
 * Derives file names from card titles. Both suggestions test for a blank title before sanitising,
 * so each can use its own fallback; a title made up of nothing but replaced characters passes that
 * test and comes out as "HTML Card", even for a group.
 */
#include "Model/Utilities/ExportFileNameSuggestions.hpp"

#include "Platform/Unicode.hpp"

namespace tolvin::desktop {

std::string ExportFileNameSuggestions::sanitizedFileNameComponent(std::string_view text)
{
    static constexpr std::string_view unsafe = "/\\?%*|\"<>:";
    std::string spaced;
    spaced.reserve(text.size());
    // Going byte by byte cannot split a character, because the replaced ones are ASCII and never
    // occur inside a longer UTF-8 sequence. "a/b: c" becomes "a b  c" here and "a b c" below.
    for (const char c : text)
        spaced += unsafe.find(c) == std::string_view::npos ? c : ' ';
    // Runs of white space (line breaks included) become one space.
    std::string collapsed;
    bool inSpace = false;
    for (const auto& codePoint : unicode::CodePoints(spaced)) {
        if (unicode::isWhitespaceOrNewline(codePoint.value)) {
            if (!inSpace)
                collapsed += ' ';
            inSpace = true;
        } else {
            collapsed += codePoint.bytes;
            inSpace = false;
        }
    }
    std::string result = unicode::trimmingWhitespace(collapsed);
    return result.empty() ? "HTML Card" : result;
}

std::string ExportFileNameSuggestions::suggestedPDFExportName(const std::vector<const CanvasCard*>& cards)
{
    // A null pointer is treated like a card without a title.
    if (cards.size() == 1 && cards.front()) {
        const std::string title = unicode::trimmingWhitespace(cards.front()->card.title);
        if (!title.empty())
            return sanitizedFileNameComponent(title);
    }
    return "HTML Cards";
}

std::string ExportFileNameSuggestions::suggestedGroupExportName(const CanvasCard& group)
{
    const std::string title = unicode::trimmingWhitespace(group.card.title);
    return title.empty() ? "Group" : sanitizedFileNameComponent(title);
}

} // namespace tolvin::desktop
