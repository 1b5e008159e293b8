/*
 * Collects resource tokens with one of two regular expressions, then drops the relative paths that
 * turn out to belong to a web address by reading backwards from each. Each remaining token is
 * reported with its span counted both in bytes and in UTF-16 units.
 */
#include "Model/Utilities/LocalResourceTextScanner.hpp"

#include "Platform/Regex.hpp"
#include "Platform/AsciiCase.hpp"
#include "Platform/Unicode.hpp"

namespace tolvin::desktop {

namespace {

const Regex& resourceTokenRegex()
{
    // Built once, on first use. ")" and "]" end a relative path, so "(resources/a.png)" gives
    // "resources/a.png", but they are kept inside a tolvin-resource URL.
    static const Regex regex = Regex::fixed(R"((?:tolvin-resource:///?resources/[^\s"'<>]+|(?:\./)?/?resources/[^\s"'<>)\]]+))", true);
    return regex;
}

const Regex& resourceOrFileTokenRegex()
{
    static const Regex regex = Regex::fixed(
        R"((?:tolvin-resource:///?resources/[^\s"'<>]+|file://[^\s"'<>)\]]+|(?:\./)?/?resources/[^\s"'<>)\]]+))", true);
    return regex;
}

bool isStructuralDelimiter(char32_t codePoint)
{
    switch (codePoint) {
    case U'"': case U'\'': case U'`': case U'(': case U')': case U'[': case U']': case U'{': case U'}': case U'<': case U'>':
        return true;
    default:
        return false;
    }
}

// The code point that ends at byte `end`; a byte that ends no well-formed sequence counts
// as a code point of its own.
unicode::CodePoint codePointBefore(std::string_view text, size_t end)
{
    size_t start = end - 1;
    // Steps back over at most three continuation bytes, since a UTF-8 sequence has no more than
    // four bytes.
    while (start > 0 && end - start < 4 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80)
        --start;
    const unicode::CodePoint codePoint = unicode::codePointAt(text, start);
    // Accepted only when the sequence found ends exactly at `end`; otherwise the last byte is
    // taken alone.
    if (start + codePoint.bytes.size() == end)
        return codePoint;
    return unicode::codePointAt(text, end - 1);
}

// Whether the run of text before the token, back to white space or a delimiter, holds
// "://": the token is then the path of a web address.
bool isInsideRemoteURL(std::string_view text, size_t tokenStart)
{
    size_t runStart = tokenStart;
    while (runStart > 0) {
        const unicode::CodePoint codePoint = codePointBefore(text, runStart);
        if (unicode::isWhitespaceOrNewline(codePoint.value) || isStructuralDelimiter(codePoint.value))
            break;
        runStart -= codePoint.bytes.size();
    }
    return text.substr(runStart, tokenStart - runStart).find("://") != std::string_view::npos;
}

} // namespace

std::vector<LocalResourceTextMatch> LocalResourceTextScanner::matches(std::string_view text, bool includeFileURLs)
{
    if (text.empty())
        return {};
    const Regex& regex = includeFileURLs ? resourceOrFileTokenRegex() : resourceTokenRegex();
    std::vector<Regex::Match> found;
    try {
        found = regex.allMatches(text);
    } catch (const RegexError&) {
        return {};
    }
    std::vector<LocalResourceTextMatch> result;
    for (const auto& match : found) {
        const std::string_view token = text.substr(match.begin(), match.end() - match.begin());
        // A token with its own scheme needs no look at the text before it; only relative paths can
        // be the tail of a web address.
        const bool isURL = ascii::startsWithIgnoringCase(token, "tolvin-resource://") || ascii::startsWithIgnoringCase(token, "file://");
        if (!isURL && isInsideRemoteURL(text, match.begin()))
            continue;
        // The two spans differ after non-ASCII text: in "é resources/a" the token starts at byte 3
        // but at UTF-16 unit 2.
        const size_t utf16Start = unicode::utf16Offset(text, match.begin());
        const size_t utf16End = unicode::utf16Offset(text, match.end());
        result.push_back({
            .nsRange = { utf16Start, utf16End - utf16Start },
            .range = { match.begin(), token.size() },
            .token = std::string(token),
        });
    }
    return result;
}

} // namespace tolvin::desktop
