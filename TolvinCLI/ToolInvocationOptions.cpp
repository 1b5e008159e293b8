#include "TolvinCLI/ToolInvocationOptions.hpp"

#include "Platform/FileSystem.hpp"
#include "Platform/Unicode.hpp"
#include "TolvinCLI/CommandOptions.hpp"
#include "TolvinCLI/TolvinCLIError.hpp"

#include <algorithm>

namespace tolvin {

namespace {

AnyCodableValue parseArgumentsJSON(std::string_view text, const std::string& failurePrefix)
{
    try {
        return AnyCodableValue::parse(text);
    } catch (const std::exception& error) {
        throw TolvinCLIError::invalidJSON(failurePrefix + localizedDescription(error));
    }
}

} // namespace

CommandSyntax ToolInvocationOptions::syntax(std::string_view label)
{
    return {
        .leadingWordMessage = std::string(label) + " requires a tool name.",
        .options = {
            CommandOptions::project(),
            CommandOptions::app(),
            { .names = { "--args-json" }, .kind = CommandOption::Kind::value, .missingValueMessage = "--args-json requires a JSON object string." },
            { .names = { "--args-file" }, .kind = CommandOption::Kind::value, .missingValueMessage = "--args-file requires a file path." },
            CommandOptions::help(),
        },
    };
}

InspectOptions ToolInvocationOptions::options(std::string_view label, const ParsedArguments& arguments)
{
    InspectOptions options;
    options.toolName = normalizedToolName(arguments.leadingWord());
    options.projectPath = arguments.value("--project");
    options.appBundlePath = arguments.value("--app");
    const auto argumentsJSON = arguments.value("--args-json");
    const auto argumentsFile = arguments.value("--args-file");

    if (argumentsJSON && argumentsFile)
        throw TolvinCLIError::invalidArguments("Use either --args-json or --args-file, not both.");
    AnyCodableValue parsed = JsonObject {};
    if (argumentsJSON) {
        parsed = parseArgumentsJSON(*argumentsJSON, "Failed to parse --args-json: ");
    } else if (argumentsFile) {
        // Read to its end, so a pipe (/dev/stdin, a shell's process substitution) serves as
        // well as a file. A read failure passes through unchanged: it is an unexpected
        // error, not bad JSON.
        const std::string bytes = FileSystem::readFile(*argumentsFile);
        if (!unicode::isValidUTF8(bytes))
            throw TolvinCLIError::invalidJSON("Unable to read UTF-8 text from " + *argumentsFile + ".");
        parsed = parseArgumentsJSON(bytes, "Failed to parse JSON from " + *argumentsFile + ": ");
    }
    if (!parsed.isObject())
        throw TolvinCLIError::invalidArguments(std::string(label) + " arguments must be a JSON object.");
    options.arguments = std::move(parsed);
    return options;
}

InspectOptions ToolInvocationOptions::parse(std::string_view label, const std::vector<std::string>& words, const HelpPrinter& help)
{
    return options(label, ParsedArguments::parse(syntax(label), words, help));
}

std::string ToolInvocationOptions::normalizedToolName(std::string_view word)
{
    auto name = unicode::lowercased(unicode::trimmingWhitespace(word));
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

std::string ToolInvocationOptions::inspectProjectPath(const InspectOptions& options, AnyCodableValue& input, std::string_view label, const ProjectDiscovery& discovery)
{
    if (!input.isObject())
        input = JsonObject {};
    auto& object = *input.objectValue();
    if (!object.contains("project_path")) {
        std::string path;
        if (options.projectPath && !unicode::trimmingWhitespace(*options.projectPath).empty()) {
            path = *options.projectPath;
        } else {
            const auto discovered = discovery.discoverCurrentProject(options.appBundlePath);
            if (!discovered)
                throw TolvinCLIError::runtimeUnavailable();
            path = discovered->projectPath;
        }
        object.set("project_path", path);
    }
    const auto* path = object.find("project_path")->stringValue();
    if (!path)
        throw TolvinCLIError::invalidArguments(std::string(label) + " requires project_path.");
    return *path;
}

} // namespace tolvin
