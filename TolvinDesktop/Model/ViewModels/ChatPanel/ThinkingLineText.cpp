#include "Model/ViewModels/ChatPanel/ThinkingLineText.hpp"

#include "Model/Markdown/MarkdownDocument.hpp"
#include "Platform/Substrings.hpp"
#include "Platform/Unicode.hpp"

#include <cmath>
#include <cstdlib>

namespace tolvin::desktop {

namespace {

// Backslash-escapes what would open a block at the start of a line (headings, quotes, list
// markers, fences, rules) and drops the indentation that would make a code block, so that
// only inline markup is read.
std::string inlineOnlySource(std::string_view text)
{
    std::string source;
    for (std::string_view line : substrings::split(text, "\n")) {
        const size_t start = line.find_first_not_of(" \t");
        line = start == std::string_view::npos ? std::string_view {} : line.substr(start);
        if (!line.empty()) {
            const char first = line.front();
            size_t digits = 0;
            while (digits < line.size() && std::isdigit(static_cast<unsigned char>(line[digits])))
                ++digits;
            const bool markerThenSpace = line.size() == 1 || line[1] == ' ' || line[1] == '\t';
            const bool onlyMarkers = line.find_first_not_of(std::string { first, ' ', '\t' }) == std::string_view::npos;
            if (first == '#' || first == '>' || line.starts_with("```") || line.starts_with("~~~")
                || ((first == '-' || first == '+' || first == '*') && markerThenSpace)
                || ((first == '-' || first == '*' || first == '_' || first == '=') && onlyMarkers))
                source += '\\';
            else if (digits > 0 && digits < line.size() && (line[digits] == '.' || line[digits] == ')')) {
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

std::string inlinePlainText(std::string_view text)
{
    const MarkdownDocument document = MarkdownDocument::parseCommonMark(inlineOnlySource(text));
    std::string plain;
    bool firstBlock = true;
    document.root().walk([&](const MarkdownNode& node, bool entering) {
        switch (node.kind()) {
        case MarkdownNodeKind::paragraph:
            if (entering && !std::exchange(firstBlock, false))
                plain += '\n';
            break;
        case MarkdownNodeKind::text:
        case MarkdownNodeKind::code:
        case MarkdownNodeKind::htmlInline:
            plain.append(node.literal());
            break;
        case MarkdownNodeKind::softBreak:
        case MarkdownNodeKind::lineBreak:
            plain += '\n';
            break;
        default:
            break;
        }
    });
    return plain;
}

} // namespace

std::string_view ThinkingLineText::rotatingWord(Date date, std::span<const std::string_view> words)
{
    if (words.empty())
        return "Thinking";
    const double buckets = std::floor(DateTime::timeIntervalSinceReferenceDate(date) / rotationSeconds);
    const auto index = static_cast<uint64_t>(std::abs(static_cast<int64_t>(buckets)));
    return words[index % words.size()];
}

std::string ThinkingLineText::sanitizeMarkdown(std::string_view text)
{
    std::string result = substrings::replacingAll(substrings::replacingAll(substrings::replacingAll(text, "**", ""), "__", ""), "`", "");
    std::string collapsed;
    bool inSpace = false;
    for (const char c : result) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
            if (!inSpace)
                collapsed += ' ';
            inSpace = true;
            continue;
        }
        inSpace = false;
        collapsed += c;
    }
    return unicode::trimmingWhitespace(collapsed);
}

std::string ThinkingLineText::cleanedText(std::string_view text)
{
    const std::string trimmed = unicode::trimmingWhitespace(text);
    std::string plain;
    try {
        plain = inlinePlainText(trimmed);
    } catch (const std::exception&) {
        plain = trimmed;
    }
    return sanitizeMarkdown(plain);
}

std::string ThinkingLineText::normalizedDetailText(std::string_view text)
{
    std::string cleaned = cleanedText(text);
    const std::string lowered = unicode::lowercased(cleaned);
    if (lowered == "thinking" || lowered == "thinking...")
        return {};
    return cleaned;
}

} // namespace tolvin::desktop
