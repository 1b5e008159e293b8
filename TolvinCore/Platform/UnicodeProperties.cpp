#include "Platform/UnicodeProperties.hpp"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace tolvin::unicode {

std::u32string scalars(std::string_view text)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    std::u32string result;
    for (int32_t offset = 0; offset < length;) {
        UChar32 c;
        U8_NEXT(bytes, offset, length, c);
        result += static_cast<char32_t>(c < 0 ? 0xFFFD : c);
    }
    return result;
}

std::string utf8(char32_t scalar)
{
    char buffer[U8_MAX_LENGTH];
    int32_t size = 0;
    UBool isError = false;
    U8_APPEND(buffer, size, U8_MAX_LENGTH, static_cast<UChar32>(scalar), isError);
    if (isError)
        return "\xEF\xBF\xBD";
    return std::string(buffer, static_cast<size_t>(size));
}

bool isLetterMarkOrNumber(char32_t scalar)
{
    const auto mask = U_GET_GC_MASK(static_cast<UChar32>(scalar));
    return (mask & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) != 0;
}

} // namespace tolvin::unicode
