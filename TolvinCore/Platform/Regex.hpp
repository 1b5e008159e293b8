// A compiled regular expression in ICU syntax over UTF-8 text. Immutable once built,
// so one instance may serve many threads at once.
#pragma once

#include "Platform/Error.hpp"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin {

// A search that gave up: patterns such as "(a+)+$" backtrack exponentially, so every
// search is bounded, and one that needs more work or memory than the bound stops with
// this error rather than running on for minutes.
class RegexError : public Error {
public:
    enum class Kind {
        timedOut,      // "The regular expression took too long to match."
        stackOverflow, // "The regular expression needed too much memory to match."
    };

    explicit RegexError(Kind kind);

    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

class Regex {
public:
    // One match: byte ranges into the searched text, which must outlive the match.
    class Match {
    public:
        // Group 0 is the whole match; absent when the group did not take part.
        std::optional<std::string_view> group(size_t index) const;
        size_t groupCount() const { return m_groups.size(); }
        size_t begin() const { return m_groups[0]->data() - m_text.data(); }
        size_t end() const { return begin() + m_groups[0]->size(); }

    private:
        friend class Regex;
        std::string_view m_text;
        std::vector<std::optional<std::string_view>> m_groups;
    };

    // Where a match lies in UTF-16 text, in code units.
    struct Utf16Range {
        size_t location = 0;
        size_t length = 0;

        bool operator==(const Utf16Range&) const = default;
    };

    struct Options {
        bool caseInsensitive = false;
        // The pattern is plain text to find, with no character meaning anything special.
        bool literal = false;
    };

    // How much a search may do. ICU counts its work in steps of 10,000 saved backtracking
    // states (about a millisecond each); a search over a text may take a fixed allowance
    // plus one step for every `textUnitsPerStep` bytes or UTF-16 units of the text, so
    // that large texts searched by linear patterns never reach the limit while
    // catastrophic backtracking stops within about a second. The count is ICU's own, so a
    // pattern and text always stop at the same point, however busy the machine.
    static constexpr int32_t baseStepLimit = 1000;
    static constexpr size_t textUnitsPerStep = 100;
    // The backtracking stack a search may grow to, in bytes.
    static constexpr int32_t stackLimitBytes = 8 * 1000 * 1000;

    // Absent when the pattern does not compile.
    static std::optional<Regex> compile(std::string_view pattern, bool caseInsensitive = false);
    static std::optional<Regex> compile(std::string_view pattern, Options options);
    // For patterns fixed in the program: one that does not compile is a programming
    // error and throws std::logic_error.
    static Regex fixed(std::string_view pattern, bool caseInsensitive = false);

    // Every search below throws RegexError when it reaches the limits above.

    std::optional<Match> firstMatch(std::string_view text) const;
    // Every match, leftmost first, none overlapping.
    std::vector<Match> allMatches(std::string_view text) const;
    size_t countMatches(std::string_view text) const;
    bool hasMatch(std::string_view text) const { return firstMatch(text).has_value(); }
    // Every match replaced by `replacement`, taken literally (no "$1" templates).
    std::string replacingMatches(std::string_view text, std::string_view replacement) const;

    // The first `limit` matches in UTF-16 text, leftmost first, none overlapping, for
    // callers that count positions as JavaScript strings do.
    std::vector<Utf16Range> utf16Matches(std::u16string_view text, size_t limit = std::numeric_limits<size_t>::max()) const;

    // utf16Matches over many texts: one matcher, reset for each text (with each text's own
    // bound), searching the caller's UTF-16 in place. Serves one thread at a time.
    class Utf16Searcher {
    public:
        explicit Utf16Searcher(const Regex& regex);
        ~Utf16Searcher();
        Utf16Searcher(const Utf16Searcher&) = delete;
        Utf16Searcher& operator=(const Utf16Searcher&) = delete;

        std::vector<Utf16Range> matches(std::u16string_view text, size_t limit = std::numeric_limits<size_t>::max());

    private:
        struct State;
        std::unique_ptr<State> m_state;
    };

private:
    struct Pattern;
    explicit Regex(std::shared_ptr<const Pattern> pattern) : m_pattern(std::move(pattern)) { }

    std::shared_ptr<const Pattern> m_pattern;
};

} // namespace tolvin
