#include "Platform/Regex.hpp"

#include "Platform/Unicode.hpp"

#include <unicode/regex.h>
#include <unicode/utext.h>

#include <algorithm>
#include <stdexcept>

namespace tolvin {

struct Regex::Pattern {
    std::unique_ptr<icu::RegexPattern> icuPattern;
    // A literal pattern's text as UTF-16 (lower-cased when matched case-insensitively and
    // all ASCII), for the searches that need no matcher; absent otherwise.
    std::optional<std::u16string> literal;
    bool caseInsensitive = false;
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
    char16_t any = 0;
    for (const char16_t unit : text)
        any |= unit;
    return any < 0x80;
}

char16_t asciiLowercased(char16_t unit)
{
    return unit >= u'A' && unit <= u'Z' ? char16_t(unit + (u'a' - u'A')) : unit;
}

// The text a literal pattern searches for directly: as written when case matters, its ASCII
// lower case when the pattern is all ASCII; absent (ICU searches) otherwise.
std::optional<std::u16string> literalText(std::string_view pattern, bool caseInsensitive)
{
    std::u16string text = unicode::toUTF16(pattern);
    if (!caseInsensitive)
        return text;
    if (!isASCII(text))
        return std::nullopt;
    std::transform(text.begin(), text.end(), text.begin(), asciiLowercased);
    return text;
}

// Where ICU's literal search would find `literal` in `text`: a case-sensitive literal
// pattern matches exactly its code units; a case-insensitive one, all ASCII, matches ASCII
// text exactly where the two agree in ASCII lower case (no ASCII text folds to anything
// else). Absent when ICU must decide (other text). Such searches cannot reach the bounds.
std::optional<std::vector<Regex::Utf16Range>> literalMatches(std::u16string_view literal, bool caseInsensitive, std::u16string_view text, size_t limit)
{
    std::vector<Regex::Utf16Range> ranges;
    if (!caseInsensitive) {
        for (size_t at = text.find(literal); at != std::u16string_view::npos && ranges.size() < limit; at = text.find(literal, at + literal.size()))
            ranges.push_back({ at, literal.size() });
        return ranges;
    }
    if (!isASCII(text))
        return std::nullopt;
    const char16_t first = literal.front();
    const char16_t firstUpper = first >= u'a' && first <= u'z' ? char16_t(first - (u'a' - u'A')) : first;
    for (size_t at = 0; at + literal.size() <= text.size() && ranges.size() < limit;) {
        if ((text[at] == first || text[at] == firstUpper)
            && std::equal(literal.begin() + 1, literal.end(), text.begin() + at + 1, [](char16_t a, char16_t b) { return a == asciiLowercased(b); })) {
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

std::optional<Regex> Regex::compile(std::string_view pattern, Options options)
{
    const SearchedText patternText(pattern);
    UParseError parseError {};
    UErrorCode status = U_ZERO_ERROR;
    const uint32_t flags = (options.caseInsensitive ? UREGEX_CASE_INSENSITIVE : 0) | (options.literal ? UREGEX_LITERAL : 0);
    std::unique_ptr<icu::RegexPattern> compiled(icu::RegexPattern::compile(patternText.get(), flags, parseError, status));
    if (U_FAILURE(status) || !compiled)
        return std::nullopt;
    Pattern made { .icuPattern = std::move(compiled), .caseInsensitive = options.caseInsensitive };
    if (options.literal && !pattern.empty())
        made.literal = literalText(pattern, options.caseInsensitive);
    return Regex(std::make_shared<const Pattern>(std::move(made)));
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
    forEachUTF8Match(*m_pattern->icuPattern, text, [&](std::string_view searched, auto groups) {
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
    forEachUTF8Match(*m_pattern->icuPattern, text, [&](std::string_view searched, auto groups) {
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
    forEachUTF8Match(*m_pattern->icuPattern, text, [&](std::string_view, auto) {
        ++count;
        return true;
    });
    return count;
}

std::string Regex::replacingMatches(std::string_view text, std::string_view replacement) const
{
    std::string result;
    size_t copied = 0;
    forEachUTF8Match(*m_pattern->icuPattern, text, [&](std::string_view searched, auto groups) {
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
    UText text = UTEXT_INITIALIZER;

    ~State() { utext_close(&text); }
};

Regex::Utf16Searcher::Utf16Searcher(const Regex& regex)
    : m_state(std::make_unique<State>())
{
    m_state->pattern = regex.m_pattern;
    UErrorCode status = U_ZERO_ERROR;
    m_state->matcher.reset(m_state->pattern->icuPattern->matcher(status));
    if (U_SUCCESS(status) && m_state->matcher)
        m_state->matcher->setStackLimit(Regex::stackLimitBytes, status);
    if (U_FAILURE(status))
        m_state->matcher.reset();
}

Regex::Utf16Searcher::~Utf16Searcher() = default;

// The same search as forEachMatch over a fresh matcher: reset() starts the step count and
// the match state afresh, so each text has its own bound.
std::vector<Regex::Utf16Range> Regex::Utf16Searcher::matches(std::u16string_view text, size_t limit)
{
    std::vector<Utf16Range> ranges;
    icu::RegexMatcher* matcher = m_state->matcher.get();
    if (limit == 0 || !matcher)
        return ranges;
    if (const auto& literal = m_state->pattern->literal) {
        if (auto found = literalMatches(*literal, m_state->pattern->caseInsensitive, text, limit))
            return std::move(*found);
    }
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
