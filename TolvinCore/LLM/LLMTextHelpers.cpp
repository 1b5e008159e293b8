/*
 * Both functions work on grapheme clusters rather than bytes, one to cut a text without splitting
 * a character, the other to match quotes and braces in a single forward pass.
 */
#include "LLM/LLMTextHelpers.hpp"

#include "Platform/Unicode.hpp"

namespace tolvin {

std::string logSnippet(std::string_view text, size_t limit)
{
    // No text has more characters than bytes, so short ones need no counting.
    if (text.size() <= limit || unicode::graphemeCount(text) <= limit)
        return std::string(text);
    return unicode::prefixGraphemes(text, limit) + "…";
}

std::optional<std::string> extractFirstJSONObject(std::string_view text)
{
    bool isInString = false;
    bool isEscaping = false;
    size_t depth = 0;
    std::optional<size_t> start;
    for (const std::string_view character : unicode::graphemeClusters(text)) {
        // The clusters are views into `text`, so the pointer difference is the byte offset.
        const size_t offset = static_cast<size_t>(character.data() - text.data());
        if (isInString) {
            if (isEscaping)
                isEscaping = false;
            else if (character == "\\")
                isEscaping = true;
            else if (character == "\"")
                isInString = false;
            continue;
        }
        // The depth test before the decrement ignores a stray closing brace and keeps depth from
        // wrapping. In } {"a":{}} the depth goes 1, 2, 1, 0, and {"a":{}} is returned.
        if (character == "\"") {
            isInString = true;
        } else if (character == "{") {
            if (!start)
                start = offset;
            ++depth;
        } else if (character == "}" && depth > 0 && --depth == 0) {
            return std::string(text.substr(*start, offset + 1 - *start));
        }
    }
    return std::nullopt;
}

} // namespace tolvin
