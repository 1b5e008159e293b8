// The chat controller of a main window: it runs every chat of the open board, each turn
// of a chat through one of the two outside agents (Claude Code or Codex), and keeps
// what the chat panel shows of the active chat. Main thread only; an ObservableObject
// whose published properties announce every assignment.
//
// One concern per source file: ChatViewModel.cpp (state, creation, the views' reports),
// ChatViewModelRunState.cpp (per-chat run state and what the panel and the chat cards see
// of it), ChatViewModelRunLifecycle.cpp (starting, beginning, finishing and stopping a
// run), ChatViewModelInputModes.cpp (which agent runs a chat, the menus' options),
// ChatViewModelModelSelection.cpp (models and effort per chat, the model catalogues),
// ChatViewModelAvailability.cpp (the agents' readiness), ChatViewModelScopes.cpp (which
// chat's choices the input shows), ChatViewModelAgentRuns.cpp (one turn's run of an agent,
// between two project checkpoints), ChatViewModelClaudeStream.cpp and
// ChatViewModelCodexStream.cpp (the agents' live events), ChatViewModelTrace.cpp (the live
// trace), ChatViewModelFinalTrace.cpp (the trace kept with a reply, and the reply),
// ChatViewModelScopeSnapshot.cpp (the board context of a turn), ChatViewModelAgentHistory.cpp
// (the texts a turn hands the agent), ChatViewModelSending.cpp (the send action and the
// user's message), ChatViewModelTurn.cpp (one turn from admission to outcome),
// ChatViewModelQueues.cpp (pending and steering turns), ChatViewModelGuidance.cpp (guided
// answers and quick prompts), ChatViewModelDrafts.cpp and ChatViewModelDraftImages.cpp
// (drafts per chat and their images), ChatViewModelSidebarRouting.cpp (which agent chat a
// panel message goes to), ChatViewModelDelegatedRouting.cpp (the router of delegated
// tasks), ChatViewModelDelegatedTasks.cpp (action-composer and browser tasks).
#pragma once

#include "Agent/AgentHistoryItem.hpp"
#include "Agent/AgentResult.hpp"
#include "Agent/Workspace/Checkpoints/WorkspaceProjectStateCheckpoint.hpp"
#include "Claude/CoreClaudeAgentAvailability.hpp"
#include "Claude/CoreClaudeAgentRunning.hpp"
#include "Codex/CoreCodexAgentAvailability.hpp"
#include "Codex/CoreCodexAgentRunning.hpp"
#include "Model/Kit/NotificationCenter.hpp"
#include "Model/Kit/Task.hpp"
#include "Model/Kit/TaskScheduler.hpp"
#include "Model/Services/AgentModelCatalog/DiscoveredAgentModel.hpp"
#include "Model/ViewModels/Chat/ChatCardLivePreview.hpp"
#include "Model/ViewModels/Chat/ChatInputMode.hpp"
#include "Model/ViewModels/Chat/ChatOptions.hpp"
#include "Model/ViewModels/Chat/ChatRunState.hpp"
#include "Model/ViewModels/Chat/ChatScopeSnapshot.hpp"
#include "Model/ViewModels/Chat/DelegatedTask.hpp"
#include "Model/ViewModels/Chat/DraftScope.hpp"
#include "Model/ViewModels/Ports/ChatBoardPort.hpp"
#include "Model/ViewModels/Ports/ChatResourceImporting.hpp"
#include "Platform/Log.hpp"
#include "Platform/Published.hpp"
#include "Platform/ReleaseLatch.hpp"
#include "Platform/SerialExecutor.hpp"
#include "Platform/UserDefaults.hpp"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace tolvin::desktop {

class ClaudeAgentService;
class CodexAgentService;

struct ChatViewModelServices {
    // Required: runs the model's tasks on the main executor.
    TaskScheduler* scheduler = nullptr;
    // Null: the default centre.
    NotificationCenter* notificationCenter = nullptr;
    // The wall clock; empty: the system's.
    std::function<Date()> now {};
    // Where the agents' blocking calls (availability checks, catalogue loads) run; null:
    // one worker thread of the model's own per agent, so the two agents never wait for
    // each other.
    Executor* agentWorker = nullptr;
    // Copies a sent draft image into the board's project; null: such images keep their
    // temporary path.
    ChatResourceImporting* resourceImporter = nullptr;
    // The private folder of pasted and dropped images; empty: this user's private
    // temporary folder "tolvin-chat-draft-images".
    std::function<std::filesystem::path()> draftImageDirectory {};
    // Where the delegated-task router's blocking call runs; null: the scheduler's worker.
    Executor* routerWorker = nullptr;
};

class ChatViewModel final : public ObservableObject, public TaskOwner {
public:
    using TraceEntry = node::ChatMessage::TraceEntry;
    using ChatScopeSnapshot = desktop::ChatScopeSnapshot;
    using TaskPhase = DelegatedActionTaskVisualState::Phase;
    // The scope a hidden action task started with; the chat's later turns that bring no
    // scope of their own keep it.
    struct HiddenActionTaskContext {
        ChatScopeSnapshot scope;
    };
    // A stand-in for an agent's run, for tests: (query, history, scope, allowInternet,
    // chat id, run id). With one installed the agent counts as ready whatever its checks say.
    using AgentRunOverride = std::function<Task<AgentResult>(std::string query, std::vector<AgentHistoryItem> history,
        const ChatScopeSnapshot& scope, bool allowInternet, Uuid chatId, Uuid runID)>;

    static constexpr std::string_view preferredInputModeDefaultsKey = "TolvinDesktop.Chat.PreferredInputMode";
    static constexpr std::string_view defaultClaudeModelIdentifier = "claude-sonnet-4-6";
    static constexpr std::string_view fallbackCodexModelIdentifier = "gpt-5.5";
    // Least time between the last stored availability answer and a forced check.
    static constexpr std::chrono::duration<double> forceRefreshMinInterval { 2.0 };
    static constexpr std::string_view startingTracePrefix = "Starting ";
    static constexpr std::string_view stoppingThinkingText = "Stopping previous run...";
    static constexpr std::string_view stoppingTraceTitle = "Stopping previous run\u2026";

    // Reads the preferred input mode from `userDefaults` when `persistsPreferredInputMode`;
    // starts no task and reads no board.
    ChatViewModel(std::shared_ptr<CodexAgentService> codexService, std::shared_ptr<ClaudeAgentService> claudeService,
        UserDefaults& userDefaults, ChatInputMode initialInputMode, bool persistsPreferredInputMode,
        bool allowsAutomaticInputModeSelection, ChatViewModelServices services);
    ~ChatViewModel();
    ChatViewModel(const ChatViewModel&) = delete;
    ChatViewModel& operator=(const ChatViewModel&) = delete;

    // MARK: State and creation (ChatViewModel.cpp).

    // The open board, held without ownership: its owner links it right after creation and
    // again before each handleProjectDidChange(), and unlinks it (null) before the board goes.
    ChatBoardPort* canvasViewModel() const { return m_canvasViewModel; }
    void setCanvasViewModel(ChatBoardPort* board) { m_canvasViewModel = board; }
    // Called with the board's project id after creation and whenever it changes. The first
    // call, and each call with another id, refreshes the model catalogues and the agents'
    // availability (forced) in one task.
    void handleProjectDidChange(const std::optional<std::string>& projectId);
    // The outside agents' checks and catalogue loads wait on their own workers until `hold`
    // is released (the application holds them while it launches); the availability reads
    // as being checked meanwhile. Not for an injected agent worker.
    void holdAgentWorkUntil(std::shared_ptr<const ReleaseLatch> hold);
    // Called when the chat panel shows and when the board's active chat changes; with
    // `clearError` the newly active chat's error goes.
    void handleActiveChatDidChange(bool clearError);
    // The board's active chat card; null without a board, an active chat or its card.
    const CanvasCard* activeChatCardData() const;

    const std::shared_ptr<CodexAgentService>& codexService() const { return m_codexService; }
    const std::shared_ptr<ClaudeAgentService>& claudeService() const { return m_claudeService; }
    Date now() const { return m_now(); }

    AgentRunOverride runCodexAgentOverride {};
    AgentRunOverride runClaudeAgentOverride {};
    // A stand-in for the delegated-task router, for tests: (request, scope, source).
    using RouteOverride = std::function<Task<DelegatedTaskRouteTarget>(std::string request, ChatScopeSnapshot scope, DelegatedTaskSource source)>;
    RouteOverride routeDelegatedTaskTargetOverride {};
    // Instructions of the delegated tasks a chat ran, sent with each of its turns' history.
    std::map<Uuid, std::vector<AgentHistoryItem>> hiddenAgentHistoryByChatID;
    // The chats that run or ran a hidden action task; only these move a task indicator.
    std::map<Uuid, HiddenActionTaskContext> hiddenActionTaskByChatID;

    // MARK: Per-chat run state and its projection (ChatViewModelRunState.cpp). The active
    // chat's state, or the empty picture, as the chat panel shows it.
    bool isSending() const { return m_isSending.get(); }
    const std::optional<std::string>& errorMessage() const { return m_errorMessage.get(); }
    const std::string& streamingResponse() const { return m_streamingResponse.get(); }
    const std::string& streamingThinking() const { return m_streamingThinking.get(); }
    const std::vector<TraceEntry>& streamingTrace() const { return m_streamingTrace.get(); }
    // Raised by one on every store of any chat's run state.
    int64_t runStateRevision() const { return m_runStateRevision.get(); }

    // Off the main thread a read is logged as a fault and answers none.
    std::optional<ChatRunState> readRunState(const Uuid& chatId) const;
    // The stored state, or a fresh one.
    ChatRunState runState(const Uuid& chatId) const;
    bool isSending(const Uuid& chatId) const;
    bool isStopping(const Uuid& chatId) const;
    // The one place a state is stored: raises runStateRevision and, for the active chat,
    // projects it. Off the main thread the store is redone on the main loop.
    void setRunState(ChatRunState state, const Uuid& chatId);
    // Off the main thread `change` runs later, on the main loop: it must own what it uses.
    void mutateRunState(const Uuid& chatId, const std::function<void(ChatRunState&)>& change);
    void setErrorMessage(std::string message, const Uuid& chatId);
    // Assigns all five projected fields, in order, whether or not they change.
    void projectRunStateToVisibleFields(const std::optional<ChatRunState>& state);
    void syncProjectedStateForActiveChat(bool clearError);
    // Forgets (cancelling their run tasks) the states of chats that are no longer chat
    // cards of the board; of every chat without a board. Stores nothing.
    void pruneStaleRunStates();
    // What a chat card draws of its chat's run; none when nothing would show.
    std::optional<ChatCardLivePreview> chatCardLivePreview(const Uuid& chatId) const;
    // 0 without a live preview.
    int64_t chatCardLivePreviewSignature(const Uuid& chatId) const;
    const std::map<Uuid, ChatRunState>& runStateByChatID() const { return m_runStateByChatID; }

    // MARK: Run lifecycle (ChatViewModelRunLifecycle.cpp).

    // Starts `turn` (a chat's turn, not yet started) as the chat's run task, cancelling the
    // task it replaces; the turn runs in a later turn of the main loop, after it has been
    // recorded. A turn stopped before it starts completes its stop instead of running.
    void startSendMessageTask(const Uuid& chatId, Task<void> turn);
    // Forgets the chat's task without cancelling it.
    void clearRunTask(const Uuid& chatId);
    // A run of the chat begins under `runID`: sending, no error, the "Starting …" trace.
    void beginRun(const Uuid& chatId, const Uuid& runID, ChatInputMode mode);
    // Whether `runID` is still the chat's run (never while a stop is pending).
    bool isRunActive(const Uuid& chatId, const Uuid& runID) const;
    // Ends a run that is still the chat's, keeping its error and posting
    // chatCardLivePreviewChanged; anything else is ignored.
    void finishRun(const Uuid& chatId, const Uuid& runID);
    // Once a stopped turn has wound down: idle again, its stopping picture cleared.
    void completeStopIfNeeded(const Uuid& chatId);
    // Stops the active chat.
    void stopSending();
    // Stops a chat that is sending or has a turn task: cancels the task and shows the
    // stopping picture until the turn winds down. Nothing for an idle chat.
    void stopSending(const Uuid& chatId);

    // MARK: Input modes and the menus' options (ChatViewModelInputModes.cpp).

    // The mode shown for the active chat. Every assignment stores it (persistVisibleInputMode).
    ChatInputMode inputMode() const { return m_inputMode.get(); }
    void setInputMode(ChatInputMode mode);
    // Shows `mode` for `scope` without it counting as the user's choice of the moment:
    // recorded for the scope, assigned and stored while the draft sync flag is up.
    void applyInputModeForScope(const std::optional<DraftScope>& scope, ChatInputMode mode);
    // Codex unless it is known to be missing; Claude Code only once known to be ready.
    // Either with its run stand-in installed. May be empty.
    std::vector<ChatInputMode> availableInputModes() const;
    std::vector<ChatProviderOption> availableProviderOptions() const;
    ChatProviderOption currentProviderOption() const;
    // The catalogue's models, with the selected one first when the catalogue lacks it.
    std::vector<ChatModelOption> availableModelOptions(ChatInputMode mode) const;
    ChatModelOption currentModelOption() const;
    const std::string& selectedModelIdentifier(ChatInputMode mode) const;
    std::vector<ChatReasoningEffortOption> availableReasoningEffortOptions() const;
    ChatReasoningEffortOption currentReasoningEffortOption() const;
    // Each assigns the mode (and model) and starts a forced check of that agent.
    void selectProviderOption(const ChatProviderOption& option);
    void selectModelOption(const ChatModelOption& option);
    void selectReasoningEffortOption(const ChatReasoningEffortOption& option);
    // Stores the visible mode for its scope and, unless the view model chose it itself,
    // as the user's preference: the chat card, its dedicated agent and the user defaults.
    void persistVisibleInputMode();
    // The mode a turn of the chat runs with.
    ChatInputMode inputMode(const Uuid& chatId) const;
    // The card's stored mode, its dedicated agent's, then (for a chat) the automatic
    // candidate, then the preferred mode.
    ChatInputMode defaultInputModeForUnconfiguredScope(const std::optional<DraftScope>& scope) const;
    // The mode availability suggests: a ready agent, Claude Code first; none while that
    // cannot be told yet.
    std::optional<ChatInputMode> automaticInputModeCandidate() const;
    // While the user has not chosen, shows the automatic candidate.
    void applyAutomaticInputModeIfNeeded();
    // Move away from an agent the check found missing.
    void enforceInputModePolicy(const CoreCodexAgentAvailability& codex);
    void enforceClaudeInputModePolicy(const CoreClaudeAgentAvailability& claude);
    ChatInputMode preferredInputMode() const { return m_preferredInputMode; }
    bool hasExplicitPreferredInputMode() const { return m_hasExplicitPreferredInputMode; }
    const std::map<DraftScope, ChatInputMode>& inputModeByScope() const { return m_inputModeByScope; }

    // MARK: Models and effort (ChatViewModelModelSelection.cpp). Every assignment of a
    // visible choice writes it into the active chat card.
    const std::string& selectedClaudeModelIdentifier() const { return m_selectedClaudeModelIdentifier.get(); }
    void setSelectedClaudeModelIdentifier(std::string identifier);
    const std::string& selectedCodexModelIdentifier() const { return m_selectedCodexModelIdentifier.get(); }
    void setSelectedCodexModelIdentifier(std::string identifier);
    ChatReasoningEffort selectedReasoningEffort() const { return m_selectedReasoningEffort.get(); }
    void setSelectedReasoningEffort(ChatReasoningEffort effort);
    const std::vector<DiscoveredAgentModel>& availableClaudeDiscoveredModels() const { return m_availableClaudeDiscoveredModels.get(); }
    const std::vector<DiscoveredAgentModel>& availableCodexDiscoveredModels() const { return m_availableCodexDiscoveredModels.get(); }

    // Loads both catalogues at once (from their caches unless `force`) and publishes them,
    // Codex first; a missing service empties its list.
    Task<void> refreshAvailableModelCatalogs(bool force);
    // The choice a turn of the chat runs with: the visible one for the active chat, else
    // what its card stores, else the default.
    std::string claudeModelIdentifier(const Uuid& chatId) const;
    std::string codexModelIdentifier(const Uuid& chatId) const;
    ChatReasoningEffort reasoningEffort(const Uuid& chatId) const;
    // Records a turn's choice in its chat card (and its dedicated agent's mode); an absent
    // model leaves that agent's fields as they are.
    void persistModelSelection(const Uuid& chatId, ChatInputMode inputMode, const std::optional<std::string>& claudeModelIdentifier,
        const std::optional<std::string>& codexModelIdentifier, ChatReasoningEffort reasoningEffort);
    void persistVisibleModelSelection();
    void persistVisibleReasoningEffortSelection();
    // Shows the active chat's stored choices (or the defaults) without writing them back.
    void syncVisibleModelSelectionForActiveChat();
    void syncDefaultModelSelectionAfterCatalogRefresh();
    bool shouldUseCatalogDefaultCodexSelection() const;
    std::string defaultCodexModelIdentifier() const;

    // "gpt-5.5", else the first "gpt-5.5-…", else the latest version, else "gpt-5.5".
    static std::string defaultCodexModelIdentifier(const std::vector<DiscoveredAgentModel>& models);
    // The greatest version (the earlier on a tie); without versions the first model.
    static std::optional<std::string> latestCodexModelIdentifier(const std::vector<DiscoveredAgentModel>& models);
    // "gpt-5.1-codex-max" is 5, 1; absent for identifiers not starting "gpt-".
    static std::optional<std::vector<int64_t>> codexVersionComponents(std::string_view identifier);
    // Element by element, missing elements 0: negative, zero or positive.
    static int compareCodexVersions(const std::vector<int64_t>& a, const std::vector<int64_t>& b);
    static bool isDefaultCodexSelectionCandidate(std::string_view identifier);
    // Trimmed; blank is absent.
    static std::optional<std::string> normalizedModelIdentifier(const std::optional<std::string>& value);
    static std::optional<std::string> modelIdentifierFromLegacyClaudeProfileRawValue(const std::optional<std::string>& value);
    static std::optional<std::string> modelIdentifierFromLegacyCodexProfileRawValue(const std::optional<std::string>& value);
    static std::optional<std::string> legacyClaudeProfileRawValue(std::string_view identifier);
    static std::optional<std::string> legacyCodexProfileRawValue(std::string_view identifier);

    // MARK: The agents' availability (ChatViewModelAvailability.cpp).
    const std::optional<CoreClaudeAgentAvailability>& claudeAvailability() const { return m_claudeChecks.availability.get(); }
    const std::optional<CoreCodexAgentAvailability>& codexAvailability() const { return m_codexChecks.availability.get(); }
    bool isCheckingClaudeAvailability() const { return m_claudeChecks.isChecking.get(); }
    bool isCheckingCodexAvailability() const { return m_codexChecks.isChecking.get(); }
    // Asks the agent's checker and publishes its answer. Not forced, nothing once an answer
    // is in; forced, nothing within forceRefreshMinInterval of the last answer's check
    // time. A forced request during a check that is not forced leads to one more check
    // after it. With a run stand-in installed, publishes a ready record without checking.
    Task<void> refreshClaudeAvailability(bool force);
    Task<void> refreshCodexAvailability(bool force);
    // A forced refresh in a task of its own.
    void retryClaudeAvailabilityCheck();
    void retryCodexAvailabilityCheck();
    // The answer's code as text; "probe_failed" before any answer.
    std::string claudeAvailabilityStatusCode() const;
    std::string codexAvailabilityStatusCode() const;
    bool claudeAvailabilityIsHealthy() const;
    bool codexAvailabilityIsHealthy() const;

    // MARK: Agent runs (ChatViewModelAgentRuns.cpp). Each runs one turn through its agent
    // on a thread of its own, its events handed to the main loop in order, between a
    // "turn_start" and a "turn_end" checkpoint of the project; never fails.
    static constexpr std::string_view claudeNotConfiguredMessage
        = "Claude Code is not configured. Switch to Chat or Codex, or reopen the board.";
    static constexpr std::string_view codexNotConfiguredMessage
        = "Codex is not configured. Switch to Chat or Claude Code, or reopen the board.";
    static constexpr std::string_view claudeNoProjectMessage = "Claude Code requires an open Tolvin project.";
    static constexpr std::string_view codexNoProjectMessage = "Codex requires an open Tolvin project.";

    Task<AgentResult> runClaudeAgent(std::string query, std::vector<AgentHistoryItem> history, std::optional<std::string> conversationGuide,
        ChatScopeSnapshot scope, bool allowInternet, Uuid chatId, Uuid runID, std::string modelIdentifier, ChatReasoningEffort reasoningEffort);
    Task<AgentResult> runCodexAgent(std::string query, std::vector<AgentHistoryItem> history, std::optional<std::string> conversationGuide,
        ChatScopeSnapshot scope, bool allowInternet, std::string modelIdentifier, ChatReasoningEffort reasoningEffort, Uuid chatId, Uuid runID);
    // Saves the board (forced) and records a project checkpoint of the turn; failures are
    // ignored. Nothing without a board.
    Task<void> captureTurnCheckpoint(WorkspaceProjectCheckpointTrigger trigger, Uuid chatId, Uuid runID, ChatInputMode mode, std::string query);

    // MARK: The agents' live events (ChatViewModelClaudeStream.cpp, ChatViewModelCodexStream.cpp).
    // Events of a run that is no longer the chat's active run are ignored.
    static constexpr std::string_view runningToolTitlePrefix = "Running ";
    static constexpr std::string_view continuingStageText = "Continuing with next step\u2026";
    static constexpr std::string_view finalizingStageText = "Finalizing response\u2026";
    static constexpr std::string_view claudeToolInvocationPrefix = "claude:";
    static constexpr std::string_view claudeContentBlockInvocationPrefix = "claude-content-block:";
    static constexpr std::string_view codexPlanningTitle = "Planning";
    static constexpr std::string_view codexRunFailedTitle = "Codex run failed";
    static constexpr std::string_view codexCommandExecutionToolName = "codex_command_execution";

    // What a Codex command execution shows as a tool line.
    struct CodexToolTracePayload {
        std::string toolName;
        std::string title;
        std::optional<std::string> detail;
        std::optional<std::string> invocationID;
        TaskPhase phase = TaskPhase::thinking;
    };

    void handleClaudeStreamEvent(const CoreClaudeAgentStreamEvent& event, const Uuid& chatId, const Uuid& runID);
    void handleCodexStreamEvent(const CoreCodexAgentStreamEvent& event, const Uuid& chatId, const Uuid& runID);
    // A line of the agent's output as a JSON object; none for a blank line, text that is
    // no JSON and JSON that is no object.
    static std::optional<AnyCodableValue> parseClaudeJSONLine(std::string_view line);
    // "claude:" + the block's "id", else "claude-content-block:" + the event's "index" (a
    // fraction cut toward zero); none when the index is no finite number within 64 bits.
    static std::optional<std::string> claudeToolInvocationID(const AnyCodableValue& block, const AnyCodableValue& eventPayload);
    // Trimmed, each "\n\n" made one "\n" in one pass; none when empty.
    static std::optional<std::string> normalizeClaudeThinkingText(const std::optional<std::string>& text);
    // Trimmed, a whole-text "**" wrapping removed, its non-blank lines joined by spaces.
    static std::optional<std::string> normalizeCodexThinkingText(const std::optional<std::string>& text);
    // Only command executions make tool lines.
    static std::optional<CodexToolTracePayload> codexToolTracePayload(const CoreCodexJSONItem& item);
    void upsertCodexToolTrace(const Uuid& chatId, const CodexToolTracePayload& payload, TraceEntry::State state);
    // What the trace calls a tool: "searching the board" for search_cards, …
    static std::string toolDisplayName(std::string_view toolName);
    static TaskPhase hiddenActionTaskPhase(const std::optional<std::string>& toolName);
    static TaskPhase phaseFromStatusText(std::string_view text);
    // Moves the canvas indicator of the chat's hidden action task, if it runs one.
    void syncHiddenActionTaskPhase(const Uuid& chatId, TaskPhase phase);

    // MARK: The live trace (ChatViewModelTrace.cpp). Inputs are trimmed and a blank title
    // changes nothing; placeholder status lines go once real ones arrive; the trace keeps
    // its newest 24 entries.
    static constexpr size_t traceLimit = 24;
    static constexpr std::string_view defaultThinkingSummary = "Thinking";

    void appendTraceEntry(const Uuid& chatId, TraceEntry::Kind kind, std::string_view title, const std::optional<std::string>& detail,
        TraceEntry::State state, const std::optional<std::string>& invocationID);
    // Rewrites the last entry `matching` accepts in place (same id), else appends.
    void upsertTraceEntry(const Uuid& chatId, TraceEntry::Kind kind, std::string_view title, const std::optional<std::string>& detail,
        TraceEntry::State state, const std::optional<std::string>& invocationID, const std::function<bool(const TraceEntry&)>& matching);
    // The live stage line: `title`, and `raw` (or the title) behind it.
    void setLiveStage(const Uuid& chatId, std::string_view title, const std::optional<std::string>& raw);
    void startThinkingTrace(const Uuid& chatId, std::string_view title);
    void upsertThinkingTrace(const Uuid& chatId, std::string_view rawThinking, TraceEntry::State state);
    void clearActiveThinkingTrace(const Uuid& chatId);
    void completeActiveThinkingTrace(const Uuid& chatId, std::string_view fallbackTitle);
    // A "Starting …" status line, or "Codex is thinking…", "Claude Code is thinking…",
    // "Finalizing response…".
    static bool isTransientTraceScaffold(const TraceEntry& entry);
    // The first line, or "Thinking".
    static std::string summarizeTraceThinking(std::string_view rawThinking);

    // MARK: The trace kept with a reply, and the reply (ChatViewModelFinalTrace.cpp).
    static constexpr size_t observationMergeLimit = 12;
    static constexpr std::string_view codexReasoningToolName = "codex_reasoning";

    // The live trace without placeholders and with finished states, merged with the
    // run's first 12 observations; its newest 24 entries.
    std::vector<TraceEntry> finalizedPersistedTrace(const std::vector<TraceEntry>& liveTrace,
        const std::vector<AgentObservation>& observations) const;
    // The trimmed text of a string value; none for anything else or blank text.
    static std::optional<std::string> traceScalarString(const std::optional<AnyCodableValue>& value);
    // Appends the assistant's reply to the chat card (a link card without a conversation
    // gets one); nothing without a board or the card.
    void appendAssistantMessage(const std::string& reply, const Uuid& chatId, const std::optional<node::ChatMessage::RunContext>& run);

    // MARK: The board context of a turn (ChatViewModelScopeSnapshot.cpp).
    // The selection (the override's or the canvas's, without the open chat and hidden
    // chats) expanded through folders and groups in board order, else the cards of the
    // folder the canvas shows; the board when `forceBoard`.
    ChatScopeSnapshot scopeSnapshot(const std::optional<std::set<Uuid>>& selectedIdsOverride, bool forceBoard) const;

    // MARK: What a turn hands the agent (ChatViewModelAgentHistory.cpp).
    static constexpr std::string_view attachedImagesQuery = "Please analyze the attached image(s).";

    // The chat's stored messages, all of them in order; empty without the card.
    std::vector<node::ChatMessage> chatHistory(const Uuid& chatId) const;
    // The message's visible text and guidance summary; else "Shared N image(s)." or "".
    static std::string historyContent(const node::ChatMessage& message);
    static std::optional<std::string> guidanceHistorySummary(const std::optional<node::ChatMessage::Guidance>& guidance);
    // The scope as an action item ("Current scope: …", and the cards of a selection),
    // then the chat's hidden task instructions.
    std::vector<AgentHistoryItem> scopeHistoryItems(const ChatScopeSnapshot& scope, const Uuid& chatId) const;
    // The chat card's own agent guide, trimmed; none when blank or not a chat card.
    std::optional<std::string> conversationGuideMarkdown(const Uuid& chatId) const;
    static std::string buildAgentQuery(std::string_view text, const std::vector<std::string>& imagePaths);
    // The first non-empty line of the trimmed text.
    static std::string quickSummary(std::string_view text);
    // Trimmed entries, blank ones and repeats dropped, in order.
    static std::vector<std::string> normalizedImagePathList(const std::vector<std::string>& paths);

    // MARK: Scopes (ChatViewModelScopes.cpp).
    // None without a project id (absent or empty).
    static std::optional<DraftScope> makeDraftScope(const std::optional<std::string>& projectId, const std::optional<Uuid>& chatId);
    // Moves the input to the board's active chat: stores the draft and mode of the scope it
    // leaves, then shows the new scope's draft, mode and the chat's models and effort.
    void syncDraftStateForActiveChat();
    // Forgets the drafts and modes of this board's chats that are no longer chat cards, and
    // the hidden-task data of every chat that is gone.
    void pruneStaleDraftStates();
    const std::optional<DraftScope>& activeDraftScope() const { return m_activeDraftScope; }
    const std::optional<std::string>& draftProjectId() const { return m_draftProjectId; }

    // MARK: Sending (ChatViewModelSending.cpp).

    // One turn's arguments. `text` and `imagePaths` as the caller has them; with
    // `userMessageAlreadyAppended` the turn neither consumes a draft nor writes the message.
    struct TurnRequest {
        std::string text {};
        std::vector<std::string> imagePaths {};
        Uuid chatId {};
        bool userMessageAlreadyAppended = false;
        std::optional<ChatScopeSnapshot> scopeOverride {};
        std::optional<DraftScope> consumedDraftScope {};
        std::optional<CoreClaudeAgentModelProfile> claudeModelProfileOverride {};
        std::optional<CoreCodexAgentModelProfile> codexModelProfileOverride {};
    };

    // The panel's send: the visible draft to the chat it addresses, queued behind that
    // chat's turn or started as a new one. Returns at once; the turn runs later.
    void sendMessage();
    // Starts the turn as the chat's run task.
    void startSendMessageTask(TurnRequest turn);
    // The images a message keeps: normalised, temporary draft images copied into the project.
    std::vector<std::string> persistentMessageImagePaths(const std::vector<std::string>& paths);
    // Writes the user's message into the chat card (a card without a conversation gets one).
    void appendUserMessage(const std::string& text, const std::vector<std::string>& imagePaths, const Uuid& chatId, node::ChatMessage::Kind kind);
    // For a dedicated agent chat: its affinity to the scope and responsibility for its cards.
    void recordDedicatedAgentInteraction(const Uuid& chatId, const ChatScopeSnapshot& scope);

    // MARK: One turn (ChatViewModelTurn.cpp).
    static constexpr std::string_view chatFailedPrefix = "Chat failed: ";

    // The turn's body: admission, parameters, card writes, preflight, the agent run, the
    // outcome, analytics and the dispatch of what was queued meanwhile. Never fails.
    Task<void> sendMessage(TurnRequest turn);
    // The text that blocks a run of the agent, or none.
    std::optional<std::string> preflightConfigurationError(ChatInputMode mode) const;
    std::optional<node::ChatMessage::RunContext> completedRunContext(const Uuid& chatId, const Uuid& runID, ChatInputMode mode,
        const std::optional<std::string>& modelProfileRawValue, const AgentResult& result) const;

    // MARK: Queued and steering turns (ChatViewModelQueues.cpp).
    static constexpr std::string_view stoppingPendingStatus = "Stopping previous run before sending...";
    static constexpr std::string_view queuedPendingStatus = "Queued \u2014 will run after current turn";
    static constexpr std::string_view queuedSteerThinking = "Queued steer message...";
    static constexpr std::string_view steerQueuedTitle = "Steer queued";

    bool canSendSteerForActiveChat() const;
    // Sending, not stopping, with an active mode.
    bool canSendSteer(const Uuid& chatId) const;
    // Queues the message (trimmed, images normalised) behind the turns already waiting;
    // nothing for an empty one.
    void enqueuePendingTurn(const std::string& text, const std::vector<std::string>& imagePaths, const Uuid& chatId, bool userMessageAlreadyAppended);
    // Writes the message into the transcript as a steer and queues its turn.
    void enqueueSteerTurn(const std::string& text, const std::vector<std::string>& imagePaths, const Uuid& chatId);
    // Off the main thread: none, logged as a fault.
    std::optional<QueuedPendingTurn> dequeuePendingTurn(const Uuid& chatId);
    std::optional<QueuedSteerTurn> dequeueSteerTurn(const Uuid& chatId);
    // Starts the oldest pending turn of an idle chat; whether one was started.
    bool dispatchQueuedPendingTurnIfNeeded(const Uuid& chatId);
    void dispatchQueuedSteerIfNeeded(const Uuid& chatId);

    // MARK: Guided answers and quick prompts (ChatViewModelGuidance.cpp).

    // Answers a guidance of the active chat: resolves it, writes the answer as the user's
    // message and runs it as the chat's next turn (queued behind a running one).
    Task<void> submitGuidedResponse(Uuid messageId, std::string text);
    Task<void> submitGuidedResponse(Uuid messageId, std::string text, Uuid chatId, bool shouldAppendUserMessage);
    void resolveGuidanceMessage(const Uuid& messageId, const std::string& responseSummary, const Uuid& chatId);
    // Whether an assistant message with a guidance follows the first `afterMessageCount`.
    bool didAppendGuidanceMessage(const Uuid& chatId, size_t afterMessageCount) const;
    // Sends a ready-made prompt into the active chat; returns once its turn has ended.
    Task<void> sendQuickPrompt(std::string prompt);

    // MARK: Drafts (ChatViewModelDrafts.cpp). Every assignment saves the draft for the
    // visible scope, in memory and in the chat card.
    const std::string& draft() const { return m_draft.get(); }
    void setDraft(std::string text);
    const std::vector<std::string>& draftImagePaths() const { return m_draftImagePaths.get(); }
    void setDraftImagePaths(std::vector<std::string> paths);
    void persistVisibleDraftState();
    void persistDraftStateToChatCard(const DraftState& state, const DraftScope& scope);
    std::optional<DraftState> persistedDraftStateForActiveChat() const;
    // Empties the scope's draft (and the visible one when it is the active scope).
    void clearDraftState(const std::optional<DraftScope>& scope);
    const std::map<DraftScope, DraftState>& draftStateByScope() const { return m_draftStateByScope; }

    // MARK: Draft images (ChatViewModelDraftImages.cpp). Sources are absolute file paths
    // or "http"/"https" addresses.
    static constexpr std::string_view draftImageFolderName = "tolvin-chat-draft-images";
    static constexpr std::chrono::seconds draftImageMaximumAge { 259200 };

    // Attaches the accepted, existing images not attached yet.
    void addDraftImageFiles(const std::vector<std::string>& addresses);
    void removeDraftImage(size_t index);
    // Writes pasted image data as "<base>-<UUID>.<ext>" in the private folder, after
    // pruning it; the file's path, or none when it could not be written.
    std::optional<std::filesystem::path> writeDraftImageDataToTemp(std::string_view data, std::string_view suggestedBaseName,
        std::string_view pathExtension);
    // A file with an image extension, or an image by its content type; an "http"/"https"
    // address with an image extension.
    static bool canUseAsDraftImageSourceURL(std::string_view address);
    static std::optional<std::string> normalizedImageSource(std::string_view address);
    // Deletes entries modified more than draftImageMaximumAge before now.
    void pruneStaleDraftImageTemps(const std::filesystem::path& folder) const;
    bool isManagedDraftImageTempURL(const std::filesystem::path& path) const;
    // A temporary draft image copied into the project: the copy's source; none otherwise.
    std::optional<std::string> persistedMessageImageSource(const std::string& source);
    std::filesystem::path draftImageDirectory() const;

    // MARK: Side-panel routing to dedicated agents (ChatViewModelSidebarRouting.cpp).
    std::optional<Uuid> resolveSidebarTargetChatId(const std::optional<DedicatedAgentRoutingRequest>& request,
        const ChatScopeSnapshot& scope, const std::optional<Uuid>& draftChatId);
    std::optional<DedicatedAgentDescriptor> preferredSidebarDedicatedAgent(const ChatScopeSnapshot& scope) const;
    std::optional<std::string> sidebarDedicatedAgentScopeKey() const;
    // The token's colour: the named agent's accent, purple for a valid handle without one.
    std::optional<std::string> sidebarTokenAccentPreset() const;
    std::optional<std::string> sidebarDedicatedAgentInlineAutocompleteSuffix(const std::optional<std::string>& text) const;
    std::optional<DedicatedAgentLeadingTokenMatch> sidebarLeadingDedicatedAgentToken() const;
    std::optional<DedicatedAgentRoutingRequest> sidebarDedicatedAgentRoutingRequest() const;
    std::optional<Uuid> createAutomaticSidebarAgent();

    // MARK: Delegated task routing (ChatViewModelDelegatedRouting.cpp).
    static constexpr std::string_view routerPipelineName = "MessagesStructured";

    // The router's pick adjusted to the agents' availability; never fails.
    Task<DelegatedTaskExecutionSelection> delegatedTaskExecutionSelection(std::string text, ChatScopeSnapshot scope, DelegatedTaskSource source);
    Task<DelegatedTaskExecutionSelection> resolvedDelegatedTaskExecutionSelection(DelegatedTaskRouteTarget preferredTarget);
    static bool delegatedTaskRouterCanUsePrimaryConfiguration();
    static std::string delegatedTaskRouterMessagesJSON(std::string_view text, const ChatScopeSnapshot& scope, DelegatedTaskSource source);
    static AnyCodableValue delegatedTaskRouterResponseSchema();
    static std::string delegatedTaskScopeKindSummary(const ChatScopeSnapshot& scope);

    // MARK: Action-composer and browser tasks (ChatViewModelDelegatedTasks.cpp).
    static constexpr Point defaultTaskPoint { 45000, 45000 };

    Task<void> startHiddenActionTaskFromActionInput(std::string text, std::vector<std::string> completedLocalActions,
        std::optional<std::set<Uuid>> selectionIds, std::optional<DedicatedAgentRoutingRequest> routing);
    Task<void> startBoardActionTaskFromActionInput(std::string text, Point point, std::optional<DedicatedAgentRoutingRequest> routing,
        std::optional<std::set<Uuid>> selectionIds);
    std::optional<Uuid> resolveActionInputTargetChatId(const std::optional<DedicatedAgentRoutingRequest>& routing, Point point, bool openAfterCreation);
    static AgentHistoryItem actionTaskAgentInstruction(const ChatScopeSnapshot& scope, const std::vector<std::string>& completedLocalActions);
    Task<void> startAgentChatFromBrowserTask(std::string text, std::optional<std::filesystem::path> localHTMLFile);
    static AgentHistoryItem browserTaskAgentInstruction(const std::optional<std::filesystem::path>& localHTMLFile);

private:
    // One agent's availability: the last answer and the state of its checks.
    template<typename Availability>
    struct AvailabilityChecks {
        explicit AvailabilityChecks(ObservableObject& owner) : availability(owner), isChecking(owner, false) { }

        Published<std::optional<Availability>> availability;
        Published<bool> isChecking;
        // The last answer's check time.
        Date lastCheckedAt = chatDistantPast;
        // A forced check was asked for while one that is not forced ran.
        bool pendingForceRefresh = false;
        bool activeCheckWasForced = false;
    };
    // What a refresh's check gave: the answer, and whether a forced check is due after it.
    template<typename Availability>
    struct CheckedAvailability {
        Availability answer;
        bool isFollowUpDue = false;
    };

    // The steps both agents' refreshes share, from the spacing of forced checks to the
    // stored answer; none when no check ran.
    template<typename Availability, typename Checker>
    Task<std::optional<CheckedAvailability<Availability>>> checkAvailability(AvailabilityChecks<Availability>& checks, bool force,
        ChatInputMode agent, std::shared_ptr<Checker> checker);
    bool isOnMainThread() const { return std::this_thread::get_id() == m_mainThread; }
    bool isActiveChat(const Uuid& chatId) const;
    // Runs `work` on the main loop later, unless the model is gone by then.
    void onMainLater(std::function<void(ChatViewModel&)> work);
    Executor& agentWorker(ChatInputMode agent);
    // The project id the input's scopes belong to: the reported one, else the board's.
    std::optional<std::string> currentProjectId() const;
    Task<void> refreshAfterProjectChange();
    // A turn's run through `runner` (null: the agent is not configured), between its two
    // checkpoints, its events handed to `handle`.
    template<typename Request, typename Event>
    Task<AgentResult> runAgent(ChatInputMode mode, std::shared_ptr<CoreAgentRunning<Request>> runner, Request request,
        void (ChatViewModel::*handle)(const Event&, const Uuid&, const Uuid&));
    // Hands each event of a run to `handle` on the main loop, in order, while the model lives.
    template<typename Event>
    std::function<void(const Event&)> eventForwarder(const Uuid& chatId, const Uuid& runID,
        void (ChatViewModel::*handle)(const Event&, const Uuid&, const Uuid&));
    void handleClaudeStreamingEvent(const AnyCodableValue& event, const Uuid& chatId);
    Task<void> runSendMessageTask(Uuid chatId, Task<void> turn);
    void applyAvailabilityFallbackInputMode(ChatInputMode target);
    Task<DelegatedTaskExecutionSelection> actionTaskExecutionSelection(std::string request, Uuid chatId, ChatScopeSnapshot scope,
        std::optional<DedicatedAgentRoutingRequest> routing);
    Task<void> runDelegatedTurn(std::string request, Uuid chatId, ChatScopeSnapshot scope, DelegatedTaskExecutionSelection execution);
    // Assigns the visible mode as the view model's own choice, kept in memory only.
    void assignAutomaticInputMode(ChatInputMode mode);
    ChatModelOption fallbackModelOption(ChatInputMode mode, const std::string& identifier) const;
    std::string fallbackModelTitle(ChatInputMode mode, const std::string& identifier) const;
    std::string fallbackClaudeModelTitle(const std::string& identifier) const;
    std::string fallbackCodexModelTitle(const std::string& identifier) const;
    // Changes the chat's conversation: a link card without one gets one; a
    // chat card's update time becomes now. Nothing for other kinds of card.
    void updateChatContent(const Uuid& chatId, const std::function<void(node::ChatContent&)>& change,
        const std::function<void(CardData&)>& changeCard = {});
    // The active scope's chat when the scope belongs to the current project.
    std::optional<Uuid> visibleScopeChatIdForWriting() const;
    void assignVisibleModelSelection(std::string claude, std::string codex, ChatReasoningEffort effort);

    TaskScheduler& m_scheduler;
    NotificationCenter& m_notificationCenter;
    std::function<Date()> m_now;
    Executor* m_injectedAgentWorker;
    std::shared_ptr<const ReleaseLatch> m_agentWorkHold;
    std::thread::id m_mainThread = std::this_thread::get_id();
    ChatBoardPort* m_canvasViewModel = nullptr;

    Published<bool> m_isSending { *this, false };
    Published<std::optional<std::string>> m_errorMessage { *this };
    Published<std::string> m_streamingResponse { *this };
    Published<std::string> m_streamingThinking { *this };
    Published<std::vector<TraceEntry>> m_streamingTrace { *this };
    Published<int64_t> m_runStateRevision { *this, 0 };
    Published<ChatInputMode> m_inputMode;
    Published<std::string> m_selectedClaudeModelIdentifier { *this, std::string(defaultClaudeModelIdentifier) };
    Published<std::string> m_selectedCodexModelIdentifier { *this, std::string(fallbackCodexModelIdentifier) };
    Published<ChatReasoningEffort> m_selectedReasoningEffort { *this, defaultReasoningEffort };
    Published<std::vector<DiscoveredAgentModel>> m_availableClaudeDiscoveredModels { *this };
    Published<std::vector<DiscoveredAgentModel>> m_availableCodexDiscoveredModels { *this };
    AvailabilityChecks<CoreCodexAgentAvailability> m_codexChecks { *this };
    AvailabilityChecks<CoreClaudeAgentAvailability> m_claudeChecks { *this };

    std::map<Uuid, ChatRunState> m_runStateByChatID;

    const Logger agentLogger { "com.TolvinDesktop.agent", "chat" };
    const Logger codexLogger { "com.TolvinDesktop.codex", "chat" };
    const Logger claudeLogger { "com.TolvinDesktop.claude", "chat" };

    std::optional<std::string> m_draftProjectId;
    std::optional<DraftScope> m_activeDraftScope;
    std::map<DraftScope, ChatInputMode> m_inputModeByScope;
    std::map<DraftScope, DraftState> m_draftStateByScope;
    bool m_isSyncingDraftState = false;
    Published<std::string> m_draft { *this };
    Published<std::vector<std::string>> m_draftImagePaths { *this };
    ChatResourceImporting* m_resourceImporter;
    std::function<std::filesystem::path()> m_draftImageDirectory;
    Executor* m_routerWorker;

    const std::shared_ptr<CodexAgentService> m_codexService;
    const std::shared_ptr<ClaudeAgentService> m_claudeService;
    bool m_hasRequestedInitialAvailabilityRefresh = false;

    const bool m_preferredInputModePersistenceEnabled;
    const bool m_automaticInputModeSelectionEnabled;
    bool m_hasExplicitPreferredInputMode = false;
    bool m_isApplyingAutomaticInputMode = false;
    UserDefaults& m_userDefaults;
    ChatInputMode m_preferredInputMode;

    // Last: joined first, so no blocking call outlives the state it reports into.
    std::unique_ptr<SerialExecutor> m_claudeWorker;
    std::unique_ptr<SerialExecutor> m_codexWorker;
};

} // namespace tolvin::desktop
