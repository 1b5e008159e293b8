/*
 * Edits colon-separated search paths, picks the telling line out of a finished process's output,
 * and makes paths absolute. Both functions that put a program's folder first rely on prependPath,
 * which rebuilds the path from splitPathEntries, so adding a folder also drops empty entries and
 * later copies of it. Nothing is kept between calls.
 */
#include "AgentCLI/CoreAgentCLISupport.hpp"

#include "Platform/FileSystem.hpp"
#include "Platform/Unicode.hpp"

#include <algorithm>
#include <system_error>

namespace tolvin {

namespace fs = std::filesystem;

std::string CoreAgentCLISupport::trimmed(std::string_view text)
{
    return unicode::trimmingWhitespace(text);
}

std::string CoreAgentCLISupport::joined(const std::vector<std::string>& parts, std::string_view separator)
{
    std::string text;
    for (size_t index = 0; index < parts.size(); ++index) {
        if (index > 0)
            text += separator;
        text += parts[index];
    }
    return text;
}

// Adding "/b" to "/a:/b::/c" gives "/b:/a:/c". Entries are compared as text, so "/b/" would stay.
std::string CoreAgentCLISupport::prependPath(std::string_view entry, const std::optional<std::string>& searchPath)
{
    const auto directory = trimmed(entry);
    // A bare program name has no parent folder and ends up here; the path is returned as it was,
    // without an empty entry in front.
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
    // ":/a::/b:" gives "/a" and "/b". Entries are not trimmed, so blanks around one remain part of
    // it.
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
    auto entries = splitPathEntries(searchPath);
    // The minimum matters because `resize` would pad a shorter list with empty texts, showing
    // "/a:/b" as "/a:/b::".
    entries.resize(std::min(entries.size(), previewEntries));
    return joined(entries, ":");
}

// A value made only of blanks still counts as non-empty.
std::optional<std::string> CoreAgentCLISupport::nonEmptyValue(const EnvironmentMap& environment, std::string_view name)
{
    auto value = environmentValue(environment, name);
    if (!value || value->empty())
        return std::nullopt;
    return value;
}

// The map is taken by value, so the caller's own environment keeps its "PATH".
EnvironmentMap CoreAgentCLISupport::withExecutableFolderFirst(EnvironmentMap environment, const std::string& executable)
{
    auto searchPath = prependPath(fs::path(executable).parent_path().native(), environmentValue(environment, "PATH"));
    environment.insert_or_assign("PATH", std::move(searchPath));
    return environment;
}

std::string CoreAgentCLISupport::agentSearchPath(const std::string& agentExecutable, const std::string& toolExecutable,
    const std::optional<std::string>& searchPath)
{
    // The tool's folder goes in first so that the agent's ends up ahead of it: "/a/agent",
    // "/t/tool" and "/usr/bin" give "/a:/t:/usr/bin". A folder shared by both appears once.
    const auto withTool = prependPath(fs::path(toolExecutable).parent_path().native(), searchPath);
    return prependPath(fs::path(agentExecutable).parent_path().native(), withTool);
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

std::optional<std::string> CoreAgentCLISupport::firstMeaningfulOutputLine(const CoreCodexCLIProcessResult& result)
{
    // Standard error is preferred; standard output is read only when the former has no line with
    // text.
    if (auto line = firstMeaningfulLine(result.stderrLines))
        return line;
    return firstMeaningfulLine(result.stdoutLines);
}

std::string CoreAgentCLISupport::probeFailureDetail(const CoreCodexCLIProcessResult& result)
{
    return firstMeaningfulOutputLine(result).value_or("unknown error");
}

// All of standard output comes before standard error, so the order in which the two were written
// is not kept.
std::vector<std::string> CoreAgentCLISupport::outputLines(const CoreCodexCLIProcessResult& result)
{
    auto lines = result.stdoutLines;
    lines.insert(lines.end(), result.stderrLines.begin(), result.stderrLines.end());
    return lines;
}

// A relative path is taken from the working folder. Existence is not checked here; that is left to
// the callers.
std::optional<fs::path> CoreAgentCLISupport::standardizedAbsolute(const fs::path& path)
{
    std::error_code error;
    const auto absolute = fs::absolute(path, error);
    if (error)
        return std::nullopt;
    return FileSystem::standardized(absolute);
}

AgentResult CoreAgentCLISupport::failedResult(std::string message)
{
    return { .outcome = AgentOutcome::failed, .message = std::move(message) };
}

} // namespace tolvin
