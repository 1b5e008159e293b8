#include "Agent/Workspace/Toolkit/CardText.hpp"

#include "Platform/Unicode.hpp"

#include <array>

namespace tolvin::cardtext {

bool isASCII(std::string_view text)
{
    for (unsigned char c : text) {
        if (c >= 0x80)
            return false;
    }
    return true;
}

std::string trimmed(std::string_view text)
{
    return unicode::trimmingWhitespace(text);
}

std::string_view trimmed(std::string_view text, std::string& storage)
{
    const auto standsAsItIs = [](char c) { return static_cast<unsigned char>(c) < 0x80 && !unicode::isWhitespaceOrNewline(char32_t(c)); };
    if (!text.empty() && standsAsItIs(text.front()) && standsAsItIs(text.back()))
        return text;
    storage = unicode::trimmingWhitespace(text);
    return storage;
}

bool isBlank(std::string_view text)
{
    return trimmed(text).empty();
}

// Search lower-cases and composes every chunk of a board on every call, so these use the
// forms that work on the UTF-8 bytes directly.
std::string lowercased(std::string_view text)
{
    return unicode::lowercasedKeepingMalformedBytes(text);
}

std::string matchingForm(std::string_view text, bool caseSensitive)
{
    if (caseSensitive)
        return unicode::nfcKeepingMalformedBytes(text);
    return unicode::nfcKeepingMalformedBytes(lowercased(text));
}

namespace {

// The bytes a line break can start with: LF, VT, FF, CR, and the first bytes of NEL, LS
// and PS.
constexpr auto breakStarts = [] {
    std::array<bool, 256> starts {};
    for (const unsigned char c : { '\n', '\v', '\f', '\r', char(0xC2), char(0xE2) })
        starts[c] = true;
    return starts;
}();

// Calls `visit` with each piece between line breaks, in order.
template<typename Visitor>
void forEachLine(std::string_view text, Visitor visit)
{
    size_t start = 0;
    size_t i = 0;
    auto cut = [&](size_t breakLength) {
        visit(text.substr(start, i - start));
        i += breakLength;
        start = i;
    };
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (!breakStarts[c])
            ++i;
        else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            cut(2);
        else if (c == '\n' || c == '\v' || c == '\f' || c == '\r')
            cut(1);
        else if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x85)
            cut(2); // NEL
        else if (c == 0xE2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80
            && (static_cast<unsigned char>(text[i + 2]) == 0xA8 || static_cast<unsigned char>(text[i + 2]) == 0xA9))
            cut(3); // LINE SEPARATOR, PARAGRAPH SEPARATOR
        else
            ++i;
    }
    visit(text.substr(start));
}

} // namespace

size_t nonEmptyLineCount(std::string_view text)
{
    size_t count = 0;
    forEachLine(text, [&](std::string_view line) { count += line.empty() ? 0 : 1; });
    return count;
}

} // namespace tolvin::cardtext
