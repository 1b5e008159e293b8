// `project current`, `project validate` and `project inspect`.
#include "TolvinCLI/TolvinCLI.hpp"

#include "Agent/Tools/CLIWorkspace/CLIWorkspaceTools.hpp"
#include "Agent/Workspace/Project/WorkspaceProjectCompiler.hpp"
#include "Platform/Unicode.hpp"

#include <algorithm>
#include <charconv>

namespace tolvin {

namespace fs = std::filesystem;

namespace {

// Looks through the whole list, so it also finds words the calling parser has not reached yet.
bool anyWordIs(const std::vector<std::string>& words, std::string_view word)
{
    return std::find(words.begin(), words.end(), word) != words.end();
}

// A whole decimal number: an optional sign, then digits only, within 64 bits.
std::optional<int64_t> wholeNumber(std::string_view text)
{
    // from_chars accepts a leading minus but not a plus, so the plus is dropped first: "+12" is
    // read as 12.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops quietly at the first character it can't use, so the end is compared too:
    // "12a" would otherwise pass as 12. A lone "+" leaves an empty text, and a number beyond 64
    // bits sets the error; both give no value.
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// With every part present the line reads "- [severity] code: message (path) card=ID hint: text".
// The last three parts are each left out, with their leading space, when the diagnostic lacks
// them.
std::string diagnosticLine(const WorkspaceCompileDiagnostic& diagnostic)
{
    std::string line = "- [" + std::string(rawValue(diagnostic.severity)) + "] " + diagnostic.code + ": " + diagnostic.message;
    if (!diagnostic.path.empty())
        line += " (" + diagnostic.path + ")";
    if (diagnostic.cardID)
        line += " card=" + diagnostic.cardID->uppercaseString();
    if (diagnostic.hint)
        line += " hint: " + *diagnostic.hint;
    return line;
}

} // namespace

// Words are handled from left to right and the first unknown one ends the parse, so an unknown
// option before `--help` is reported instead of the help. A repeated `--app` keeps the last path.
ProjectCurrentOptions TolvinCLI::parseProjectCurrentOptions(const std::vector<std::string>& arguments)
{
    ProjectCurrentOptions options;
    for (size_t index = 0; index < arguments.size(); ++index) {
        const auto& word = arguments[index];
        if (word == "--app") {
            if (index + 1 >= arguments.size())
                throw TolvinCLIError::invalidArguments("--app requires a bundle path value.");
            // The word after `--app` is taken as the path whatever it looks like, and the
            // increment keeps the loop from reading it again as an option.
            options.appBundlePath = arguments[++index];
        } else if (word == "--json") {
            options.asJSON = true;
        } else if (word == "-h" || word == "--help") {
            // `--json` may still lie ahead of this word, so asJSON can't be relied on here:
            // `--help --json` must print the same form as `--json --help`.
            printProjectHelp(anyWordIs(arguments, "--json"));
            throw TolvinCLIError::helpPrinted();
        } else {
            throw TolvinCLIError::invalidArguments("Unknown option: " + word);
        }
    }
    return options;
}

void TolvinCLI::printCurrentProject(const ProjectCurrentOptions& options)
{
    // Finding no project is an error here, with exit code 3, whereas `doctor` reports the same
    // outcome as a normal result.
    const auto project = discoverCurrentProject(options.appBundlePath);
    if (!project)
        throw TolvinCLIError::runtimeUnavailable();
    if (options.asJSON)
        return printJSON(project->toJSON());
    printLine(project->projectPath);
}

ProjectValidateOptions TolvinCLI::parseProjectValidateOptions(const std::vector<std::string>& arguments)
{
    // The path has to be the first word, and a word starting with "-" is never taken for it, so
    // `--json` ahead of the path is refused. This check also makes the call to front() below
    // valid.
    if (arguments.empty() || arguments.front().starts_with("-"))
        throw TolvinCLIError::invalidArguments("project validate requires a project folder path.");
    ProjectValidateOptions options;
    options.projectPath = arguments.front();
    for (size_t index = 1; index < arguments.size(); ++index) {
        const auto& word = arguments[index];
        if (word == "--json") {
            options.asJSON = true;
        } else if (word == "--errors-only") {
            options.includeWarnings = false;
        } else if (word == "--max-diagnostics") {
            // A missing value and a malformed one both end up as no value and share one message.
            // "0" and "-3" do parse, but are refused by the lower bound.
            const auto value = index + 1 < arguments.size() ? wholeNumber(arguments[index + 1]) : std::nullopt;
            if (!value || *value < 1)
                throw TolvinCLIError::invalidArguments("--max-diagnostics requires a positive integer.");
            options.maxDiagnostics = *value;
            // Steps over the number just used; without this the next round would refuse it as an
            // unknown option.
            ++index;
        } else if (word == "-h" || word == "--help") {
            printProjectHelp(anyWordIs(arguments, "--json"));
            throw TolvinCLIError::helpPrinted();
        } else {
            throw TolvinCLIError::invalidArguments("Unknown option: " + word);
        }
    }
    return options;
}

void TolvinCLI::runProjectValidate(const ProjectValidateOptions& options)
{
    // The overloads taking an error code don't throw. If the path can't be made absolute the
    // result is empty, which is no directory, so such a failure ends in the same message as a
    // missing folder or a path to a plain file.
    std::error_code error;
    const fs::path projectURL = fs::absolute(options.projectPath, error);
    if (!fs::is_directory(projectURL, error))
        throw TolvinCLIError::invalidArguments("project validate expects an existing project directory path.");

    const WorkspaceProjectCompiler compiler;
    // Both forms of output below are made from this one result. The warning and count limits go to
    // the compiler as part of the request, and nothing is filtered again when printing.
    const auto result = compiler.compile(projectURL, WorkspaceCompileRequest {
        .projectPath = projectURL.string(),
        .mode = WorkspaceCompileRequest::Mode::full,
        .includeWarnings = options.includeWarnings,
        .maxDiagnostics = options.maxDiagnostics,
    });

    if (options.asJSON) {
        printJSON(result.toJSON());
    } else {
        const auto& summary = result.summary;
        printLine("Status: " + std::string(rawValue(result.status)));
        printLine("Cards: " + std::to_string(summary.cardCount));
        printLine("Files checked: " + std::to_string(summary.checkedFiles));
        printLine("Errors: " + std::to_string(summary.errorCount));
        printLine("Warnings: " + std::to_string(summary.warningCount));
        printLine("Elapsed: " + std::to_string(summary.elapsedMS) + "ms");
        // The blank line and heading appear only when entries follow, so a project without
        // diagnostics ends at the elapsed time.
        if (!result.diagnostics.empty()) {
            printLine("");
            printLine("Diagnostics:");
            for (const auto& diagnostic : result.diagnostics)
                printLine(diagnosticLine(diagnostic));
        }
    }
    // Thrown after the report is printed, since processFailed writes no text of its own. Only the
    // error status gives exit code 5; any other status returns normally.
    if (result.status == WorkspaceCompileResult::Status::error)
        throw TolvinCLIError::processFailed(5);
}

// The input's "project_path": the one given, else --project, else discovery. Throws
// runtimeUnavailable when nothing names a project, invalidArguments when the given
// value is not a string.
std::string TolvinCLI::projectPathForInspect(const InspectOptions& options, AnyCodableValue& input, std::string_view label) const
{
    if (!input.isObject())
        input = JsonObject {};
    // A reference into the caller's value, so a path set below is also what the tool later finds
    // in its input.
    auto& object = *input.objectValue();
    // Presence of the key decides, not its value. A "project_path" of null or 7 therefore keeps
    // `--project` and discovery from being used, and is refused by the string check below.
    if (!object.contains("project_path")) {
        std::string path;
        // A blank `--project` counts as not given and falls through to discovery. Trimming serves
        // this test only; the path is used as it was typed.
        if (options.projectPath && !unicode::trimmingWhitespace(*options.projectPath).empty()) {
            path = *options.projectPath;
        } else {
            const auto discovered = discoverCurrentProject(options.appBundlePath);
            if (!discovered)
                throw TolvinCLIError::runtimeUnavailable();
            path = discovered->projectPath;
        }
        object.set("project_path", path);
    }
    // The key exists by now, either given or just set, so the result of find can be used without a
    // check.
    const auto* path = object.find("project_path")->stringValue();
    if (!path)
        throw TolvinCLIError::invalidArguments(std::string(label) + " requires project_path.");
    return *path;
}

void TolvinCLI::runProjectInspect(const InspectOptions& options)
{
    // A working copy: the options are const, and the next call writes the chosen project path into
    // the input that the tool receives.
    AnyCodableValue input = options.arguments;
    // The project is settled before the tool name is checked, so an unknown tool with no project
    // to be found ends with exit code 3 rather than the message about its name.
    const fs::path projectURL = projectPathForInspect(options, input, "project inspect");

    std::shared_ptr<AgentTool> tool;
    const auto store = std::make_shared<const WorkspaceProjectSnapshotStore>();
    if (options.toolName == "compile_project")
        tool = std::make_shared<CompileProjectTool>(WorkspaceProjectCompiler(store), projectURL);
    else if (options.toolName == "list_card_layouts")
        tool = std::make_shared<ListCardLayoutsTool>(store, projectURL);
    else if (options.toolName == "get_group_layout")
        tool = std::make_shared<GetGroupLayoutTool>(store, projectURL);
    else
        throw TolvinCLIError::invalidArguments("Unknown project inspect tool: " + options.toolName);

    const auto result = tool->run(input, AgentToolContext::forIsolatedCall(), {});
    // The result is printed whether or not it reports an error, so the caller gets the details on
    // standard output and exit code 6 besides.
    printJSON(result);
    if (statusIsError(result))
        throw TolvinCLIError::processFailed(6);
}

} // namespace tolvin
