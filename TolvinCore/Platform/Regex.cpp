#include "Platform/Regex.hpp"

#include <unicode/regex.h>
#include <unicode/utext.h>

#include <algorithm>
#include <stdexcept>

namespace tolvin {

struct Regex::Pattern {
    std::unique_ptr<icu::RegexPattern> icuPattern;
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
    return Regex(std::make_shared<const Pattern>(Pattern { std::move(compiled) }));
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
    std::vector<Utf16Range> ranges;
    if (limit == 0)
        return ranges;
    const SearchedText searched(text);
    forEachMatch(*m_pattern->icuPattern, searched, [&](std::vector<NativeRange> groups) {
        const auto [start, end] = groups[0];
        if (start >= 0)
            ranges.push_back({ size_t(start), size_t(end - start) });
        return ranges.size() < limit;
    });
    return ranges;
}

} // namespace tolvin
