// A compiled regular expression in ICU syntax over UTF-8 text. Immutable once built,
// so one instance may serve many threads at once.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin {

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

    // Absent when the pattern does not compile.
    static std::optional<Regex> compile(std::string_view pattern, bool caseInsensitive = false);
    // For patterns fixed in the program: one that does not compile is a programming
    // error and throws std::logic_error.
    static Regex fixed(std::string_view pattern, bool caseInsensitive = false);

    std::optional<Match> firstMatch(std::string_view text) const;
    // Every match, leftmost first, none overlapping.
    std::vector<Match> allMatches(std::string_view text) const;
    size_t countMatches(std::string_view text) const;
    bool hasMatch(std::string_view text) const { return firstMatch(text).has_value(); }
    // Every match replaced by `replacement`, taken literally (no "$1" templates).
    std::string replacingMatches(std::string_view text, std::string_view replacement) const;

private:
    struct Pattern;
    explicit Regex(std::shared_ptr<const Pattern> pattern) : m_pattern(std::move(pattern)) { }

    std::shared_ptr<const Pattern> m_pattern;
};

} // namespace tolvin
