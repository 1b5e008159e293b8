/*
 * Passes each date formatting request and each time-zone lookup on to the Unicode module, keeping
 * no state and doing no work here.
 */
#include "Platform/DateFormatting.hpp"

#include "Platform/UnicodeModule.hpp"

namespace tolvin {

std::string DateFormatting::format(Date date, std::string_view pattern, std::string_view timeZoneIdentifier, std::string_view locale)
{
    return unicodeModule().formatDate(date, pattern, timeZoneIdentifier, locale);
}

std::string DateFormatting::currentTimeZoneIdentifier()
{
    return unicodeModule().currentTimeZoneIdentifier();
}

} // namespace tolvin
