// Search-path and output-line rules shared by the runners, resolvers and health checkers
// of the outside command-line agents.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin {

struct CoreAgentCLISupport {
    CoreAgentCLISupport() = delete;

    // White space and line breaks removed at both ends (Unicode-aware).
    static std::string trimmed(std::string_view text);

    // `entry` (trimmed) first, then the segments of `searchPath` other than it, joined
    // with ":"; empty segments are dropped. A blank entry returns the search path as it is
    // (the empty text when absent): "/x" and "/y::/x:/z" give "/x:/y:/z".
    static std::string prependPath(std::string_view entry, const std::optional<std::string>& searchPath);

    // The segments between ":" that are not empty, untrimmed; none for an absent path.
    static std::vector<std::string> splitPathEntries(const std::optional<std::string>& searchPath);

    // The first four entries of a search path joined with ":", for log lines.
    static std::string pathPreview(const std::optional<std::string>& searchPath);

    // The first line that is not blank, trimmed.
    static std::optional<std::string> firstMeaningfulLine(const std::vector<std::string>& lines);
};

} // namespace tolvin
