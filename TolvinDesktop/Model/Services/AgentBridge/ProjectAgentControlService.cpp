/*
 * Carries requests from a project's inbox to the tools and their replies back. A tick sends one
 * pass to the file worker, the worker posts what it took to the main loop, and each request
 * becomes a task that picks its handler, runs it and posts the reply to the worker. The service's
 * flags and its tool queue are touched on the main loop only; closures for the worker carry their
 * own copies and a shared hold on the server. Anything that comes back later finds the service
 * through a weak pointer, since the service may be gone by then.
 */
#include "Model/Services/AgentBridge/ProjectAgentControlService.hpp"

#include "Model/Agent/Tools/AskUserTool.hpp"
#include "Model/Agent/Tools/ProposeOptionsTool.hpp"
#include "Model/Agent/Tools/WorkspaceCompileHTMLTool.hpp"
#include "Model/Agent/Tools/WorkspaceCreateCardTool.hpp"
#include "Model/Agent/Tools/WorkspaceDeleteCardsTool.hpp"
#include "Model/Agent/Tools/WorkspaceEditCardTool.hpp"
#include "Model/Agent/Tools/WorkspaceGroupCardsTool.hpp"
#include "Model/Agent/Tools/WorkspaceParsePDFTool.hpp"
#include "Model/Agent/Tools/WorkspaceResizeCardsTool.hpp"
#include "Model/Kit/Awaiters.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"

#include "Agent/Workspace/Contracts/WorkspaceRuntimeToolContracts.hpp"
#include "Platform/Paths.hpp"

namespace tolvin::desktop {

namespace {

RuntimeToolResponse failure(std::string code, std::string message, std::optional<AnyCodableValue> payload = std::nullopt)
{
    return { .ok = false, .payload = std::move(payload), .errorCode = std::move(code), .message = std::move(message) };
}

} // namespace

// `options.scheduler` must not be null, as it is dereferenced here. The initialisers read
// m_options because `options` has been moved from, and they rely on the members' declaration
// order: m_options first, then the service's own worker, then the reference that may point to it.
ProjectAgentControlService::ProjectAgentControlService(CanvasViewModel& viewModel, Options options)
    : m_viewModel(viewModel)
    , m_options(std::move(options))
    , m_scheduler(*m_options.scheduler)
    , m_ownFileWorker(m_options.fileWorker ? nullptr : std::make_unique<SerialExecutor>())
    , m_fileWorker(m_options.fileWorker ? *m_options.fileWorker : *m_ownFileWorker)
{
    if (!m_options.makeTool)
        m_options.makeTool = boardTool;
    // A path given by the caller is kept; the default is filled in only when the heartbeat is
    // wanted and no path was set.
    if (m_options.writesApplicationWideHeartbeat && !m_options.applicationWideHeartbeat)
        m_options.applicationWideHeartbeat = Paths::applicationSupportDirectory() / RuntimeControlPaths::applicationWideHeartbeatFileName;
}

ProjectAgentControlService::~ProjectAgentControlService()
{
    // The order matters: first no new tick can start, then the shared pointer is cleared so that
    // answers already posted to the main loop do nothing, and only then are the heartbeats
    // removed.
    stop();
    *m_self = nullptr;
    withdrawHeartbeats();
}

void ProjectAgentControlService::withdrawHeartbeats()
{
    // Without a single completed tick there is no server, and so no heartbeat to remove.
    if (!m_server)
        return;
    auto withdraw = [server = m_server] { server->withdrawHeartbeats(); };
    // After the passes the file worker has taken, which would write them again: a worker
    // of the service's own lets the one running finish and drops the others.
    if (m_ownFileWorker) {
        // Destroying the worker leaves m_fileWorker dangling, so the withdrawal runs directly on
        // this thread instead of being posted.
        m_ownFileWorker.reset();
        withdraw();
    } else {
        // The closure holds the server itself, because a shared worker may reach it after the
        // service is destroyed.
        m_fileWorker.post(std::move(withdraw));
    }
}

void ProjectAgentControlService::start()
{
    stop();
    Executor& main = m_scheduler.mainExecutor();
    // The first tick at once; stopping before it runs drops it.
    m_firstTick = std::make_shared<ProjectAgentControlService*>(this);
    // The posted call holds only a weak pointer to m_firstTick. stop() resets the one owner, so
    // the lock fails and a stopped service does not tick.
    main.post([first = std::weak_ptr(m_firstTick)] {
        if (const auto service = first.lock())
            (*service)->tick();
    });
    m_timer = main.scheduleRepeating(tickInterval, [this] { tick(); });
    m_isRunning = true;
}

void ProjectAgentControlService::stop()
{
    m_firstTick.reset();
    m_timer.cancel();
    m_isRunning = false;
}

void ProjectAgentControlService::tick()
{
    CanvasViewModel* model = m_viewModel.get();
    // A pass still with the worker makes the tick return, so passes never pile up. If a pass
    // started at 0 ms comes back at 600 ms, the ticks at 250 and 500 ms do nothing and the one at
    // 750 ms starts the next pass.
    if (!model || m_isPassWithWorker)
        return;
    // A changed folder gets a new server. Requests taken earlier keep the old one through their
    // shared pointer, so their replies still go to the project they came from.
    if (!m_server || m_server->projectURL() != model->projectURL()) {
        m_server = std::make_shared<RuntimeControlServer>(model->projectURL(),
            RuntimeControlServer::Options {
                .bundleIdentifier = m_options.bundleIdentifier,
                .applicationWideHeartbeat = m_options.applicationWideHeartbeat,
                .now = m_options.now,
            });
    }
    m_isPassWithWorker = true;
    // The foreground state and the time are read while the captures are built, on the main loop;
    // the worker never touches the service or its options.
    m_fileWorker.post([server = m_server, isForeground = m_options.isForeground(), now = m_options.now(), &main = m_scheduler.mainExecutor(),
                          self = std::weak_ptr(m_self)] {
        std::vector<RuntimeToolRequest> requests;
        try {
            // An application-wide heartbeat that cannot be written does not stop the
            // serving: the project's own heartbeat, which its clients read, is true.
            requests = server->prepareAndTakeRequests(isForeground, now);
        } catch (const std::exception&) {
            // The next tick starts afresh.
        }
        // Posted after a failed pass too, then with an empty list: only this answer clears
        // m_isPassWithWorker, and without it every later tick would return early.
        main.post([server, self, requests = std::move(requests)]() mutable {
            if (const auto alive = self.lock(); alive && *alive)
                (*alive)->startTakenRequests(server, std::move(requests));
        });
    });
}

void ProjectAgentControlService::startTakenRequests(const std::shared_ptr<RuntimeControlServer>& server, std::vector<RuntimeToolRequest> requests)
{
    // Cleared before the requests start, so a slow request does not hold back the next pass.
    m_isPassWithWorker = false;
    for (auto& request : requests)
        m_scheduler.start(serve(server, std::move(request)));
}

Task<void> ProjectAgentControlService::serve(std::shared_ptr<RuntimeControlServer> server, RuntimeToolRequest request)
{
    // The request is copied into the handler because the reply below still needs it.
    RuntimeToolResponse response = co_await handleRequest(request);
    m_fileWorker.post([server = std::move(server), request = std::move(request), response = std::move(response)] {
        server->replyIfPossible(request, response);
    });
}

std::unique_ptr<LiveAgentTool> ProjectAgentControlService::boardTool(const std::string& command, CanvasViewModel& viewModel,
    const std::optional<Uuid>& runID)
{
    if (command == "create_cards")
        return std::make_unique<WorkspaceCreateCardTool>(viewModel, std::nullopt, viewModel.dedicatedAgentChatId(runID));
    if (command == "delete_cards")
        return std::make_unique<WorkspaceDeleteCardsTool>(viewModel);
    if (command == "resize_cards")
        return std::make_unique<WorkspaceResizeCardsTool>(viewModel);
    if (command == "group_cards")
        return std::make_unique<WorkspaceGroupCardsTool>(viewModel);
    if (command == "parse_pdf")
        return std::make_unique<WorkspaceParsePDFTool>(viewModel);
    if (command == "compile_html")
        return std::make_unique<WorkspaceCompileHTMLTool>(viewModel);
    if (command == "ask_user")
        return std::make_unique<AskUserTool>(viewModel);
    if (command == "propose_options")
        return std::make_unique<ProposeOptionsTool>(viewModel);
    if (command == "edit_cards")
        return std::make_unique<WorkspaceEditCardTool>(viewModel);
    return nullptr;
}

Task<RuntimeToolResponse> ProjectAgentControlService::handleRequest(RuntimeToolRequest request)
{
    CanvasViewModel* model = m_viewModel.get();
    if (!model)
        co_return failure("runtime_unavailable", "Canvas view model unavailable.");
    // The camera commands and the screenshot are dispatched before the wait for loading, so they
    // are answered while a board is still being loaded.
    if (request.command == "focus_card")
        co_return handleFocusCard(request.arguments, *model);
    if (request.command == "viewport_state")
        co_return handleViewportState(request.arguments, *model);
    if (request.command == "screenshot") {
        RuntimeToolResponse screenshot = co_await handleScreenshot(std::move(request.arguments));
        co_return screenshot;
    }
    // A board still loading in the background is not the model's yet: what a tool changed
    // now would be replaced when the load hands the board over. The tool waits for it.
    while (model && model->isBoardLoading.get()) {
        co_await after(tickInterval);
        // The board can go away during any suspension, so the pointer is fetched again after each
        // one and never carried across.
        model = m_viewModel.get();
    }
    if (!model)
        co_return failure("runtime_unavailable", "Canvas view model unavailable.");
    if (changesTheBoard(request.command)) {
        // Wraps the callback queue as something to await: the task resumes when its `go` is
        // called, which happens at once if the turn is free.
        auto queue = [this](std::function<void(bool)> go) { waitForToolTurn(std::move(go)); };
        co_await completionOf<bool>(std::move(queue));
        {
            // The canvas draws (and the heartbeat beats, the camera answers) before each
            // change starts; the next change waits for a frame of its own.
            const ToolTurn turn(m_self);
            co_await nextFrame();
        }
        model = m_viewModel.get();
        if (!model)
            co_return failure("runtime_unavailable", "Canvas view model unavailable.");
    }
    // Names are looked up only here, so an unknown command sent during loading is answered once
    // the load ends.
    auto tool = m_options.makeTool(request.command, *model, request.runId);
    if (!tool)
        co_return failure("unknown_command", "Unsupported runtime command: " + request.command);
    const RuntimeToolResponse response = co_await runTool(std::move(tool), std::move(request));
    co_return response;
}

// These names must match those in boardTool. A board tool left out here, such as "parse_pdf",
// starts without queueing for a turn, so a new tool that changes the board has to be added in both
// places.
bool ProjectAgentControlService::changesTheBoard(std::string_view command)
{
    return command == "create_cards" || command == "edit_cards" || command == "delete_cards" || command == "resize_cards"
        || command == "group_cards";
}

// Callbacks wait in the queue only while the turn is taken, and leave it first in, first out.
void ProjectAgentControlService::waitForToolTurn(std::function<void(bool)> go)
{
    if (!m_isToolTurnTaken) {
        m_isToolTurnTaken = true;
        go(true);
        return;
    }
    m_waitingForToolTurn.push_back(std::move(go));
}

// The turn stays marked as taken when it is handed on, so a newcomer cannot overtake the queue.
// With A holding it and B and C waiting, A's end calls B, B's end calls C, and C's end finds the
// queue empty and frees the turn.
void ProjectAgentControlService::passToolTurn()
{
    if (m_waitingForToolTurn.empty()) {
        m_isToolTurnTaken = false;
        return;
    }
    // Taken out of the queue before it is called, because the call may resume a task that enters
    // these methods again.
    auto next = std::move(m_waitingForToolTurn.front());
    m_waitingForToolTurn.pop_front();
    next(true);
}

// A suspended task can outlive the service and drop its turn later, hence both checks: the shared
// pointer may have expired, or may hold null.
ProjectAgentControlService::ToolTurn::~ToolTurn()
{
    if (const auto service = m_service.lock(); service && *service)
        (*service)->passToolTurn();
}

Task<RuntimeToolResponse> ProjectAgentControlService::runTool(std::unique_ptr<LiveAgentTool> tool, RuntimeToolRequest request)
{
    const AgentToolContext context(request.runId.value_or(Uuid::random()), 0, 1, m_options.now(), {});
    // Holds a copy of the error text, since the exception is gone once the catch block ends and
    // the failure reply is built after it.
    std::string message;
    try {
        AnyCodableValue output = co_await tool->run(request.arguments, context);
        co_return RuntimeToolResponse { .ok = true, .payload = std::move(output) };
    } catch (const std::exception& error) {
        message = error.what();
    }
    // The failure payload is chosen by the name in the tool's own spec, not by the command that
    // was requested.
    co_return failure("tool_failed", message,
        WorkspaceRuntimeToolContracts::runtimeBridgeFailurePayload(tool->spec().name, request.arguments, "tool_failed", message));
}

} // namespace tolvin::desktop
