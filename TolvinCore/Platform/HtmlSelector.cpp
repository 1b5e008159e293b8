/*
 * Turns selector text into chains of compounds and tests HTML elements against them.
 * HtmlSelector::parse runs a one-use parser whose methods share a single read position: text
 * splits into chains at commas, chains into compounds at whitespace, and compounds into a tag
 * name, classes and attribute tests. Matching takes a chain from its last compound, which must fit
 * the element itself, and climbs the parents for the others. It relies on work done while parsing:
 * tag names and compared values are already lower-cased and patterns already compiled.
 */
#include "Platform/HtmlSelector.hpp"

#include "Platform/HtmlNode.hpp"
#include "Platform/Unicode.hpp"

#include <algorithm>

namespace tolvin {

// A recursive-descent reader of the selector text; every method returns false (or
// absent) on text outside the language.
class HtmlSelectorParser {
public:
    explicit HtmlSelectorParser(std::string_view text) : m_text(text) { }

    // A comma must be followed by another chain, so "a," fails as a whole, as does empty text. A
    // selector that is returned therefore has at least one alternative.
    std::optional<HtmlSelector> parse()
    {
        HtmlSelector selector;
        while (true) {
            auto chain = parseChain();
            if (!chain)
                return std::nullopt;
            selector.m_alternatives.push_back(std::move(*chain));
            skipWhitespace();
            if (atEnd())
                return selector;
            if (peek() != ',')
                return std::nullopt;
            ++m_position;
        }
    }

private:
    using Compound = HtmlSelector::Compound;
    using AttributeTest = HtmlSelector::AttributeTest;

    // Stops at a comma without consuming it, which parse() then checks. An empty chain is refused
    // because matchesChain() calls back() on it unconditionally.
    std::optional<HtmlSelector::Chain> parseChain()
    {
        HtmlSelector::Chain chain;
        skipWhitespace();
        while (!atEnd() && peek() != ',') {
            auto compound = parseCompound();
            if (!compound)
                return std::nullopt;
            chain.push_back(std::move(*compound));
            skipWhitespace();
        }
        if (chain.empty())
            return std::nullopt;
        return chain;
    }

    // Called with the position on a character that is neither whitespace nor a comma, so it either
    // moves forward or fails, and the loop in parseChain() ends. A tag name can only come first:
    // in "[href]a" the "a" is refused. "a.x[href]" gives tag "a", class "x" and one `present`
    // test.
    std::optional<Compound> parseCompound()
    {
        Compound compound;
        if (isNameCharacter(peek()))
            compound.tagName = unicode::lowercased(parseName());
        while (!atEnd()) {
            const char c = peek();
            if (c == '.') {
                ++m_position;
                std::string name = parseName();
                if (name.empty())
                    return std::nullopt;
                compound.classNames.push_back(std::move(name));
            } else if (c == '[') {
                auto test = parseAttributeTest();
                if (!test)
                    return std::nullopt;
                compound.attributeTests.push_back(std::move(*test));
            } else if (isWhitespace(c) || c == ',') {
                break;
            } else {
                return std::nullopt;
            }
        }
        if (compound.tagName.empty() && compound.classNames.empty() && compound.attributeTests.empty())
            return std::nullopt;
        return compound;
    }

    // Expects the position on "[" and, on success, leaves it just after the matching "]". Spaces
    // around the name are skipped, so "[ href = x ]" reads like "[href=x]".
    std::optional<AttributeTest> parseAttributeTest()
    {
        ++m_position; // '['
        skipWhitespace();
        AttributeTest test;
        test.name = parseName();
        skipWhitespace();
        if (test.name.empty() || atEnd())
            return std::nullopt;
        if (peek() == ']') {
            ++m_position;
            return test;
        }
        if (peek() == '=') {
            test.kind = AttributeTest::Kind::equals;
            m_position += 1;
        } else if (m_text.substr(m_position).starts_with("~=")) {
            test.kind = AttributeTest::Kind::matchesPattern;
            m_position += 2;
        } else if (m_text.substr(m_position).starts_with("*=")) {
            test.kind = AttributeTest::Kind::contains;
            m_position += 2;
        } else {
            return std::nullopt;
        }
        auto value = parseValue();
        if (!value)
            return std::nullopt;
        switch (test.kind) {
        case AttributeTest::Kind::matchesPattern:
            // The pattern is compiled as written, without folding its case. A pattern that does
            // not compile makes the whole selector absent, so a `matchesPattern` test always holds
            // a regex when it is matched.
            test.pattern = Regex::compile(*value);
            if (!test.pattern)
                return std::nullopt;
            break;
        case AttributeTest::Kind::equals:
            test.value = unicode::lowercased(unicode::trimmingWhitespace(*value));
            break;
        default:
            // Only `contains` gets here, since `present` has returned above. Its value is not
            // trimmed after the quotes are removed, so [class*=" Ad "] looks for " ad " with both
            // spaces.
            test.value = unicode::lowercased(*value);
        }
        return test;
    }

    // The text up to the closing "]", which may itself hold balanced brackets (patterns
    // such as "[0-9]"); surrounding quotes are removed.
    std::optional<std::string> parseValue()
    {
        // For "[id~=^p[0-9]+$]" the inner "[" raises depth to 1 and its "]" lowers it to 0, so the
        // next "]" ends the value "^p[0-9]+$". Brackets within quotes are not counted. An unclosed
        // quote or bracket runs to the end of the text and fails.
        const size_t start = m_position;
        int depth = 0;
        char quote = 0;
        for (; !atEnd(); ++m_position) {
            const char c = peek();
            if (quote) {
                if (c == quote)
                    quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '[') {
                ++depth;
            } else if (c == ']') {
                if (depth == 0)
                    break;
                --depth;
            }
        }
        if (atEnd())
            return std::nullopt;
        std::string_view value = m_text.substr(start, m_position - start);
        ++m_position; // ']'
        const std::string trimmed = unicode::trimmingWhitespace(value);
        if (trimmed.size() >= 2 && (trimmed.front() == '"' || trimmed.front() == '\'') && trimmed.back() == trimmed.front())
            return trimmed.substr(1, trimmed.size() - 2);
        return trimmed;
    }

    // Returns an empty string when no name starts here, which callers treat as an error or as no
    // tag. A backslash takes the next byte literally: "xlink\:href" becomes "xlink:href", and
    // "\31" becomes "31", not a CSS code point.
    std::string parseName()
    {
        std::string name;
        while (!atEnd()) {
            const char c = peek();
            if (c == '\\' && m_position + 1 < m_text.size()) {
                name += m_text[m_position + 1];
                m_position += 2;
                continue;
            }
            if (!isNameCharacter(c))
                break;
            name += c;
            ++m_position;
        }
        return name;
    }

    static bool isWhitespace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
    static bool isNameCharacter(char c)
    {
        // Bytes from 0x80 up are accepted so that UTF-8 names pass through whole; the cast is
        // needed because char may be signed. The backslash counts so that a tag name can begin
        // with an escape.
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '\\'
            || static_cast<unsigned char>(c) >= 0x80;
    }

    bool atEnd() const { return m_position >= m_text.size(); }
    // At the end this gives NUL, which equals no punctuation and is no name character, so callers
    // can compare without a bounds check.
    char peek() const { return atEnd() ? '\0' : m_text[m_position]; }
    void skipWhitespace()
    {
        while (!atEnd() && isWhitespace(peek()))
            ++m_position;
    }

    // A view of the caller's text, which must outlive the parser; the finished selector owns its
    // strings.
    std::string_view m_text;
    size_t m_position = 0;
};

std::optional<HtmlSelector> HtmlSelector::parse(std::string_view text)
{
    return HtmlSelectorParser(text).parse();
}

bool HtmlSelector::matches(const HtmlNode& element, const HtmlNode* scope) const
{
    if (!element.isElement())
        return false;
    return std::ranges::any_of(m_alternatives, [&](const Chain& chain) { return matchesChain(chain, element, scope); });
}

bool HtmlSelector::matchesChain(const Chain& chain, const HtmlNode& element, const HtmlNode* scope)
{
    if (!matchesCompound(chain.back(), element))
        return false;
    // With descendant combinators only, taking the nearest matching ancestor for each
    // compound never misses a match, so no backtracking is needed.
    const HtmlNode* ancestor = &element;
    // Starts at the compound before the last and goes outwards, keeping `ancestor` from one
    // compound to the next so that each needs an element further up.
    for (auto compound = chain.rbegin() + 1; compound != chain.rend(); ++compound) {
        // Climbing before testing keeps an element from serving as its own ancestor: "div div"
        // needs two nested divs. The scope check comes before the climb, so the scope itself may
        // still match a compound but nothing above it can.
        do {
            if (ancestor == scope)
                return false;
            ancestor = ancestor->parent();
        } while (ancestor && !(ancestor->isElement() && matchesCompound(*compound, *ancestor)));
        if (!ancestor)
            return false;
    }
    return true;
}

bool HtmlSelector::matchesCompound(const Compound& compound, const HtmlNode& element)
{
    if (!compound.tagName.empty() && !element.hasTagName(compound.tagName))
        return false;
    if (!compound.classNames.empty()) {
        const auto classes = element.classNames();
        for (const auto& wanted : compound.classNames) {
            const bool found = std::ranges::any_of(classes, [&](const std::string& name) {
                // Wanted class names keep the case they were written in, unlike tag names, so both
                // sides are folded here.
                return unicode::lowercased(name) == unicode::lowercased(wanted);
            });
            if (!found)
                return false;
        }
    }
    return std::ranges::all_of(compound.attributeTests, [&](const AttributeTest& test) { return matchesAttribute(test, element); });
}

bool HtmlSelector::matchesAttribute(const AttributeTest& test, const HtmlNode& element)
{
    // Tells a missing attribute from an empty one: "[alt=]" matches an empty alt but not an
    // element without alt.
    if (!element.hasAttribute(test.name))
        return false;
    const std::string value = element.attribute(test.name);
    switch (test.kind) {
    case AttributeTest::Kind::present:
        return true;
    case AttributeTest::Kind::equals:
        return unicode::lowercased(unicode::trimmingWhitespace(value)) == test.value;
    case AttributeTest::Kind::matchesPattern:
        return test.pattern->hasMatch(value);
    case AttributeTest::Kind::contains:
        return unicode::lowercased(value).find(test.value) != std::string::npos;
    }
    return false;
}

} // namespace tolvin
