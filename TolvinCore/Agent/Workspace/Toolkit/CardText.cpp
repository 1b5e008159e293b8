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
    return unicode::nfcKeepingMalformedBytes(lowercased(text));
}

size_t nonEmptyLineCount(std::string_view text)
{
    size_t count = 0;
    forEachLine(text, [&](std::string_view line) { count += line.empty() ? 0 : 1; });
    return count;
}

std::string replacingAll(std::string_view text, std::string_view from, std::string_view to)
{
    std::string result;
    result.reserve(text.size());
    size_t start = 0;
    for (size_t found = text.find(from); found != std::string_view::npos; found = text.find(from, start)) {
        result.append(text.substr(start, found - start)).append(to);
        start = found + from.size();
    }
    result.append(text.substr(start));
    return result;
}

std::vector<std::string_view> split(std::string_view text, std::string_view separator)
{
    std::vector<std::string_view> pieces;
    size_t start = 0;
    for (size_t found = text.find(separator); found != std::string_view::npos; found = text.find(separator, start)) {
        pieces.push_back(text.substr(start, found - start));
        start = found + separator.size();
    }
    pieces.push_back(text.substr(start));
    return pieces;
}

std::string joined(const std::vector<std::string>& pieces, std::string_view separator)
{
    std::string text;
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0)
            text += separator;
        text += pieces[i];
    }
    return text;
}

} // namespace tolvin::cardtext
