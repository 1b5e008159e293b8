/*
 * Reads text in two steps. The source is first rewritten line by line so that leading block
 * markers are escaped, then the CommonMark tree made from it is walked once, adding literals to
 * plainText and recording spans. Span offsets are sizes of plainText taken during the walk, so
 * text may only be appended, never inserted or trimmed afterwards.
 */
#include "Model/Markdown/InlineMarkdown.hpp"

#include "Model/Markdown/MarkdownDocument.hpp"
#include "Platform/Substrings.hpp"

#include <cctype>
#include <optional>
#include <utility>

namespace tolvin::desktop {

namespace {

// Backslash-escapes what would open a block at the start of a line and drops the
// indentation that would make a code block, so that only inline markup is read.
std::string inlineOnlySource(std::string_view text)
{
    std::string source;
    for (std::string_view line : substrings::split(text, "\n")) {
        const size_t start = line.find_first_not_of(" \t");
        line = start == std::string_view::npos ? std::string_view {} : line.substr(start);
        if (!line.empty()) {
            const char first = line.front();
            // A list marker counts only with a blank after it or alone on its line: "- x" gets a
            // backslash, while "*word*" keeps its star and still reads as emphasis.
            const bool markerThenSpace = line.size() == 1 || line[1] == ' ' || line[1] == '\t';
            // Catches lines of one repeated character, such as "* * *" or "---", which would be a
            // rule, and "===", which would turn the line above into a heading.
            const bool onlyMarkers = line.find_first_not_of(std::string { first, ' ', '\t' }) == std::string_view::npos;
            size_t digits = 0;
            while (digits < line.size() && std::isdigit(static_cast<unsigned char>(line[digits])))
                ++digits;
            if (first == '#' || first == '>' || line.starts_with("```") || line.starts_with("~~~")
                || ((first == '-' || first == '+' || first == '*') && markerThenSpace)
                || ((first == '-' || first == '*' || first == '_' || first == '=') && onlyMarkers))
                source += '\\';
            else if (digits > 0 && digits < line.size() && (line[digits] == '.' || line[digits] == ')')) {
                // The backslash goes before the delimiter, since one before a digit would show as
                // text: "12. x" becomes "12\. x".
                source.append(line.substr(0, digits));
                source += '\\';
                line.remove_prefix(digits);
            }
        }
        source.append(line);
        source += '\n';
    }
    return source;
}

std::optional<InlineMarkdown::Style> styleOf(MarkdownNodeKind kind)
{
    switch (kind) {
    case MarkdownNodeKind::emphasis:
        return InlineMarkdown::Style::emphasis;
    case MarkdownNodeKind::strong:
        return InlineMarkdown::Style::strong;
    case MarkdownNodeKind::link:
        return InlineMarkdown::Style::link;
    default:
        return std::nullopt;
    }
}

} // namespace

InlineMarkdown InlineMarkdown::parse(std::string_view text)
{
    const MarkdownDocument document = MarkdownDocument::parseCommonMark(inlineOnlySource(text));
    InlineMarkdown result;
    std::vector<size_t> openStarts;
    bool firstBlock = true;
    document.root().walk([&](const MarkdownNode& node, bool entering) {
        const MarkdownNodeKind kind = node.kind();
        if (kind == MarkdownNodeKind::paragraph) {
            // Paragraphs after the first start with a single line feed, so "a\n\nb" gives "a\nb".
            if (entering && !std::exchange(firstBlock, false))
                result.plainText += '\n';
            return;
        }
        if (const auto style = styleOf(kind)) {
            if (entering) {
                openStarts.push_back(result.plainText.size());
            } else if (!openStarts.empty()) {
                // A span is recorded when its node closes, so inner spans come before outer ones:
                // "**a *b* c**" gives emphasis [2, 3), then strong [0, 5).
                result.spans.push_back({ *style, openStarts.back(), result.plainText.size() });
                openStarts.pop_back();
            }
            return;
        }
        switch (kind) {
        case MarkdownNodeKind::code: {
            const size_t start = result.plainText.size();
            result.plainText.append(node.literal());
            result.spans.push_back({ Style::code, start, result.plainText.size() });
            break;
        }
        case MarkdownNodeKind::text:
        case MarkdownNodeKind::htmlInline:
            result.plainText.append(node.literal());
            break;
        case MarkdownNodeKind::softBreak:
        case MarkdownNodeKind::lineBreak:
            result.plainText += '\n';
            break;
        // Other nodes add nothing themselves, but their children are still visited, so an image
        // leaves its alternative text.
        default:
            break;
        }
    });
    return result;
}

} // namespace tolvin::desktop
