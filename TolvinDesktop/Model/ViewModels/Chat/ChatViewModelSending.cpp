// The panel's send action: the visible draft becomes one turn of the chat it addresses,
// queued behind that chat's turn or started as a new one; the user's message as the chat
// card stores it; and what a dedicated agent's accepted turn records on the board.
#include "Model/ViewModels/Chat/ChatViewModel.hpp"

#include "Platform/Unicode.hpp"

#include <set>

namespace tolvin::desktop {

// Stores the mode under the scope before showing it, so a later return to that scope finds it in
// m_inputModeByScope. Without a scope only the visible mode changes.
void ChatViewModel::applyInputModeForScope(const std::optional<DraftScope>& scope, ChatInputMode mode)
{
    if (scope)
        m_inputModeByScope[*scope] = mode;
    m_isSyncingDraftState = true;
    setInputMode(mode);
    m_isSyncingDraftState = false;
}

void ChatViewModel::sendMessage()
{
    if (!m_canvasViewModel)
        return;
    const auto activeChatId = m_canvasViewModel->activeChatCardIdValue();
    if (!activeChatId)
        return;
    // Captured before the target chat is opened, because that can move m_activeDraftScope to
    // another chat. The draft to clear later is the one the text was typed in.
    const auto consumedDraftScope = m_activeDraftScope;
    // The snapshot is also taken before any chat is created or opened, so routing and the turn
    // both work on the scope as it was when the user sent the message.
    const auto scope = scopeSnapshot(std::nullopt, false);
    const auto request = sidebarDedicatedAgentRoutingRequest();

    // The token is cut only when it has a normalized handle; otherwise the draft is sent as typed,
    // apart from the surrounding whitespace.
    const auto token = sidebarLeadingDedicatedAgentToken();
    const std::string text = unicode::trimmingWhitespace(
        token && token->normalizedHandle ? DedicatedAgentHandle::textByRemovingLeadingToken(draft()) : draft());
    // Temporary draft images are copied into the project here, even when nothing is sent.
    const auto imagePaths = persistentMessageImagePaths(draftImagePaths());
    // Checked before routing, since resolving the target may create an agent chat. A draft with
    // nothing but a handle and no images therefore ends here and creates none.
    if (text.empty() && imagePaths.empty())
        return;

    // The draft's own chat goes into routing first; the open chat stands in only when no draft
    // scope is active.
    const auto draftChatId = m_activeDraftScope ? m_activeDraftScope->chatId : activeChatId;
    const auto target = resolveSidebarTargetChatId(request, scope, draftChatId);
    if (!target || !m_canvasViewModel)
        return;
    // The target may be another agent's chat or one just created. It is opened and the draft state
    // follows it before the mode is applied, so the input already shows the target when its mode
    // changes.
    if (target != m_canvasViewModel->activeChatCardIdValue()) {
        m_canvasViewModel->openChat(*target, false);
        handleActiveChatDidChange(false);
    }

    // An agent's stored mode overrides the one in the input. This has to happen before the turn
    // starts, because the turn reads its mode through inputMode(chatId). A descriptor without a
    // recognised mode leaves the input as it is.
    if (ChatDedicatedAgentPort* agents = m_canvasViewModel->dedicatedAgents()) {
        const auto descriptor = agents->dedicatedAgentDescriptor(std::optional(*target));
        const auto mode = descriptor ? inputModeFromStoredRawValue(descriptor->inputModeRawValue) : std::nullopt;
        const auto targetScope = makeDraftScope(m_draftProjectId ? m_draftProjectId : m_canvasViewModel->projectIdValue(), *target);
        if (mode && targetScope) {
            applyInputModeForScope(targetScope, *mode);
            agents->rememberDedicatedAgent(*target, sidebarDedicatedAgentScopeKey());
        }
    }

    const auto emptyVisibleDraft = [this] {
        setDraft("");
        setDraftImagePaths({});
    };
    // Stopping is tested before sending, the same order the turn's admission uses. The text waits
    // as a pending turn, and the false says that the user's message is not in the card yet, so the
    // turn must append it when it runs.
    if (isStopping(*target)) {
        clearDraftState(consumedDraftScope);
        enqueuePendingTurn(text, imagePaths, *target, false);
        emptyVisibleDraft();
        return;
    }
    if (isSending(*target)) {
        clearDraftState(consumedDraftScope);
        if (canSendSteer(*target)) {
            enqueueSteerTurn(text, imagePaths, *target);
            emptyVisibleDraft();
        }
        return;
    }
    // The draft is not cleared here. The turn receives its scope and clears it once the run has
    // begun, just before the message is written into the card.
    startSendMessageTask(TurnRequest {
        .text = text,
        .imagePaths = imagePaths,
        .chatId = *target,
        .userMessageAlreadyAppended = false,
        .scopeOverride = scope,
        .consumedDraftScope = consumedDraftScope,
    });
}

void ChatViewModel::startSendMessageTask(TurnRequest turn)
{
    // The id is copied first because the next line moves the turn away, and the order in which
    // call arguments are evaluated is not fixed.
    const Uuid chatId = turn.chatId;
    startSendMessageTask(chatId, sendMessage(std::move(turn)));
}

// Keeps the order of the paths and drops blanks and duplicates. Duplicates are judged by the
// stored source, so two paths that resolve to one source are kept once. A path for which no stored
// source comes back is used as it is.
std::vector<std::string> ChatViewModel::persistentMessageImagePaths(const std::vector<std::string>& paths)
{
    auto normalized = normalizedImagePathList(paths);
    if (!m_canvasViewModel)
        return normalized;
    std::vector<std::string> kept;
    std::set<std::string> seen;
    for (const auto& path : normalized) {
        auto source = unicode::trimmingWhitespace(persistedMessageImageSource(path).value_or(path));
        if (source.empty() || !seen.insert(source).second)
            continue;
        kept.push_back(std::move(source));
    }
    return kept;
}

// Does nothing when the card is gone. A card without chat content first receives an empty chat
// named after the card, or "Chat" when the card has no title, and the message is then added to
// that.
void ChatViewModel::appendUserMessage(const std::string& text, const std::vector<std::string>& imagePaths, const Uuid& chatId,
    node::ChatMessage::Kind kind)
{
    if (!m_canvasViewModel || !m_canvasViewModel->card(chatId))
        return;
    // One time is used for both the new chat content and the card's update mark, so the two agree.
    const Date now = m_now();
    m_canvasViewModel->updateCard(chatId, [&](CardData& data) {
        auto chat = data.chat();
        if (!chat) {
            data.setChat(node::ChatContent { .title = data.title.empty() ? "Chat" : data.title, .updatedAt = now });
            chat = data.chat();
        }
        if (chat) {
            chat->messages.push_back(node::ChatMessage { .id = Uuid::random(),
                .role = node::ChatMessage::Role::user,
                .kind = kind,
                .text = text,
                .imagePaths = imagePaths.empty() ? std::nullopt : std::optional(imagePaths),
                .run = std::nullopt,
                .guidance = std::nullopt });
            data.setChat(std::move(chat));
        }
        data.setChatUpdatedAt(now);
    });
}

// Acts only for chats that have an agent descriptor. What is remembered here is keyed the way
// sidebarDedicatedAgentScopeKey builds its keys.
void ChatViewModel::recordDedicatedAgentInteraction(const Uuid& chatId, const ChatScopeSnapshot& scope)
{
    ChatDedicatedAgentPort* agents = m_canvasViewModel ? m_canvasViewModel->dedicatedAgents() : nullptr;
    if (!agents || !agents->dedicatedAgentDescriptor(std::optional(chatId)))
        return;
    // The whole board has one fixed key, and no cards are assigned to the agent for it.
    if (scope.kind == ChatScopeSnapshot::Kind::board) {
        agents->rememberDedicatedAgent(chatId, std::string("board"));
        return;
    }
    std::set<Uuid> scopeIds;
    for (const auto& card : scope.scopeCards)
        scopeIds.insert(card->id);
    // With card F selected and scope cards F, A and B, the agent becomes responsible for all
    // three. It is remembered under the key of {F} and again under the key of {F, A, B}; when both
    // sets are equal, the second entry is skipped.
    std::set<Uuid> responsibility = scope.selectedCardIds;
    responsibility.insert(scopeIds.begin(), scopeIds.end());
    agents->assignResponsibleAgent(chatId, responsibility);
    agents->rememberDedicatedAgent(chatId, agents->dedicatedAgentScopeKey(scope.selectedCardIds, false));
    if (!scopeIds.empty() && scopeIds != scope.selectedCardIds)
        agents->rememberDedicatedAgent(chatId, agents->dedicatedAgentScopeKey(scopeIds, false));
}

} // namespace tolvin::desktop
