/*
 * Maps only A–Z to a–z, byte by byte and without the locale, to make lower-case copies and to
 * compare prefixes without copying.
 */
#include "Platform/AsciiCase.hpp"

#include <algorithm>

namespace tolvin::ascii {

namespace {

char lowered(char character)
{
    return character >= 'A' && character <= 'Z' ? static_cast<char>(character - 'A' + 'a') : character;
}

} // namespace

std::string lowercased(std::string_view text)
{
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(), lowered);
    return result;
}

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix)
{
    // The length test must come first: std::equal reads as many bytes of text as prefix holds.
    return text.size() >= prefix.size()
        && std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) { return lowered(a) == lowered(b); });
}

} // namespace tolvin::ascii
