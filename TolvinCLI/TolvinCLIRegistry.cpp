// The tool registry of one agent command: the board read tools over one load of the
// board, the workspace tools, the tools forwarded to the running application, and the
// two catalogue tools.
#include "TolvinCLI/TolvinCLI.hpp"

#include "Agent/AgentError.hpp"
#include "Agent/Tools/BoardRead/BoardWorkspaceTools.hpp"
#include "Agent/Tools/CLIWorkspace/CLIWorkspaceTools.hpp"
#include "Agent/Tools/WebResearch/DownloadFileTool.hpp"
#include "Agent/Tools/WebResearch/ExtractSocialPostPreviewTool.hpp"
#include "Agent/Tools/WebResearch/FetchURLTool.hpp"
#include "Agent/Tools/WebResearch/InternetSearchTool.hpp"
#include "Agent/Tools/WebResearch/SimpleSearchTool.hpp"
#include "Agent/Tools/XSearch/TwitterSearchTool.hpp"
#include "Agent/ListToolsTool.hpp"
#include "Agent/ToolDetailsTool.hpp"
#include "Agent/Workspace/Project/WorkspaceProjectSnapshotStore.hpp"
#include "Agent/Workspace/Contracts/WorkspaceRuntimeToolContracts.hpp"
#include "LLM/LLMClient.hpp"
#include "LLM/LLMConfigFileLoader.hpp"
#include "LLM/LLMProviderConfigLoader.hpp"
#include "Pipeline/LLMModelRegistry.hpp"
#include "TolvinCLI/DeferredAgentTool.hpp"

#include <algorithm>
#include <array>

namespace tolvin {

namespace {

// The live card and document tools wait longer for the application than anything else.
constexpr std::array<std::string_view, 7> slowBridgeCommands {
    "create_cards", "group_cards", "edit_cards", "delete_cards", "resize_cards", "compile_html", "parse_pdf",
};
constexpr double slowBridgeTimeout = 30;
// Applies to every forwarded command not named in the list above, so a new slow command has to be
// added there to get the longer wait.
constexpr double bridgeTimeout = 8;

double bridgeTimeoutFor(std::string_view command)
{
    const bool isSlow = std::find(slowBridgeCommands.begin(), slowBridgeCommands.end(), command) != slowBridgeCommands.end();
    return isSlow ? slowBridgeTimeout : bridgeTimeout;
}

// An absent text becomes an empty value instead of dropping out, so the failure object built below
// has its "error_code" and "message" keys in every case.
AnyCodableValue stringOrNull(const std::optional<std::string>& text)
{
    return text ? AnyCodableValue(*text) : AnyCodableValue();
}

} // namespace

// Wraps a spec in a tool whose handler passes the call to the running application under the spec's
// own name. The handler keeps its own copies of the name, bridge pointer and project path and does
// not capture `this`, because it is called only later, through the registry.
std::shared_ptr<AnyAgentTool> TolvinCLI::makeRuntimeBridgeTool(const AgentToolSpec& spec, const std::filesystem::path& projectURL) const
{
    auto handler = [toolName = spec.name, bridge = m_runtimeBridge, projectURL](
                       const AnyCodableValue& input, const AgentToolContext& context, std::stop_token) -> AnyCodableValue {
        // Checked before anything is sent, so input of the wrong shape fails without waiting for
        // the application.
        if (!input.isObject())
            throw AgentError::invalidPlan(toolName + " expects a JSON object input.");
        const auto response = bridge->sendCommand(projectURL, toolName, input, context.runID, bridgeTimeoutFor(toolName));
        // A payload wins over the ok flag: whatever the application sent is returned unchanged,
        // even for a failed command. The cases after this one are for responses that carry none.
        if (response.payload)
            return *response.payload;
        if (response.ok)
            return JsonObject { { "status", "ok" }, { "ok", true } };
        // Some failures have a payload of their own for this tool and input. When there is none,
        // the plain object below carries the error code and message as they came.
        if (auto failure = WorkspaceRuntimeToolContracts::runtimeBridgeFailurePayload(toolName, input, response.errorCode, response.message))
            return *failure;
        return JsonObject {
            { "status", "error" },
            { "ok", false },
            { "error_code", stringOrNull(response.errorCode) },
            { "message", stringOrNull(response.message) },
        };
    };
    return std::make_shared<AnyAgentTool>(spec, std::move(handler));
}

std::shared_ptr<AgentToolRegistry> TolvinCLI::buildAgentToolRegistry(const std::filesystem::path& projectURL) const
{
    // Declared outside the try block because its cards and diagnostics are moved out further down.
    CLIWorkspaceLoadedBoard board;
    try {
        board = CLIWorkspaceCardsLoader::loadBoard(projectURL, WorkspaceProjectSnapshotStore());
    } catch (const std::exception& error) {
        // Any exception from loading is reported as invalid arguments, exit code 2, with the cause
        // kept in the message.
        throw TolvinCLIError::invalidArguments("Failed to load project cards: " + TolvinCLIMain::localizedDescription(error));
    }

    auto registry = std::make_shared<AgentToolRegistry>();
    const auto store = std::make_shared<const WorkspaceProjectSnapshotStore>();
    // The cards and diagnostics move into shared, read-only storage, because the deferred tools
    // may be built after this function has returned. The board's own vectors must not be read from
    // here on.
    const auto cards = std::make_shared<const std::vector<WorkspaceCard>>(std::move(board.cards));
    const auto diagnostics = std::make_shared<const std::vector<WorkspaceCompileDiagnostic>>(std::move(board.loadDiagnostics));

    // The board read tools index their own copy of the cards when built, so each is built
    // only if it runs. Their specs do not depend on the cards.
    const auto registerBoardReadTool = [&](auto makeTool) {
        // A throwaway tool over no cards is built just to read its spec, so listing tools costs no
        // indexing.
        auto spec = makeTool(std::vector<WorkspaceCard> {})->spec();
        // The closure captures by copy, unlike the enclosing lambda, since it outlives this
        // function's locals. The copy of the cards is made when it is called, as makeTool takes
        // its vector by value.
        registry->registerTool(std::make_shared<DeferredAgentTool>(std::move(spec), [cards, makeTool] { return makeTool(*cards); }));
    };
    registerBoardReadTool([](std::vector<WorkspaceCard> loaded) { return std::make_shared<BoardSearchCardsTool>(std::move(loaded)); });
    // This one is handed the shared cards themselves, so it needs no deferral to avoid a copy
    // here.
    registry->registerTool(makeBoardGrepTool(cards));
    // Captures the pointer to the diagnostics, so they too are copied only when the tool is built.
    registerBoardReadTool([diagnostics, projectURL](std::vector<WorkspaceCard> loaded) {
        return std::make_shared<BoardListCardMetadataTool>(std::move(loaded), *diagnostics, projectURL);
    });
    registerBoardReadTool([](std::vector<WorkspaceCard> loaded) { return std::make_shared<BoardGetCardContentTool>(std::move(loaded)); });
    registerBoardReadTool([](std::vector<WorkspaceCard> loaded) { return std::make_shared<BoardSearchInCardTool>(std::move(loaded)); });
    CLIWorkspaceTools::registerBoardTools(*registry, store, m_runtimeBridge, projectURL);

    // These differ only in their spec; one handler serves them all. The name in the spec is both
    // the command sent and the key that selects the wait, so "create_cards" waits 30 and a name
    // outside the slow list waits 8.
    for (const auto& spec : {
             askUserSpec(),
             proposeOptionsSpec(),
             WorkspaceRuntimeToolContracts::createCardsSpec(),
             WorkspaceRuntimeToolContracts::groupCardsSpec(),
             WorkspaceRuntimeToolContracts::editCardsSpec(),
             WorkspaceRuntimeToolContracts::deleteCardsSpec(),
             WorkspaceRuntimeToolContracts::resizeCardsSpec(),
             WorkspaceRuntimeToolContracts::compileHTMLSpec(),
             WorkspaceRuntimeToolContracts::parsePDFSpec(),
         })
        registry->registerTool(makeRuntimeBridgeTool(spec, projectURL));

    registry->registerTool(std::make_shared<ExtractSocialPostPreviewTool>());
    registry->registerTool(std::make_shared<DownloadFileTool>(projectURL));

    // Tools whose service is configured; every setting is read before any of them is made.
    // The model registry reads this run's environment, as the configuration loaders do.
    const LLMModelRegistry models([environment = m_context.environment] { return LLMProviderConfigLoader::loadCatalog(environment); });
    const auto fastSearch = models.webSearchConfigurationFast();
    const auto deepSearch = models.webSearchConfigurationDeep();
    // The two loaders below read from this merged map, not from the run's bare environment.
    const EnvironmentMap settings = LLMConfigFileLoader::mergedEnvironment(m_context.environment);
    const auto twitterSearch = TwitterSearchConfigurationLoader::load(settings);
    const auto simpleSearch = SimpleSearchConfigurationLoader::load(settings);
    // Captures by reference, which holds because it is called only within this function. Each
    // search tool gets a client of its own, with the project folder as the one local image folder.
    const auto searchClient = [&](const LLMConfiguration& configuration) {
        return std::make_shared<LLMClient>(configuration, nullptr, LLMClientOptions { .localImageFolders = { projectURL } });
    };
    // Each of these four tools is registered only if its configuration was found. A missing one is
    // no error: the tool is simply absent from the registry.
    if (fastSearch)
        registry->registerTool(std::make_shared<InternetSearchFastTool>(searchClient(*fastSearch), projectURL));
    if (deepSearch)
        registry->registerTool(std::make_shared<InternetSearchDeepTool>(searchClient(*deepSearch), projectURL));
    if (twitterSearch)
        registry->registerTool(std::make_shared<TwitterSearchTool>(*twitterSearch));
    if (simpleSearch)
        registry->registerTool(std::make_shared<SimpleSearchTool>(*simpleSearch));
    registry->registerTool(std::make_shared<FetchURLTool>());

    // The catalogue tools are handed the very registry they join, and come last, when the other
    // tools are already in it. A tool added to this function belongs above them.
    registry->registerTool(std::make_shared<ListToolsTool>(registry));
    registry->registerTool(std::make_shared<ToolDetailsTool>(registry));
    return registry;
}

} // namespace tolvin
