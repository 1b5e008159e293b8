/*
 * Hands both texts unchanged to the Unicode module, which does the collating.
 */
#include "Platform/LocalizedStandardCompare.hpp"

#include "Platform/UnicodeModule.hpp"

namespace tolvin {

std::weak_ordering localizedStandardCompare(std::string_view a, std::string_view b)
{
    return unicodeModule().compareNumerically(a, b);
}

} // namespace tolvin
