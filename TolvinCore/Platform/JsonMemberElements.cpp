#include "Platform/JsonMemberElements.hpp"

#include <array>
#include <cstdint>

namespace tolvin {

namespace {

enum class ByteClass : uint8_t { other, space, quote, open, close, delimiter };

constexpr std::array<ByteClass, 256> byteClasses = [] {
    std::array<ByteClass, 256> classes {};
    for (const char space : { ' ', '\t', '\n', '\r' })
        classes[uint8_t(space)] = ByteClass::space;
    classes[uint8_t('"')] = ByteClass::quote;
    classes[uint8_t('{')] = ByteClass::open;
    classes[uint8_t('[')] = ByteClass::open;
    classes[uint8_t('}')] = ByteClass::close;
    classes[uint8_t(']')] = ByteClass::close;
    classes[uint8_t(',')] = ByteClass::delimiter;
    classes[uint8_t(':')] = ByteClass::delimiter;
    return classes;
}();

ByteClass classOf(char byte)
{
    return byteClasses[uint8_t(byte)];
}

class Scanner {
public:
    Scanner(std::string_view text, size_t maximumDepth) : m_text(text), m_maximumDepth(maximumDepth) { }

    bool atEnd() const { return m_at == m_text.size(); }
    size_t position() const { return m_at; }

    void skipSpace()
    {
        while (m_at < m_text.size() && classOf(m_text[m_at]) == ByteClass::space)
            ++m_at;
    }

    // After an element or member: the container's end (`close`) or a comma and the next.
    enum class After { end, next, invalid };
    After afterItem(char close)
    {
        skipSpace();
        if (take(close))
            return After::end;
        if (!take(','))
            return After::invalid;
        skipSpace();
        return After::next;
    }

    // Takes `byte` if it comes next.
    bool take(char byte)
    {
        if (m_at == m_text.size() || m_text[m_at] != byte)
            return false;
        ++m_at;
        return true;
    }

    // A string's text between its quotes, the quotes taken; absent for an unterminated
    // string. `escaped` tells whether it holds a backslash.
    std::optional<std::string_view> string(bool& escaped)
    {
        escaped = false;
        if (!take('"'))
            return std::nullopt;
        const size_t start = m_at;
        while (m_at < m_text.size()) {
            const char byte = m_text[m_at];
            if (byte == '"') {
                ++m_at;
                return m_text.substr(start, m_at - 1 - start);
            }
            if (byte == '\\') {
                escaped = true;
                ++m_at;
            }
            ++m_at;
        }
        return std::nullopt;
    }

    // Skips one value that lies `depth` containers deep, finding where it ends; false when
    // the structure ends first or nests too deep.
    bool skipValue(size_t depth)
    {
        if (m_at == m_text.size())
            return false;
        switch (classOf(m_text[m_at])) {
        case ByteClass::quote: {
            bool escaped = false;
            return string(escaped).has_value();
        }
        case ByteClass::open:
            return skipContainer(depth + 1);
        case ByteClass::other: {
            // A literal or a number: up to the next structural byte or space.
            while (m_at < m_text.size() && classOf(m_text[m_at]) == ByteClass::other)
                ++m_at;
            return true;
        }
        default:
            return false;
        }
    }

private:
    // Brackets are counted whatever their kind: a mismatch makes the text invalid, which
    // the parser of the pieces finds.
    bool skipContainer(size_t depth)
    {
        size_t open = 0;
        size_t deepest = depth;
        while (m_at < m_text.size()) {
            switch (classOf(m_text[m_at])) {
            case ByteClass::quote: {
                bool escaped = false;
                if (!string(escaped))
                    return false;
                continue;
            }
            case ByteClass::open:
                ++open;
                deepest = std::max(deepest, depth + open - 1);
                if (deepest > m_maximumDepth)
                    return false;
                break;
            case ByteClass::close:
                if (--open == 0) {
                    ++m_at;
                    return true;
                }
                break;
            default:
                break;
            }
            ++m_at;
        }
        return false;
    }

    std::string_view m_text;
    size_t m_maximumDepth;
    size_t m_at = 0;
};

} // namespace

std::optional<JsonMemberElements> findJsonMemberElements(std::string_view text, std::string_view key, size_t maximumDepth)
{
    if (maximumDepth < 2)
        return std::nullopt;
    Scanner scanner(text, maximumDepth);
    std::optional<JsonMemberElements> found;
    scanner.skipSpace();
    if (!scanner.take('{'))
        return std::nullopt;
    scanner.skipSpace();
    if (scanner.take('}'))
        return std::nullopt;
    for (auto after = Scanner::After::next; after != Scanner::After::end;) {
        bool escaped = false;
        const auto name = scanner.string(escaped);
        if (!name || escaped)
            return std::nullopt;
        scanner.skipSpace();
        if (!scanner.take(':'))
            return std::nullopt;
        scanner.skipSpace();
        if (*name != key) {
            if (!scanner.skipValue(1))
                return std::nullopt;
        } else {
            if (found)
                return std::nullopt;
            found.emplace();
            const size_t arrayStart = scanner.position();
            if (!scanner.take('['))
                return std::nullopt;
            scanner.skipSpace();
            if (!scanner.take(']')) {
                for (auto after = Scanner::After::next; after != Scanner::After::end;) {
                    const size_t start = scanner.position();
                    if (!scanner.skipValue(2))
                        return std::nullopt;
                    found->elements.push_back({ start, scanner.position() - start });
                    if ((after = scanner.afterItem(']')) == Scanner::After::invalid)
                        return std::nullopt;
                }
            }
            found->array = { arrayStart, scanner.position() - arrayStart };
        }
        if ((after = scanner.afterItem('}')) == Scanner::After::invalid)
            return std::nullopt;
    }
    scanner.skipSpace();
    if (!scanner.atEnd())
        return std::nullopt;
    return found;
}

} // namespace tolvin
