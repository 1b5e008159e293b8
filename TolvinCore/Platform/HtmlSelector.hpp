// A compiled selector of the small CSS-like language the page extractors query HTML
// with. It is not CSS: attribute tests have their own meanings.
//
//   tag, .class              names compare without regard to case
//   [attr]                   the element carries the attribute
//   [attr=value]             the value, trimmed, equals `value` ignoring case
//   [attr~=pattern]          an ICU regular expression found anywhere in the value
//   [attr*=text]             the value contains `text` ignoring case
//   a b                      b below a (descendant); "a, b" either selector
//
// Values may be quoted ('…' or "…"); a backslash escapes the next character in names
// ("image[xlink\:href]").
#pragma once

#include "Platform/Regex.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin {

class HtmlNode;

class HtmlSelector {
public:
    // Absent when the text is not a selector of the language above.
    static std::optional<HtmlSelector> parse(std::string_view text);

    // Ancestors above `scope`, when one is given, take no part in descendant tests.
    bool matches(const HtmlNode& element, const HtmlNode* scope = nullptr) const;

private:
    struct AttributeTest {
        enum class Kind { present, equals, matchesPattern, contains };
        Kind kind = Kind::present;
        std::string name;
        // Lower-cased for `equals` and `contains`.
        std::string value;
        std::optional<Regex> pattern;
    };
    struct Compound {
        std::string tagName;
        std::vector<std::string> classNames;
        std::vector<AttributeTest> attributeTests;
    };
    // Compounds from the outermost ancestor to the element itself.
    using Chain = std::vector<Compound>;

    HtmlSelector() = default;

    static bool matchesCompound(const Compound& compound, const HtmlNode& element);
    static bool matchesAttribute(const AttributeTest& test, const HtmlNode& element);
    static bool matchesChain(const Chain& chain, const HtmlNode& element, const HtmlNode* scope);

    std::vector<Chain> m_alternatives;
    friend class HtmlSelectorParser;
};

} // namespace tolvin
