/*
 * Carries out formatting commands on markdown source by building a new text and selection from the
 * old ones, leaving the input state untouched. Inline commands find a selection or the word at the
 * caret, test for markers and then wrap or unwrap it. Line commands widen the selection to whole
 * lines, split them, rewrite them and join them again. Both paths end in replaced, which makes the
 * edit and fits the new selection into the result.
 */
#include "Model/Markdown/MarkdownTextEdits.hpp"

#include "Platform/Unicode.hpp"
#include "Platform/UnicodeProperties.hpp"

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

namespace tolvin::desktop {

namespace {

using Text = std::u16string;
using View = std::u16string_view;

bool isSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDFFF;
}

bool isWordCodeUnit(char16_t unit)
{
    // Half of a surrogate pair is not a character and has no properties to look up. Characters
    // outside the basic plane therefore end a word.
    if (isSurrogate(unit))
        return false;
    return unit == u'_' || unit == u'-' || unicode::isLetterMarkOrNumber(unit);
}

bool isHorizontalSpace(char16_t unit)
{
    return !isSurrogate(unit) && unicode::isHorizontalWhitespace(unit);
}

Text trimmedHorizontally(View line)
{
    size_t start = 0;
    size_t end = line.size();
    while (start < end && isHorizontalSpace(line[start]))
        ++start;
    while (end > start && isHorizontalSpace(line[end - 1]))
        --end;
    return Text(line.substr(start, end - start));
}

// `range` replaced by `replacement`, `selection` fitted into the new text.
MarkdownTextState replaced(const MarkdownTextState& state, TextRange range, View replacement, TextRange selection)
{
    Text text = state.text;
    // The range must start within the text, since std::u16string::replace throws when the position
    // is past the end. Callers clamp the selection or derive the range from the text.
    text.replace(range.location, range.length, replacement);
    const size_t location = std::min(selection.location, text.size());
    // The location is limited first, so this subtraction cannot wrap below zero.
    const size_t length = std::min(selection.length, text.size() - location);
    return { std::move(text), { location, length } };
}

// As replaced, with the caret `offsetFromEnd` units before the end of the new text.
MarkdownTextState replacedWithCaret(const MarkdownTextState& state, TextRange range, View replacement, size_t offsetFromEnd)
{
    // For an empty pair of "**" the replacement is "****" and the offset 2, which puts the caret
    // between the markers. An offset as long as the replacement or longer leaves the caret at its
    // start.
    const size_t advance = replacement.size() > offsetFromEnd ? replacement.size() - offsetFromEnd : 0;
    return replaced(state, range, replacement, { range.location + advance, 0 });
}

// Counts equal marker units outwards from one edge of the range; the units inside the range are
// not looked at.
size_t markerRunLength(View text, TextRange range, char16_t marker, bool leftSide)
{
    size_t count = 0;
    if (leftSide) {
        for (size_t index = range.location; index > 0 && text[index - 1] == marker; --index)
            ++count;
        return count;
    }
    for (size_t index = range.end(); index < text.size() && text[index] == marker; ++index)
        ++count;
    return count;
}

// Single and doubled markers told apart: italic needs an odd run on both sides, code a
// lone backtick; any other markers count as found.
bool wrapperIsActive(View text, TextRange content, View prefix, View suffix)
{
    const bool isItalic = prefix == u"*" && suffix == u"*";
    const bool isCode = prefix == u"`" && suffix == u"`";
    if (!isItalic && !isCode)
        return true;
    // Around "word" in "**word**" both runs are 2, so it is bold and not italic, and an italic
    // toggle adds a marker to make "***word***". There the runs are 3, so the next italic toggle
    // takes one marker off each side.
    const size_t left = markerRunLength(text, content, prefix[0], true);
    const size_t right = markerRunLength(text, content, suffix[0], false);
    if (isItalic)
        return left % 2 == 1 && right % 2 == 1;
    return left == 1 && right == 1;
}

std::optional<TextRange> surroundingWrapperRange(View text, TextRange content, View prefix, View suffix)
{
    // The bounds are checked before any subtraction, because the positions are unsigned and would
    // wrap around near the start of the text. Empty markers are refused since they would match
    // anywhere.
    if (prefix.empty() || suffix.empty() || content.location < prefix.size() || content.end() + suffix.size() > text.size())
        return std::nullopt;
    if (text.substr(content.location - prefix.size(), prefix.size()) != prefix || text.substr(content.end(), suffix.size()) != suffix)
        return std::nullopt;
    if (!wrapperIsActive(text, content, prefix, suffix))
        return std::nullopt;
    // The range spans both markers and the content, so replacing it with the content alone removes
    // the markers.
    return TextRange { content.location - prefix.size(), prefix.size() + content.length + suffix.size() };
}

bool isWrappedIn(View text, View prefix, View suffix)
{
    // The length test stops one marker from serving as both ends: a lone "*" is not wrapped in
    // "*".
    return text.size() >= prefix.size() + suffix.size() && text.starts_with(prefix) && text.ends_with(suffix);
}

Text inner(View text, View prefix, View suffix)
{
    // Requires isWrappedIn to have held for the same arguments; otherwise the length could wrap
    // around.
    return Text(text.substr(prefix.size(), text.size() - prefix.size() - suffix.size()));
}

std::vector<Text> splitLines(View text)
{
    std::vector<Text> lines;
    size_t start = 0;
    // The index runs one past the last unit so that the final line is added too. "a\n" gives "a"
    // and an empty line, and an empty text gives one empty line, so joinLines restores the same
    // text.
    for (size_t index = 0; index <= text.size(); ++index) {
        if (index == text.size() || text[index] == u'\n') {
            lines.emplace_back(text.substr(start, index - start));
            start = index + 1;
        }
    }
    return lines;
}

Text joinLines(const std::vector<Text>& lines)
{
    Text joined;
    for (size_t index = 0; index < lines.size(); ++index) {
        if (index > 0)
            joined += u'\n';
        joined += lines[index];
    }
    return joined;
}

MarkdownTextState replaceParagraphs(const MarkdownTextState& state, const std::function<std::vector<Text>(std::vector<Text>)>& rebuild)
{
    // The range takes in the final line break, so rebuild often receives an empty last line. It
    // must leave that line empty, or new text would land at the start of the following line. The
    // caret ends up after the rewritten block.
    const TextRange paragraphs = MarkdownTextEdits::paragraphRange(state.text, state.selection);
    const Text block = joinLines(rebuild(splitLines(View(state.text).substr(paragraphs.location, paragraphs.length))));
    return replacedWithCaret(state, paragraphs, block, 0);
}

MarkdownTextState applyPerSelectedLine(const MarkdownTextState& state, const std::function<Text(const Text&)>& transform)
{
    return replaceParagraphs(state, [&transform](std::vector<Text> lines) {
        for (auto& line : lines)
            line = transform(line);
        return lines;
    });
}

// The trimmed line after its leading run of "#" and spaces.
Text withoutHeadingMarks(const Text& trimmed)
{
    // Marks and spaces are dropped in any mix, so "## # Title" becomes "Title".
    size_t index = 0;
    while (index < trimmed.size() && (trimmed[index] == u'#' || trimmed[index] == u' '))
        ++index;
    return trimmed.substr(index);
}

bool isNumberedLine(const Text& trimmed)
{
    const size_t dot = trimmed.find(u'.');
    // A leading dot is refused here because all_of is true for an empty range of digits.
    if (dot == Text::npos || dot == 0)
        return false;
    return std::all_of(trimmed.begin(), trimmed.begin() + static_cast<ptrdiff_t>(dot), [](char16_t unit) { return unit >= u'0' && unit <= u'9'; });
}

Text numberText(size_t number)
{
    Text text;
    // Decimal digits are ASCII, so widening each char gives the right UTF-16 unit.
    for (const char c : std::to_string(number))
        text += static_cast<char16_t>(c);
    return text;
}

} // namespace

TextRange MarkdownTextEdits::currentWordRange(View text, size_t caret)
{
    caret = std::min(caret, text.size());
    if (text.empty())
        return { caret, 0 };
    // The scan goes both ways from the caret, so a caret right behind a word still finds it:
    // position 3 in "foo bar" gives "foo". With no word unit on either side the range is empty and
    // sits at the caret.
    size_t start = caret;
    while (start > 0 && isWordCodeUnit(text[start - 1]))
        --start;
    size_t end = caret;
    while (end < text.size() && isWordCodeUnit(text[end]))
        ++end;
    return TextRange::between(start, end);
}

TextRange MarkdownTextEdits::paragraphRange(View text, TextRange selection)
{
    const TextRange range = clampedTextRange(selection, text.size());
    size_t start = range.location;
    while (start > 0 && text[start - 1] != u'\n')
        --start;
    // Looks at the last selected unit and not at the end position. Selecting "a\n" in "a\nb"
    // therefore gives only the first line, although the selection ends where the second begins.
    size_t last = range.length > 0 ? range.end() - 1 : range.location;
    size_t end = std::min(last, text.size());
    while (end < text.size() && text[end] != u'\n')
        ++end;
    if (end < text.size())
        ++end;
    return TextRange::between(start, end);
}

MarkdownTextState MarkdownTextEdits::toggleInline(const MarkdownTextState& state, View prefix, View suffix)
{
    // The views taken below point into state.text; they stay valid because replaced edits a copy.
    const View text = state.text;
    const TextRange selection = clampedTextRange(state.selection, text.size());
    if (!selection.isEmpty()) {
        const View selected = text.substr(selection.location, selection.length);
        if (isWrappedIn(selected, prefix, suffix)) {
            const Text unwrapped = inner(selected, prefix, suffix);
            // Unwrapping keeps the content selected, while wrapping below leaves only a caret
            // after the closing marker.
            return replaced(state, selection, unwrapped, { selection.location, unwrapped.size() });
        }
        if (const auto wrapped = surroundingWrapperRange(text, selection, prefix, suffix))
            return replaced(state, *wrapped, selected, { wrapped->location, selection.length });
        const Text wrapping = Text(prefix) + Text(selected) + Text(suffix);
        return replacedWithCaret(state, selection, wrapping, 0);
    }
    const TextRange word = currentWordRange(text, selection.location);
    // With no word at the caret an empty pair is inserted, and the caret goes between prefix and
    // suffix, ready for typing.
    if (word.isEmpty())
        return replacedWithCaret(state, word, Text(prefix) + Text(suffix), suffix.size());
    const View wordText = text.substr(word.location, word.length);
    if (const auto wrapped = surroundingWrapperRange(text, word, prefix, suffix))
        return replaced(state, *wrapped, wordText, { wrapped->location, word.length });
    // Needed for markers that are themselves word units. In "_word_" the word found already
    // includes both underscores, so nothing lies outside it and the markers have to be taken from
    // within.
    if (isWrappedIn(wordText, prefix, suffix)) {
        const Text unwrapped = inner(wordText, prefix, suffix);
        return replaced(state, word, unwrapped, { word.location, unwrapped.size() });
    }
    return replacedWithCaret(state, word, Text(prefix) + Text(wordText) + Text(suffix), 0);
}

MarkdownTextState MarkdownTextEdits::toggleBulletedList(const MarkdownTextState& state)
{
    return applyPerSelectedLine(state, [](const Text& line) {
        const Text trimmed = trimmedHorizontally(line);
        // Each line is decided by itself, after its indentation and trailing blanks are dropped.
        // Blank lines come out empty and get no marker.
        if (trimmed.starts_with(u"- "))
            return trimmed.substr(2);
        return trimmed.empty() ? trimmed : u"- " + trimmed;
    });
}

MarkdownTextState MarkdownTextEdits::toggleNumberedList(const MarkdownTextState& state)
{
    return replaceParagraphs(state, [](std::vector<Text> lines) {
        // Trimmed first, so that indentation does not hide a number from the test below.
        for (auto& line : lines)
            line = trimmedHorizontally(line);
        const bool hasText = std::any_of(lines.begin(), lines.end(), [](const Text& line) { return !line.empty(); });
        // The block is judged as a whole: one unnumbered line among numbered ones means that every
        // non-empty line gets a new number.
        const bool isNumbered = hasText && std::all_of(lines.begin(), lines.end(), [](const Text& line) { return line.empty() || isNumberedLine(line); });
        size_t number = 0;
        for (auto& line : lines) {
            if (line.empty())
                continue;
            if (isNumbered) {
                const size_t dot = line.find(u'.');
                line = dot == Text::npos ? line : trimmedHorizontally(View(line).substr(dot + 1));
            } else {
                // Only lines with text advance the count, so "b", "", "c" become "1. b", "", "2.
                // c".
                line = numberText(++number) + u". " + line;
            }
        }
        return lines;
    });
}

MarkdownTextState MarkdownTextEdits::applyHeading(const MarkdownTextState& state, int level)
{
    const Text prefix = Text(static_cast<size_t>(std::clamp(level, 1, 6)), u'#') + u" ";
    return applyPerSelectedLine(state, [&prefix](const Text& line) {
        const Text trimmed = trimmedHorizontally(line);
        if (trimmed.empty())
            return trimmed;
        // Old marks go first, so that "# A" set to level 3 becomes "### A" and not "### # A".
        return prefix + (trimmed.starts_with(u'#') ? withoutHeadingMarks(trimmed) : trimmed);
    });
}

MarkdownTextState MarkdownTextEdits::clearHeading(const MarkdownTextState& state)
{
    return applyPerSelectedLine(state, [](const Text& line) {
        const Text trimmed = trimmedHorizontally(line);
        // A line that is not a heading is returned untrimmed, so its indentation survives.
        return trimmed.starts_with(u'#') ? withoutHeadingMarks(trimmed) : line;
    });
}

MarkdownTextState MarkdownTextEdits::insertTable(const MarkdownTextState& state)
{
    const TextRange selection = clampedTextRange(state.selection, state.text.size());
    return replacedWithCaret(state, selection, tableTemplate, tableTemplate.size());
}

RichTextHeadingOption MarkdownTextEdits::headingOption(const MarkdownTextState& state)
{
    if (state.text.empty())
        return RichTextHeadingOption::body;
    size_t caret = std::min(state.selection.location, state.text.size());
    // A caret at the very end steps back one unit, so that after a closing line break it reads the
    // line before it: position 4 in "# A\n" still reports on "# A".
    if (caret == state.text.size())
        caret = state.text.size() - 1;
    const TextRange line = paragraphRange(state.text, { caret, 0 });
    return richTextHeadingOptionForMarkdownLine(unicode::fromUTF16(View(state.text).substr(line.location, line.length)));
}

} // namespace tolvin::desktop
