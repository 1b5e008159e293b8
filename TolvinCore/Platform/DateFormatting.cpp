#include "Platform/DateFormatting.hpp"

#include <unicode/ucal.h>
#include <unicode/udat.h>
#include <unicode/unistr.h>

#include <memory>
#include <mutex>
#include <stdexcept>

namespace tolvin {

namespace {

icu::UnicodeString toICU(std::string_view text)
{
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

std::string fromICU(const UChar* text, int32_t length)
{
    std::string result;
    icu::UnicodeString(text, length).toUTF8String(result);
    return result;
}

struct DateFormatCloser {
    void operator()(UDateFormat* format) const { udat_close(format); }
};

} // namespace

std::string DateFormatting::format(Date date, std::string_view pattern, std::string_view timeZoneIdentifier, std::string_view locale)
{
    // Foundation's formatters use the Gregorian calendar whatever the locale prefers.
    const std::string calendarLocale = std::string(locale) + "@calendar=gregorian";
    const auto zone = toICU(timeZoneIdentifier);
    const auto icuPattern = toICU(pattern);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UDateFormat, DateFormatCloser> formatter(udat_open(UDAT_PATTERN, UDAT_PATTERN, calendarLocale.c_str(),
        zone.getBuffer(), zone.length(), icuPattern.getBuffer(), icuPattern.length(), &status));
    if (U_FAILURE(status) || !formatter)
        throw std::runtime_error(std::string("ICU date formatter unavailable: ") + u_errorName(status));

    const auto milliseconds = std::chrono::duration<double, std::milli>(date.time_since_epoch()).count();
    UChar buffer[128];
    status = U_ZERO_ERROR;
    const int32_t length = udat_format(formatter.get(), milliseconds, buffer, std::size(buffer), nullptr, &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        std::u16string large(static_cast<size_t>(length), u'\0');
        status = U_ZERO_ERROR;
        udat_format(formatter.get(), milliseconds, large.data(), length, nullptr, &status);
        if (U_FAILURE(status))
            throw std::runtime_error(std::string("ICU date formatting failed: ") + u_errorName(status));
        return fromICU(large.data(), length);
    }
    if (U_FAILURE(status))
        throw std::runtime_error(std::string("ICU date formatting failed: ") + u_errorName(status));
    return fromICU(buffer, length);
}

std::string DateFormatting::currentTimeZoneIdentifier()
{
    // ICU's host-zone detection clears and refills a process-wide cache.
    static std::mutex mutex;
    const std::lock_guard lock(mutex);
    UChar buffer[128];
    UErrorCode status = U_ZERO_ERROR;
    // Detects the zone anew (TZ, then /etc/localtime) instead of ICU's cached default.
    const int32_t length = ucal_getHostTimeZone(buffer, std::size(buffer), &status);
    if (U_FAILURE(status) || length <= 0)
        return "Etc/Unknown";
    return fromICU(buffer, length);
}

} // namespace tolvin
