#include "Model/Models/DedicatedAgentHandle.hpp"

#include "Platform/Unicode.hpp"

#include <algorithm>
#include <cctype>

namespace tolvin::desktop {

namespace {

bool isHandleCharacter(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
}

std::string lowercasedASCII(std::string_view text)
{
    std::string out(text);
    std::ranges::transform(out, out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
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
    // Leading white space, as the trimming rules count it, ends at the first other character.
    const auto trimmed = unicode::trimmingWhitespace(text);
    if (trimmed.empty() || trimmed.front() != '@')
        return std::nullopt;
    const size_t start = text.find('@');
    size_t end = start;
    while (end < text.size() && !isSpace(text[end]))
        ++end;
    DedicatedAgentLeadingTokenMatch match;
    match.rawToken = std::string(text.substr(start, end - start));
    match.typedHandle = match.rawToken.substr(1);
    match.normalizedHandle = normalized(match.typedHandle);
    match.location = unicode::utf16Length(text.substr(0, start));
    match.length = unicode::utf16Length(match.rawToken);
    match.remainderText = unicode::trimmingWhitespace(text.substr(end));
    return match;
}

std::string DedicatedAgentHandle::textByRemovingLeadingToken(std::string_view text)
{
    const auto match = parseLeadingToken(text);
    return match ? match->remainderText : std::string(text);
}

std::optional<std::string> DedicatedAgentHandle::inlineAutocompleteSuffix(std::string_view text, const std::optional<std::string>& candidateHandle)
{
    const auto match = parseLeadingToken(text);
    if (!match || !match->normalizedHandle || !candidateHandle)
        return std::nullopt;
    const size_t tokenEnd = text.find('@') + match->rawToken.size();
    if (tokenEnd != text.size() || !normalized(*candidateHandle))
        return std::nullopt;
    const auto typed = lowercasedASCII(match->typedHandle);
    const auto candidate = lowercasedASCII(*candidateHandle);
    if (!candidate.starts_with(typed) || candidate == typed)
        return std::nullopt;
    return candidateHandle->substr(match->typedHandle.size());
}

} // namespace tolvin::desktop
