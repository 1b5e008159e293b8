// Which chat a message typed into the chat panel goes to: the agent its leading "@handle"
// names (created when none has it), else the draft's own agent chat, else the agent that
// worked on the scope last, else (for the board only) the open chat, else a new automatic
// agent. Also the handle token's colour and the ghost completion of a partial handle.
#include "Model/ViewModels/Chat/ChatViewModel.hpp"

#include <algorithm>
#include <array>

namespace tolvin::desktop {

namespace {

// The accent names that sidebarTokenAccentPreset passes on; another name gives the fallback below.
constexpr std::array accentPresets { "blue", "lightBlue", "green", "mint", "yellow", "orange", "pink", "purple" };
constexpr std::string_view fallbackAccentPreset = "purple";

} // namespace

// Parsed from the current draft on each call and not cached, so a caller that needs the token must
// ask before the draft is emptied.
std::optional<DedicatedAgentLeadingTokenMatch> ChatViewModel::sidebarLeadingDedicatedAgentToken() const
{
    return DedicatedAgentHandle::parseLeadingToken(draft());
}

std::optional<DedicatedAgentRoutingRequest> ChatViewModel::sidebarDedicatedAgentRoutingRequest() const
{
    ChatDedicatedAgentPort* agents = m_canvasViewModel ? m_canvasViewModel->dedicatedAgents() : nullptr;
    if (!agents)
        return std::nullopt;
    return agents->dedicatedAgentRoutingRequest(sidebarLeadingDedicatedAgentToken());
}

// Tries its sources in a fixed order and returns at the first hit. It may create a chat as a side
// effect, so it should be called only for a message that will be sent. No target means that the
// send stops.
std::optional<Uuid> ChatViewModel::resolveSidebarTargetChatId(const std::optional<DedicatedAgentRoutingRequest>& request,
    const ChatScopeSnapshot& scope, const std::optional<Uuid>& draftChatId)
{
    if (!m_canvasViewModel)
        return std::nullopt;
    ChatDedicatedAgentPort* agents = m_canvasViewModel->dedicatedAgents();
    if (request) {
        // The request holds either the id of an existing chat or an order to create one. An
        // existing chat is taken whatever the scope or the draft's chat is.
        if (const auto* existing = std::get_if<Uuid>(&*request))
            return *existing;
        // A new agent can't be made without the agent port, so an explicit handle ends without a
        // target instead of falling back to the open chat.
        if (!agents)
            return std::nullopt;
        // The new chat starts with the mode now shown in the input and is placed at the centre of
        // the current viewport.
        return agents->createDedicatedAgentChat(std::get<DedicatedAgentCreateRequest>(*request).handle, std::nullopt,
            std::string(rawValue(inputMode())), m_canvasViewModel->currentViewportCenter(), false, false, true, true);
    }
    // A board that keeps no dedicated agents has only its open chat to take the message.
    if (!agents)
        return m_canvasViewModel->activeChatCardIdValue();
    // The draft's chat comes before the open one, but it is accepted only if it belongs to an
    // agent. With a plain chat open and cards selected, the message passes on to the preferred
    // agent or a new one, not to the plain chat.
    const auto currentChatId = draftChatId ? draftChatId : m_canvasViewModel->activeChatCardIdValue();
    if (currentChatId && agents->dedicatedAgentDescriptor(currentChatId))
        return currentChatId;
    if (const auto preferred = preferredSidebarDedicatedAgent(scope))
        return preferred->chatId;
    // Only the board scope may use a plain open chat. For a selection, the last resort is a new
    // agent.
    if (scope.kind == ChatScopeSnapshot::Kind::board) {
        if (const auto active = m_canvasViewModel->activeChatCardIdValue())
            return active;
    }
    return createAutomaticSidebarAgent();
}

std::optional<Uuid> ChatViewModel::createAutomaticSidebarAgent()
{
    ChatDedicatedAgentPort* agents = m_canvasViewModel ? m_canvasViewModel->dedicatedAgents() : nullptr;
    if (!agents)
        return std::nullopt;
    return agents->createAutomaticDedicatedAgentChat(std::string(rawValue(inputMode())), m_canvasViewModel->currentViewportCenter(), false,
        false, true, true);
}

// The board is asked for without ids and with the flag set. Another scope passes the ids of all
// its cards, which can be more than the user selected.
std::optional<DedicatedAgentDescriptor> ChatViewModel::preferredSidebarDedicatedAgent(const ChatScopeSnapshot& scope) const
{
    ChatDedicatedAgentPort* agents = m_canvasViewModel ? m_canvasViewModel->dedicatedAgents() : nullptr;
    if (!agents)
        return std::nullopt;
    if (scope.kind == ChatScopeSnapshot::Kind::board)
        return agents->preferredDedicatedAgentForSelection(std::nullopt, true);
    // The scope's cards, folder contents and groups included, count toward the affinity.
    std::set<Uuid> scopeIds;
    for (const auto& card : scope.scopeCards)
        scopeIds.insert(card->id);
    return agents->preferredDedicatedAgentForSelection(scopeIds, false);
}

// Gives the key under which sendMessage remembers the target agent. The literal "board" must match
// the one in recordDedicatedAgentInteraction, or one scope would have two separate records.
std::optional<std::string> ChatViewModel::sidebarDedicatedAgentScopeKey() const
{
    ChatDedicatedAgentPort* agents = m_canvasViewModel ? m_canvasViewModel->dedicatedAgents() : nullptr;
    if (!agents)
        return std::nullopt;
    if (scopeSnapshot(std::nullopt, false).kind == ChatScopeSnapshot::Kind::board)
        return "board";
    // Uses the selected cards alone, not the wider scope cards, which matches the first key that
    // recordDedicatedAgentInteraction stores for a selection.
    return agents->dedicatedAgentScopeKey(m_canvasViewModel->selectedCardIds(), false);
}

// No colour without a normalized handle. A handle that names no agent yet, or an agent whose
// accent is not among the presets, gets the fallback, so the result is either none or a known
// preset name.
std::optional<std::string> ChatViewModel::sidebarTokenAccentPreset() const
{
    const auto token = sidebarLeadingDedicatedAgentToken();
    if (!token || !token->normalizedHandle)
        return std::nullopt;
    ChatDedicatedAgentPort* agents = m_canvasViewModel ? m_canvasViewModel->dedicatedAgents() : nullptr;
    const auto agent = agents ? agents->dedicatedAgentDescriptor(token->normalizedHandle) : std::nullopt;
    if (!agent || std::ranges::find(accentPresets, std::string_view(agent->accentID)) == accentPresets.end())
        return std::string(fallbackAccentPreset);
    return agent->accentID;
}

// Works on the given text, or on the draft when none is passed. Only the first prefix match
// supplies a handle, so the order in which the port returns matches decides what is offered.
std::optional<std::string> ChatViewModel::sidebarDedicatedAgentInlineAutocompleteSuffix(const std::optional<std::string>& text) const
{
    const std::string value = text.value_or(draft());
    const auto token = DedicatedAgentHandle::parseLeadingToken(value);
    if (!token)
        return std::nullopt;
    ChatDedicatedAgentPort* agents = m_canvasViewModel ? m_canvasViewModel->dedicatedAgents() : nullptr;
    const auto matches = agents ? agents->dedicatedAgentPrefixMatches(token->typedHandle) : std::vector<DedicatedAgentDescriptor> {};
    std::string suffix = DedicatedAgentHandle::inlineAutocompleteSuffix(value, matches.empty() ? std::nullopt : std::optional(matches.front().handle));
    // An empty completion is turned into none, so a caller has a single case for nothing to show.
    return suffix.empty() ? std::nullopt : std::optional(std::move(suffix));
}

} // namespace tolvin::desktop
