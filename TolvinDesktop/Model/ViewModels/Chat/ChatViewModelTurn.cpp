// One chat turn, in a fixed order: admission (a busy chat queues the message), the run's
// parameters, the model choice and the user's message written into the chat card, the
// agent's preflight, the agent run, its outcome as a reply or an error, usage events, and
// the dispatch of what was queued meanwhile. After each wait the turn checks that its run
// is still the chat's and writes nothing for a run that was stopped or replaced.
#include "Model/ViewModels/Chat/ChatViewModel.hpp"

#include "Agent/GuidanceTransportEnvelope.hpp"
#include "Model/Services/Analytics.hpp"
#include "Pipeline/PipelineError.hpp"
#include "Platform/Unicode.hpp"

namespace tolvin::desktop {

namespace {

// Anything that is not the Claude mode counts as Codex, the same split the turn uses to pick its
// agent.
std::string_view agentEventPrefix(ChatInputMode mode)
{
    return mode == ChatInputMode::claudeAgent ? "claude" : "codex";
}

// Joins agent and suffix with an underscore: Claude with "run_failed" gives "claude_run_failed".
std::string agentEvent(ChatInputMode mode, std::string_view suffix)
{
    return std::string(agentEventPrefix(mode)) + "_" + std::string(suffix);
}

std::string_view scopeKindName(ChatScopeSnapshot::Kind kind)
{
    return kind == ChatScopeSnapshot::Kind::selection ? "selection" : "board";
}

} // namespace

// Returns the text to show the user, or none when the run may go on. It only reads the last known
// availability, so the turn refreshes that first.
std::optional<std::string> ChatViewModel::preflightConfigurationError(ChatInputMode mode) const
{
    if (mode == ChatInputMode::claudeAgent) {
        // A replacement runner does not use the installed tool, so the tool's availability has no
        // say.
        if (runClaudeAgentOverride)
            return std::nullopt;
        const auto& availability = claudeAvailability();
        // A check in progress blocks only while there is no earlier result; otherwise the known
        // result is judged. The two tests for a missing result must precede the health test, whose
        // message reads through availability.
        if (isCheckingClaudeAvailability() && !availability)
            return "Claude Code availability check is still running. Please try again in a moment.";
        if (!availability)
            return "Claude Code availability is unknown. Check Claude setup or switch to Codex.";
        if (!claudeAvailabilityIsHealthy())
            return "Claude Code is unavailable: " + availability->message;
        return std::nullopt;
    }
    // The same sequence for Codex, with its own override and availability.
    if (runCodexAgentOverride)
        return std::nullopt;
    const auto& availability = codexAvailability();
    if (isCheckingCodexAvailability() && !availability)
        return "Codex availability check is still running. Please try again in a moment.";
    if (!availability)
        return "Codex availability is unknown. Check Codex setup or switch to Claude Code.";
    if (!codexAvailabilityIsHealthy())
        return "Codex is unavailable: " + availability->message;
    return std::nullopt;
}

// Reads the chat's trace as it stands at the call, so it belongs before the run is closed. Without
// run state the trace is built from the result's observations alone.
std::optional<node::ChatMessage::RunContext> ChatViewModel::completedRunContext(const Uuid& chatId, const Uuid& runID, ChatInputMode mode,
    const std::optional<std::string>& modelProfileRawValue, const AgentResult& result) const
{
    const auto state = readRunState(chatId);
    return node::ChatMessage::RunContext {
        .runID = runID,
        .inputModeRawValue = std::string(rawValue(mode)),
        .modelProfileRawValue = modelProfileRawValue,
        .trace = finalizedPersistedTrace(state ? state->trace : std::vector<TraceEntry> {}, result.observations),
    };
}

// The turn is taken by value because the coroutine outlives the call that starts it; a reference
// could dangle after the first wait.
Task<void> ChatViewModel::sendMessage(TurnRequest turn)
{
    const Uuid chatId = turn.chatId;
    // The exit for a run that is no longer the chat's. It completes a requested stop and reports a
    // delegated task as unsuccessful, but writes no reply or error.
    const auto finishAsStopped = [this, chatId] {
        completeStopIfNeeded(chatId);
        if (ChatDedicatedAgentPort* agents = m_canvasViewModel ? m_canvasViewModel->dedicatedAgents() : nullptr)
            agents->finishDelegatedActionTask(chatId, false);
    };
    const auto finishDelegatedTask = [this, chatId](bool succeeded) {
        if (ChatDedicatedAgentPort* agents = m_canvasViewModel ? m_canvasViewModel->dedicatedAgents() : nullptr)
            agents->finishDelegatedActionTask(chatId, succeeded);
    };

    // Admission: a busy chat keeps the message for later.
    if (isStopping(chatId)) {
        // The flag travels with the queued turn, so a message already in the card is not written a
        // second time when the turn finally runs.
        enqueuePendingTurn(turn.text, turn.imagePaths, chatId, turn.userMessageAlreadyAppended);
        co_return;
    }
    if (isSending(chatId)) {
        // A message already in the card has to wait as a turn of its own. Only a message not yet
        // appended may join the running turn as steering, and one with neither text nor images is
        // dropped there.
        if (turn.userMessageAlreadyAppended)
            enqueuePendingTurn(turn.text, turn.imagePaths, chatId, true);
        else if (canSendSteer(chatId)) {
            const auto trimmed = unicode::trimmingWhitespace(turn.text);
            if (!trimmed.empty() || !turn.imagePaths.empty())
                enqueueSteerTurn(trimmed, turn.imagePaths, chatId);
        } else
            enqueuePendingTurn(turn.text, turn.imagePaths, chatId, false);
        co_return;
    }
    const std::string text = unicode::trimmingWhitespace(turn.text);
    // Nothing has begun at this point, so there is no run to finish: the task is cleared and a
    // delegated task ends as unsuccessful.
    if (text.empty() && turn.imagePaths.empty()) {
        clearRunTask(chatId);
        finishDelegatedTask(false);
        co_return;
    }

    // The run's parameters, fixed for the whole turn.
    const ChatInputMode mode = inputMode(chatId);
    std::optional<std::string> claudeModel;
    std::optional<std::string> codexModel;
    // Only the chosen agent's model is filled in and the other stays none, which is why the usage
    // event can report "none" for it. An override in the turn comes before the chat's own choice.
    if (mode == ChatInputMode::claudeAgent)
        claudeModel = turn.claudeModelProfileOverride ? std::string(modelIdentifier(*turn.claudeModelProfileOverride))
                                                      : normalizedModelIdentifier(claudeModelIdentifier(chatId));
    else
        codexModel = turn.codexModelProfileOverride ? std::string(modelIdentifier(*turn.codexModelProfileOverride))
                                                    : normalizedModelIdentifier(codexModelIdentifier(chatId));
    const ChatReasoningEffort effort = reasoningEffort(chatId);
    const Date startedAt = m_now();
    ChatScopeSnapshot scope;
    // The turn's own scope comes first, then that of a hidden action task, and only then the
    // current state of the board. A turn that waited in the queue without a scope therefore sees
    // the board as it is when it runs.
    if (turn.scopeOverride)
        scope = *turn.scopeOverride;
    else if (const auto hidden = hiddenActionTaskByChatID.find(chatId); hidden != hiddenActionTaskByChatID.end())
        scope = hidden->second.scope;
    else
        scope = scopeSnapshot(std::nullopt, false);
    const Uuid runID = Uuid::random();
    // Read before this turn's message is appended, so the message reaches the agent once, as the
    // query, and not again as history. The count is the baseline for detecting guidance messages
    // added during the run.
    const auto historyMessages = chatHistory(chatId);
    const size_t historyCount = historyMessages.size();
    const auto guide = conversationGuideMarkdown(chatId);

    // There is no wait between the admission checks and this call, so a second turn can't slip in
    // between them. The later isRunActive checks depend on this runID.
    beginRun(chatId, runID, mode);
    // A cancellation seen here leaves the card and the draft as they were, because neither has
    // been written yet.
    if (Task<>::isCancelled()) {
        stopSending(chatId);
        finishAsStopped();
        co_return;
    }

    // What the chat card receives before the run.
    persistModelSelection(chatId, mode, claudeModel, codexModel, effort);
    // A message that is already in the card left its draft behind earlier. Clearing again could
    // erase what the user has typed since.
    if (!turn.userMessageAlreadyAppended) {
        auto draftScope = turn.consumedDraftScope;
        // Turns that name no draft scope clear the one belonging to their own chat, under the
        // draft's project or, failing that, the board's.
        if (!draftScope)
            draftScope = makeDraftScope(m_draftProjectId ? m_draftProjectId
                                            : m_canvasViewModel ? std::optional(m_canvasViewModel->projectIdValue())
                                                                : std::nullopt,
                chatId);
        clearDraftState(draftScope);
        appendUserMessage(text, turn.imagePaths, chatId, node::ChatMessage::Kind::message);
    }
    recordDedicatedAgentInteraction(chatId, scope);

    // Preflight.
    const bool isClaude = mode == ChatInputMode::claudeAgent;
    // The refresh is skipped for a replacement runner, whose preflight ignores availability.
    if (isClaude && !runClaudeAgentOverride)
        co_await refreshClaudeAvailability(false);
    else if (!isClaude && !runCodexAgentOverride)
        co_await refreshCodexAvailability(false);
    // The user may have stopped the chat during the refresh, and another run may have taken its
    // place. Without this test, an old run could show its preflight error in the new one.
    if (!isRunActive(chatId, runID)) {
        finishAsStopped();
        co_return;
    }
    if (const auto blocked = preflightConfigurationError(mode)) {
        // The logger gets the full reason and message, while the usage event below gets only the
        // status code.
        const std::string status = isClaude ? claudeAvailabilityStatusCode() : codexAvailabilityStatusCode();
        const std::string availabilityMessage = isClaude ? (claudeAvailability() ? claudeAvailability()->message : "nil")
                                                         : (codexAvailability() ? codexAvailability()->message : "nil");
        (isClaude ? claudeLogger : codexLogger)
            .error(agentEvent(mode, "preflight_blocked"),
                { { "reason", *blocked }, { "status", status }, { "availability_message", availabilityMessage } });
        // The event carries the availability's code, never the message's paths or output.
        Analytics::capture(agentEvent(mode, "preflight_blocked"), { { "reason", status }, { "status", status } });
        // The user's message was stored before the preflight, so a blocked turn leaves it in the
        // card together with the error.
        finishRun(chatId, runID);
        setErrorMessage(*blocked, chatId);
        finishDelegatedTask(false);
        co_return;
    }

    // The agent run.
    Analytics::capture("chat_message_sent",
        {
            { "mode", std::string(rawValue(mode)) },
            { "claude_model_identifier", claudeModel.value_or("none") },
            { "codex_model_identifier", codexModel.value_or("none") },
            { "reasoning_effort", std::string(rawValue(effort)) },
            { "has_images", !turn.imagePaths.empty() },
            { "message_length", static_cast<int64_t>(unicode::graphemeCount(text)) },
            { "scope_kind", std::string(scopeKindName(scope.kind)) },
        });
    // The images are normalized here for the query, in the same way as those of each history
    // message below.
    const std::string query = buildAgentQuery(text, normalizedImagePathList(turn.imagePaths));
    std::vector<AgentHistoryItem> history;
    // Roles are reduced to two: what is not from the assistant is passed on as the user's. An
    // empty image list becomes none.
    for (const auto& message : historyMessages) {
        const auto images = normalizedImagePathList(message.imagePaths.value_or(std::vector<std::string> {}));
        history.push_back(AgentHistoryItem {
            .role = message.role == node::ChatMessage::Role::assistant ? AgentHistoryItem::Role::assistant : AgentHistoryItem::Role::user,
            .content = historyContent(message),
            .timestamp = std::nullopt,
            .imageSources = images.empty() ? std::nullopt : std::optional(images),
            .metadata = std::nullopt,
        });
    }
    // The scope's items go after the conversation, so they are the last history the agent reads
    // before the query.
    for (auto& item : scopeHistoryItems(scope, chatId))
        history.push_back(std::move(item));

    // Left empty until a branch below picks the runner, so that the three ways of starting share a
    // single wait and a single check of the outcome.
    std::optional<Task<AgentResult>> run;
    // The replacement receives neither the guide, the model nor the effort, and no run_started
    // event is sent for it.
    if (const auto& replacement = isClaude ? runClaudeAgentOverride : runCodexAgentOverride) {
        run = replacement(query, history, scope, true, chatId, runID);
    } else if (isClaude) {
        Analytics::capture("claude_run_started");
        run = runClaudeAgent(query, history, guide, scope, true, chatId, runID, claudeModel.value_or(std::string(defaultClaudeModelIdentifier)),
            effort);
    } else {
        Analytics::capture("codex_run_started");
        run = runCodexAgent(query, history, guide, scope, true, codexModel.value_or(defaultCodexModelIdentifier(availableCodexDiscoveredModels())),
            effort, chatId, runID);
    }
    const AgentResult result = co_await std::move(*run);

    // The outcome.
    if (!isRunActive(chatId, runID)) {
        finishAsStopped();
        co_return;
    }
    bool completed = false;
    // These two outcomes show the agent's message as an error. Any other outcome is treated as a
    // reply and judged by its visible text.
    if (result.outcome == AgentOutcome::exhausted || result.outcome == AgentOutcome::failed) {
        setErrorMessage(result.message, chatId);
        // The outcome, never the agent's own text, which may quote paths, prompts or output.
        Analytics::capture(agentEvent(mode, "run_failed"), { { "message", std::string(rawValue(result.outcome)) } });
    } else {
        // The text is cleaned before it is tested, so a message that consists only of transport
        // content counts as empty.
        const auto reply = GuidanceTransportEnvelope::sanitizeVisibleAssistantText(result.message);
        if (!reply.empty()) {
            appendAssistantMessage(reply, chatId, completedRunContext(chatId, runID, mode, isClaude ? claudeModel : codexModel, result));
            Analytics::capture(agentEvent(mode, "run_completed"));
            completed = true;
        } else if (didAppendGuidanceMessage(chatId, historyCount)) {
            // A run may answer through a guidance message instead of a reply. That counts as
            // completed, and no second message is added.
            Analytics::capture(agentEvent(mode, "run_completed"));
            completed = true;
        } else {
            const auto error = PipelineError::invalidInput(isClaude ? "Empty response from Claude agent" : "Empty response from Codex agent");
            if (!isRunActive(chatId, runID)) {
                finishAsStopped();
                co_return;
            }
            // Neither a reply nor guidance: the turn ends as failed and completed stays false,
            // which the usage event and the delegated task both report.
            Analytics::capture(agentEvent(mode, "run_failed"), { { "error", std::string(error.what()) } });
            setErrorMessage(std::string(chatFailedPrefix) + error.what(), chatId);
        }
    }

    // What follows closes the run and starts queued work, which must not be done on behalf of a
    // run that has been replaced.
    if (!isRunActive(chatId, runID)) {
        finishAsStopped();
        co_return;
    }
    // Seconds as a fraction, cut to whole milliseconds below: 1.2345 becomes 1234. The time counts
    // from before the preflight, so the availability refresh is included.
    const auto elapsed = std::chrono::duration<double>(m_now() - startedAt).count();
    Analytics::capture("chat_run_completed",
        {
            { "mode", std::string(rawValue(mode)) },
            { "outcome", std::string(completed ? "completed" : "failed") },
            { "duration_ms", static_cast<int64_t>(elapsed * 1000) },
        });
    // The run has to end before the queues are dispatched: a turn that arrives while the chat
    // still counts as sending would go back into a queue at admission.
    finishRun(chatId, runID);
    finishDelegatedTask(completed);
    // One turn at a time: a pending turn that starts now keeps the steer turns waiting for
    // its own end, where the next of them runs.
    if (!dispatchQueuedPendingTurnIfNeeded(chatId))
        dispatchQueuedSteerIfNeeded(chatId);
}

} // namespace tolvin::desktop
