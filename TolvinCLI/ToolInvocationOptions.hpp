// The options that `agent call`, `project inspect` and `runtime inspect` share: a tool
// name, the project, and the tool's JSON arguments inline or from a file.
#pragma once

#include "Agent/Tools/RuntimeControl/RuntimeControlChannel.hpp"
#include "TolvinCLI/CommandLineSyntax.hpp"
#include "TolvinCLI/ProjectDiscovery.hpp"
#include "TolvinCLI/TolvinCLIOptions.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace tolvin {

struct ToolInvocationOptions {
    ToolInvocationOptions() = delete;

    // An arguments file holds one tool input, which may travel as one control-channel
    // request: it may be no larger than such a request.
    static constexpr size_t maximumArgumentsFileBytes = RuntimeControlPaths::maximumMessageBytes;

    // The words of `<label> <tool> [--project <path>] [--app <desktop_entry>]
    // [--args-json '{...}' | --args-file <file>]`; `label` ("agent call" or "inspect")
    // names the command in messages.
    static CommandSyntax syntax(std::string_view label);
    // The options from the parsed words: the tool name normalized, the arguments read and
    // required to be a JSON object. Throws TolvinCLIError: invalidArguments (also for an
    // arguments file that is missing, no file, unreadable or too large) or invalidJSON; an
    // unexpected failure of reading the file passes through.
    static InspectOptions options(std::string_view label, const ParsedArguments& arguments);
    // Both steps at once.
    static InspectOptions parse(std::string_view label, const std::vector<std::string>& words, const HelpPrinter& help);

    // Trimmed, lower-cased, "-" turned into "_": "Get-Card-Content" names get_card_content.
    static std::string normalizedToolName(std::string_view word);

    // The inspect commands' tool input: the arguments object (any other value counts as
    // an empty object) with "project_path" kept when given, else set from --project, else
    // from discovery; returns that path. Throws runtimeUnavailable when nothing names a
    // project, and invalidArguments "<label> requires project_path." when the given value
    // is not a string.
    static std::string inspectProjectPath(const InspectOptions& options, AnyCodableValue& input, std::string_view label, const ProjectDiscovery& discovery);
};

} // namespace tolvin
