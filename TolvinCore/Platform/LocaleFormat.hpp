// Formatting for people to read, in a locale and time zone: currency amounts and dates
// in the locale's medium style. The locale is explicit so that tests pin it; nothing
// here depends on the process's C locale.
#pragma once

#include "Platform/DateTime.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace tolvin {

struct FormattingLocale {
    // An ICU locale identifier ("en_US", "de_DE").
    std::string identifier;
    // An Olson time-zone name ("UTC", "Europe/Berlin").
    std::string timeZone;

    // The user's locale and time zone, as the environment names them.
    static FormattingLocale current();
};

struct LocaleFormat {
    LocaleFormat() = delete;

    // The amount in the locale's currency style for the ISO 4217 code ("$12.50");
    // absent when the code or the locale cannot be used.
    static std::optional<std::string> currency(double amount, std::string_view currencyCode, const FormattingLocale& locale);
    // The date alone in the locale's medium style, in the locale's time zone
    // ("Mar 5, 2024"); absent when the locale or time zone cannot be used.
    static std::optional<std::string> mediumDate(Date date, const FormattingLocale& locale);
};

} // namespace tolvin
