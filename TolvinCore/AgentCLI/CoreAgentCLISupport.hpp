// Search-path, environment and output-line rules shared by the runners, resolvers and
// health checkers of the outside command-line agents.
#pragma once

#include "Agent/AgentResult.hpp"
#include "AgentCLI/CoreCodexCLIProcessResult.hpp"
#include "Platform/Environment.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin {

struct CoreAgentCLISupport {
    CoreAgentCLISupport() = delete;

    // White space and line breaks removed at both ends (Unicode-aware).
    static std::string trimmed(std::string_view text);
    // The parts with `separator` between them.
    static std::string joined(const std::vector<std::string>& parts, std::string_view separator);

    // `entry` (trimmed) first, then the segments of `searchPath` other than it, joined
    // with ":"; empty segments are dropped. A blank entry returns the search path as it is
    // (the empty text when absent): "/x" and "/y::/x:/z" give "/x:/y:/z".
    static std::string prependPath(std::string_view entry, const std::optional<std::string>& searchPath);

    // The segments between ":" that are not empty, untrimmed; none for an absent path.
    static std::vector<std::string> splitPathEntries(const std::optional<std::string>& searchPath);

    // The first four entries of a search path joined with ":", for log lines.
    static std::string pathPreview(const std::optional<std::string>& searchPath);

    // The variable's value when it is set and not empty.
    static std::optional<std::string> nonEmptyValue(const EnvironmentMap& environment, std::string_view name);
    // `environment` with the folder of `executable` first on its "PATH", as a child
    // started from `executable` sees it.
    static EnvironmentMap withExecutableFolderFirst(EnvironmentMap environment, const std::string& executable);
    // The search path of an agent's turn: the agent's folder first, the command-line
    // tool's second, then the other entries of `searchPath` in their order.
    static std::string agentSearchPath(const std::string& agentExecutable, const std::string& toolExecutable,
        const std::optional<std::string>& searchPath);

    // The first line that is not blank, trimmed.
    static std::optional<std::string> firstMeaningfulLine(const std::vector<std::string>& lines);
    // What a failed run said: the first meaningful line of its standard error, else of
    // its standard output.
    static std::optional<std::string> firstMeaningfulOutputLine(const CoreCodexCLIProcessResult& result);
    // What a failed probe said: firstMeaningfulOutputLine(), else "unknown error".
    static std::string probeFailureDetail(const CoreCodexCLIProcessResult& result);
    // Every line the run wrote: standard output, then standard error.
    static std::vector<std::string> outputLines(const CoreCodexCLIProcessResult& result);

    // The path made absolute (a relative one counts from the working folder) and tidied
    // by text (FileSystem::standardized; links stay). Absent when the working folder is
    // unknown.
    static std::optional<std::filesystem::path> standardizedAbsolute(const std::filesystem::path& path);

    // A turn that failed with `message`: no steps, no observations, no confidence.
    static AgentResult failedResult(std::string message);
};

} // namespace tolvin
