// One turn's run of an outside agent: the core runner's request built from the turn's
// values, a forced save and a "turn_start" checkpoint of the project, the run on a thread
// of its own (its live events handed to the main loop in order), then a second save and a
// "turn_end" checkpoint. Saves and checkpoints never stop a run.
#include "Model/ViewModels/Chat/ChatViewModel.hpp"

#include "Agent/Workspace/Checkpoints/WorkspaceProjectMutationCheckpointStore.hpp"
#include "Model/Kit/Awaiters.hpp"
#include "Model/Services/ClaudeAgent/ClaudeAgentService.hpp"
#include "Model/Services/CodexAgent/CodexAgentService.hpp"

namespace tolvin::desktop {

namespace {

AgentResult failedResult(std::string_view message)
{
    return AgentResult { .outcome = AgentOutcome::failed, .message = std::string(message) };
}

// The first profile, in declaration order, that runs exactly this model.
template<typename Profile>
std::optional<Profile> profileRunning(std::string_view modelIdentifier)
{
    for (const auto& [profile, text] : EnumTraits<Profile>::values) {
        if (tolvin::modelIdentifier(profile) == modelIdentifier)
            return profile;
    }
    return std::nullopt;
}

// The request without its project folder and stream handler, which the run adds once
// it knows it can start.
template<typename Request>
Request runRequest(std::string query, std::vector<AgentHistoryItem> history, std::optional<std::string> conversationGuide,
    const ChatScopeSnapshot& scope, bool allowInternet, const Uuid& chatId, const Uuid& runID, std::string modelIdentifier,
    ChatReasoningEffort reasoningEffort)
{
    Request request;
    request.query = std::move(query);
    request.history = std::move(history);
    request.scopeLabel = scope.label;
    for (const auto& card : scope.scopeCards)
        request.scopeCards.push_back({ card->id.uppercaseString(), std::string(rawValue(card->card.payloadKind())), card->card.title });
    request.conversationGuide = std::move(conversationGuide);
    request.modelProfile = profileRunning<typename decltype(request.modelProfile)::value_type>(modelIdentifier);
    request.modelIdentifierOverride = std::move(modelIdentifier);
    request.reasoningEffortOverride = std::string(rawValue(reasoningEffort));
    request.allowInternet = allowInternet;
    request.chatId = chatId;
    request.runID = runID;
    return request;
}

template<typename Request>
void logDispatch(const Logger& logger, std::string_view event, const Request& request)
{
    logger.info(event,
        { { "chat_id", request.chatId.uppercaseString() }, { "run_id", request.runID.uppercaseString() },
            { "project", request.projectURL.string() }, { "history_count", request.history.size() },
            { "scope_cards", request.scopeCards.size() }, { "allow_internet", request.allowInternet },
            { "model_identifier", request.modelIdentifierOverride.value_or("") },
            { "reasoning_effort", request.reasoningEffortOverride.value_or("") } });
}

} // namespace

template<typename Event>
std::function<void(const Event&)> ChatViewModel::eventForwarder(const Uuid& chatId, const Uuid& runID,
    void (ChatViewModel::*handle)(const Event&, const Uuid&, const Uuid&))
{
    // Called on the runner's thread: it only posts. The main executor's queue keeps the
    // events in order, ahead of the run's own end, which is posted after the last of them.
    return [&executor = m_scheduler.mainExecutor(), lifetime = taskLifetime(), self = this, chatId, runID, handle](const Event& event) {
        executor.post([lifetime, self, event, chatId, runID, handle] {
            if (!lifetime.expired())
                (self->*handle)(event, chatId, runID);
        });
    };
}

template<typename Request, typename Event>
Task<AgentResult> ChatViewModel::runAgent(ChatInputMode mode, std::shared_ptr<CoreAgentRunning<Request>> runner, Request request,
    void (ChatViewModel::*handle)(const Event&, const Uuid&, const Uuid&))
{
    const bool isClaude = mode == ChatInputMode::claudeAgent;
    if (!runner)
        co_return failedResult(isClaude ? claudeNotConfiguredMessage : codexNotConfiguredMessage);
    if (!m_canvasViewModel)
        co_return failedResult(isClaude ? claudeNoProjectMessage : codexNoProjectMessage);
    request.projectURL = m_canvasViewModel->projectURL();
    request.streamEventHandler = eventForwarder(request.chatId, request.runID, handle);
    logDispatch(isClaude ? claudeLogger : codexLogger, isClaude ? "claude_run_dispatch" : "codex_run_dispatch", request);

    co_await captureTurnCheckpoint(WorkspaceProjectCheckpointTrigger::turnStart, request.chatId, request.runID, mode, request.query);
    // Cancelling the turn (a stop) asks the runner to end the agent.
    auto run = onOwnThread([runner, request](std::stop_token stop) { return runner->run(request, stop); });
    AgentResult result = co_await run;
    co_await captureTurnCheckpoint(WorkspaceProjectCheckpointTrigger::turnEnd, request.chatId, request.runID, mode, request.query);
    co_return result;
}

Task<AgentResult> ChatViewModel::runClaudeAgent(std::string query, std::vector<AgentHistoryItem> history,
    std::optional<std::string> conversationGuide, ChatScopeSnapshot scope, bool allowInternet, Uuid chatId, Uuid runID,
    std::string modelIdentifier, ChatReasoningEffort reasoningEffort)
{
    return runAgent(ChatInputMode::claudeAgent, m_claudeService ? m_claudeService->runner : nullptr,
        runRequest<CoreClaudeAgentRunRequest>(std::move(query), std::move(history), std::move(conversationGuide), scope, allowInternet,
            chatId, runID, std::move(modelIdentifier), reasoningEffort),
        &ChatViewModel::handleClaudeStreamEvent);
}

Task<AgentResult> ChatViewModel::runCodexAgent(std::string query, std::vector<AgentHistoryItem> history,
    std::optional<std::string> conversationGuide, ChatScopeSnapshot scope, bool allowInternet, std::string modelIdentifier,
    ChatReasoningEffort reasoningEffort, Uuid chatId, Uuid runID)
{
    return runAgent(ChatInputMode::codexAgent, m_codexService ? m_codexService->runner : nullptr,
        runRequest<CoreCodexAgentRunRequest>(std::move(query), std::move(history), std::move(conversationGuide), scope, allowInternet,
            chatId, runID, std::move(modelIdentifier), reasoningEffort),
        &ChatViewModel::handleCodexStreamEvent);
}

Task<void> ChatViewModel::captureTurnCheckpoint(WorkspaceProjectCheckpointTrigger trigger, Uuid chatId, Uuid runID, ChatInputMode mode,
    std::string query)
{
    // A board closed since the run started gets no checkpoint.
    if (!m_canvasViewModel)
        co_return;
    std::filesystem::path projectURL = m_canvasViewModel->projectURL();
    m_canvasViewModel->forceSaveProject();
    std::string reason = WorkspaceProjectMutationCheckpointStore::chatTurnReason(rawValue(mode), chatId, runID, query);
    // The snapshot reads the whole project: off the main loop.
    auto capture = onOwnThread([projectURL, trigger, reason](std::stop_token) {
        try {
            const WorkspaceProjectMutationCheckpointStore store(std::make_shared<const WorkspaceProjectSnapshotStore>(),
                WorkspaceProjectMutationCheckpointStore::desktopMaxEntriesPerProject);
            store.captureProjectCheckpoint(projectURL, trigger, reason, true);
        } catch (const std::exception&) {
            // A checkpoint that cannot be taken never stops the turn.
        }
    });
    co_await capture;
}

} // namespace tolvin::desktop
