/*
 * Turns typed text into agent handles and completions without keeping any state. parseLeadingToken
 * finds the "@" token and passes what follows the "@" through normalized. The other two functions
 * build on that match: one takes its remainder, the other its position and normalized handle.
 */
#include "Model/Models/DedicatedAgentHandle.hpp"

#include "Platform/Unicode.hpp"

#include <algorithm>
#include <cctype>

namespace tolvin::desktop {

namespace {

bool isHandleCharacter(char c)
{
    // The cast keeps bytes above 127 from turning negative, which isalnum does not accept.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
}

std::string lowercasedASCII(std::string_view text)
{
    std::string out(text);
    std::ranges::transform(out, out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

bool isSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDFFF;
}

// A unit read on its own: blank when it is white space or a line break. A surrogate
// reads as no character, which is neither blank nor part of a token.
bool isBlankUnit(char16_t unit)
{
    return !isSurrogate(unit) && unicode::isWhitespaceOrNewline(unit);
}

} // namespace

std::optional<std::string> DedicatedAgentHandle::normalized(std::string_view handle)
{
    const auto trimmed = unicode::trimmingWhitespace(handle);
    if (trimmed.empty() || !std::ranges::all_of(trimmed, isHandleCharacter))
        return std::nullopt;
    return lowercasedASCII(trimmed);
}

std::optional<DedicatedAgentLeadingTokenMatch> DedicatedAgentHandle::parseLeadingToken(std::string_view text)
{
    const std::u16string units = unicode::toUTF16(text);
    size_t start = 0;
    while (start < units.size() && isBlankUnit(units[start]))
        ++start;
    if (start == units.size() || units[start] != u'@')
        return std::nullopt;
    size_t end = start + 1;
    while (end < units.size() && !isSurrogate(units[end]) && !isBlankUnit(units[end]))
        ++end;
    DedicatedAgentLeadingTokenMatch match;
    match.rawToken = unicode::fromUTF16(std::u16string_view(units).substr(start, end - start));
    match.typedHandle = match.rawToken.substr(1);
    // A lone "@" or a token such as "@a.b" still counts as a match, just without a normalized
    // handle, so its text can be removed but not completed.
    match.normalizedHandle = normalized(match.typedHandle);
    // For "  @Bob hi", start is 2 and end is 6, giving location 2, length 4 and remainder "hi".
    match.location = start;
    match.length = end - start;
    match.remainderText = unicode::trimmingWhitespace(unicode::fromUTF16(std::u16string_view(units).substr(end)));
    return match;
}

std::string DedicatedAgentHandle::textByRemovingLeadingToken(std::string_view text)
{
    const auto match = parseLeadingToken(text);
    return match ? match->remainderText : std::string(text);
}

std::string DedicatedAgentHandle::inlineAutocompleteSuffix(std::string_view text, const std::optional<std::string>& candidateHandle)
{
    const auto match = parseLeadingToken(text);
    if (!match || !match->normalizedHandle || !candidateHandle)
        return {};
    const auto candidate = normalized(*candidateHandle);
    // Both sides count UTF-16 units, not bytes. "@bo " ends its token at 3 while the text is 4
    // long, so a trailing space stops the completion.
    if (!candidate || match->location + match->length != unicode::utf16Length(text))
        return {};
    const std::string& typed = *match->normalizedHandle;
    if (!candidate->starts_with(typed) || *candidate == typed)
        return {};
    // Typed "@Bo" with candidate "bobby" gives "bby"; the prefix test above keeps the offset
    // within the candidate.
    return candidate->substr(typed.size());
}

} // namespace tolvin::desktop
