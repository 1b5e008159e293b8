#include "Platform/NumericText.hpp"

#include "Platform/Unicode.hpp"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>

namespace tolvin::unicode {

namespace {

bool startsWithNumeral(std::string_view character)
{
    int32_t offset = 0;
    UChar32 first = 0;
    U8_NEXT(reinterpret_cast<const uint8_t*>(character.data()), offset, static_cast<int32_t>(character.size()), first);
    return first >= 0 && u_getIntPropertyValue(first, UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

} // namespace

bool isNumericText(std::string_view text)
{
    const auto characters = graphemeClusters(text);
    return std::all_of(characters.begin(), characters.end(), startsWithNumeral);
}

} // namespace tolvin::unicode
