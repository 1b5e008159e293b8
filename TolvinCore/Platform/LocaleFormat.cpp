#include "Platform/LocaleFormat.hpp"

#include "Platform/Unicode.hpp"

#include <unicode/ucal.h>
#include <unicode/udat.h>
#include <unicode/uloc.h>
#include <unicode/unum.h>
#include <unicode/ustring.h>

#include <array>
#include <chrono>
#include <memory>

namespace tolvin {

namespace {

struct NumberFormatCloser {
    void operator()(UNumberFormat* format) const { unum_close(format); }
};

struct DateFormatCloser {
    void operator()(UDateFormat* format) const { udat_close(format); }
};

std::u16string utf16(std::string_view text)
{
    return unicode::toUTF16(text);
}

std::optional<std::string> fromBuffer(const std::array<UChar, 256>& buffer, int32_t length, UErrorCode status)
{
    if (U_FAILURE(status) || length < 0 || length >= int32_t(buffer.size()))
        return std::nullopt;
    return unicode::fromUTF16(std::u16string_view(buffer.data(), size_t(length)));
}

} // namespace

FormattingLocale FormattingLocale::current()
{
    FormattingLocale locale { uloc_getDefault(), "UTC" };
    std::array<UChar, 128> zone {};
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = ucal_getDefaultTimeZone(zone.data(), int32_t(zone.size()), &status);
    if (U_SUCCESS(status) && length > 0 && length < int32_t(zone.size()))
        locale.timeZone = unicode::fromUTF16(std::u16string_view(zone.data(), size_t(length)));
    return locale;
}

std::optional<std::string> LocaleFormat::currency(double amount, std::string_view currencyCode, const FormattingLocale& locale)
{
    // ICU takes exactly three ASCII letters; anything else would read past the code.
    if (currencyCode.size() != 3)
        return std::nullopt;
    for (char c : currencyCode) {
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
            return std::nullopt;
    }
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UNumberFormat, NumberFormatCloser> format(unum_open(UNUM_CURRENCY, nullptr, 0, locale.identifier.c_str(), nullptr, &status));
    if (U_FAILURE(status))
        return std::nullopt;
    const std::u16string code = utf16(currencyCode);
    std::array<UChar, 256> buffer {};
    const int32_t length = unum_formatDoubleCurrency(format.get(), amount, const_cast<UChar*>(code.c_str()), buffer.data(), int32_t(buffer.size()), nullptr, &status);
    return fromBuffer(buffer, length, status);
}

std::optional<std::string> LocaleFormat::mediumDate(Date date, const FormattingLocale& locale)
{
    const std::u16string zone = utf16(locale.timeZone);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UDateFormat, DateFormatCloser> format(
        udat_open(UDAT_NONE, UDAT_MEDIUM, locale.identifier.c_str(), zone.c_str(), int32_t(zone.size()), nullptr, 0, &status));
    if (U_FAILURE(status))
        return std::nullopt;
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(date.time_since_epoch()).count();
    std::array<UChar, 256> buffer {};
    const int32_t length = udat_format(format.get(), UDate(milliseconds), buffer.data(), int32_t(buffer.size()), nullptr, &status);
    return fromBuffer(buffer, length, status);
}

} // namespace tolvin
