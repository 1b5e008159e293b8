#include "Platform/Regex.hpp"

#include "Platform/Unicode.hpp"
#include "Platform/UnicodeModule.hpp"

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
    bool caseInsensitive = false;
    bool literal = false;
    // Absent when only the Unicode module can search for the pattern.
    std::optional<PlainPattern> plain;

    // A plain pattern (which always compiles) is compiled by the module only when a search
    // needs it: a search that never does loads none of it.
    const UnicodeModule::Pattern& modulePattern() const
    {
        std::call_once(compileOnce, [&] {
            if (!compiled)
                compiled = unicodeModule().compile(source, caseInsensitive, literal);
        });
        if (!compiled)
            throw std::logic_error("Invalid regular expression: " + source);
        return *compiled;
    }

    // The first `limit` matches in UTF-8 text.
    std::vector<Match> utf8Matches(std::string_view text, size_t limit) const
    {
        std::vector<Match> matches;
        for (const auto& groups : modulePattern().utf8Matches(text, limit)) {
            Match& match = matches.emplace_back();
            match.m_text = text;
            for (const auto& range : groups)
                match.m_groups.push_back(range ? std::optional(text.substr(range->begin, range->end - range->begin)) : std::nullopt);
        }
        return matches;
    }

    mutable std::once_flag compileOnce;
    mutable std::unique_ptr<const UnicodeModule::Pattern> compiled;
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

std::optional<Regex> Regex::compile(std::string_view pattern, Options options)
{
    auto made = std::make_shared<Pattern>();
    made->source = std::string(pattern);
    made->caseInsensitive = options.caseInsensitive;
    made->literal = options.literal;
    if (options.literal && !pattern.empty()) {
        if (auto text = literalText(unicode::toUTF16(pattern), options.caseInsensitive))
            made->plain = PlainPattern { .text = std::move(*text) };
    } else if (!options.literal) {
        made->plain = plainPattern(pattern, options.caseInsensitive);
    }
    if (!made->plain) {
        made->compiled = unicodeModule().compile(pattern, options.caseInsensitive, options.literal);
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
    auto matches = m_pattern->utf8Matches(text, 1);
    if (matches.empty())
        return std::nullopt;
    return std::move(matches.front());
}

std::vector<Regex::Match> Regex::allMatches(std::string_view text) const
{
    return m_pattern->utf8Matches(text, std::numeric_limits<size_t>::max());
}

size_t Regex::countMatches(std::string_view text) const
{
    return allMatches(text).size();
}

std::string Regex::replacingMatches(std::string_view text, std::string_view replacement) const
{
    std::string result;
    size_t copied = 0;
    for (const auto& match : allMatches(text)) {
        result.append(text.substr(copied, match.begin() - copied));
        result.append(replacement);
        copied = match.end();
    }
    result.append(text.substr(copied));
    return result;
}

std::vector<Regex::Utf16Range> Regex::utf16Matches(std::u16string_view text, size_t limit) const
{
    return Utf16Searcher(*this).matches(text, limit);
}

struct Regex::Utf16Searcher::State {
    std::shared_ptr<const Pattern> pattern;
    // Made at the first text that the module searches.
    std::unique_ptr<UnicodeModule::Utf16Matcher> matcher;
    bool triedMatcher = false;

    UnicodeModule::Utf16Matcher* moduleMatcher()
    {
        if (!triedMatcher) {
            triedMatcher = true;
            matcher = pattern->modulePattern().utf16Matcher();
        }
        return matcher.get();
    }
};

Regex::Utf16Searcher::Utf16Searcher(const Regex& regex)
    : m_state(std::make_unique<State>())
{
    m_state->pattern = regex.m_pattern;
}

Regex::Utf16Searcher::~Utf16Searcher() = default;

std::vector<Regex::Utf16Range> Regex::Utf16Searcher::matches(std::u16string_view text, size_t limit)
{
    if (limit == 0)
        return {};
    if (const auto& plain = m_state->pattern->plain) {
        if (auto found = plainMatches(*plain, m_state->pattern->caseInsensitive, text, limit))
            return std::move(*found);
    }
    auto* matcher = m_state->moduleMatcher();
    return matcher ? matcher->matches(text, limit) : std::vector<Utf16Range> {};
}

} // namespace tolvin
