#include "AgentCLI/CoreAgentCLISupport.hpp"

#include "Platform/Unicode.hpp"

#include <algorithm>

namespace tolvin {

std::string CoreAgentCLISupport::trimmed(std::string_view text)
{
    return unicode::trimmingWhitespace(text);
}

std::string CoreAgentCLISupport::prependPath(std::string_view entry, const std::optional<std::string>& searchPath)
{
    const auto directory = trimmed(entry);
    if (directory.empty())
        return searchPath.value_or(std::string {});
    std::string result = directory;
    for (const auto& segment : splitPathEntries(searchPath)) {
        if (segment == directory)
            continue;
        result += ':';
        result += segment;
    }
    return result;
}

std::vector<std::string> CoreAgentCLISupport::splitPathEntries(const std::optional<std::string>& searchPath)
{
    std::vector<std::string> entries;
    if (!searchPath)
        return entries;
    std::string_view rest = *searchPath;
    while (!rest.empty()) {
        const auto colon = rest.find(':');
        const auto segment = rest.substr(0, colon);
        if (!segment.empty())
            entries.emplace_back(segment);
        if (colon == std::string_view::npos)
            break;
        rest.remove_prefix(colon + 1);
    }
    return entries;
}

std::string CoreAgentCLISupport::pathPreview(const std::optional<std::string>& searchPath)
{
    constexpr size_t previewEntries = 4;
    const auto entries = splitPathEntries(searchPath);
    std::string preview;
    for (size_t index = 0; index < std::min(entries.size(), previewEntries); ++index) {
        if (index > 0)
            preview += ':';
        preview += entries[index];
    }
    return preview;
}

std::optional<std::string> CoreAgentCLISupport::firstMeaningfulLine(const std::vector<std::string>& lines)
{
    for (const auto& line : lines) {
        auto text = trimmed(line);
        if (!text.empty())
            return text;
    }
    return std::nullopt;
}

} // namespace tolvin
