/*
 * Replaces, splits and joins text by plain byte comparison, scanning from left to right without
 * overlaps.
 */
#include "Platform/Substrings.hpp"

namespace tolvin::substrings {

std::string replacingAll(std::string_view text, std::string_view from, std::string_view to)
{
    // An empty pattern matches everywhere without moving the search on, so the loop would not end.
    if (from.empty())
        return std::string(text);
    std::string result;
    result.reserve(text.size());
    size_t start = 0;
    for (size_t found = text.find(from); found != std::string_view::npos; found = text.find(from, start)) {
        result.append(text.substr(start, found - start)).append(to);
        // Resumes behind the match in the original text, so inserted text is not searched: "aaa"
        // with "aa" replaced by "b" gives "ba".
        start = found + from.size();
    }
    result.append(text.substr(start));
    return result;
}

// The pieces are views into `text`, which must outlive them. "a,,b" split at "," gives "a", "" and
// "b"; empty text gives one empty piece.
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

} // namespace tolvin::substrings
