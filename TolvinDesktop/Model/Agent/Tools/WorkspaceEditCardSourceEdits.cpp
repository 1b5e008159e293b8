/*
 * Applies an agent's source edits to the HTML, CSS, JS and persisted state of an HTML card and
 * words the refusals when one cannot be applied. A list of edits runs in order over a set of text
 * buffers: each edit reads its target's current text, goes through the range, insert or
 * find-and-replace path, and writes the new text back for the next edit to see. Requests count in
 * UTF-16 units while the texts are UTF-8, so positions are converted through a TextOffsetIndex
 * before bytes are cut. Failures travel as returned error values, and a failed search adds hints
 * about where similar text lies. The last two functions settle the card's size, one for a
 * requested size and one for the size it has now.
 */
#include "Model/Agent/Tools/WorkspaceEditCardSourceEdits.hpp"

#include "Model/Kit/TextOffsetIndex.hpp"
#include "Model/Models/CanvasCard.hpp"
#include "Model/Models/CardData.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"

#include "Platform/Regex.hpp"
#include "Platform/Substrings.hpp"
#include "Platform/Unicode.hpp"

#include <algorithm>
#include <cmath>
#include <set>

namespace tolvin::desktop::editcards {

namespace {

using Operation = SourceEdit::Operation;
using Position = SourceEdit::InsertPosition;

// Counted in UTF-16 units on each side of a match, since snippetAround cuts its slice in those
// units.
constexpr size_t hintContext = 32;
constexpr size_t hintItems = 2;
constexpr std::string_view regexTip = " Tip: validate regex pattern/flags or use match_mode=\"literal\" when targeting exact text.";

std::string number(int64_t value)
{
    return std::to_string(value);
}

// The error is returned as a value and converts into the variant each caller returns, so `return
// refusal(...)` ends an edit without throwing.
HTMLSourceEditError refusal(std::string message)
{
    return { std::move(message) };
}

// One user-perceived character of a text and how it compares.
struct Cluster {
    // Byte offsets into the text as it was given. The key is normalized and may differ in length
    // from this span, so cuts must use the offsets and not the key's size.
    size_t begin = 0;
    size_t end = 0;
    std::string key;
};

// The clusters are views into `text`, so the distance between the data pointers is the byte offset
// of each one.
std::vector<Cluster> clusters(std::string_view text, bool caseSensitive)
{
    std::vector<Cluster> result;
    for (const auto cluster : unicode::graphemeClusters(text)) {
        const size_t begin = static_cast<size_t>(cluster.data() - text.data());
        // Composed and decomposed spellings get the same key: "e" followed by U+0301 takes three
        // bytes and U+00E9 takes two, yet both compare as U+00E9.
        std::string key = unicode::nfc(cluster);
        if (!caseSensitive)
            key = unicode::lowercased(key);
        result.push_back({ begin, begin + cluster.size(), std::move(key) });
    }
    return result;
}

bool isASCII(std::string_view text)
{
    return std::ranges::all_of(text, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

char asciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Byte ranges of the matches.
std::vector<std::pair<size_t, size_t>> literalByteMatches(std::string_view needle, std::string_view text, bool caseSensitive, size_t limit)
{
    // Matches come in ascending order and do not overlap, which the replacing code relies on. An
    // empty needle gives no matches.
    std::vector<std::pair<size_t, size_t>> matches;
    if (needle.empty() || limit == 0)
        return matches;
    // Plain ASCII without a carriage return (which joins the line feed after it into one
    // character) compares byte by byte.
    if (isASCII(needle) && isASCII(text) && text.find('\r') == std::string_view::npos) {
        const auto equal = [&](char a, char b) { return caseSensitive ? a == b : asciiLower(a) == asciiLower(b); };
        size_t from = 0;
        while (from + needle.size() <= text.size() && matches.size() < limit) {
            const auto found = std::search(text.begin() + static_cast<std::ptrdiff_t>(from), text.end(), needle.begin(), needle.end(), equal);
            if (found == text.end())
                break;
            const size_t at = static_cast<size_t>(found - text.begin());
            matches.emplace_back(at, at + needle.size());
            // The search resumes after the match, so "aa" in "aaaa" is found at 0 and 2 but not at
            // 1.
            from = at + std::max<size_t>(needle.size(), 1);
        }
        return matches;
    }
    // Here whole characters are compared, so a needle "e" does not match the first byte of an "e"
    // that carries a combining accent; the two have different keys.
    const std::vector<Cluster> haystack = clusters(text, caseSensitive);
    std::vector<std::string> keys;
    // Only the keys are kept from the needle. They are owned strings, so the temporary normalized
    // text may go away while the loop runs.
    for (auto& cluster : clusters(unicode::nfc(needle), caseSensitive))
        keys.push_back(std::move(cluster.key));
    if (keys.empty())
        return matches;
    size_t index = 0;
    while (index + keys.size() <= haystack.size() && matches.size() < limit) {
        bool equal = true;
        for (size_t k = 0; k < keys.size() && equal; ++k)
            equal = haystack[index + k].key == keys[k];
        if (!equal) {
            ++index;
            continue;
        }
        // The range runs from the first matched character's start to the last one's end in the
        // original text, even where the needle is spelled with a different number of bytes.
        matches.emplace_back(haystack[index].begin, haystack[index + keys.size() - 1].end);
        index += keys.size();
    }
    return matches;
}

// `begin` must not exceed `end`, because the length is an unsigned difference.
Utf16Range utf16Range(const TextOffsetIndex& index, size_t begin, size_t end)
{
    const size_t location = index.utf16Offset(begin);
    return { location, index.utf16Offset(end) - location };
}

// The byte offset of a UTF-16 offset that falls between two characters.
std::optional<size_t> boundaryByte(const TextOffsetIndex& index, size_t utf16Offset)
{
    if (utf16Offset > index.utf16Length())
        return std::nullopt;
    const size_t byte = index.byteOffset(utf16Offset);
    // Mapping the byte back must give the offset that was asked for; otherwise the offset had no
    // byte of its own, as inside a surrogate pair. The second test refuses a point inside a
    // character.
    if (index.utf16Offset(byte) != utf16Offset || !index.isCharacterBoundary(byte))
        return std::nullopt;
    return byte;
}

// Needs begin <= end <= text.size(). For "abcdef" with 2, 4 and "X" the reserved size is 6 - 2 + 1
// = 5 and the result is "abXef".
std::string replacedBytes(std::string_view text, size_t begin, size_t end, std::string_view replacement)
{
    std::string result;
    result.reserve(text.size() - (end - begin) + replacement.size());
    result.append(text.substr(0, begin)).append(replacement).append(text.substr(end));
    return result;
}

SourceEditResult applyRangeReplace(std::string_view source, int64_t start, int64_t end, std::string_view content)
{
    // Signs and order are checked while the values are still signed; a negative number cast to
    // size_t below would become a huge offset. An equal start and end is allowed and inserts
    // without removing anything.
    if (start < 0 || end < start)
        return refusal("replace_range requires 0 <= start <= end.");
    const int64_t length = static_cast<int64_t>(unicode::utf16Length(source));
    if (end > length)
        return refusal("replace_range end (" + number(end) + ") exceeds source length (" + number(length) + ").");
    auto replaced = replacingUTF16Range(source, { static_cast<size_t>(start), static_cast<size_t>(end - start) }, content);
    if (!replaced)
        return refusal("replace_range boundaries are not aligned to valid character boundaries.");
    return std::move(*replaced);
}

SourceEditResult applyInsert(std::string_view source, const SourceEdit& edit, std::string_view content)
{
    const int64_t length = static_cast<int64_t>(unicode::utf16Length(source));
    int64_t point = length;
    // An unset position means the end, and `point` already holds the length for that case.
    switch (edit.position.value_or(Position::end)) {
    case Position::end:
        break;
    case Position::start:
        point = 0;
        break;
    case Position::offset:
        if (!edit.offset)
            return refusal("insert with position=offset requires offset.");
        // Taken as it is; the range check after the switch covers it.
        point = *edit.offset;
        break;
    case Position::beforeAnchor:
    case Position::afterAnchor: {
        // Whitespace around the anchor is dropped before the search, so after_anchor inserts right
        // behind the anchor's visible text and before any spaces that follow it in the source.
        const std::string anchor = unicode::trimmingWhitespace(edit.anchor.value_or(""));
        if (anchor.empty())
            return refusal("insert with anchor position requires a non-empty anchor.");
        const int64_t occurrence = edit.occurrence.value_or(1);
        if (occurrence < 1)
            return refusal("insert occurrence must be >= 1.");
        // All matches are collected, not just the wanted one, so that the refusal can say how many
        // there were. Anchors match with case unless case_sensitive is false.
        const auto matches = literalMatchRanges(anchor, source, edit.caseSensitive.value_or(true));
        if (static_cast<int64_t>(matches.size()) < occurrence) {
            return refusal("insert anchor occurrence " + number(occurrence) + " not found (matches: " + number(static_cast<int64_t>(matches.size()))
                + ").");
        }
        const Utf16Range& match = matches[static_cast<size_t>(occurrence - 1)];
        // `position` has a value here, since an unset one takes the end case. For a match at 10 of
        // length 7, before_anchor gives 10 and after_anchor gives 17.
        point = static_cast<int64_t>(match.location + (*edit.position == Position::afterAnchor ? match.length : 0));
        break;
    }
    }
    if (point < 0 || point > length)
        return refusal("insert offset (" + number(point) + ") must be in [0," + number(length) + "].");
    // An insertion is the replacement of an empty range, so it passes the same boundary check as a
    // range replacement.
    auto inserted = replacingUTF16Range(source, { static_cast<size_t>(point), 0 }, content);
    if (!inserted)
        return refusal("insert location is not aligned to a valid character boundary.");
    return std::move(*inserted);
}

std::string expectedCountMessage(int64_t expected, size_t count)
{
    return "find_replace expected_matches=" + number(expected) + ", but found " + number(static_cast<int64_t>(count)) + ".";
}

SourceEditResult applyLiteralFindReplace(std::string_view source, std::string_view find, std::string_view replace, bool caseSensitive,
    std::optional<int64_t> occurrence, bool replaceAll, std::optional<int64_t> expectedMatches)
{
    const auto matches = literalMatchRanges(find, source, caseSensitive);
    const size_t count = matches.size();
    // The expected count is compared before anything is replaced, so a mismatch leaves the text
    // alone even with replace_all. A negative expectation is ignored, and the sign test comes
    // first so that the cast cannot wrap.
    if (expectedMatches && *expectedMatches >= 0 && static_cast<size_t>(*expectedMatches) != count) {
        if (count > 0)
            return refusal(expectedCountMessage(*expectedMatches, count) + " Matched at " + matchLocationHint(matches, source, hintItems) + ".");
        return refusal(expectedCountMessage(*expectedMatches, count) + literalNoMatchHint(find, source, caseSensitive));
    }
    if (count == 0)
        return refusal("find_replace could not find any literal matches." + literalNoMatchHint(find, source, caseSensitive));
    // With replace_all the occurrence is not looked at.
    if (replaceAll) {
        std::string text(source);
        // Works from the last match to the first because the ranges were measured in the original
        // source. Replacing "a" by "bb" in "a-a" turns the range at 2 first, giving "a-bb", then
        // the one at 0, giving "bb-bb"; the other way round, the second "a" would have moved to 3.
        for (auto match = matches.rbegin(); match != matches.rend(); ++match) {
            auto replaced = replacingUTF16Range(text, *match, replace);
            if (!replaced)
                return refusal("find_replace encountered an invalid replacement range.");
            text = std::move(*replaced);
        }
        return text;
    }
    // Occurrences count from 1, so 1 picks matches[0] and the range test must come before the
    // subtraction is used as an index.
    const int64_t wanted = occurrence.value_or(1);
    if (wanted < 1 || wanted > static_cast<int64_t>(count))
        return refusal("find_replace occurrence " + number(wanted) + " is out of range (matches: " + number(static_cast<int64_t>(count)) + ").");
    auto replaced = replacingUTF16Range(source, matches[static_cast<size_t>(wanted - 1)], replace);
    if (!replaced)
        return refusal("find_replace encountered an invalid replacement range.");
    return std::move(*replaced);
}

// The replacement template for one match: "$n" is capture group n (as many digits as
// still name a group), a backslash takes the next character as it is.
std::string expandedTemplate(std::string_view replacement, const Regex::Match& match)
{
    std::string result;
    const size_t groups = match.groupCount();
    for (size_t i = 0; i < replacement.size(); ++i) {
        const char c = replacement[i];
        // An escaped "$" is copied without starting a group reference. If the next character takes
        // several bytes, only its first is copied here and the rest follow through the plain copy
        // below. A backslash at the very end is kept as text.
        if (c == '\\' && i + 1 < replacement.size()) {
            result += replacement[++i];
            continue;
        }
        if (c == '$' && i + 1 < replacement.size() && replacement[i + 1] >= '0' && replacement[i + 1] <= '9') {
            size_t group = static_cast<size_t>(replacement[++i] - '0');
            // Another digit is taken only while the longer number stays below the count. With
            // `groups` at 3, "$12" stops at group 1 and the "2" is copied as text.
            while (i + 1 < replacement.size() && replacement[i + 1] >= '0' && replacement[i + 1] <= '9'
                && group * 10 + static_cast<size_t>(replacement[i + 1] - '0') < groups) {
                group = group * 10 + static_cast<size_t>(replacement[++i] - '0');
            }
            // A reference to a group the pattern does not have, or to one that took no part in the
            // match, adds nothing to the result.
            if (group < groups) {
                if (const auto text = match.group(group))
                    result += *text;
            }
            continue;
        }
        result += c;
    }
    return result;
}

SourceEditResult applyRegexFindReplace(std::string_view source, std::string_view pattern, std::string_view replace, bool caseSensitive,
    std::optional<int64_t> occurrence, bool replaceAll, std::optional<int64_t> expectedMatches)
{
    const auto regex = Regex::compile(pattern, !caseSensitive);
    if (!regex)
        return refusal("find_replace regex is invalid: The pattern is not a valid regular expression.");
    std::vector<Regex::Match> matches;
    // Running the pattern can throw even after it compiled, so that failure is turned into a
    // refusal too and no exception leaves the edit.
    try {
        matches = regex->allMatches(source);
    } catch (const RegexError& error) {
        return refusal(std::string("find_replace regex is invalid: ") + error.what());
    }
    const size_t count = matches.size();
    if (expectedMatches && *expectedMatches >= 0 && static_cast<size_t>(*expectedMatches) != count) {
        if (count == 0)
            return refusal(expectedCountMessage(*expectedMatches, count) + std::string(regexTip));
        // Regex matches are byte ranges; they are converted to UTF-16 only here, because the
        // location hint expects such ranges.
        const TextOffsetIndex index(source);
        std::vector<Utf16Range> ranges;
        for (const auto& match : matches)
            ranges.push_back(utf16Range(index, match.begin(), match.end()));
        return refusal(expectedCountMessage(*expectedMatches, count) + " Matched at " + matchLocationHint(ranges, source, hintItems) + ".");
    }
    if (count == 0)
        return refusal("find_replace could not find any regex matches." + std::string(regexTip));
    if (replaceAll) {
        // Builds the result in one forward pass over the unchanged source: the gap before each
        // match, its expanded template, and the tail after the last one. Replacing digits by "#"
        // in "a1b2" appends "a", "#", "b", "#" and an empty tail. Templates are expanded per
        // match, as captures differ.
        std::string text;
        size_t from = 0;
        for (const auto& match : matches) {
            text.append(source.substr(from, match.begin() - from)).append(expandedTemplate(replace, match));
            from = match.end();
        }
        text.append(source.substr(from));
        return text;
    }
    const int64_t wanted = occurrence.value_or(1);
    if (wanted < 1 || wanted > static_cast<int64_t>(count))
        return refusal("find_replace occurrence " + number(wanted) + " is out of range (matches: " + number(static_cast<int64_t>(count)) + ").");
    const Regex::Match& match = matches[static_cast<size_t>(wanted - 1)];
    const TextOffsetIndex index(source);
    // A pattern can match less than a whole character; when the chosen match starts or ends inside
    // one, the edit is refused.
    if (!index.isCharacterBoundary(match.begin()) || !index.isCharacterBoundary(match.end()))
        return refusal("find_replace encountered an invalid regex replacement range.");
    return replacedBytes(source, match.begin(), match.end(), expandedTemplate(replace, match));
}

SourceEditResult applyFindReplace(std::string_view source, const SourceEdit& edit, std::string_view find, std::string_view replace)
{
    if (find.empty())
        return refusal("find_replace find must be non-empty.");
    // When unset, matching is literal and case-sensitive and replaces a single occurrence.
    const bool caseSensitive = edit.caseSensitive.value_or(true);
    const bool replaceAll = edit.replaceAll.value_or(false);
    if (edit.matchMode.value_or(SourceEdit::MatchMode::literal) == SourceEdit::MatchMode::regex)
        return applyRegexFindReplace(source, find, replace, caseSensitive, edit.occurrence, replaceAll, edit.expectedMatches);
    return applyLiteralFindReplace(source, find, replace, caseSensitive, edit.occurrence, replaceAll, edit.expectedMatches);
}

std::vector<std::string> nearestLiteralTokenHints(std::string_view find, std::string_view source, bool caseSensitive)
{
    std::vector<std::string> items;
    for (const auto& token : candidateLiteralTokens(find)) {
        // The limit of 1 stops the search at the first hit, which is all the hint shows. Tokens
        // that do not occur are skipped, and two found tokens are enough.
        const auto first = literalMatchRanges(token, source, caseSensitive, 1);
        if (first.empty())
            continue;
        items.push_back(matchLocationHint(first, source, 1));
        if (items.size() == 2)
            break;
    }
    return items;
}

// Every occurrence of `entity`, its ASCII letters in any case, replaced.
std::string replacingEntity(std::string_view text, std::string_view entity, std::string_view by)
{
    // `entity` must not be empty: the search would then succeed at `from` without moving it, and
    // the loop would not end. Bytes outside ASCII have to match exactly.
    std::string result;
    size_t from = 0;
    while (from < text.size()) {
        const auto found = std::search(text.begin() + static_cast<std::ptrdiff_t>(from), text.end(), entity.begin(), entity.end(),
            [](char a, char b) { return asciiLower(a) == asciiLower(b); });
        if (found == text.end())
            break;
        const size_t at = static_cast<size_t>(found - text.begin());
        result.append(text.substr(from, at - from)).append(by);
        from = at + entity.size();
    }
    result.append(text.substr(std::min(from, text.size())));
    return result;
}

} // namespace

SourceEditResult applyHTMLSourceEdit(const SourceEdit& edit, std::string_view text)
{
    // Offsets are counted over well-formed text: ill-formed bytes read as U+FFFD.
    const std::string repaired = unicode::isValidUTF8(text) ? std::string() : unicode::fromUTF16(unicode::toUTF16(text));
    const std::string_view source = repaired.empty() ? text : std::string_view(repaired);
    // Each case checks its required fields before dereferencing them. Fields that belong to
    // another operation are ignored.
    switch (edit.operation) {
    case Operation::replaceRange:
        if (!edit.start || !edit.end)
            return refusal("replace_range requires start and end.");
        if (!edit.content)
            return refusal("replace_range requires content.");
        return applyRangeReplace(source, *edit.start, *edit.end, *edit.content);
    case Operation::insert:
        if (!edit.content)
            return refusal("insert requires content.");
        return applyInsert(source, edit, *edit.content);
    case Operation::findReplace:
        if (!edit.find)
            return refusal("find_replace requires find.");
        if (!edit.replace)
            return refusal("find_replace requires replace.");
        return applyFindReplace(source, edit, *edit.find, *edit.replace);
    }
    return refusal("Unsupported source edit operation.");
}

// Gives no value when either end lies past the text or inside a character, and leaves the wording
// to the caller. The index is built for this text on each call, so the range must be measured in
// exactly this text.
std::optional<std::string> replacingUTF16Range(std::string_view text, Utf16Range range, std::string_view replacement)
{
    const TextOffsetIndex index(text);
    const auto begin = boundaryByte(index, range.location);
    const auto end = boundaryByte(index, range.location + range.length);
    if (!begin || !end)
        return std::nullopt;
    return replacedBytes(text, *begin, *end, replacement);
}

std::vector<Utf16Range> literalMatchRanges(std::string_view needle, std::string_view text, bool caseSensitive, size_t limit)
{
    const auto bytes = literalByteMatches(needle, text, caseSensitive, limit);
    std::vector<Utf16Range> ranges;
    // Without a match the offset index is not built at all.
    if (bytes.empty())
        return ranges;
    const TextOffsetIndex index(text);
    for (const auto& [begin, end] : bytes)
        ranges.push_back(utf16Range(index, begin, end));
    return ranges;
}

std::pair<size_t, size_t> lineAndColumn(size_t utf16Offset, std::string_view text)
{
    const TextOffsetIndex index(text);
    const std::string_view prefix = text.substr(0, index.byteOffset(std::min(utf16Offset, index.utf16Length())));
    const size_t lineFeed = prefix.rfind('\n');
    const size_t line = static_cast<size_t>(std::ranges::count(prefix, '\n')) + 1;
    const std::string_view last = lineFeed == std::string_view::npos ? prefix : prefix.substr(lineFeed + 1);
    return { line, unicode::graphemeCount(last) + 1 };
}

std::string snippetAround(Utf16Range range, std::string_view text, size_t context)
{
    const std::u16string units = unicode::toUTF16(text);
    // The comparison keeps the unsigned subtraction from wrapping near the start: location 10 with
    // context 32 begins at 0, while location 40 with length 5 gives the slice 8 to 77, if the text
    // is that long.
    const size_t begin = range.location > context ? range.location - context : 0;
    const size_t end = std::min(range.location + range.length + context, units.size());
    // A range lying beyond the text leaves begin >= end; it yields an empty snippet, as substr
    // would throw for a start past the end.
    const std::string slice = begin < end ? unicode::fromUTF16(std::u16string_view(units).substr(begin, end - begin)) : std::string();
    // Line feeds are written out as a backslash and "n", which keeps the snippet on one line of
    // the message.
    return unicode::trimmingWhitespace(substrings::replacingAll(slice, "\n", "\\n"));
}

std::string matchLocationHint(const std::vector<Utf16Range>& ranges, std::string_view text, size_t maxItems)
{
    std::string hint;
    const size_t shown = std::min(ranges.size(), maxItems);
    for (size_t i = 0; i < shown; ++i) {
        const auto [line, column] = lineAndColumn(ranges[i].location, text);
        hint += (i == 0 ? "" : "; ") + std::string("line ") + std::to_string(line) + ", col " + std::to_string(column) + ": \""
            + snippetAround(ranges[i], text, hintContext) + "\"";
    }
    // Five ranges with maxItems 2 list two places and end in " (+3 more)".
    if (ranges.size() > shown)
        hint += " (+" + std::to_string(ranges.size() - shown) + " more)";
    return hint;
}

// Splits the text into runs of letters and numbers and keeps up to five in their order and
// spelling. A run needs at least three code points, and repeats are dropped regardless of case:
// `<div class="Card">card` gives "div", "class" and "Card".
std::vector<std::string> candidateLiteralTokens(std::string_view find)
{
    std::vector<std::string> tokens;
    std::set<std::string> seen;
    std::string run;
    size_t runLength = 0;
    const auto endRun = [&] {
        if (runLength >= 3 && seen.insert(unicode::lowercased(run)).second)
            tokens.push_back(run);
        run.clear();
        runLength = 0;
    };
    for (const auto& codePoint : unicode::CodePoints(find)) {
        if (tokens.size() == 5)
            break;
        const auto category = unicode::generalCategory(codePoint.value);
        if (category == unicode::GeneralCategory::letter || category == unicode::GeneralCategory::number) {
            run += codePoint.bytes;
            ++runLength;
        } else {
            endRun();
        }
    }
    // Text that ends inside a run has no separator to close it, so the last run is closed here.
    if (tokens.size() < 5)
        endRun();
    return tokens;
}

// Used only for comparing, since the result's offsets no longer fit the original text. No-break
// spaces, as entities or as the character itself, become plain spaces, and middle dot entities
// become the character.
std::string normalizedEntityUnicodeText(std::string_view text, bool caseSensitive)
{
    static const std::pair<std::string_view, std::string_view> replacements[] {
        { "&middot;", "\u00B7" }, { "&#183;", "\u00B7" }, { "&#xB7;", "\u00B7" }, { "&nbsp;", " " }, { "&#160;", " " }, { "&#xA0;", " " },
        { "\u00A0", " " },
    };
    std::string normalized = unicode::nfc(text);
    for (const auto& [entity, character] : replacements)
        normalized = replacingEntity(normalized, entity, character);
    return caseSensitive ? normalized : unicode::lowercased(normalized);
}

std::string literalNoMatchHint(std::string_view find, std::string_view source, bool caseSensitive)
{
    std::vector<std::string> parts;
    const auto tokenHints = nearestLiteralTokenHints(find, source, caseSensitive);
    if (!tokenHints.empty())
        parts.push_back("Nearby source hints: " + substrings::joined(tokenHints, "; ") + ".");
    const std::string normalizedFind = normalizedEntityUnicodeText(find, caseSensitive);
    // The search runs case-sensitively because both sides were already lowercased when case is to
    // be ignored. Only the number of matches is used, as their positions belong to the normalized
    // copy.
    const size_t equivalent =
        normalizedFind.empty() ? 0 : literalByteMatches(normalizedFind, normalizedEntityUnicodeText(source, caseSensitive), true, static_cast<size_t>(-1)).size();
    if (equivalent > 0) {
        parts.push_back("Entity/Unicode-normalized comparison found " + std::to_string(equivalent)
            + " potential equivalent match(es) (for example `\u00B7` vs `&middot;`).");
    }
    // This part is present in every hint, so the result is never empty; its leading space lets
    // callers append it straight to their sentence.
    parts.emplace_back("Tip: try match_mode=\"regex\" for tolerant matching when literals differ by encoding.");
    return " " + substrings::joined(parts, " ");
}

// MARK: HTML card sources

HTMLSourceBuffers::HTMLSourceBuffers(const CardData& card)
    : html(card.htmlDocument())
    , css(card.htmlCSS())
    , js(card.htmlJS())
    , persistedState(card.htmlPersistedStateJSON())
{
}

std::string HTMLSourceBuffers::value(SourceEdit::Target target) const
{
    switch (target) {
    case SourceEdit::Target::html:
        return html;
    case SourceEdit::Target::css:
        return css;
    case SourceEdit::Target::js:
        return js;
    case SourceEdit::Target::persistedState:
        // A card without persisted state reads as empty text, so an insert can create it, while a
        // search in it finds nothing.
        return persistedState.value_or("");
    }
    return {};
}

void HTMLSourceBuffers::setValue(std::string text, SourceEdit::Target target)
{
    switch (target) {
    case SourceEdit::Target::html:
        html = std::move(text);
        return;
    case SourceEdit::Target::css:
        css = std::move(text);
        return;
    case SourceEdit::Target::js:
        js = std::move(text);
        return;
    case SourceEdit::Target::persistedState:
        // Writing makes the state present even when the new text is empty, unlike the unset value
        // it may have had before.
        persistedState = std::move(text);
        return;
    }
}

// An HTML change sets both flags and a CSS or JS change only the second. A persisted state change
// sets neither, so a caller cannot learn from the impact that the state changed.
void HTMLSourceEditImpact::markChange(SourceEdit::Target target)
{
    if (target == SourceEdit::Target::html)
        touchedHTMLDocument = true;
    if (target != SourceEdit::Target::persistedState)
        touchedCompilationSource = true;
}

// Flags are only ever added, so the order of merging does not matter.
void HTMLSourceEditImpact::merge(const HTMLSourceEditImpact& other)
{
    touchedHTMLDocument = touchedHTMLDocument || other.touchedHTMLDocument;
    touchedCompilationSource = touchedCompilationSource || other.touchedCompilationSource;
}

// Offsets in a later edit must count the text as the earlier edits on the same target left it. A
// refusal stops the list but keeps what was already written to `buffers`, so a caller that wants
// all or nothing has to work on a copy.
std::variant<HTMLSourceEditImpact, HTMLSourceEditError> applyHTMLSourceEdits(const std::vector<SourceEdit>& edits, HTMLSourceBuffers& buffers)
{
    HTMLSourceEditImpact impact;
    for (size_t i = 0; i < edits.size(); ++i) {
        const std::string current = buffers.value(edits[i].target);
        auto result = applyHTMLSourceEdit(edits[i], current);
        if (auto* error = std::get_if<HTMLSourceEditError>(&result))
            return HTMLSourceEditError { "source_edits[" + std::to_string(i) + "] " + error->message };
        std::string& text = std::get<std::string>(result);
        // A result that differs only in composed or decomposed spelling counts as no change: it is
        // neither stored nor marked in the impact.
        if (unicode::canonicallyEqual(text, current))
            continue;
        buffers.setValue(std::move(text), edits[i].target);
        impact.markChange(edits[i].target);
    }
    return impact;
}

std::variant<tolvin::Size, HTMLSourceEditError> resolveRequestedHTMLSize(const editcards::Size& size)
{
    // Checked first, so that NaN and infinity get this message; NaN would pass the limit
    // comparisons below, as each of them is false for it.
    if (!std::isfinite(size.width) || !std::isfinite(size.height) || !(size.width > 0) || !(size.height > 0))
        return refusal("size.width and size.height must be finite numbers > 0.");
    const double minimumWidth = CanvasViewModel::minWidth(CardKind::html);
    const double minimumHeight = CanvasViewModel::minHeight(CardKind::html);
    // The limits themselves are accepted on both ends. A size outside them is refused and not
    // clamped, unlike the card's present size in currentHTMLCardSize.
    if (size.width < minimumWidth || size.height < minimumHeight) {
        return refusal("html card size must be at least " + number(std::llround(minimumWidth)) + "x" + number(std::llround(minimumHeight)) + ".");
    }
    if (size.width > CanvasViewModel::maxCardSide || size.height > CanvasViewModel::maxCardSide) {
        const std::string side = number(std::llround(CanvasViewModel::maxCardSide));
        return refusal("html card size must be at most " + side + "x" + side + ".");
    }
    return tolvin::Size { size.width, size.height };
}

// Width and height are judged separately: a finite side is raised to the minimum, and one that is
// not finite takes its fixed fallback. No upper limit is applied here. The finite test is needed
// because std::max would hand back a NaN given as its first argument.
tolvin::Size currentHTMLCardSize(const CanvasCard& card)
{
    const double minimumWidth = CanvasViewModel::minWidth(CardKind::html);
    const double minimumHeight = CanvasViewModel::minHeight(CardKind::html);
    return {
        std::isfinite(card.actualWidth) ? std::max(card.actualWidth, minimumWidth) : 640.0,
        std::isfinite(card.actualHeight) ? std::max(card.actualHeight, minimumHeight) : 420.0,
    };
}

} // namespace tolvin::desktop::editcards
