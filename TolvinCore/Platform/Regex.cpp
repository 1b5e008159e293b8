#include "Platform/Regex.hpp"

#include "Platform/Unicode.hpp"

#include <unicode/regex.h>
#include <unicode/utext.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <stdexcept>

namespace tolvin {

// A pattern that is plain text, perhaps between word boundaries (\bbudget\b), as
// UTF-16 (lower-cased when matched case-insensitively, and then all ASCII), for the searches
// that need no matcher.
struct PlainPattern {
    std::u16string text;
    bool boundaryBefore = false;
    bool boundaryAfter = false;
};

struct Regex::Pattern {
    std::string source;
    uint32_t flags = 0;
    // Absent when only ICU can search for the pattern.
    std::optional<PlainPattern> plain;
    bool caseInsensitive = false;

    // A plain pattern (which always compiles) is compiled by ICU only when a search needs
    // ICU: a search that never does sets up none of ICU's pattern machinery.
    const icu::RegexPattern& icuPattern() const
    {
        std::call_once(compileOnce, [&] {
            if (!compiled)
                compiled = compile(source, flags);
        });
        if (!compiled)
            throw std::logic_error("Invalid regular expression: " + source);
        return *compiled;
    }

    static std::unique_ptr<icu::RegexPattern> compile(std::string_view pattern, uint32_t flags);

    mutable std::once_flag compileOnce;
    mutable std::unique_ptr<icu::RegexPattern> compiled;
};

namespace {

std::string regexErrorMessage(RegexError::Kind kind)
{
    switch (kind) {
    case RegexError::Kind::timedOut:
        return "The regular expression took too long to match.";
    case RegexError::Kind::stackOverflow:
        return "The regular expression needed too much memory to match.";
    }
    return "The regular expression could not be matched.";
}

// A read-only view for ICU over UTF-8 (native indexes are byte offsets) or UTF-16 text
// (native indexes are code units).
class SearchedText {
public:
    explicit SearchedText(std::string_view text)
        : m_length(text.size())
    {
        UErrorCode status = U_ZERO_ERROR;
        m_text = utext_openUTF8(nullptr, text.empty() ? "" : text.data(), int64_t(text.size()), &status);
        check(status);
    }
    explicit SearchedText(std::u16string_view text)
        : m_length(text.size())
    {
        UErrorCode status = U_ZERO_ERROR;
        m_text = utext_openUChars(nullptr, text.empty() ? u"" : text.data(), int64_t(text.size()), &status);
        check(status);
    }
    ~SearchedText() { utext_close(m_text); }
    SearchedText(const SearchedText&) = delete;
    SearchedText& operator=(const SearchedText&) = delete;

    UText* get() const { return m_text; }
    size_t length() const { return m_length; }

private:
    static void check(UErrorCode status)
    {
        if (U_FAILURE(status))
            throw std::runtime_error("Cannot open text for regular-expression matching");
    }

    UText* m_text = nullptr;
    size_t m_length = 0;
};

int32_t stepLimit(size_t textLength)
{
    constexpr auto largest = size_t(std::numeric_limits<int32_t>::max());
    return int32_t(std::min(largest, size_t(Regex::baseStepLimit) + textLength / Regex::textUnitsPerStep));
}

// A matcher over `text` that stops at the search limits. ICU counts the steps from the
// last reset, so the limit covers every match found in the text, not each on its own.
std::unique_ptr<icu::RegexMatcher> limitedMatcher(const icu::RegexPattern& pattern, const SearchedText& text)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(pattern.matcher(status));
    if (U_FAILURE(status))
        return nullptr;
    matcher->setTimeLimit(stepLimit(text.length()), status);
    matcher->setStackLimit(Regex::stackLimitBytes, status);
    matcher->reset(text.get());
    return U_SUCCESS(status) ? std::move(matcher) : nullptr;
}

void throwIfLimitReached(UErrorCode status)
{
    if (status == U_REGEX_TIME_OUT)
        throw RegexError(RegexError::Kind::timedOut);
    if (status == U_REGEX_STACK_OVERFLOW)
        throw RegexError(RegexError::Kind::stackOverflow);
}

using NativeRange = std::pair<int64_t, int64_t>;

// Calls `visit` with the native range of each group of each match until it returns
// false; a group that did not take part has a negative start.
template<typename Visitor>
void forEachMatch(const icu::RegexPattern& pattern, const SearchedText& text, Visitor&& visit)
{
    const auto matcher = limitedMatcher(pattern, text);
    if (!matcher)
        return;
    UErrorCode status = U_ZERO_ERROR;
    const int32_t groups = matcher->groupCount();
    while (matcher->find(status) && U_SUCCESS(status)) {
        std::vector<NativeRange> ranges;
        ranges.reserve(size_t(groups) + 1);
        for (int32_t group = 0; group <= groups; ++group) {
            const int64_t start = matcher->start64(group, status);
            const int64_t end = matcher->end64(group, status);
            ranges.emplace_back(U_FAILURE(status) || end < start ? -1 : start, end);
        }
        if (!visit(std::move(ranges)))
            return;
    }
    throwIfLimitReached(status);
}

template<typename Visitor>
void forEachUTF8Match(const icu::RegexPattern& pattern, std::string_view text, Visitor&& visit)
{
    const SearchedText searched(text);
    forEachMatch(pattern, searched, [&](std::vector<NativeRange> ranges) {
        std::vector<std::optional<std::string_view>> groups;
        groups.reserve(ranges.size());
        for (const auto& [start, end] : ranges) {
            if (start < 0)
                groups.emplace_back();
            else
                groups.emplace_back(text.substr(size_t(start), size_t(end - start)));
        }
        return visit(text, std::move(groups));
    });
}

bool isASCII(std::u16string_view text)
{
    // Four units at a time: no unit has a bit above 0x7F.
    uint64_t any = 0;
    size_t at = 0;
    for (; at + 4 <= text.size(); at += 4) {
        uint64_t units = 0;
        std::memcpy(&units, text.data() + at, sizeof units);
        any |= units;
    }
    for (; at < text.size(); ++at)
        any |= text[at];
    return (any & 0xFF80'FF80'FF80'FF80) == 0;
}

char16_t asciiLowercased(char16_t unit)
{
    return unit >= u'A' && unit <= u'Z' ? char16_t(unit + (u'a' - u'A')) : unit;
}

// The text a literal pattern searches for directly: as written when case matters, its ASCII
// lower case when the pattern is all ASCII; absent (ICU searches) otherwise.
std::optional<std::u16string> literalText(std::u16string text, bool caseInsensitive)
{
    if (!caseInsensitive)
        return text;
    if (!isASCII(text))
        return std::nullopt;
    std::transform(text.begin(), text.end(), text.begin(), asciiLowercased);
    return text;
}

bool isASCIIWordCharacter(char16_t unit)
{
    return (unit >= u'0' && unit <= u'9') || (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z') || unit == u'_';
}

// A pattern of ASCII text alone, each character written as itself (letters, digits, space,
// a few punctuation marks that mean nothing in a pattern) or quoted with a backslash
// (other punctuation), with \b at either end or both: what it matches is that text
// (between word boundaries). Absent for any other pattern.
std::optional<PlainPattern> plainPattern(std::string_view pattern, bool caseInsensitive)
{
    constexpr std::string_view boundary = "\\b";
    constexpr std::string_view meaningless = " _-,'\":;/=@%&~<>";
    PlainPattern plain;
    if (pattern.starts_with(boundary)) {
        plain.boundaryBefore = true;
        pattern.remove_prefix(boundary.size());
    }
    for (size_t at = 0; at < pattern.size(); ++at) {
        const char16_t unit = char16_t(static_cast<unsigned char>(pattern[at]));
        if (unit == u'\\' && at + 1 < pattern.size()) {
            const char16_t quoted = char16_t(static_cast<unsigned char>(pattern[at + 1]));
            if (quoted == u'b' && at + 2 == pattern.size()) {
                plain.boundaryAfter = true;
                break;
            }
            if (quoted <= u' ' || quoted >= 0x7f || isASCIIWordCharacter(quoted))
                return std::nullopt;
            plain.text += quoted;
            ++at;
        } else if (isASCIIWordCharacter(unit) || (unit < 0x80 && meaningless.find(char(unit)) != std::string_view::npos)) {
            plain.text += unit;
        } else {
            return std::nullopt;
        }
    }
    if (plain.text.empty())
        return std::nullopt;
    if (caseInsensitive)
        std::transform(plain.text.begin(), plain.text.end(), plain.text.begin(), asciiLowercased);
    return plain;
}

// The characters beyond ASCII whose full case folding holds an ASCII character (U+017F
// folds to "s", U+FB01 to "fi"): only these let an ASCII pattern match text that is not
// ASCII when case does not matter.
bool foldsToASCII(char16_t unit)
{
    return unit == 0x00DF || unit == 0x0130 || unit == 0x0149 || unit == 0x017F || unit == 0x01F0 || (unit >= 0x1E96 && unit <= 0x1E9E)
        || unit == 0x212A || (unit >= 0xFB00 && unit <= 0xFB06);
}

bool holdsUnitFoldingToASCII(std::u16string_view text)
{
    return std::any_of(text.begin(), text.end(), [](char16_t unit) { return unit >= 0x80 && foldsToASCII(unit); });
}

// Whether ICU's \b holds at `position`: a word character on one side only. Absent when a
// side is beyond ASCII (ICU's word characters, combining marks and format characters then
// decide).
std::optional<bool> asciiWordBoundary(std::u16string_view text, size_t position)
{
    const char16_t before = position > 0 ? text[position - 1] : u' ';
    const char16_t after = position < text.size() ? text[position] : u' ';
    if (before >= 0x80 || after >= 0x80)
        return std::nullopt;
    return isASCIIWordCharacter(before) != isASCIIWordCharacter(after);
}

// Where ICU would match `plain` in `text`, or absent when ICU must decide. A case-sensitive
// plain pattern matches exactly its code units; a case-insensitive one (all ASCII) matches
// exactly where the two agree in ASCII lower case, as long as no character of the text
// folds to ASCII. Boundaries are decided here only between ASCII characters. Such searches
// cannot reach the bounds.
std::optional<std::vector<Regex::Utf16Range>> plainMatches(const PlainPattern& plain, bool caseInsensitive, std::u16string_view text, size_t limit)
{
    const std::u16string_view literal = plain.text;
    if (caseInsensitive && !isASCII(text) && holdsUnitFoldingToASCII(text))
        return std::nullopt;
    // Without such characters a match is as long as the pattern.
    std::vector<Regex::Utf16Range> ranges;
    if (literal.size() > text.size())
        return ranges;
    const char16_t first = literal.front();
    // The two cases of an ASCII letter differ in this bit alone.
    const char16_t caseBit = caseInsensitive && first >= u'a' && first <= u'z' ? 0x20 : 0;
    const auto restMatchesAt = [&](size_t at) {
        if (!caseInsensitive)
            return text.substr(at + 1, literal.size() - 1) == literal.substr(1);
        return std::equal(literal.begin() + 1, literal.end(), text.begin() + at + 1, [](char16_t a, char16_t b) { return a == asciiLowercased(b); });
    };
    const size_t last = text.size() - literal.size();
    for (size_t at = 0; at <= last && ranges.size() < limit;) {
        if (!caseInsensitive && !plain.boundaryBefore && !plain.boundaryAfter) {
            at = text.find(literal, at);
            if (at == std::u16string_view::npos)
                break;
        } else {
            while (at <= last && char16_t(text[at] | caseBit) != first)
                ++at;
            if (at > last)
                break;
            if (!restMatchesAt(at)) {
                ++at;
                continue;
            }
        }
        bool bounded = true;
        for (const auto& [wanted, position] : { std::pair { plain.boundaryBefore, at }, std::pair { plain.boundaryAfter, at + literal.size() } }) {
            if (!wanted)
                continue;
            const auto boundary = asciiWordBoundary(text, position);
            if (!boundary)
                return std::nullopt;
            bounded = bounded && *boundary;
        }
        if (bounded) {
            ranges.push_back({ at, literal.size() });
            at += literal.size();
        } else {
            ++at;
        }
    }
    return ranges;
}

} // namespace

RegexError::RegexError(Kind kind)
    : Error(regexErrorMessage(kind))
    , m_kind(kind)
{
}

std::optional<std::string_view> Regex::Match::group(size_t index) const
{
    if (index >= m_groups.size())
        return std::nullopt;
    return m_groups[index];
}

std::optional<Regex> Regex::compile(std::string_view pattern, bool caseInsensitive)
{
    return compile(pattern, Options { .caseInsensitive = caseInsensitive });
}

std::unique_ptr<icu::RegexPattern> Regex::Pattern::compile(std::string_view pattern, uint32_t flags)
{
    const SearchedText patternText(pattern);
    UParseError parseError {};
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexPattern> compiled(icu::RegexPattern::compile(patternText.get(), flags, parseError, status));
    if (U_FAILURE(status))
        return nullptr;
    return compiled;
}

std::optional<Regex> Regex::compile(std::string_view pattern, Options options)
{
    auto made = std::make_shared<Pattern>();
    made->source = std::string(pattern);
    made->flags = (options.caseInsensitive ? UREGEX_CASE_INSENSITIVE : 0) | (options.literal ? UREGEX_LITERAL : 0);
    made->caseInsensitive = options.caseInsensitive;
    if (options.literal && !pattern.empty()) {
        if (auto text = literalText(unicode::toUTF16(pattern), options.caseInsensitive))
            made->plain = PlainPattern { .text = std::move(*text) };
    } else if (!options.literal) {
        made->plain = plainPattern(pattern, options.caseInsensitive);
    }
    if (!made->plain) {
        made->compiled = Pattern::compile(pattern, made->flags);
        if (!made->compiled)
            return std::nullopt;
    }
    return Regex(std::move(made));
}

Regex Regex::fixed(std::string_view pattern, bool caseInsensitive)
{
    auto regex = compile(pattern, caseInsensitive);
    if (!regex)
        throw std::logic_error("Invalid regular expression: " + std::string(pattern));
    return std::move(*regex);
}

std::optional<Regex::Match> Regex::firstMatch(std::string_view text) const
{
    std::optional<Match> first;
    forEachUTF8Match(m_pattern->icuPattern(), text, [&](std::string_view searched, auto groups) {
        first.emplace();
        first->m_text = searched;
        first->m_groups = std::move(groups);
        return false;
    });
    return first;
}

std::vector<Regex::Match> Regex::allMatches(std::string_view text) const
{
    std::vector<Match> matches;
    forEachUTF8Match(m_pattern->icuPattern(), text, [&](std::string_view searched, auto groups) {
        Match& match = matches.emplace_back();
        match.m_text = searched;
        match.m_groups = std::move(groups);
        return true;
    });
    return matches;
}

size_t Regex::countMatches(std::string_view text) const
{
    size_t count = 0;
    forEachUTF8Match(m_pattern->icuPattern(), text, [&](std::string_view, auto) {
        ++count;
        return true;
    });
    return count;
}

std::string Regex::replacingMatches(std::string_view text, std::string_view replacement) const
{
    std::string result;
    size_t copied = 0;
    forEachUTF8Match(m_pattern->icuPattern(), text, [&](std::string_view searched, auto groups) {
        const size_t start = size_t(groups[0]->data() - searched.data());
        result.append(searched.substr(copied, start - copied));
        result.append(replacement);
        copied = start + groups[0]->size();
        return true;
    });
    result.append(text.substr(copied));
    return result;
}

std::vector<Regex::Utf16Range> Regex::utf16Matches(std::u16string_view text, size_t limit) const
{
    return Utf16Searcher(*this).matches(text, limit);
}

struct Regex::Utf16Searcher::State {
    std::shared_ptr<const Pattern> pattern;
    std::unique_ptr<icu::RegexMatcher> matcher;
    bool triedMatcher = false;
    UText text = UTEXT_INITIALIZER;

    icu::RegexMatcher* icuMatcher();

    ~State() { utext_close(&text); }
};

Regex::Utf16Searcher::Utf16Searcher(const Regex& regex)
    : m_state(std::make_unique<State>())
{
    m_state->pattern = regex.m_pattern;
}

// Made at the first text that ICU searches.
icu::RegexMatcher* Regex::Utf16Searcher::State::icuMatcher()
{
    if (!triedMatcher) {
        triedMatcher = true;
        UErrorCode status = U_ZERO_ERROR;
        matcher.reset(pattern->icuPattern().matcher(status));
        if (U_SUCCESS(status) && matcher)
            matcher->setStackLimit(Regex::stackLimitBytes, status);
        if (U_FAILURE(status))
            matcher.reset();
    }
    return matcher.get();
}

Regex::Utf16Searcher::~Utf16Searcher() = default;

// The same search as forEachMatch over a fresh matcher: reset() starts the step count and
// the match state afresh, so each text has its own bound.
std::vector<Regex::Utf16Range> Regex::Utf16Searcher::matches(std::u16string_view text, size_t limit)
{
    std::vector<Utf16Range> ranges;
    if (limit == 0)
        return ranges;
    if (const auto& plain = m_state->pattern->plain) {
        if (auto found = plainMatches(*plain, m_state->pattern->caseInsensitive, text, limit))
            return std::move(*found);
    }
    icu::RegexMatcher* matcher = m_state->icuMatcher();
    if (!matcher)
        return ranges;
    UErrorCode status = U_ZERO_ERROR;
    utext_openUChars(&m_state->text, text.empty() ? u"" : text.data(), int64_t(text.size()), &status);
    if (U_FAILURE(status))
        throw std::runtime_error("Cannot open text for regular-expression matching");
    matcher->setTimeLimit(stepLimit(text.size()), status);
    matcher->reset(&m_state->text);
    if (U_FAILURE(status))
        return ranges;
    while (matcher->find(status) && U_SUCCESS(status)) {
        const int64_t start = matcher->start64(status);
        const int64_t end = matcher->end64(status);
        if (U_SUCCESS(status) && end >= start)
            ranges.push_back({ size_t(start), size_t(end - start) });
        if (ranges.size() >= limit)
            return ranges;
    }
    throwIfLimitReached(status);
    return ranges;
}

} // namespace tolvin
