/*
 * Prepares the text of the thinking line: a word that changes with time, and detail text stripped
 * of markdown. Detail text is parsed as inline markdown, then freed of leftover markers and
 * repeated white space, and finally dropped if it says no more than "thinking".
 */
#include "Model/ViewModels/ChatPanel/ThinkingLineText.hpp"

#include "Model/Markdown/InlineMarkdown.hpp"
#include "Platform/Substrings.hpp"
#include "Platform/Unicode.hpp"

#include <cmath>
#include <cstdlib>

namespace tolvin::desktop {


std::string_view ThinkingLineText::rotatingWord(Date date, std::span<const std::string_view> words)
{
    if (words.empty())
        return "Thinking";
    // Dates within one rotation period share a bucket and so a word; bucket 7 of 3 words gives
    // index 1. The absolute value keeps dates before the reference date usable as an index.
    const double buckets = std::floor(DateTime::timeIntervalSinceReferenceDate(date) / rotationSeconds);
    const auto index = static_cast<uint64_t>(std::abs(static_cast<int64_t>(buckets)));
    return words[index % words.size()];
}

std::string ThinkingLineText::sanitizeMarkdown(std::string_view text)
{
    // Only these markers go: a single "*" or "_" stays.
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
        plain = InlineMarkdown::parse(trimmed).plainText;
    } catch (const std::exception&) {
        // Text the parser refuses is still shown, with its markers removed below.
        plain = trimmed;
    }
    return sanitizeMarkdown(plain);
}

std::string ThinkingLineText::normalizedDetailText(std::string_view text)
{
    std::string cleaned = cleanedText(text);
    const std::string lowered = unicode::lowercased(cleaned);
    // Only an exact match is dropped, so "Thinking about tests" is kept.
    if (lowered == "thinking" || lowered == "thinking...")
        return {};
    return cleaned;
}

} // namespace tolvin::desktop
