// `runtime inspect` and `doctor`: the live side of a project.
#include "TolvinCLI/TolvinCLI.hpp"

#include "Agent/Tools/CLIWorkspace/CLIWorkspaceTools.hpp"
#include "Agent/Workspace/Project/WorkspaceProjectSnapshotStore.hpp"

namespace tolvin {

namespace fs = std::filesystem;

void TolvinCLI::runRuntimeInspect(const InspectOptions& options)
{
    AnyCodableValue input = options.arguments;
    // May add "project_path" to the input, which is why the input is a copy and why this comes
    // before the tool runs.
    const fs::path projectURL = projectPathForInspect(options, input, "runtime inspect");

    std::shared_ptr<AgentTool> tool;
    if (options.toolName == "viewport_state")
        tool = std::make_shared<ViewportStateTool>(m_runtimeBridge, projectURL);
    else if (options.toolName == "focus_card")
        tool = std::make_shared<FocusCardTool>(std::make_shared<const WorkspaceProjectSnapshotStore>(), m_runtimeBridge, projectURL);
    else if (options.toolName == "screenshot")
        tool = std::make_shared<ScreenshotTool>(m_runtimeBridge, projectURL);
    else
        throw TolvinCLIError::invalidArguments("Unknown runtime inspect tool: " + options.toolName);

    const auto result = tool->run(input, AgentToolContext::forIsolatedCall(), {});
    printJSON(result);
    // The result has been printed by now. Exit code 7 sets a failed runtime tool apart from a
    // failed project tool, which ends with 6.
    if (statusIsError(result))
        throw TolvinCLIError::processFailed(7);
}

void TolvinCLI::runDoctor(const std::vector<std::string>& arguments)
{
    bool asJSON = false;
    bool wantsHelp = false;
    // All words are read before help is printed, so `--help --json` gives the JSON form, and an
    // unknown word is refused even after `--help`.
    for (const auto& word : arguments) {
        if (word == "--json")
            asJSON = true;
        else if (word == "-h" || word == "--help" || word == "help")
            wantsHelp = true;
        else
            throw TolvinCLIError::invalidArguments("Unknown option: " + word);
    }
    if (wantsHelp)
        return printDoctorHelp(asJSON);
    printDoctorReport(asJSON);
}

void TolvinCLI::printDoctorReport(bool asJSON)
{
    const auto project = discoverCurrentProject(std::nullopt);
    // The bridge is asked only when a project was found, since the question needs its path. With
    // no project the answer is false.
    const bool bridgeAvailable = project && m_runtimeBridge->isRuntimeAvailable(fs::path(project->projectPath));

    if (asJSON) {
        // The status is "ok" even with no project: the report itself succeeded. In that case
        // "current_project" and "project_source" are empty values, and both flags are false, so
        // the set of keys stays the same.
        return printJSON(JsonObject {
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
    printLine("tolvin doctor");
    // The text form writes "none" where the JSON form has an empty value.
    printLine("- current project: " + (project ? project->projectPath : "none"));
    printLine("- project source: " + (project ? project->source : "none"));
    printLine(std::string("- project foreground: ") + (project && project->isForeground ? "yes" : "no"));
    printLine(std::string("- runtime write bridge: ") + (bridgeAvailable ? "available" : "unavailable"));
    printLine("- headless validation: tolvin project validate <path>");
    printLine("- headless inspect: tolvin project inspect <tool> ...");
    printLine("- runtime inspect: tolvin runtime inspect <tool> ...");
}

} // namespace tolvin
