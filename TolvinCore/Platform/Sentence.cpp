/*
 * Decides by the very last character whether a text ends a sentence, so empty text counts as open
 * and becomes ".".
 */
#include "Platform/Sentence.hpp"

namespace tolvin::sentence {

bool isClosed(std::string_view text)
{
    return text.ends_with('.') || text.ends_with('!') || text.ends_with('?') || text.ends_with("\u2026");
}

std::string closed(std::string_view text)
{
    std::string result(text);
    if (!isClosed(text))
        result += '.';
    return result;
}

} // namespace tolvin::sentence
