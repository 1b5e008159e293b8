/*
 * Assembles the agent tools a command offers over one project folder. build() first loads the
 * board, or only checks that it can be loaded, then fills a registry: board tools over one shared
 * card list, workspace tools, forwarders to the running application, and tools that appear only
 * when their service is configured. buildBoardReadTool() takes the same path of loading and making
 * for a single board tool, with boardCardsFor() choosing how much of the cards to read. A
 * forwarder does nothing with the bridge until it is run; each run then checks for the application
 * anew.
 */
#include "TolvinCLI/CLIToolRegistry.hpp"

#include "Agent/AgentError.hpp"
#include "Agent/Tools/BoardIndex/BoardIndex.hpp"
#include "Agent/Tools/BoardRead/BoardWorkspaceTools.hpp"
#include "Agent/Tools/CLIWorkspace/CLIWorkspaceTools.hpp"
#include "Agent/Tools/ImageGeneration/ImageGenerationTool.hpp"
#include "Agent/Tools/ImageUnderstanding/ImageUnderstandingTool.hpp"
#include "Agent/Tools/PythonExec/PythonExecTool.hpp"
#include "Agent/Tools/WebResearch/DownloadFileTool.hpp"
#include "Agent/Tools/WebResearch/ExtractSocialPostPreviewTool.hpp"
#include "Agent/Tools/WebResearch/FetchURLTool.hpp"
#include "Agent/Tools/WebResearch/InternetSearchTool.hpp"
#include "Agent/Tools/WebResearch/SimpleSearchTool.hpp"
#include "Agent/Tools/WebStyle/ExtractWebStyleTool.hpp"
#include "Agent/Tools/XSearch/TwitterSearchTool.hpp"
#include "Agent/ListToolsTool.hpp"
#include "Agent/ToolDetailsTool.hpp"
#include "Agent/Workspace/Project/WorkspaceProjectSnapshotStore.hpp"
#include "Agent/Workspace/Contracts/WorkspaceRuntimeToolContracts.hpp"
#include "LLM/LLMClient.hpp"
#include "LLM/LLMConfigFileLoader.hpp"
#include "LLM/LLMProviderConfigLoader.hpp"
#include "Pipeline/LLMModelRegistry.hpp"
#include "Agent/Workspace/Contracts/GuidedChatToolContracts.hpp"
#include "TolvinCLI/TolvinCLI.hpp"
#include "TolvinCLI/TolvinCLIError.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <optional>

namespace tolvin {

namespace {

// The live card and document tools wait longer for the application than anything else.
constexpr std::array<std::string_view, 7> slowBridgeCommands {
    "create_cards", "group_cards", "edit_cards", "delete_cards", "resize_cards", "compile_html", "parse_pdf",
};
// In seconds, like bridgeTimeout below.
constexpr double slowBridgeTimeout = 30;
constexpr std::string_view runtimeUnavailableCode = "runtime_unavailable";
constexpr std::string_view runtimeUnavailableMessage = "Desktop runtime not connected.";
constexpr double bridgeTimeout = 8;

// The name must match an entry of the list exactly: "create_cards" gets 30 s, a name not listed
// gets 8 s. A new forwarded tool that needs the longer wait has to be added to the list.
double bridgeTimeoutFor(std::string_view command)
{
    const bool isSlow = std::find(slowBridgeCommands.begin(), slowBridgeCommands.end(), command) != slowBridgeCommands.end();
    return isSlow ? slowBridgeTimeout : bridgeTimeout;
}

// Keeps the key in the error reply when the text is absent, so that reply has the same four keys
// whatever the application sent.
AnyCodableValue stringOrNull(const std::optional<std::string>& text)
{
    return text ? AnyCodableValue(*text) : AnyCodableValue();
}

} // namespace

std::shared_ptr<AnyAgentTool> CLIToolRegistry::makeRuntimeBridgeTool(const AgentToolSpec& spec, const std::filesystem::path& projectURL,
    std::shared_ptr<const RuntimeControlBridge> runtimeBridge)
{
    // The handler runs long after this call has returned, so it owns copies of the name and the
    // path and a share of the bridge. The name is copied out of the spec, not moved, because the
    // whole spec is still passed on below.
    auto handler = [toolName = spec.name, bridge = std::move(runtimeBridge), projectURL](
                       const AnyCodableValue& input, const AgentToolContext& context, std::stop_token stopToken) -> AnyCodableValue {
        // Input of the wrong shape is thrown as an error, before the bridge is asked anything; a
        // failure of the application is returned as a payload instead.
        if (!input.isObject())
            throw AgentError::invalidPlan(toolName + " expects a JSON object input.");
        // With no application serving the project, answer at once, as the camera tools do,
        // rather than leave a request in the inbox for the whole time-out.
        const auto response = bridge->isRuntimeAvailable(projectURL)
            ? bridge->sendCommand(projectURL, toolName, input, context.runID, bridgeTimeoutFor(toolName), stopToken)
            : RuntimeToolResponse { .ok = false, .errorCode = std::string(runtimeUnavailableCode), .message = std::string(runtimeUnavailableMessage) };
        // A payload wins over the ok flag: a reply with ok false and a payload is returned as it
        // came, and its error code and message are not looked at.
        if (response.payload)
            return *response.payload;
        // A success without a payload still has to give the caller a result.
        if (response.ok)
            return JsonObject { { "status", "ok" }, { "ok", true } };
        // The tool's own form of failure comes first, and the general one below serves when there
        // is none. The "runtime_unavailable" response made above also passes here, since it has
        // neither a payload nor ok set.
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

// The five names here are those addBoardReadTools() knows. One added there but not here would
// count as catalogueOnly, and buildBoardReadTool() would return null for it.
CLIToolRegistry::BoardCards CLIToolRegistry::boardCardsFor(std::string_view toolName)
{
    if (toolName == "grep_cards")
        return BoardCards::searchTextLoaded;
    constexpr std::array<std::string_view, 4> names { "search_cards", "list_card_metadata", "get_card_content", "search_in_card" };
    return std::find(names.begin(), names.end(), toolName) != names.end() ? BoardCards::loaded : BoardCards::catalogueOnly;
}

namespace {

// `fetch_url`'s time-out: TOLVIN_FETCH_URL_TIMEOUT_SECONDS when it holds a positive
// number of seconds (for machines where pages render slowly, such as a loaded test run),
// else the tool's own 12 s.
double fetchURLTimeout(const EnvironmentMap& environment)
{
    const auto value = environment.find("TOLVIN_FETCH_URL_TIMEOUT_SECONDS");
    if (value == environment.end())
        return FetchURLTool::fetchTimeout;
    char* end = nullptr;
    // The whole text must be a number: "20" gives 20, while "20s" stops at the "s" and an empty
    // text reads nothing, so both fall back to the default. strtod also accepts "inf" and "nan"
    // and turns an overflow into infinity, hence the isfinite check; "0" and "-5" fail the last
    // test.
    const double seconds = std::strtod(value->second.c_str(), &end);
    const bool isNumber = end != value->second.c_str() && *end == '\0';
    return isNumber && std::isfinite(seconds) && seconds > 0 ? seconds : FetchURLTool::fetchTimeout;
}

IndexedBoard loadBoard(const std::filesystem::path& projectURL, const EnvironmentMap& environment, CLIToolRegistry::BoardCards boardCards)
{
    IndexedBoard board;
    try {
        // Read inside the try, so an error thrown for the index settings reaches the user with the
        // same prefix as one from the cards.
        const auto indexSettings = BoardIndexSettings::fromEnvironment(environment);
        if (boardCards != CLIToolRegistry::BoardCards::catalogueOnly) {
            const auto reading = boardCards == CLIToolRegistry::BoardCards::searchTextLoaded ? BoardIndex::Reading::searchText : BoardIndex::Reading::wholeCards;
            board = BoardIndex::load(projectURL, indexSettings, reading);
        } else {
            BoardIndex::checkLoadable(projectURL, indexSettings);
            // The tools are still made over this list for the sake of their specs, so it is an
            // empty list and not a null pointer.
            board.cards = std::make_shared<const WorkspaceCardList>(std::vector<WorkspaceCard> {});
        }
    } catch (const std::exception& error) {
        throw TolvinCLIError::invalidArguments("Failed to load project cards: " + localizedDescription(error));
    }
    return board;
}

// The board read tools over one set of cards, shared by all of them and never copied;
// only the one named when `only` is given.
void addBoardReadTools(const std::function<void(std::shared_ptr<AgentTool>)>& add, IndexedBoard board, const std::filesystem::path& projectURL,
    std::optional<std::string_view> only = std::nullopt)
{
    // Each tool made below takes a share of this pointer, so the cards live as long as the last of
    // those tools. Only this member is moved out here; the load diagnostics stay in the board
    // until list_card_metadata takes them.
    const std::shared_ptr<const WorkspaceBoardCards> cards = std::move(board.cards);
    // Without `only` every name is wanted; with it at most one branch below runs, as the five
    // names differ.
    const auto wanted = [&](std::string_view name) { return !only || *only == name; };
    if (wanted("search_cards"))
        add(std::make_shared<BoardSearchCardsTool>(cards));
    if (wanted("grep_cards"))
        add(TolvinCLI::makeBoardGrepTool(cards));
    if (wanted("list_card_metadata"))
        add(std::make_shared<BoardListCardMetadataTool>(cards, std::move(board.loadDiagnostics), projectURL));
    if (wanted("get_card_content"))
        add(std::make_shared<BoardGetCardContentTool>(cards));
    if (wanted("search_in_card"))
        add(std::make_shared<BoardSearchInCardTool>(cards));
}

} // namespace

std::shared_ptr<AgentTool> CLIToolRegistry::buildBoardReadTool(std::string_view toolName, const std::filesystem::path& projectURL, const EnvironmentMap& environment)
{
    // Any other name returns before the board is touched, so it costs no load and cannot fail with
    // a board error.
    const BoardCards boardCards = boardCardsFor(toolName);
    if (boardCards == BoardCards::catalogueOnly)
        return nullptr;
    std::shared_ptr<AgentTool> tool;
    // The callback is called before addBoardReadTools() returns, so it may write to the local
    // `tool` by reference.
    addBoardReadTools([&](std::shared_ptr<AgentTool> made) { tool = std::move(made); }, loadBoard(projectURL, environment, boardCards), projectURL, toolName);
    return tool;
}

std::shared_ptr<AgentToolRegistry> CLIToolRegistry::build(const std::filesystem::path& projectURL, std::shared_ptr<const RuntimeControlBridge> runtimeBridge,
    const EnvironmentMap& environment, BoardCards boardCards)
{
    // Comes before anything else, so a board that cannot be loaded ends the call before any tool
    // is made.
    IndexedBoard board = loadBoard(projectURL, environment, boardCards);

    auto registry = std::make_shared<AgentToolRegistry>();
    const auto store = std::make_shared<const WorkspaceProjectSnapshotStore>();
    // Whether the agent's own model sees images decides whether analyze_image is offered.
    const auto catalog = LLMProviderConfigLoader::loadCatalog(environment);
    // Falls back to the primary provider when no agent provider is set. With neither, the agent
    // counts as not seeing images, and the image tool is offered if a vision model is configured.
    const auto agentProvider = catalog.agentProvider() ? catalog.agentProvider() : catalog.primaryProvider();
    const bool agentSeesImages = agentProvider && agentProvider->supports(LLMFeature::vision);
    addBoardReadTools([&](std::shared_ptr<AgentTool> tool) { registry->registerTool(std::move(tool)); }, std::move(board), projectURL);
    CLIWorkspaceTools::registerBoardTools(*registry, store, runtimeBridge, projectURL);

    for (const auto& spec : {
             GuidedChatToolContracts::askUserBridgeSpec(),
             GuidedChatToolContracts::proposeOptionsBridgeSpec(),
             WorkspaceRuntimeToolContracts::createCardsSpec(),
             WorkspaceRuntimeToolContracts::groupCardsSpec(),
             WorkspaceRuntimeToolContracts::editCardsSpec(),
             WorkspaceRuntimeToolContracts::deleteCardsSpec(),
             WorkspaceRuntimeToolContracts::resizeCardsSpec(),
             WorkspaceRuntimeToolContracts::compileHTMLSpec(),
             WorkspaceRuntimeToolContracts::parsePDFSpec(),
         })
        registry->registerTool(makeRuntimeBridgeTool(spec, projectURL, runtimeBridge));

    registry->registerTool(std::make_shared<ExtractSocialPostPreviewTool>());
    registry->registerTool(std::make_shared<DownloadFileTool>(projectURL));
    registry->registerTool(std::make_shared<PythonExecTool>(projectURL));

    // Tools whose service is configured; every setting is read before any of them is made.
    // The model registry reads this run's environment, as the configuration loaders do.
    const LLMModelRegistry models([environment] { return LLMProviderConfigLoader::loadCatalog(environment); });
    // Each of these settings is optional. An absent one leaves its tool out of the registry below,
    // so the agent is not offered a tool that has no service behind it.
    const auto fastSearch = models.webSearchConfigurationFast();
    const auto deepSearch = models.webSearchConfigurationDeep();
    const EnvironmentMap settings = LLMConfigFileLoader::mergedEnvironment(environment);
    const auto twitterSearch = TwitterSearchConfigurationLoader::load(settings);
    const auto simpleSearch = SimpleSearchConfigurationLoader::load(settings);
    // Makes a new client for each tool, with the project folder as its one local image folder. It
    // captures by reference and so must not be kept beyond this call.
    const auto clientFor = [&](const LLMConfiguration& configuration) {
        return std::make_shared<LLMClient>(configuration, nullptr, LLMClientOptions { .localImageFolders = { projectURL } });
    };
    if (fastSearch)
        registry->registerTool(std::make_shared<InternetSearchFastTool>(clientFor(*fastSearch), projectURL));
    if (deepSearch)
        registry->registerTool(std::make_shared<InternetSearchDeepTool>(clientFor(*deepSearch), projectURL));
    if (twitterSearch)
        registry->registerTool(std::make_shared<TwitterSearchTool>(*twitterSearch));
    if (simpleSearch)
        registry->registerTool(std::make_shared<SimpleSearchTool>(*simpleSearch));
    // The time-out is looked up in `environment` itself, not in the merged `settings`.
    registry->registerTool(std::make_shared<FetchURLTool>(FetchURLTool::ContentFetcher {}, fetchURLTimeout(environment)));
    registry->registerTool(std::make_shared<ExtractWebStyleTool>());

    if (auto gemini = models.geminiNativeConfiguration()) {
        // The generator is not registered itself: the workspace tool registered below wraps it and
        // also gets the bridge and the project folder.
        auto generator = std::make_shared<ImageGenerationTool>(std::move(*gemini), projectURL);
        registry->registerTool(std::make_shared<CLIWorkspaceGenerateImageTool>(std::move(generator), runtimeBridge, projectURL));
    }
    // An agent that sees images itself needs no tool for it.
    if (!agentSeesImages) {
        if (auto vision = models.visionConfiguration())
            registry->registerTool(std::make_shared<ImageUnderstandingTool>(clientFor(*vision), projectURL));
    }

    // These two come last, so the registry they are given already holds every tool registered
    // above.
    registry->registerTool(std::make_shared<ListToolsTool>(registry));
    registry->registerTool(std::make_shared<ToolDetailsTool>(registry));
    return registry;
}

} // namespace tolvin
