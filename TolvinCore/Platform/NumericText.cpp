#include "Platform/NumericText.hpp"

#include "Platform/Unicode.hpp"

#include <algorithm>

namespace tolvin::unicode {

namespace {

bool startsWithNumeral(std::string_view character)
{
    const auto first = codePointAt(character, 0);
    // A malformed sequence reads as U+FFFD, which has no numeric value.
    return hasNumericValue(first.value);
}

} // namespace

bool isNumericText(std::string_view text)
{
    const auto characters = graphemeClusters(text);
    return std::all_of(characters.begin(), characters.end(), startsWithNumeral);
}

} // namespace tolvin::unicode
