/*
 * Turns the command words of a tool call into InspectOptions and settles which project an inspect
 * call works on. parse builds the syntax and hands the parsed words to options, which normalizes
 * the tool name, takes the JSON from the command line or a file and insists on an object.
 * inspectProjectPath is a later step that edits a tool input in place, using the project and app
 * paths kept in those options. Bad input leaves as a TolvinCLIError, while unexpected file
 * failures keep their own type.
 */
#include "TolvinCLI/ToolInvocationOptions.hpp"

#include "Platform/FileSystem.hpp"
#include "Platform/Unicode.hpp"
#include "TolvinCLI/CommandOptions.hpp"
#include "TolvinCLI/EchoedInput.hpp"
#include "TolvinCLI/TolvinCLIError.hpp"

#include <algorithm>

namespace tolvin {

namespace {

// Failures of reading the arguments file that the path given is to blame for.
bool isBadPath(std::error_code code)
{
    for (const auto blamed : { std::errc::no_such_file_or_directory, std::errc::not_a_directory, std::errc::is_a_directory,
             std::errc::operation_not_supported, std::errc::file_too_large, std::errc::permission_denied,
             std::errc::too_many_symbolic_link_levels, std::errc::filename_too_long, std::errc::no_such_device_or_address,
             std::errc::no_such_device }) {
        // Comparing an error_code with std::errc goes through the portable error condition, so a
        // system-specific code matches when its category maps it to one of these.
        if (code == blamed)
            return true;
    }
    return false;
}

// The arguments file read to its end, so that a pipe (/dev/stdin, a shell's process
// substitution) serves as well as a file, but never beyond what one request may carry: a
// device without end such as /dev/zero fails instead of filling memory, and a pipe without
// a writer reads as empty instead of blocking. A path that names nothing readable is bad
// input; any other failure passes through as an unexpected error.
std::string readArgumentsFile(const std::string& path)
{
    constexpr size_t limit = ToolInvocationOptions::maximumArgumentsFileBytes;
    try {
        return FileSystem::readInput(path, limit);
    } catch (const FileSystemError& error) {
        // A bare throw passes on the same exception object, so its type and code reach the outer
        // handler unchanged.
        if (!isBadPath(error.code()))
            throw;
        // The shift by 20 divides by 1,048,576 and drops any fraction, so a limit of 8,388,608
        // bytes would read as "8 MB".
        const std::string reason = error.code() == std::errc::file_too_large ? "it is larger than " + std::to_string(limit >> 20) + " MB" : error.code().message();
        throw TolvinCLIError::invalidArguments("Could not read --args-file " + EchoedInput::shortened(path) + ": " + reason + ".");
    }
}

AnyCodableValue parseArgumentsJSON(std::string_view text, const std::string& failurePrefix)
{
    try {
        return AnyCodableValue::parse(text);
    } catch (const std::exception& error) {
        // The prefix tells the user which option or file the faulty text came from, which the
        // parser cannot know.
        throw TolvinCLIError::invalidJSON(failurePrefix + localizedDescription(error));
    }
}

} // namespace

CommandSyntax ToolInvocationOptions::syntax(std::string_view label)
{
    // "--args-json" and "--args-file" are looked up by the same spelling in options, so a renamed
    // option has to change in both places.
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

    // Tested before anything is read, so a conflicting pair fails without opening the file.
    if (argumentsJSON && argumentsFile)
        throw TolvinCLIError::invalidArguments("Use either --args-json or --args-file, not both.");
    // With neither option given, this empty object stays and passes the object check below, so a
    // tool can be called without arguments.
    AnyCodableValue parsed = JsonObject {};
    if (argumentsJSON) {
        parsed = parseArgumentsJSON(*argumentsJSON, "Failed to parse --args-json: ");
    } else if (argumentsFile) {
        const std::string bytes = readArgumentsFile(*argumentsFile);
        const std::string shownPath = EchoedInput::shortened(*argumentsFile);
        // Checked before parsing so that a wrong encoding gets its own message instead of a JSON
        // syntax error.
        if (!unicode::isValidUTF8(bytes))
            throw TolvinCLIError::invalidJSON("Unable to read UTF-8 text from " + shownPath + ".");
        parsed = parseArgumentsJSON(bytes, "Failed to parse JSON from " + shownPath + ": ");
    }
    // Valid JSON of another type, such as [1] or "x", parses without complaint and is stopped
    // here.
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
    // Must come before objectValue() is dereferenced below, which needs an object to point to.
    if (!input.isObject())
        input = JsonObject {};
    auto& object = *input.objectValue();
    // Presence of the key decides, not its type: {"project_path": 5} keeps the 5 even when
    // --project is given, and fails at the string check below.
    if (!object.contains("project_path")) {
        std::string path;
        // A blank --project counts as not given and leads to discovery; any other value is used as
        // written, untrimmed.
        if (options.projectPath && !unicode::trimmingWhitespace(*options.projectPath).empty()) {
            path = *options.projectPath;
        } else {
            const auto discovered = discovery.discoverCurrentProject(options.appBundlePath);
            if (!discovered)
                throw TolvinCLIError::runtimeUnavailable();
            path = discovered->projectPath;
        }
        // Written into the caller's input as well as returned, so the tool receives the same path
        // that the command works with.
        object.set("project_path", path);
    }
    // The key was either there already or has just been set, so find has an entry to return.
    const auto* path = object.find("project_path")->stringValue();
    if (!path)
        throw TolvinCLIError::invalidArguments(std::string(label) + " requires project_path.");
    return *path;
}

} // namespace tolvin
