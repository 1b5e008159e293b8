/*
 * Runs one tool against a project through the runtime bridge, and reports what discovery and that
 * bridge currently see. Both command entries hand the parsed arguments to a short-lived object
 * that refers to the caller's TolvinCLI and takes discovery, bridge and printing from it.
 * Inspecting resolves the folder, builds the one tool named, runs it and prints its result before
 * an error result becomes an exception. The doctor report treats a missing project as an ordinary
 * answer.
 */
#include "TolvinCLI/RuntimeCommands.hpp"

#include "Agent/Tools/CLIWorkspace/CLIWorkspaceTools.hpp"
#include "Agent/Workspace/Project/WorkspaceProjectSnapshotStore.hpp"
#include "TolvinCLI/CommandOptions.hpp"
#include "TolvinCLI/EchoedInput.hpp"
#include "TolvinCLI/ToolInvocationOptions.hpp"
#include "TolvinCLI/ToolResultStatus.hpp"
#include "TolvinCLI/TolvinCLI.hpp"

namespace tolvin {

namespace fs = std::filesystem;

// MARK: - runtime inspect

CLICommand RuntimeInspectCommand::command()
{
    return {
        .words = { "runtime", "inspect" },
        .helpTopic = HelpTopic::runtime,
        .syntax = ToolInvocationOptions::syntax("inspect"),
        .run = [](TolvinCLI& cli, const ParsedArguments& arguments) { RuntimeInspectCommand(cli).run(ToolInvocationOptions::options("inspect", arguments)); },
    };
}

void RuntimeInspectCommand::run(const InspectOptions& options) const
{
    AnyCodableValue input = options.arguments;
    // Must stay ahead of the run below, since the tool gets `input` as this call leaves it. A
    // failure here is reported before an unknown tool name.
    const fs::path projectURL = ToolInvocationOptions::inspectProjectPath(options, input, "runtime inspect", m_cli.discovery());

    std::shared_ptr<AgentTool> tool;
    // All three tools get the bridge and the folder; focus_card also takes a snapshot store, made
    // only when that tool is picked.
    if (options.toolName == "viewport_state")
        tool = std::make_shared<ViewportStateTool>(m_cli.runtimeBridge(), projectURL);
    else if (options.toolName == "focus_card")
        tool = std::make_shared<FocusCardTool>(std::make_shared<const WorkspaceProjectSnapshotStore>(), m_cli.runtimeBridge(), projectURL);
    else if (options.toolName == "screenshot")
        tool = std::make_shared<ScreenshotTool>(m_cli.runtimeBridge(), projectURL);
    else
        throw TolvinCLIError::invalidArguments("Unknown runtime inspect tool: " + EchoedInput::shortened(options.toolName));

    const auto result = tool->run(input, AgentToolContext::forIsolatedCall(), {});
    m_cli.printJSON(result);
    if (ToolResultStatus::isError(result))
        throw TolvinCLIError::processFailed(7);
}

// MARK: - doctor

// Only "--json" and the help words are taken, in any order and number; help is printed
// only once every word was found good.
CLICommand DoctorCommand::command()
{
    return {
        .words = { "doctor" },
        .helpTopic = HelpTopic::doctor,
        .syntax = { .options = { CommandOptions::json(), { .names = { "--help", "-h", "help" } } } },
        .run = [](TolvinCLI& cli, const ParsedArguments& arguments) {
            if (arguments.has("--help"))
                return cli.printHelp(HelpTopic::doctor, arguments.has("--json"));
            DoctorCommand(cli).printReport(arguments.has("--json"));
        },
    };
}

void DoctorCommand::printReport(bool asJSON) const
{
    // No application path is passed, so heartbeats are not filtered by application.
    const auto project = m_cli.discovery().discoverCurrentProject(std::nullopt);
    // Without a project the bridge is not asked and counts as unavailable.
    const bool bridgeAvailable = project && m_cli.runtimeBridge()->isRuntimeAvailable(fs::path(project->projectPath));

    if (asJSON) {
        // The keys are the same whether or not a project was found, and "status" is "ok" in both
        // cases. "project_foreground" is false for a project named by the environment, since
        // discovery fills that field only from a heartbeat.
        return m_cli.printJSON(JsonObject {
            { "command", "doctor" },
            { "status", "ok" },
            { "current_project", project ? AnyCodableValue(project->projectPath) : AnyCodableValue() },
            { "project_source", project ? AnyCodableValue(project->source) : AnyCodableValue() },
            { "project_foreground", project && project->isForeground },
            { "runtime_write_bridge_available", bridgeAvailable },
            { "recommended_next_commands", JsonArray {
                "tolvin project validate <path>",
                "tolvin project inspect <tool> ...",
                "tolvin runtime inspect <tool> ...",
                "tolvin agent list-tools --json",
            } },
        });
    }
    m_cli.printLine("tolvin doctor");
    m_cli.printLine("- current project: " + (project ? project->projectPath : "none"));
    m_cli.printLine("- project source: " + (project ? project->source : "none"));
    // The conditional yields a plain char pointer here, which cannot be added to a literal, so the
    // literal is made a std::string first; the two lines above get a string from the project's
    // fields.
    m_cli.printLine(std::string("- project foreground: ") + (project && project->isForeground ? "yes" : "no"));
    m_cli.printLine(std::string("- runtime write bridge: ") + (bridgeAvailable ? "available" : "unavailable"));
    m_cli.printLine("- headless validation: tolvin project validate <path>");
    m_cli.printLine("- headless inspect: tolvin project inspect <tool> ...");
    m_cli.printLine("- runtime inspect: tolvin runtime inspect <tool> ...");
}

} // namespace tolvin
