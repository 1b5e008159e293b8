#include "Platform/LocaleFormat.hpp"

#include "Platform/UnicodeModule.hpp"

namespace tolvin {

FormattingLocale FormattingLocale::current()
{
    return unicodeModule().currentLocale();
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
    return unicodeModule().currency(amount, currencyCode, locale);
}

std::optional<std::string> LocaleFormat::mediumDate(Date date, const FormattingLocale& locale)
{
    return unicodeModule().mediumDate(date, locale);
}

} // namespace tolvin
