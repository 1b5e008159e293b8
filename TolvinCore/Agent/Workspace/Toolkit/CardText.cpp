/*
 * Trims, folds and counts text for the card tools, leaving the Unicode work to the platform
 * helpers. The matching form builds on lower-casing, and the blank test on trimming.
 */
#include "Agent/Workspace/Toolkit/CardText.hpp"

#include "Platform/TextLines.hpp"
#include "Platform/Unicode.hpp"


namespace tolvin::cardtext {

bool isASCII(std::string_view text)
{
    for (unsigned char c : text) {
        if (c >= 0x80)
            return false;
    }
    return true;
}

std::string trimmed(std::string_view text)
{
    return unicode::trimmingWhitespace(text);
}

std::string_view trimmed(std::string_view text, std::string& storage)
{
    // A byte of 0x80 or more may belong to a Unicode space such as U+3000, so only an ASCII end
    // can be judged from one byte. Empty text also takes the slow path.
    const auto standsAsItIs = [](char c) { return static_cast<unsigned char>(c) < 0x80 && !unicode::isWhitespaceOrNewline(char32_t(c)); };
    if (!text.empty() && standsAsItIs(text.front()) && standsAsItIs(text.back()))
        return text;
    storage = unicode::trimmingWhitespace(text);
    return storage;
}

bool isBlank(std::string_view text)
{
    return trimmed(text).empty();
}

// Search lower-cases and composes every chunk of a board on every call, so these use the
// forms that work on the UTF-8 bytes directly.
std::string lowercased(std::string_view text)
{
    return unicode::lowercasedKeepingMalformedBytes(text);
}

std::string matchingForm(std::string_view text, bool caseSensitive)
{
    if (caseSensitive)
        return unicode::nfcKeepingMalformedBytes(text);
    // Lower-casing comes first because its result may not be composed; composing last keeps equal
    // texts equal in bytes.
    return unicode::nfcKeepingMalformedBytes(lowercased(text));
}

size_t nonEmptyLineCount(std::string_view text)
{
    size_t count = 0;
    forEachLine(text, [&](std::string_view line) { count += line.empty() ? 0 : 1; });
    return count;
}

} // namespace tolvin::cardtext
