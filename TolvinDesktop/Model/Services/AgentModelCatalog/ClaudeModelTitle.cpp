/*
 * Turns a hyphenated model identifier into a short title by dropping the context tag, cutting the
 * rest into pieces and reading family and version by position. For "claude-sonnet-4-5-20250929"
 * the pieces from index 2 are "4", "5" and a date, which gives "Sonnet 4.5".
 */
#include "Model/Services/AgentModelCatalog/ClaudeModelTitle.hpp"

#include "Platform/NumericText.hpp"
#include "Platform/Unicode.hpp"

#include <vector>

namespace tolvin::desktop {

namespace {

bool isDate(std::string_view piece)
{
    return unicode::graphemeCount(piece) == 8 && unicode::isNumericText(piece);
}

} // namespace

std::string displayClaudeModelTitle(std::string_view identifier)
{
    std::string working(identifier);
    static constexpr std::string_view contextTag = "[1m]";
    for (auto found = working.find(contextTag); found != std::string::npos; found = working.find(contextTag, found))
        working.erase(found, contextTag.size());

    std::vector<std::string_view> pieces;
    std::string_view rest = working;
    while (!rest.empty()) {
        const auto hyphen = rest.find('-');
        // Leading or doubled hyphens give no empty piece, which would shift the family's position.
        if (hyphen != 0)
            pieces.push_back(rest.substr(0, hyphen));
        rest.remove_prefix(hyphen == std::string_view::npos ? rest.size() : hyphen + 1);
    }
    // The original is returned, not `working`, so a short identifier keeps its "[1m]".
    if (pieces.size() < 4)
        return std::string(identifier);

    std::string version;
    for (size_t index = 2; index < pieces.size() && !isDate(pieces[index]); ++index)
        version.append(version.empty() ? "" : ".").append(pieces[index]);
    const auto family = unicode::capitalized(pieces[1]);
    // The version is empty when the third piece is already a date.
    return version.empty() ? family : family + " " + version;
}

} // namespace tolvin::desktop
