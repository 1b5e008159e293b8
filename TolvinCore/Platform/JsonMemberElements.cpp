#include "Platform/JsonMemberElements.hpp"

#include <array>
#include <bit>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

bool isSpecial(char byte)
{
    return byte == '"' || byte == '\\' || byte == '{' || byte == '}' || byte == '[' || byte == ']';
}

// The first quote, backslash or bracket at `at` or after it (the end when there is none):
// all that strings and containers are skipped by. Sixteen bytes at a time where the machine
// has SSE2 (every x86-64 one).
size_t nextSpecial(std::string_view text, size_t at)
{
#if defined(__SSE2__)
    // With bit 5 set, '[' and ']' read as '{' and '}', and nothing else does.
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i open = _mm_set1_epi8('{');
    const __m128i close = _mm_set1_epi8('}');
    const __m128i bit5 = _mm_set1_epi8(0x20);
    for (; at + 16 <= text.size(); at += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
        const __m128i folded = _mm_or_si128(bytes, bit5);
        const __m128i hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, backslash)),
            _mm_or_si128(_mm_cmpeq_epi8(folded, open), _mm_cmpeq_epi8(folded, close)));
        if (const int mask = _mm_movemask_epi8(hits))
            return at + size_t(std::countr_zero(unsigned(mask)));
    }
#endif
    for (; at < text.size(); ++at) {
        if (isSpecial(text[at]))
            return at;
    }
    return text.size();
}

class Scanner {
public:
    Scanner(std::string_view text, size_t maximumDepth) : m_text(text), m_maximumDepth(maximumDepth) { }

    bool atEnd() const { return m_at == m_text.size(); }
    size_t position() const { return m_at; }
    void skip(size_t count) { m_at += count; }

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
        for (m_at = nextSpecial(m_text, m_at); m_at < m_text.size(); m_at = nextSpecial(m_text, m_at)) {
            const char byte = m_text[m_at];
            if (byte == '"') {
                ++m_at;
                return m_text.substr(start, m_at - 1 - start);
            }
            // An escape takes the byte after it; a bracket means nothing here.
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
        for (m_at = nextSpecial(m_text, m_at); m_at < m_text.size(); m_at = nextSpecial(m_text, m_at)) {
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

std::optional<JsonMemberElements> findJsonMemberElements(std::string_view text, std::string_view key, size_t maximumDepth, const JsonKnownElement& known)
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
                    const auto length = known ? known(start) : std::nullopt;
                    if (length && *length > 0 && *length <= text.size() - start)
                        scanner.skip(*length);
                    else if (!scanner.skipValue(2))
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
