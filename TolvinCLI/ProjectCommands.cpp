/*
 * Defines three project commands: each entry turns parsed arguments into an options struct and
 * hands it to a short-lived command object that works through the caller's TolvinCLI. One asks
 * discovery for the folder, one compiles a folder named on the command line, and one runs a single
 * tool, picked by name, against a resolved folder. Reports are printed before an error status is
 * thrown, so a failed validation or tool run still shows its output.
 */
#include "TolvinCLI/ProjectCommands.hpp"

#include "Agent/Tools/CLIWorkspace/CLIWorkspaceTools.hpp"
#include "Agent/Workspace/Project/WorkspaceProjectCompiler.hpp"
#include "TolvinCLI/CommandOptions.hpp"
#include "TolvinCLI/EchoedInput.hpp"
#include "TolvinCLI/ToolInvocationOptions.hpp"
#include "TolvinCLI/ToolResultStatus.hpp"
#include "TolvinCLI/TolvinCLI.hpp"

#include <charconv>

namespace tolvin {

namespace fs = std::filesystem;

namespace {

// A whole decimal number: an optional sign, then digits only, within 64 bits.
std::optional<int64_t> wholeNumber(std::string_view text)
{
    // from_chars reads a leading minus but not a plus, so "+20" is cut to "20" first.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A read that stops early is refused too: "12x" yields 12, but `end` is not the end of the
    // text. Empty text, a lone "+" and numbers beyond 64 bits also give nullopt.
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

bool isPositiveWholeNumber(std::string_view word)
{
    // Zero and negative numbers parse but are refused here, so "0" and "-3" fail and "1" is the
    // smallest value accepted.
    const auto value = wholeNumber(word);
    return value && *value >= 1;
}

// Path, card and hint are added only when the diagnostic has them, so the shortest line reads "-
// [severity] code: message".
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

// MARK: - current

CLICommand ProjectCurrentCommand::command()
{
    return {
        .words = { "project", "current" },
        .helpTopic = HelpTopic::project,
        .syntax = { .options = { CommandOptions::app(), CommandOptions::json(), CommandOptions::help() } },
        .run = [](TolvinCLI& cli, const ParsedArguments& arguments) { ProjectCurrentCommand(cli).run(options(arguments)); },
    };
}

ProjectCurrentOptions ProjectCurrentCommand::options(const ParsedArguments& arguments)
{
    return { .appBundlePath = arguments.value("--app"), .asJSON = arguments.has("--json") };
}

void ProjectCurrentCommand::run(const ProjectCurrentOptions& options) const
{
    const auto project = m_cli.discovery().discoverCurrentProject(options.appBundlePath);
    // Finding no project is an error here, whereas doctor reports it as an ordinary answer. A path
    // from the environment is printed as set, because discovery does not check that the folder
    // exists.
    if (!project)
        throw TolvinCLIError::runtimeUnavailable();
    if (options.asJSON)
        return m_cli.printJSON(project->toJSON());
    m_cli.printLine(project->projectPath);
}

// MARK: - validate

CLICommand ProjectValidateCommand::command()
{
    return {
        .words = { "project", "validate" },
        .helpTopic = HelpTopic::project,
        .syntax = {
            .leadingWordMessage = "project validate requires a project folder path.",
            .options = {
                CommandOptions::json(),
                { .names = { "--errors-only" } },
                { .names = { "--max-diagnostics" }, .kind = CommandOption::Kind::value,
                    .missingValueMessage = "--max-diagnostics requires a positive integer.", .accepts = isPositiveWholeNumber },
                CommandOptions::help(),
            },
        },
        .run = [](TolvinCLI& cli, const ParsedArguments& arguments) { ProjectValidateCommand(cli).run(options(arguments)); },
    };
}

ProjectValidateOptions ProjectValidateCommand::options(const ParsedArguments& arguments)
{
    ProjectValidateOptions options { .projectPath = arguments.leadingWord(), .asJSON = arguments.has("--json"), .includeWarnings = !arguments.has("--errors-only") };
    // The dereference relies on isPositiveWholeNumber having accepted the word, which is why the
    // option's check and this line share wholeNumber. Without the option, maxDiagnostics keeps the
    // struct's default.
    if (const auto maximum = arguments.value("--max-diagnostics"))
        options.maxDiagnostics = *wholeNumber(*maximum);
    return options;
}

ProjectValidateOptions ProjectValidateCommand::parseOptions(const std::vector<std::string>& words, const HelpPrinter& help)
{
    // Uses the same syntax and conversion as the command entry, so a change to either reaches both
    // ways of reading the words.
    return options(ParsedArguments::parse(command().syntax, words, help));
}

void ProjectValidateCommand::run(const ProjectValidateOptions& options) const
{
    std::error_code error;
    // The error_code overloads report failure without throwing it. A path that cannot be made
    // absolute comes back empty and then fails the directory test, so both cases end in the same
    // message.
    const fs::path projectURL = fs::absolute(options.projectPath, error);
    if (!fs::is_directory(projectURL, error))
        throw TolvinCLIError::invalidArguments("project validate expects an existing project directory path.");

    const WorkspaceProjectCompiler compiler;
    const auto result = compiler.compile(projectURL, WorkspaceCompileRequest {
        .projectPath = projectURL.string(),
        .mode = WorkspaceCompileRequest::Mode::full,
        .includeWarnings = options.includeWarnings,
        .maxDiagnostics = options.maxDiagnostics,
    });

    if (options.asJSON) {
        m_cli.printJSON(result.toJSON());
    } else {
        const auto& summary = result.summary;
        m_cli.printLine("Status: " + std::string(rawValue(result.status)));
        m_cli.printLine("Cards: " + std::to_string(summary.cardCount));
        m_cli.printLine("Files checked: " + std::to_string(summary.checkedFiles));
        m_cli.printLine("Errors: " + std::to_string(summary.errorCount));
        m_cli.printLine("Warnings: " + std::to_string(summary.warningCount));
        m_cli.printLine("Elapsed: " + std::to_string(summary.elapsedMS) + "ms");
        if (!result.diagnostics.empty()) {
            m_cli.printLine("");
            m_cli.printLine("Diagnostics:");
            for (const auto& diagnostic : result.diagnostics)
                m_cli.printLine(diagnosticLine(diagnostic));
        }
    }
    // The overall status decides, not the printed counts. JSON output must reach this test too,
    // which is why that branch does not return early.
    if (result.status == WorkspaceCompileResult::Status::error)
        throw TolvinCLIError::processFailed(5);
}

// MARK: - inspect

CLICommand ProjectInspectCommand::command()
{
    return {
        .words = { "project", "inspect" },
        .helpTopic = HelpTopic::project,
        .syntax = ToolInvocationOptions::syntax("inspect"),
        .run = [](TolvinCLI& cli, const ParsedArguments& arguments) { ProjectInspectCommand(cli).run(ToolInvocationOptions::options("inspect", arguments)); },
    };
}

void ProjectInspectCommand::run(const InspectOptions& options) const
{
    AnyCodableValue input = options.arguments;
    // The folder is settled before the tool name is checked, so a failure here is reported ahead
    // of an unknown name. The tool later gets `input` as this call leaves it, so the two must keep
    // this order.
    const fs::path projectURL = ToolInvocationOptions::inspectProjectPath(options, input, "project inspect", m_cli.discovery());

    std::shared_ptr<AgentTool> tool;
    // Whichever tool is picked works on this store; compile_project receives it wrapped in a
    // compiler, the two layout tools take it directly.
    const auto store = std::make_shared<const WorkspaceProjectSnapshotStore>();
    if (options.toolName == "compile_project")
        tool = std::make_shared<CompileProjectTool>(WorkspaceProjectCompiler(store), projectURL);
    else if (options.toolName == "list_card_layouts")
        tool = std::make_shared<ListCardLayoutsTool>(store, projectURL);
    else if (options.toolName == "get_group_layout")
        tool = std::make_shared<GetGroupLayoutTool>(store, projectURL);
    else
        throw TolvinCLIError::invalidArguments("Unknown project inspect tool: " + EchoedInput::shortened(options.toolName));

    // The empty braces make a stop token without a stop source, so nothing can cancel this run
    // through it.
    const auto result = tool->run(input, AgentToolContext::forIsolatedCall(), {});
    m_cli.printJSON(result);
    if (ToolResultStatus::isError(result))
        throw TolvinCLIError::processFailed(6);
}

} // namespace tolvin
