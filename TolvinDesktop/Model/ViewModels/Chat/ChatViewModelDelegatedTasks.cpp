// Delegated tasks handed to a chat: requests of the canvas action composer (a hidden task
// on the selection, run in a closed agent chat; a board task at a point, run in an agent
// chat opened in the panel) and browser captures that carry a task prompt. Each picks its
// agent (the addressed agent's own mode, else the router), gives the agent its
// instructions as extra history, and runs the request as a turn of that chat.
#include "Model/ViewModels/Chat/ChatViewModel.hpp"

#include "Platform/Substrings.hpp"
#include "Platform/Unicode.hpp"

namespace tolvin::desktop {

namespace {

// Returns the instructions as separate lines, with the scope label last, for
// actionTaskAgentInstruction to join.
std::vector<std::string> actionTaskInstructionLines(const ChatScopeSnapshot& scope, const std::vector<std::string>& completedLocalActions)
{
    std::vector<std::string> lines {
        "Inline action task instructions:",
        "- The user's visible request came from the canvas action composer on the currently selected cards or selected group.",
        "- Work only inside the provided selection scope unless the user explicitly asks for a broader board change.",
        "- Prefer direct local card mutations when the task can be completed from board context or deterministic tools.",
        "- If outside information is needed, gather it and then apply the requested mutation to the selected cards when appropriate.",
        "- This run is delegated through a hidden background chat. Keep the final answer concise and summarize what changed or what you found.",
    };
    // The line is left out when nothing was done locally. With the actions "a" and "b" it reads
    // "a, b", so the agent does not repeat them.
    if (!completedLocalActions.empty())
        lines.push_back("- Local inline actions already completed before this background task: " + substrings::joined(completedLocalActions, ", ")
            + ". Do not redo them unless they are required to finish the task.");
    lines.push_back("- Captured selection scope: " + scope.label);
    return lines;
}

} // namespace

// Wraps the instructions as a history item of the action role, which keeps them apart from the
// user's request: runDelegatedTurn sends the request text without them.
AgentHistoryItem ChatViewModel::actionTaskAgentInstruction(const ChatScopeSnapshot& scope, const std::vector<std::string>& completedLocalActions)
{
    return AgentHistoryItem {
        .role = AgentHistoryItem::Role::action,
        .content = substrings::joined(actionTaskInstructionLines(scope, completedLocalActions), "\n"),
        .metadata = std::map<std::string, std::string> { { "source", "action_input_task" } },
    };
}

AgentHistoryItem ChatViewModel::browserTaskAgentInstruction(const std::optional<std::filesystem::path>& localHTMLFile)
{
    std::vector<std::string> lines {
        "Browser task instructions:",
        "- The selected local link card points to a saved full-page HTML snapshot for this task.",
        "- Use that HTML file as primary source material to satisfy the user's visible request.",
        "- Inspect and parse the local HTML directly with python or bash when you need details; do not rely only on the card title, summary, or metadata.",
        "- Extract whatever structured facts, links, text, or content are needed to complete the task.",
    };
    // Normalizing works on the text alone, without touching the disk: "/a/b/../c.html" becomes
    // "/a/c.html". With no path given, the general instructions stand by themselves.
    if (localHTMLFile)
        lines.push_back("- Local HTML file path: " + localHTMLFile->lexically_normal().string());
    return AgentHistoryItem {
        .role = AgentHistoryItem::Role::action,
        .content = substrings::joined(lines, "\n"),
        .metadata = std::map<std::string, std::string> { { "source", "browser_task" } },
    };
}

// Finds or creates the chat that the routing asks for. An empty result means there is no target,
// and both callers then try to create an automatic agent chat.
std::optional<Uuid> ChatViewModel::resolveActionInputTargetChatId(const std::optional<DedicatedAgentRoutingRequest>& routing, Point point,
    bool openAfterCreation)
{
    if (!m_canvasViewModel || !routing)
        return std::nullopt;
    // An addressed chat is returned as it stands; the point and openAfterCreation matter only when
    // a chat has to be created.
    if (const auto* existing = std::get_if<Uuid>(&*routing))
        return *existing;
    ChatDedicatedAgentPort* agents = m_canvasViewModel->dedicatedAgents();
    if (!agents)
        return std::nullopt;
    return agents->createDedicatedAgentChat(std::get<DedicatedAgentCreateRequest>(*routing).handle, std::nullopt,
        std::string(rawValue(inputMode())), point, false, false, true, openAfterCreation);
}

namespace {

// The agent's stored mode, when the chat is a dedicated agent whose mode reads as one.
std::optional<ChatInputMode> storedAgentMode(ChatDedicatedAgentPort* agents, const Uuid& chatId)
{
    // A null port is accepted here, so callers can pass the result of dedicatedAgents() straight
    // on.
    const auto agent = agents ? agents->dedicatedAgentDescriptor(std::optional(chatId)) : std::nullopt;
    return agent ? inputModeFromStoredRawValue(agent->inputModeRawValue) : std::nullopt;
}

} // namespace

Task<DelegatedTaskExecutionSelection> ChatViewModel::actionTaskExecutionSelection(std::string request, Uuid chatId, ChatScopeSnapshot scope,
    std::optional<DedicatedAgentRoutingRequest> routing)
{
    // An agent addressed by its chat keeps its own mode; everything else asks the router.
    const auto* addressed = routing ? std::get_if<Uuid>(&*routing) : nullptr;
    const auto agentMode = addressed && *addressed == chatId && m_canvasViewModel ? storedAgentMode(m_canvasViewModel->dedicatedAgents(), chatId)
                                                                                  : std::nullopt;
    // Both profiles stay unset, so the turn carries no model override; a routed selection names a
    // profile for its agent.
    if (agentMode)
        co_return DelegatedTaskExecutionSelection { *agentMode, std::nullopt, std::nullopt };
    auto route = delegatedTaskExecutionSelection(std::move(request), std::move(scope), DelegatedTaskSource::actionInput);
    co_return co_await std::move(route);
}

// The input mode in execution is not part of the turn, so a caller must store it for the chat
// before calling this. Only the model profiles and the scope captured at the start travel with the
// request.
Task<void> ChatViewModel::runDelegatedTurn(std::string request, Uuid chatId, ChatScopeSnapshot scope, DelegatedTaskExecutionSelection execution)
{
    TurnRequest turn {
        .text = std::move(request),
        .chatId = chatId,
        .scopeOverride = std::move(scope),
        .claudeModelProfileOverride = execution.claudeModelProfile,
        .codexModelProfileOverride = execution.codexModelProfile,
    };
    auto run = sendMessage(std::move(turn));
    co_await std::move(run);
}

// Runs a task without opening its chat. The order matters: the target chat is settled first, then
// its hidden instructions and context are stored, then the agent is chosen, and only then is the
// turn sent.
Task<void> ChatViewModel::startHiddenActionTaskFromActionInput(std::string text, std::vector<std::string> completedLocalActions,
    std::optional<std::set<Uuid>> selectionIds, std::optional<DedicatedAgentRoutingRequest> routing)
{
    if (!m_canvasViewModel)
        co_return;
    const auto request = unicode::trimmingWhitespace(text);
    // A blank request ends here, before a chat is created or any state is written.
    if (request.empty())
        co_return;
    ChatDedicatedAgentPort* agents = m_canvasViewModel->dedicatedAgents();
    // Only a missing set falls back to the canvas selection. A set that is given but empty is used
    // as it is.
    const std::set<Uuid> selection = selectionIds ? *selectionIds : m_canvasViewModel->selectedCardIds();
    const auto scope = scopeSnapshot(selection, false);
    const Point point = m_canvasViewModel->savedViewportCenterValue().value_or(defaultTaskPoint);

    auto target = resolveActionInputTargetChatId(routing, point, false);
    // With no routed chat an automatic one is created, unopened. Without an agent port, or if
    // creation fails, the task ends with nothing stored.
    if (!target) {
        target = agents ? agents->createAutomaticDedicatedAgentChat(std::string(rawValue(inputMode())), point, false, false, true, false)
                        : std::nullopt;
        if (!target)
            co_return;
    } else if (agents && agents->dedicatedAgentDescriptor(target)) {
        // Reached only for a target that came from the routing and has an agent descriptor; it
        // ties that agent to the key of this selection.
        agents->rememberDedicatedAgent(*target, agents->dedicatedAgentScopeKey(selection, false));
        const auto mode = storedAgentMode(agents, *target);
        // The agent's stored mode is in place while the choice below is awaited; the chosen mode
        // then overwrites it. Nothing is written when the stored mode cannot be read or no draft
        // scope can be made.
        if (const auto draftScope = makeDraftScope(currentProjectId(), *target); mode && draftScope)
            m_inputModeByScope[*draftScope] = *mode;
    }
    const Uuid chatId = *target;
    // Both entries are assigned, not added to, so a second task in the same chat replaces the
    // instructions and the scope of the first.
    hiddenAgentHistoryByChatID[chatId] = { actionTaskAgentInstruction(scope, completedLocalActions) };
    hiddenActionTaskByChatID[chatId] = HiddenActionTaskContext { scope };
    if (agents) {
        const auto agent = agents->dedicatedAgentDescriptor(std::optional(chatId));
        agents->beginDelegatedActionTask(chatId, request, selection, std::nullopt, agent ? std::optional(agent->accentID) : std::nullopt);
    }

    auto choose = actionTaskExecutionSelection(request, chatId, scope, routing);
    const auto execution = co_await std::move(choose);
    // The mode is written straight into the map under this chat's own key, because this path does
    // not make the chat the active one. The key is built after the wait, from the project current
    // at that moment.
    if (const auto draftScope = makeDraftScope(currentProjectId(), chatId))
        m_inputModeByScope[*draftScope] = execution.inputMode;

    auto run = runDelegatedTurn(request, chatId, scope, execution);
    co_await std::move(run);
}

// The counterpart of the hidden task for a point on the board: the chat is shown in the panel, and
// the scope is the whole board unless a selection is passed in.
Task<void> ChatViewModel::startBoardActionTaskFromActionInput(std::string text, Point point, std::optional<DedicatedAgentRoutingRequest> routing,
    std::optional<std::set<Uuid>> selectionIds)
{
    if (!m_canvasViewModel)
        co_return;
    const auto request = unicode::trimmingWhitespace(text);
    if (request.empty())
        co_return;
    ChatDedicatedAgentPort* agents = m_canvasViewModel->dedicatedAgents();
    // A missing and an empty set mean the same here, and the canvas selection is not consulted,
    // unlike in the hidden task.
    const std::set<Uuid> selection = selectionIds && !selectionIds->empty() ? *selectionIds : std::set<Uuid> {};
    const auto scope = selection.empty() ? scopeSnapshot(std::nullopt, true) : scopeSnapshot(selection, false);
    // An explicit routing wins over the preferred agent. Storing the preferred chat as the routing
    // also has a later effect: actionTaskExecutionSelection sees that chat as addressed, so a
    // readable stored mode is kept and the router is not asked.
    if (!routing && !selection.empty() && agents) {
        if (const auto preferred = agents->preferredDedicatedAgentForSelection(selection, false))
            routing = DedicatedAgentRoutingRequest(preferred->chatId);
    }

    auto target = resolveActionInputTargetChatId(routing, point, true);
    if (!target) {
        target = agents ? agents->createAutomaticDedicatedAgentChat(std::string(rawValue(inputMode())), point, false, false, true, true)
                        : std::nullopt;
        if (!target)
            co_return;
        m_canvasViewModel->bringToFront({ *target });
    } else {
        // This branch covers both a chat addressed by its id and one just made from a create
        // request, since either gives a target.
        m_canvasViewModel->openChat(*target, false);
        if (agents) {
            // The agent is remembered under two keys, the one for this scope and the plain "board"
            // key, so a task on a selection also records it for the board.
            agents->rememberDedicatedAgent(*target, agents->dedicatedAgentScopeKey(selection, selection.empty()));
            agents->rememberDedicatedAgent(*target, std::string("board"));
        }
        const auto mode = storedAgentMode(agents, *target);
        if (const auto draftScope = makeDraftScope(currentProjectId(), *target); mode && draftScope)
            m_inputModeByScope[*draftScope] = *mode;
    }
    const Uuid chatId = *target;
    handleActiveChatDidChange(false);
    // The view model and its port are read again after the active chat has changed, instead of
    // relying on the pointer fetched above.
    if (ChatDedicatedAgentPort* current = m_canvasViewModel ? m_canvasViewModel->dedicatedAgents() : nullptr) {
        const auto agent = current->dedicatedAgentDescriptor(std::optional(chatId));
        current->beginDelegatedActionTask(chatId, request, selection, point, agent ? std::optional(agent->accentID) : std::nullopt);
    }

    auto choose = actionTaskExecutionSelection(request, chatId, scope, routing);
    const auto execution = co_await std::move(choose);
    applyInputModeForScope(m_activeDraftScope, execution.inputMode);

    auto run = runDelegatedTurn(request, chatId, scope, execution);
    co_await std::move(run);
}

// Takes no routing, so each task gets a new automatic chat and its agent comes from
// delegatedTaskExecutionSelection, without the stored-mode shortcut of the action input tasks.
Task<void> ChatViewModel::startAgentChatFromBrowserTask(std::string text, std::optional<std::filesystem::path> localHTMLFile)
{
    if (!m_canvasViewModel)
        co_return;
    const auto request = unicode::trimmingWhitespace(text);
    if (request.empty())
        co_return;
    const auto scope = scopeSnapshot(std::nullopt, false);
    const Point point = m_canvasViewModel->savedViewportCenterValue().value_or(defaultTaskPoint);
    ChatDedicatedAgentPort* agents = m_canvasViewModel->dedicatedAgents();
    const auto target
        = agents ? agents->createAutomaticDedicatedAgentChat(std::string(rawValue(inputMode())), point, false, false, true, false) : std::nullopt;
    // Ends here when there is no agent port or no chat could be created, before anything is opened
    // or stored.
    if (!target)
        co_return;
    const Uuid chatId = *target;
    // The chat was created with opening turned off, so it is opened explicitly here before the
    // agent is chosen.
    m_canvasViewModel->openChat(chatId, false);
    handleActiveChatDidChange(false);

    auto route = delegatedTaskExecutionSelection(request, scope, DelegatedTaskSource::browserTask);
    const auto execution = co_await std::move(route);
    applyInputModeForScope(m_activeDraftScope, execution.inputMode);
    // The instructions must be stored before the turn starts, because the request passed below
    // does not contain them or the path of the HTML file.
    hiddenAgentHistoryByChatID[chatId] = { browserTaskAgentInstruction(localHTMLFile) };

    auto run = runDelegatedTurn(request, chatId, scope, execution);
    co_await std::move(run);
}

} // namespace tolvin::desktop
