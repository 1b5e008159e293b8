#include "Platform/Regex.hpp"

#include <unicode/regex.h>
#include <unicode/utext.h>

#include <stdexcept>

namespace tolvin {

struct Regex::Pattern {
    std::unique_ptr<icu::RegexPattern> icuPattern;
};

namespace {

// A read-only UTF-8 view for ICU; native indexes are byte offsets into the text.
class Utf8Text {
public:
    explicit Utf8Text(std::string_view text)
    {
        UErrorCode status = U_ZERO_ERROR;
        m_text = utext_openUTF8(nullptr, text.empty() ? "" : text.data(), int64_t(text.size()), &status);
        if (U_FAILURE(status))
            throw std::runtime_error("Cannot open text for regular-expression matching");
    }
    ~Utf8Text() { utext_close(m_text); }
    Utf8Text(const Utf8Text&) = delete;
    Utf8Text& operator=(const Utf8Text&) = delete;

    UText* get() const { return m_text; }

private:
    UText* m_text = nullptr;
};

// Calls `visit` with each match until it returns false.
template<typename Visitor>
void forEachMatch(const icu::RegexPattern& pattern, std::string_view text, Visitor&& visit)
{
    const Utf8Text input(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(pattern.matcher(status));
    if (U_FAILURE(status))
        return;
    matcher->reset(input.get());
    const int32_t groups = matcher->groupCount();
    while (matcher->find(status) && U_SUCCESS(status)) {
        std::vector<std::optional<std::string_view>> ranges;
        ranges.reserve(size_t(groups) + 1);
        for (int32_t group = 0; group <= groups; ++group) {
            const int64_t start = matcher->start64(group, status);
            const int64_t end = matcher->end64(group, status);
            if (U_FAILURE(status) || start < 0 || end < start)
                ranges.emplace_back();
            else
                ranges.emplace_back(text.substr(size_t(start), size_t(end - start)));
        }
        if (!visit(text, std::move(ranges)))
            return;
    }
}

} // namespace

std::optional<std::string_view> Regex::Match::group(size_t index) const
{
    if (index >= m_groups.size())
        return std::nullopt;
    return m_groups[index];
}

std::optional<Regex> Regex::compile(std::string_view pattern, bool caseInsensitive)
{
    const Utf8Text patternText(pattern);
    UParseError parseError {};
    UErrorCode status = U_ZERO_ERROR;
    const uint32_t flags = caseInsensitive ? UREGEX_CASE_INSENSITIVE : 0;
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
    forEachMatch(*m_pattern->icuPattern, text, [&](std::string_view searched, auto groups) {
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
    forEachMatch(*m_pattern->icuPattern, text, [&](std::string_view searched, auto groups) {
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
    forEachMatch(*m_pattern->icuPattern, text, [&](std::string_view, auto) {
        ++count;
        return true;
    });
    return count;
}

std::string Regex::replacingMatches(std::string_view text, std::string_view replacement) const
{
    std::string result;
    size_t copied = 0;
    forEachMatch(*m_pattern->icuPattern, text, [&](std::string_view searched, auto groups) {
        const size_t start = size_t(groups[0]->data() - searched.data());
        result.append(searched.substr(copied, start - copied));
        result.append(replacement);
        copied = start + groups[0]->size();
        return true;
    });
    result.append(text.substr(copied));
    return result;
}

} // namespace tolvin
