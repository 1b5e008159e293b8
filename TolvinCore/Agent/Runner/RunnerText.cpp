#include "Agent/Runner/RunnerText.hpp"

#include "Platform/Unicode.hpp"

#include <algorithm>

namespace tolvin {

std::string RunnerText::cut(std::string_view text, int64_t limit)
{
    // A character takes at least one byte, so a short text needs no counting.
    if (limit >= 0 && text.size() <= static_cast<uint64_t>(limit))
        return std::string(text);
    if (limit >= 0 && unicode::graphemeCount(text) <= static_cast<uint64_t>(limit))
        return std::string(text);
    return unicode::prefixGraphemes(text, static_cast<size_t>(std::max<int64_t>(limit - 1, 0))) + "…";
}

std::string RunnerText::trimmedAndCut(std::string_view text, int64_t limit)
{
    return cut(unicode::trimmingWhitespace(text), limit);
}

std::string RunnerText::singleLine(std::string_view text)
{
    std::string line(text);
    std::replace(line.begin(), line.end(), '\n', ' ');
    return line;
}

} // namespace tolvin
