/*
 * Finds the parts of a text that are markup rather than content and returns them as ranges of
 * UTF-16 units. Where the parsed structure is known, markerRanges() gets them by subtracting the
 * children from their parent; for plain text, the link scanners match brackets and destinations by
 * hand and residualMarkerMatches() searches for leftover emphasis, code and tag marks. The line
 * helpers split ranges at line ends. The text scanners may return ranges that overlap, repeat or
 * are out of order, so their users must not rely on sorted results.
 */
#include "Model/Markdown/MarkdownMarkerScanning.hpp"

#include "Model/Utilities/MarkdownInlineStyleTags.hpp"
#include "Platform/Regex.hpp"
#include "Platform/Unicode.hpp"

#include <algorithm>
#include <array>

namespace tolvin::desktop {

namespace {

bool isLineBreak(char16_t unit)
{
    return unit == u'\n' || unit == u'\r';
}

bool isParagraphSeparator(char16_t unit)
{
    // Unlike isLineBreak(), this also counts U+2029, so paragraphRange() ends a paragraph there
    // while the bracket searches go on past it.
    return unit == u'\n' || unit == u'\r' || unit == u'\u2029';
}

// Counts nesting until the depth returns to 0. A caller starting on the opening character passes
// depth 0, one starting just after it passes 1. In "[a[b]c]" from 0 the depth goes 1, 2, 1, 0 and
// the result is 6. An unescaped line break ends the search, and a closing character at depth 0 is
// passed over.
std::optional<size_t> findClosing(size_t start, size_t depth, char16_t opening, char16_t closing, std::u16string_view text)
{
    for (size_t index = start; index < text.size(); ++index) {
        const char16_t unit = text[index];
        if (unit == u'\\') {
            // Skips the escaped unit as well, so "\]" neither closes nor changes the depth.
            ++index;
            continue;
        }
        if (isLineBreak(unit))
            return std::nullopt;
        if (unit == opening) {
            ++depth;
        } else if (unit == closing && depth > 0 && --depth == 0) {
            return index;
        }
    }
    return std::nullopt;
}

bool looksLikeTrimmedDestination(std::u16string_view text)
{
    // Blank text trims to nothing, which does not count as a destination.
    const std::u16string trimmed = unicode::toUTF16(unicode::trimmingWhitespace(unicode::fromUTF16(text)));
    return MarkdownMarkerScanning::looksLikeInlineDestinationFragment(trimmed);
}

// Only `text` is folded to lower case, so `prefix` must already be in lower case.
bool startsWithIgnoringASCIICase(std::u16string_view text, std::u16string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (size_t index = 0; index < prefix.size(); ++index) {
        char16_t unit = text[index];
        if (unit >= u'A' && unit <= u'Z')
            unit = static_cast<char16_t>(unit - u'A' + u'a');
        if (unit != prefix[index])
            return false;
    }
    return true;
}

int hexValue(char character)
{
    if (character >= '0' && character <= '9')
        return character - '0';
    if (character >= 'a' && character <= 'f')
        return character - 'a' + 10;
    if (character >= 'A' && character <= 'F')
        return character - 'A' + 10;
    return -1;
}

} // namespace

// What the children leave uncovered is the parent's own markup: for "**bold**" with a child over 2
// to 6, the result is 0 to 2 and 6 to 8. With no child inside it, the whole parent counts as
// markup.
std::vector<TextRange> MarkdownMarkerScanning::markerRanges(TextRange parent, std::vector<TextRange> childRanges)
{
    if (parent.isEmpty())
        return {};
    std::vector<TextRange> children;
    for (const TextRange& child : childRanges) {
        // Clipping keeps a child that reaches outside the parent from moving the cursor past the
        // parent's end.
        const TextRange inside = child.intersection(parent);
        if (!inside.isEmpty())
            children.push_back(inside);
    }
    if (children.empty())
        return { parent };
    // The merge compares a child only with the last merged range, so it needs them ordered by
    // start. Touching children join too, which leaves no empty gap between them.
    std::stable_sort(children.begin(), children.end(), [](const TextRange& a, const TextRange& b) { return a.location < b.location; });
    std::vector<TextRange> merged;
    for (const TextRange& child : children) {
        if (!merged.empty() && child.location <= merged.back().end())
            merged.back() = TextRange::between(merged.back().location, std::max(merged.back().end(), child.end()));
        else
            merged.push_back(child);
    }
    std::vector<TextRange> gaps;
    size_t cursor = parent.location;
    for (const TextRange& child : merged) {
        if (cursor < child.location)
            gaps.push_back(TextRange::between(cursor, child.location));
        cursor = std::max(cursor, child.end());
    }
    if (cursor < parent.end())
        gaps.push_back(TextRange::between(cursor, parent.end()));
    return gaps;
}

// Splits a range into its pieces between line breaks and drops empty ones: "ab\r\ncd" gives 0 to 2
// and 4 to 6. A range reaching past the source is cut at its end.
std::vector<TextRange> MarkdownMarkerScanning::trimNewlineRanges(TextRange range, std::u16string_view source)
{
    std::vector<TextRange> pieces;
    const size_t end = std::min(range.end(), source.size());
    size_t start = range.location;
    for (size_t index = range.location; index < end; ++index) {
        if (!isLineBreak(source[index]))
            continue;
        if (index > start)
            pieces.push_back(TextRange::between(start, index));
        start = index + 1;
    }
    if (end > start)
        pieces.push_back(TextRange::between(start, end));
    return pieces;
}

// The paragraph includes its terminator, and a location on the terminator belongs to the paragraph
// it ends. A location at the end of a text that closes with a line break gives an empty range.
TextRange MarkdownMarkerScanning::paragraphRange(std::u16string_view source, size_t location)
{
    location = std::min(location, source.size());
    // The line feed of a "\r\n" ends the paragraph its carriage return ends.
    if (location > 0 && location < source.size() && source[location] == u'\n' && source[location - 1] == u'\r')
        --location;
    size_t start = location;
    while (start > 0 && !isParagraphSeparator(source[start - 1]))
        --start;
    size_t end = location;
    while (end < source.size() && !isParagraphSeparator(source[end]))
        ++end;
    if (end < source.size()) {
        const bool isCarriageReturnLineFeed = source[end] == u'\r' && end + 1 < source.size() && source[end + 1] == u'\n';
        end += isCarriageReturnLineFeed ? 2 : 1;
    }
    return TextRange::between(start, end);
}

std::vector<TextRange> MarkdownMarkerScanning::tableLineRanges(TextRange range, std::u16string_view source)
{
    std::vector<TextRange> lines;
    size_t cursor = range.location;
    while (true) {
        // The first paragraph may begin before the range, so each is clipped to it. The loop ends
        // once a clipped line is empty or the paragraph no longer moves the cursor forward, as at
        // the end of the text.
        const TextRange paragraph = paragraphRange(source, cursor);
        const TextRange line = paragraph.intersection(range);
        if (line.isEmpty() || paragraph.end() <= cursor)
            break;
        lines.push_back(line);
        cursor = paragraph.end();
    }
    return lines;
}

std::optional<Rgba> MarkdownMarkerScanning::color(std::string_view hexToken)
{
    const auto token = MarkdownInlineStyleTags::normalizedHexColorToken(hexToken);
    if (!token)
        return std::nullopt;
    // Drops the token's leading character and keeps the digits.
    const std::string_view digits = std::string_view(*token).substr(1);
    // Three or four pairs only, so that the loop cannot write past the four components. Without a
    // fourth pair alpha stays 1: "ff8000" gives red 1, green 128/255 and blue 0.
    if (digits.size() != 6 && digits.size() != 8)
        return std::nullopt;
    std::array<double, 4> components { 0, 0, 0, 1 };
    for (size_t index = 0; index < digits.size() / 2; ++index) {
        const int high = hexValue(digits[2 * index]);
        const int low = hexValue(digits[2 * index + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        components[index] = (high * 16 + low) / 255.0;
    }
    return Rgba { components[0], components[1], components[2], components[3] };
}

bool MarkdownMarkerScanning::isEscapedCharacter(size_t index, std::u16string_view text)
{
    // Backslashes escape each other in pairs, so only an odd run before the index escapes it:
    // after two the character is live, after three it is escaped.
    size_t backslashes = 0;
    for (size_t position = std::min(index, text.size()); position > 0 && text[position - 1] == u'\\'; --position)
        ++backslashes;
    return backslashes % 2 == 1;
}

std::optional<size_t> MarkdownMarkerScanning::findClosingBracket(size_t openBracket, std::u16string_view text)
{
    if (openBracket >= text.size() || text[openBracket] != u'[')
        return std::nullopt;
    return findClosing(openBracket, 0, u'[', u']', text);
}

// Does not check that `openParen` is on a "("; the callers here have tested that first. The depth
// starts at 1 because the search begins after it.
std::optional<size_t> MarkdownMarkerScanning::findClosingLinkDestinationParen(size_t openParen, std::u16string_view text)
{
    if (openParen >= text.size())
        return std::nullopt;
    return findClosing(openParen + 1, 1, u'(', u')', text);
}

bool MarkdownMarkerScanning::looksLikeInlineDestinationFragment(std::u16string_view text)
{
    if (text.empty())
        return false;
    // A known beginning accepts the rest unseen, spaces included. Anything else must consist
    // wholly of ASCII address characters, so "see this" fails on its space while a single plain
    // word passes.
    for (const std::u16string_view prefix : { u"http://", u"https://", u"www." }) {
        if (startsWithIgnoringASCIICase(text, prefix))
            return true;
    }
    constexpr std::u16string_view allowed = u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-._~:/?#[]@!$&'()*+,;=%";
    return std::all_of(text.begin(), text.end(), [&](char16_t unit) { return allowed.find(unit) != std::u16string_view::npos; });
}

std::optional<size_t> MarkdownMarkerScanning::malformedInlineDestinationClose(size_t closeBracket, std::u16string_view text)
{
    const size_t start = closeBracket + 1;
    if (start >= text.size())
        return std::nullopt;
    for (size_t index = start; index < text.size(); ++index) {
        const char16_t unit = text[index];
        if (isLineBreak(unit))
            return std::nullopt;
        if (unit != u')' || isEscapedCharacter(index, text))
            continue;
        if (looksLikeTrimmedDestination(text.substr(start, index - start)))
            return index;
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<TextRange> MarkdownMarkerScanning::partialInlineDestinationRange(size_t from, std::u16string_view text)
{
    if (from >= text.size())
        return std::nullopt;
    size_t end = from;
    // With no closing parenthesis to go by, white space or an angle bracket is taken as the
    // destination's end.
    while (end < text.size() && std::u16string_view(u"\n\r\t <>").find(text[end]) == std::u16string_view::npos)
        ++end;
    if (end == from)
        return std::nullopt;
    return TextRange::between(from, end);
}

std::vector<TextRange> MarkdownMarkerScanning::orphanInlineDestinationMarkerRanges(std::u16string_view text)
{
    std::vector<TextRange> ranges;
    if (text.size() < 2)
        return ranges;
    // Starts at 1 because each step looks at the pair ending at the index. "](x)" yields 0 to 2
    // for the pair, 2 to 3 for the destination and 3 to 4 for the parenthesis.
    size_t index = 1;
    while (index < text.size()) {
        if (text[index - 1] != u']' || text[index] != u'(' || isEscapedCharacter(index - 1, text)) {
            ++index;
            continue;
        }
        ranges.push_back({ index - 1, 2 });
        if (const auto close = findClosingLinkDestinationParen(index, text)) {
            const TextRange destination = TextRange::between(index + 1, *close);
            // Text that does not look like a destination stays out of the result, though the
            // brackets around it are still returned.
            if (!destination.isEmpty() && looksLikeTrimmedDestination(text.substr(destination.location, destination.length)))
                ranges.push_back(destination);
            ranges.push_back({ *close, 1 });
            index = *close + 1;
            continue;
        }
        const auto partial = partialInlineDestinationRange(index + 1, text);
        if (partial && looksLikeTrimmedDestination(text.substr(partial->location, partial->length)))
            ranges.push_back(*partial);
        // The next pair examined starts after the "(".
        index += 2;
    }
    return ranges;
}

std::vector<TextRange> MarkdownMarkerScanning::markdownLinkMarkerRanges(std::u16string_view text)
{
    std::vector<TextRange> ranges;
    if (text.empty())
        return ranges;
    size_t index = 0;
    while (index < text.size()) {
        if (text[index] != u'[' || isEscapedCharacter(index, text)) {
            ++index;
            continue;
        }
        // An image's "!" belongs to its opener, so "![" is returned as one range; an escaped "!"
        // is content and is left out.
        const bool isImage = index > 0 && text[index - 1] == u'!' && !isEscapedCharacter(index - 1, text);
        const TextRange opener = TextRange::between(isImage ? index - 1 : index, index + 1);
        const auto close = findClosingBracket(index, text);
        // Scanning resumes right after an unclosed "[", so a complete link further along the line
        // is still found.
        if (!close) {
            ranges.push_back(opener);
            ++index;
            continue;
        }
        // A closed bracket at the end of the text has nothing after it to make it a link, so it
        // stays visible; the check also guards the read of the next unit.
        if (*close + 1 >= text.size()) {
            index = *close + 1;
            continue;
        }
        const char16_t next = text[*close + 1];
        if (next == u'[' || next == u'(') {
            ranges.push_back(opener);
            ranges.push_back({ *close, 2 });
            const auto end = next == u'[' ? findClosingBracket(*close + 1, text) : findClosingLinkDestinationParen(*close + 1, text);
            if (end)
                ranges.push_back({ *end, 1 });
            // Without a closing mark, scanning goes on just after the two-unit pair, so links in
            // the unfinished part are still seen.
            index = end ? *end + 1 : *close + 2;
            continue;
        }
        if (const auto parenthesis = malformedInlineDestinationClose(*close, text)) {
            ranges.push_back(opener);
            ranges.push_back({ *close, 1 });
            ranges.push_back({ *parenthesis, 1 });
        }
        index = *close + 1;
    }
    // This second scan covers the whole text, complete links included, and is what adds their
    // destinations. For "[a](x)" the loop gives 0 to 1, 2 to 4 and 5 to 6; this repeats the last
    // two and adds 4 to 5.
    const auto orphans = orphanInlineDestinationMarkerRanges(text);
    ranges.insert(ranges.end(), orphans.begin(), orphans.end());
    return ranges;
}

std::vector<TextRange> MarkdownMarkerScanning::residualMarkerMatches(std::u16string_view text)
{
    // Built once, on the first call. The short tag patterns also match a tag with no ">" yet, so a
    // finished tag is matched twice, by its start and as a whole. A single "*" or "_" is not
    // matched.
    static const std::array<Regex, 8> patterns {
        Regex::fixed(R"((?<!\\)\*\*)"),
        Regex::fixed(R"((?<!\\)__)"),
        Regex::fixed(R"((?<!\\)~~)"),
        Regex::fixed(R"((?<!\\)`+)"),
        Regex::fixed(R"((?i)</?u)"),
        Regex::fixed(R"((?i)</?span)"),
        Regex::fixed(R"((?i)</?u\b[^>]*>)"),
        Regex::fixed(R"((?i)</?span\b[^>]*>)"),
    };
    std::vector<TextRange> ranges;
    for (const Regex& pattern : patterns) {
        // The try is inside the loop, so a pattern that fails does not stop the ones after it.
        try {
            for (const Regex::Utf16Range& match : pattern.utf16Matches(text))
                ranges.push_back({ match.location, match.length });
        } catch (const RegexError&) {
            // A search that gives up hides nothing more.
        }
    }
    return ranges;
}

} // namespace tolvin::desktop
