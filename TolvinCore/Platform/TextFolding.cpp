/*
 * Folds ASCII text here, where lower-casing is enough because there are no accents to strip, and
 * hands other text to the Unicode module.
 */
#include "Platform/TextFolding.hpp"

#include "Platform/UTF8.hpp"
#include "Platform/UnicodeModule.hpp"

namespace tolvin {

std::string foldingCaseAndDiacritics(std::string_view text)
{
    if (utf8::isASCII(text)) {
        std::string folded(text);
        for (char& c : folded) {
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        }
        return folded;
    }
    return unicodeModule().foldingCaseAndDiacritics(text);
}

} // namespace tolvin
