/*
 * Turns UTF-8 text into code points and back, and sorts code points by general category.
 */
#include "Platform/UnicodeProperties.hpp"

#include "Platform/UTF8.hpp"
#include "Platform/Unicode.hpp"

namespace tolvin::unicode {

std::u32string scalars(std::string_view text)
{
    std::u32string result;
    // utf8::next moves offset past what it read, so the loop has no step of its own; a negative
    // result means malformed bytes.
    for (size_t offset = 0; offset < text.size();) {
        const int32_t c = utf8::next(text, offset);
        result += static_cast<char32_t>(c < 0 ? 0xFFFD : c);
    }
    return result;
}

std::string utf8(char32_t scalar)
{
    std::string out;
    utf8::append(out, scalar);
    return out;
}

bool isLetterMarkOrNumber(char32_t scalar)
{
    const auto category = generalCategory(scalar);
    return category == GeneralCategory::letter || category == GeneralCategory::mark || category == GeneralCategory::number;
}

} // namespace tolvin::unicode
