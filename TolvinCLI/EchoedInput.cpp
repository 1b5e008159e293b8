#include "TolvinCLI/EchoedInput.hpp"

#include "Platform/Unicode.hpp"

namespace tolvin {

std::string EchoedInput::shortened(std::string_view text, size_t limit)
{
    // No character is shorter than a byte.
    if (text.size() <= limit)
        return std::string(text);
    // Nor longer than a few dozen: only a window of the text is looked at, so a huge input
    // costs no more than a short one.
    constexpr size_t windowBytesPerCharacter = 32;
    const std::string_view window = text.substr(0, limit * windowBytesPerCharacter);
    if (window.size() == text.size() && unicode::graphemeCount(window) <= limit)
        return std::string(text);
    return unicode::prefixGraphemes(window, limit) + "\u2026";
}

} // namespace tolvin
