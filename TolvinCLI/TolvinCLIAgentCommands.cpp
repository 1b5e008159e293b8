// `agent list-tools`, `agent tool-details` and `agent call`, the option parser they share
// with the two inspect commands, and the wording of tool errors.
#include "TolvinCLI/TolvinCLI.hpp"

#include "Agent/ListToolsTool.hpp"
#include "Agent/ToolDetailsTool.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/Unicode.hpp"

#include <algorithm>

namespace tolvin {

namespace {

bool anyWordIs(const std::vector<std::string>& words, std::string_view word)
{
    return std::find(words.begin(), words.end(), word) != words.end();
}

// Ends a parser from inside its option loop. The whole word list is searched, so "--json" counts
// on either side of the help flag, even for a parser that does not take it as an option. The
// exception stops the command from running after its help is printed.
[[noreturn]] void printHelpAndExit(const TolvinCLI::HelpPrinter& helpPrinter, const std::vector<std::string>& words)
{
    helpPrinter(anyWordIs(words, "--json"));
    throw TolvinCLIError::helpPrinted();
}

// The word after an option, or the error that names what is missing.
const std::string& optionValue(const std::vector<std::string>& words, size_t& index, std::string_view missingMessage)
{
    // Moves the caller's index onto the value, so the loop's own increment then steps past it. The
    // value is taken as it stands, even with a leading dash: "--project --json" gives the path
    // "--json". With "--project" as the last of two words, index 1 + 1 reaches the size 2 and the
    // error is thrown.
    if (index + 1 >= words.size())
        throw TolvinCLIError::invalidArguments(std::string(missingMessage));
    return words[++index];
}

constexpr std::string_view missingProject = "--project requires a path value.";
constexpr std::string_view missingApp = "--app requires a bundle path value.";

AnyCodableValue parseArgumentsJSON(std::string_view text, const std::string& failurePrefix)
{
    // Whatever the JSON parser throws becomes an invalidJSON error, and the prefix tells the user
    // which source the text came from.
    try {
        return AnyCodableValue::parse(text);
    } catch (const std::exception& error) {
        throw TolvinCLIError::invalidJSON(failurePrefix + TolvinCLIMain::localizedDescription(error));
    }
}

// An "Index N" step of a coding path, as the decoder writes array positions.
std::optional<std::string_view> indexOfStep(std::string_view step)
{
    constexpr std::string_view prefix = "Index ";
    // The size test matters because all_of accepts an empty range, so a bare "Index " would
    // otherwise pass as a number. "Index 12" gives "12", while "Index x" stays an ordinary key.
    // The returned view points into the step and must not outlive it.
    if (!step.starts_with(prefix) || step.size() == prefix.size())
        return std::nullopt;
    const auto digits = step.substr(prefix.size());
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return digits;
}

} // namespace

std::string TolvinCLI::normalizedToolName(std::string_view word)
{
    // Lets users type names loosely: " List-Tools " becomes "list_tools". The name is later looked
    // up, and quoted in errors, in this form.
    auto name = unicode::lowercased(unicode::trimmingWhitespace(word));
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

// MARK: - Option parsers

AgentListToolsOptions TolvinCLI::parseAgentListToolsOptions(const std::vector<std::string>& arguments, const HelpPrinter& helpPrinter)
{
    // A repeated option overwrites the earlier value, so the last one wins.
    AgentListToolsOptions options;
    for (size_t index = 0; index < arguments.size(); ++index) {
        const auto& word = arguments[index];
        if (word == "--project")
            options.projectPath = optionValue(arguments, index, missingProject);
        else if (word == "--app")
            options.appBundlePath = optionValue(arguments, index, missingApp);
        else if (word == "--json")
            options.asJSON = true;
        else if (word == "-h" || word == "--help")
            printHelpAndExit(helpPrinter, arguments);
        else
            throw TolvinCLIError::invalidArguments("Unknown option: " + word);
    }
    return options;
}

AgentToolDetailsOptions TolvinCLI::parseAgentToolDetailsOptions(const std::vector<std::string>& arguments, const HelpPrinter& helpPrinter)
{
    // The tool name has to be the first word; a leading dash there is read as an option given
    // before the name and is refused.
    if (arguments.empty() || arguments.front().starts_with("-"))
        throw TolvinCLIError::invalidArguments("tool-details requires a tool name.");
    AgentToolDetailsOptions options;
    options.toolName = normalizedToolName(arguments.front());
    for (size_t index = 1; index < arguments.size(); ++index) {
        const auto& word = arguments[index];
        if (word == "--project")
            options.projectPath = optionValue(arguments, index, missingProject);
        else if (word == "--app")
            options.appBundlePath = optionValue(arguments, index, missingApp);
        else if (word == "--json")
            options.asJSON = true;
        else if (word == "--card-type")
            options.cardType = unicode::trimmingWhitespace(optionValue(arguments, index, "--card-type requires a value."));
        else if (word == "-h" || word == "--help")
            printHelpAndExit(helpPrinter, arguments);
        else
            throw TolvinCLIError::invalidArguments("Unknown option: " + word);
    }
    return options;
}

InspectOptions TolvinCLI::parseToolInvocationOptions(std::string_view commandLabel, const std::vector<std::string>& arguments, const HelpPrinter& helpPrinter)
{
    const std::string label(commandLabel);
    if (arguments.empty() || arguments.front().starts_with("-"))
        throw TolvinCLIError::invalidArguments(label + " requires a tool name.");

    InspectOptions options;
    options.toolName = normalizedToolName(arguments.front());
    // Both sources are only noted during the loop and read after it. An unknown option or a help
    // flag therefore ends the parse before a file is opened, and the order of the two options does
    // not matter.
    std::optional<std::string> argumentsJSON;
    std::optional<std::string> argumentsFile;
    for (size_t index = 1; index < arguments.size(); ++index) {
        const auto& word = arguments[index];
        if (word == "--project")
            options.projectPath = optionValue(arguments, index, missingProject);
        else if (word == "--app")
            options.appBundlePath = optionValue(arguments, index, missingApp);
        else if (word == "--args-json")
            argumentsJSON = optionValue(arguments, index, "--args-json requires a JSON object string.");
        else if (word == "--args-file")
            argumentsFile = optionValue(arguments, index, "--args-file requires a file path.");
        else if (word == "-h" || word == "--help")
            printHelpAndExit(helpPrinter, arguments);
        else
            throw TolvinCLIError::invalidArguments("Unknown option: " + word);
    }

    if (argumentsJSON && argumentsFile)
        throw TolvinCLIError::invalidArguments("Use either --args-json or --args-file, not both.");
    // With neither source given, the empty object stays and passes the object check below, so a
    // tool without arguments needs no option.
    AnyCodableValue parsed = JsonObject {};
    if (argumentsJSON) {
        parsed = parseArgumentsJSON(*argumentsJSON, "Failed to parse --args-json: ");
    } else if (argumentsFile) {
        // Read to its end, so a pipe (/dev/stdin, a shell's process substitution) serves as
        // well as a file. A read failure passes through unchanged: it is an unexpected
        // error, not bad JSON.
        const std::string bytes = FileSystem::readFile(*argumentsFile);
        // Checked before parsing so that a file in another encoding is reported as such, not as a
        // JSON syntax error.
        if (!unicode::isValidUTF8(bytes))
            throw TolvinCLIError::invalidJSON("Unable to read UTF-8 text from " + *argumentsFile + ".");
        parsed = parseArgumentsJSON(bytes, "Failed to parse JSON from " + *argumentsFile + ": ");
    }
    // Valid JSON can still be the wrong shape: "[1, 2]" parses but is refused here, as an argument
    // error and not a JSON error.
    if (!parsed.isObject())
        throw TolvinCLIError::invalidArguments(label + " arguments must be a JSON object.");
    options.arguments = std::move(parsed);
    return options;
}

// MARK: - Commands

void TolvinCLI::runAgentListTools(const AgentListToolsOptions& options)
{
    const auto projectURL = resolveAgentProjectURL(options.projectPath, options.appBundlePath);
    const auto registry = buildAgentToolRegistry(projectURL);
    // The list comes from running the tool itself on an empty input, so the command shows what an
    // agent calling that tool with no arguments would get.
    const auto result = ListToolsTool(registry).run(JsonObject {}, AgentToolContext::forIsolatedCall(), {});

    const auto* tools = result["tools"];
    // Without a "tools" array there is nothing to lay out as lines, so the raw result is printed
    // even when JSON was not asked for.
    if (options.asJSON || !tools || !tools->isArray())
        return printJSON(result);
    for (const auto& entry : *tools->arrayValue()) {
        if (!entry.isObject())
            continue;
        const auto* name = entry["name"];
        const auto* summary = entry["summary"];
        // A missing name or summary does not drop the entry: one with just the name "grep_cards"
        // prints as "grep_cards: ", and one without a name starts with "unknown".
        std::string line = name && name->isString() ? *name->stringValue() : "unknown";
        line += ": ";
        if (summary && summary->isString())
            line += *summary->stringValue();
        printLine(line);
    }
}

void TolvinCLI::runAgentToolDetails(const AgentToolDetailsOptions& options)
{
    const auto projectURL = resolveAgentProjectURL(options.projectPath, options.appBundlePath);
    const auto registry = buildAgentToolRegistry(projectURL);
    JsonObject input { { "name", options.toolName } };
    // The parser trims this value, so a blank "--card-type" arrives as an empty string and is
    // treated as not given.
    if (options.cardType && !options.cardType->empty())
        input.set("card_type", *options.cardType);

    AnyCodableValue result;
    try {
        result = ToolDetailsTool(registry).run(input, AgentToolContext::forIsolatedCall(), {});
    } catch (const std::exception& error) {
        // A failure inside the tool is reported as an argument error, since the input was built
        // from the user's own words.
        throw TolvinCLIError::invalidArguments(TolvinCLIMain::localizedDescription(error));
    }

    // Text mode puts a short readable head and an empty line before the JSON; it does not replace
    // it. Scripts that need pure JSON must pass "--json".
    if (!options.asJSON && result.isObject()) {
        for (std::string_view key : { "name", "summary", "notes" }) {
            const auto* value = result[key];
            // Empty notes are left out, but an empty name or summary still prints its label.
            if (!value || !value->isString() || (key == "notes" && value->stringValue()->empty()))
                continue;
            printLine(std::string(key) + ": " + *value->stringValue());
        }
        printLine("");
    }
    printJSON(result);
}

void TolvinCLI::runAgentCall(const AgentCallOptions& options)
{
    const auto projectURL = resolveAgentProjectURL(options.projectPath, options.appBundlePath);
    const auto registry = buildAgentToolRegistry(projectURL);
    const auto tool = registry->tool(options.toolName);
    if (!tool)
        throw TolvinCLIError::invalidArguments("Unknown agent tool: " + options.toolName);

    // The options are const, so the input is copied before the project path is added to it.
    AnyCodableValue input = options.arguments;
    // A "project_path" in the caller's arguments is kept, even where it differs from the project
    // the registry was built for. Otherwise the tool receives the resolved path.
    if (auto* object = input.objectValue(); object && !object->contains("project_path"))
        object->set("project_path", projectURL.string());

    AnyCodableValue result;
    try {
        result = tool->run(input, AgentToolContext::forIsolatedCall(), {});
    } catch (const std::exception& error) {
        throw TolvinCLIError::invalidArguments(formatToolInvocationError(error, options.toolName));
    }
    // Printed before the status is judged, so the caller still gets the full result on standard
    // output when the command then ends with an error.
    printJSON(result);
    if (statusIsError(result))
        throw TolvinCLIError::processFailed(8);
}

// MARK: - Error wording

std::string TolvinCLI::formatToolInvocationError(const std::exception& error, std::string_view toolName)
{
    // The pointer form of dynamic_cast gives null for other exception types, which then fall back
    // to their general description.
    const auto* decoding = dynamic_cast<const DecodingError*>(&error);
    const std::string detail = decoding ? describeDecodingError(*decoding) : TolvinCLIMain::localizedDescription(error);
    const std::string name(toolName);
    return "Invalid arguments for tool '" + name + "': " + detail + ". Run `tolvin agent tool-details " + name
        + " --json` for exact schema and examples.";
}

std::string TolvinCLI::describeDecodingError(const DecodingError& error)
{
    const std::string path = codingPathString(error.codingPath());
    // One arm of the conditional is a temporary, so the result is a new string whose life the
    // const reference extends to the end of the function.
    const std::string& type = error.expectedType().empty() ? std::string("Value") : error.expectedType();
    const std::string& debug = error.debugDescription();
    // There is no default label, so a compiler can warn when a new kind is not handled; the return
    // after the switch covers values outside the listed ones.
    switch (error.kind()) {
    case DecodingError::Kind::typeMismatch:
        return path.empty() ? "Type mismatch for " + type + ": " + debug : "Type mismatch at " + path + " for " + type + ": " + debug;
    case DecodingError::Kind::valueNotFound:
        return path.empty() ? "Missing value for " + type + ": " + debug : "Missing value at " + path + " for " + type + ": " + debug;
    case DecodingError::Kind::keyNotFound:
        // The decoder's path already ends with the missing key.
        if (!path.empty())
            return "Missing required key at " + path + ".";
        return "Missing required key '" + (error.codingPath().empty() ? std::string() : error.codingPath().back()) + "'.";
    case DecodingError::Kind::dataCorrupted:
        return path.empty() ? debug : debug + " at " + path;
    }
    return error.localizedDescription();
}

std::string TolvinCLI::codingPathString(const std::vector<std::string>& codingPath)
{
    std::string text;
    for (const auto& step : codingPath) {
        // The dot goes before every step once there is text, array positions included: "cards",
        // "Index 2", "title" gives "cards.[2].title".
        if (!text.empty())
            text += '.';
        if (auto index = indexOfStep(step)) {
            text += '[';
            text += *index;
            text += ']';
        } else {
            text += step;
        }
    }
    return text;
}

bool TolvinCLI::statusIsError(const AnyCodableValue& result)
{
    if (!result.isObject())
        return false;
    // Looks for a nested status: with { "persistence": { "status": "Partial" } } the status is
    // lowercased to "partial" and found in the list. A missing member or a status that is not a
    // string does not count as an error.
    const auto statusIn = [&](std::string_view key, std::initializer_list<std::string_view> words) {
        const auto* member = result[key];
        if (!member)
            return false;
        const auto* status = (*member)["status"];
        if (!status || !status->isString())
            return false;
        const auto lowered = unicode::lowercased(*status->stringValue());
        return std::find(words.begin(), words.end(), lowered) != words.end();
    };
    if (const auto* status = result["status"]; status && status->isString() && unicode::lowercased(*status->stringValue()) == "error")
        return true;
    // A result without "ok" is not a failure; the other signs still decide.
    if (const auto* ok = result["ok"]; ok && ok->boolValue() == false)
        return true;
    // The word lists differ by member: "missing" is an error under "persistence" but not under
    // "mutation_outcome", and "failed" the other way round.
    return statusIn("mutation_outcome", { "failed", "partial" }) || statusIn("persistence", { "missing", "partial" });
}

} // namespace tolvin
