// The `tolvin` command-line tool: every command is a method of this class. One run of the
// program makes one instance, routes its words to one command and exits; nothing survives
// the process.
//
// Output rules shared by every command: results and help go to standard output through
// the line printer (JSON pretty-printed with sorted keys, "{}" when a value has no JSON
// text); errors are thrown as TolvinCLIError (or passed through) and only the entry point
// writes to standard error.
#pragma once

#include "Agent/AgentToolRegistry.hpp"
#include "Agent/AnyAgentTool.hpp"
#include "Agent/Tools/RuntimeControl/RuntimeControlBridge.hpp"
#include "Agent/Workspace/Cards/WorkspaceCardModels.hpp"
#include "Platform/CodingError.hpp"
#include "Platform/DateTime.hpp"
#include "Platform/Environment.hpp"
#include "TolvinCLI/DiscoveredProject.hpp"
#include "TolvinCLI/TolvinCLIError.hpp"
#include "TolvinCLI/TolvinCLIOptions.hpp"

#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tolvin {

class TolvinCLI {
public:
    // Receives each printed line without its newline.
    using LinePrinter = std::function<void(std::string_view line)>;
    using HelpPrinter = std::function<void(bool asJSON)>;

    // What the program reads from its surroundings; tests pass their own.
    struct Context {
        // The process's whole argument vector, program name first (for the path hints).
        std::vector<std::string> arguments {};
        EnvironmentMap environment {};
        std::filesystem::path currentDirectory {};
        // The application's support folder, where the application-wide heartbeat lives;
        // absent when the user has no home folder.
        std::optional<std::filesystem::path> applicationSupportDirectory {};
        std::function<Date()> now = [] { return std::chrono::system_clock::now(); };
        // Standard output by default.
        LinePrinter print {};

        // The running process: its environment, working folder and support folder.
        static Context fromProcess(std::vector<std::string> arguments);
    };

    TolvinCLI(std::shared_ptr<const RuntimeControlBridge> runtimeBridge, Context context);

    const std::shared_ptr<const RuntimeControlBridge>& runtimeBridge() const { return m_runtimeBridge; }

    // MARK: Dispatch

    // Routes the first word after the program name. Throws TolvinCLIError or any error a
    // command passes through.
    void run(const std::vector<std::string>& arguments);
    void runProject(const std::vector<std::string>& arguments);
    void runRuntime(const std::vector<std::string>& arguments);
    void runAgent(const std::vector<std::string>& arguments);

    // MARK: Project discovery

    // "TOLVIN_PROJECT_PATH" when set and not blank, else the best fresh heartbeat.
    std::optional<DiscoveredProject> discoverCurrentProject(const std::optional<std::string>& forAppBundlePath) const;
    // The explicit path when not blank, else discovery; standardized and required to be an
    // existing folder. Throws runtimeUnavailable or invalidArguments.
    std::filesystem::path resolveAgentProjectURL(const std::optional<std::string>& explicitPath, const std::optional<std::string>& appBundlePath) const;
    std::optional<DiscoveredProject> discoverProjectFromRuntime(const std::optional<std::string>& forAppBundlePath) const;
    std::vector<std::filesystem::path> candidateRuntimeRegistryURLs() const;
    std::vector<std::filesystem::path> candidateProjectRoots() const;
    // The application id of a desktop entry ("<id>.desktop"), the Linux counterpart of a
    // bundle identifier; absent for anything else.
    static std::optional<std::string> resolveBundleIdentifier(const std::optional<std::string>& forAppBundlePath);

    // MARK: Tool registry

    // Loads the board once and registers every tool this program offers. Throws
    // invalidArguments "Failed to load project cards: …" when the board cannot be loaded.
    std::shared_ptr<AgentToolRegistry> buildAgentToolRegistry(const std::filesystem::path& projectURL) const;
    // A tool that forwards its input to the running application and returns the reply.
    std::shared_ptr<AnyAgentTool> makeRuntimeBridgeTool(const AgentToolSpec& spec, const std::filesystem::path& projectURL) const;
    static AgentToolSpec askUserSpec();
    static AgentToolSpec proposeOptionsSpec();
    static AnyCodableValue guidedChatOutputSchema();

    // MARK: Agent commands

    static AgentListToolsOptions parseAgentListToolsOptions(const std::vector<std::string>& arguments, const HelpPrinter& helpPrinter);
    static AgentToolDetailsOptions parseAgentToolDetailsOptions(const std::vector<std::string>& arguments, const HelpPrinter& helpPrinter);
    static InspectOptions parseToolInvocationOptions(std::string_view commandLabel, const std::vector<std::string>& arguments, const HelpPrinter& helpPrinter);
    void runAgentListTools(const AgentListToolsOptions& options);
    void runAgentToolDetails(const AgentToolDetailsOptions& options);
    void runAgentCall(const AgentCallOptions& options);

    static std::string normalizedToolName(std::string_view word);
    static std::string formatToolInvocationError(const std::exception& error, std::string_view toolName);
    static std::string describeDecodingError(const DecodingError& error);
    static std::string codingPathString(const std::vector<std::string>& codingPath);
    // The one rule by which a command fails on a tool's JSON result.
    static bool statusIsError(const AnyCodableValue& result);

    // MARK: Project commands

    ProjectCurrentOptions parseProjectCurrentOptions(const std::vector<std::string>& arguments);
    void printCurrentProject(const ProjectCurrentOptions& options);
    ProjectValidateOptions parseProjectValidateOptions(const std::vector<std::string>& arguments);
    void runProjectValidate(const ProjectValidateOptions& options);
    void runProjectInspect(const InspectOptions& options);

    // MARK: Runtime commands

    void runRuntimeInspect(const InspectOptions& options);
    void runDoctor(const std::vector<std::string>& arguments);
    void printDoctorReport(bool asJSON);

    // MARK: Help, schema and version

    AnyCodableValue rootHelpPayload() const;
    static AnyCodableValue projectHelpPayload();
    static AnyCodableValue runtimeHelpPayload();
    static AnyCodableValue agentHelpPayload();
    static AnyCodableValue doctorHelpPayload();
    static AnyCodableValue schemaHelpPayload();
    void printRootHelp(bool asJSON);
    void printProjectHelp(bool asJSON);
    void printRuntimeHelp(bool asJSON);
    void printAgentHelp(bool asJSON);
    void printDoctorHelp(bool asJSON);
    void printSchemaHelp(bool asJSON);
    void runHelp(const std::vector<std::string>& arguments);
    void runSchema(const std::vector<std::string>& arguments);
    void runVersion(const std::vector<std::string>& arguments);
    // "tolvin <version> (<build>)" from the version compiled into this program.
    static std::string versionString();
    static std::string versionString(std::string_view shortVersion, std::string_view build);
    // Where the installed tool and its documentation lie, judged from the program's path.
    std::string bundledCLIExecutablePathHint() const;
    std::string bundledCLIDocsPathHint() const;

    // MARK: Board grep tool

    // The "grep_cards" tool over the loaded cards, in board order; the cards are shared,
    // not copied.
    static std::shared_ptr<AnyAgentTool> makeBoardGrepTool(std::shared_ptr<const std::vector<WorkspaceCard>> cards);
    // The (location, length) ranges, in UTF-16 code units, of the first `limit` matches.
    // Throws AgentError::invalidPlan when the pattern does not compile.
    static std::vector<std::pair<size_t, size_t>> boardGrepRegexMatches(std::u16string_view text, std::u16string_view pattern, bool caseSensitive, size_t limit);

private:
    void printLine(std::string_view line) const;
    void printJSON(const AnyCodableValue& value) const;
    std::string projectPathForInspect(const InspectOptions& options, AnyCodableValue& input, std::string_view label) const;
    std::optional<std::string> bundledPrefix() const;

    std::shared_ptr<const RuntimeControlBridge> m_runtimeBridge;
    Context m_context;
};

// The program entry: runs one command and maps its outcome to an exit code, writing the
// error line (if any) through `writeError`.
struct TolvinCLIMain {
    TolvinCLIMain() = delete;

    using ErrorWriter = std::function<void(std::string_view text)>;

    static int main(int argc, char** argv);
    static int run(TolvinCLI& cli, const std::vector<std::string>& arguments, const ErrorWriter& writeError);
    // The error's description as users read it ("The data couldn't be read because it
    // isn't in the correct format." for a decoding error).
    static std::string localizedDescription(const std::exception& error);
};

} // namespace tolvin
