// Text cut at line breaks as Unicode counts them: LF, VT, FF, CR, CR LF (one break), NEL,
// LINE SEPARATOR and PARAGRAPH SEPARATOR. Works on the UTF-8 bytes, without the Unicode
// module.
#pragma once

#include <array>
#include <string_view>
#include <vector>

namespace tolvin {

namespace detail {

// The bytes a line break can start with: LF, VT, FF, CR, and the first bytes of NEL, LS
// and PS.
inline constexpr auto lineBreakStarts = [] {
    std::array<bool, 256> starts {};
    for (const unsigned char c : { '\n', '\v', '\f', '\r', char(0xC2), char(0xE2) })
        starts[c] = true;
    return starts;
}();

} // namespace detail

// Calls `visit` with each piece between line breaks, in order, empty pieces included.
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
        if (!detail::lineBreakStarts[c])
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

// The pieces between line breaks that are not empty, in order, as views into `text`.
inline std::vector<std::string_view> nonEmptyLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    forEachLine(text, [&](std::string_view line) {
        if (!line.empty())
            lines.push_back(line);
    });
    return lines;
}

} // namespace tolvin
