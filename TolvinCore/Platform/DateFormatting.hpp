// Dates as people read them: ICU date patterns in a named locale, calendar and time zone,
// and the host's time-zone identifier.
#pragma once

#include "Platform/DateTime.hpp"

#include <string>
#include <string_view>

namespace tolvin {

// Stateless; safe from any thread. Unlike DateTime's fixed forms, these depend on a
// time zone, which callers name explicitly, so the result never depends on the process
// locale.
struct DateFormatting {
    DateFormatting() = delete;

    // The locale of machine-readable dates: English names, Gregorian calendar.
    static constexpr std::string_view posixLocale = "en_US_POSIX";
    // The zone offset 0 seconds from GMT.
    static constexpr std::string_view gmtTimeZone = "GMT";

    // `date` in `pattern` (ICU/Unicode date field symbols: "MMMM d, yyyy",
    // "yyyy-MM-dd'T'HH:mm:ssXXXXX") in the Gregorian calendar of `locale`, in the zone
    // `timeZoneIdentifier` ("Europe/Berlin", "GMT"). An unknown zone reads as GMT.
    static std::string format(Date date, std::string_view pattern, std::string_view timeZoneIdentifier,
        std::string_view locale = posixLocale);

    // The host's zone ("Europe/Berlin"), found afresh on every call: TZ when it names a
    // zone, else the system's setting; "Etc/Unknown" when neither names one.
    static std::string currentTimeZoneIdentifier();
};

} // namespace tolvin
