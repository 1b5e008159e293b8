// Which dedicated agent a request goes to: the scope keys of selections, the agents
// remembered per scope, the agent a selection prefers, the "@" token and the action
// input's choice of agent, and the accent a selection is drawn with.
#include "Model/ViewModels/CanvasViewModel.hpp"

#include "Platform/LocalizedCaseInsensitiveCompare.hpp"

#include <algorithm>

namespace tolvin::desktop {

namespace {

std::string ownScopeKey(const CanvasCard& placed)
{
    return (placed.card.isGroupNode() ? "group:" : "card:") + placed.id.lowercaseString();
}

DedicatedAgentAccentPreset accentOf(const DedicatedAgentDescriptor& agent)
{
    return fromRawValue<DedicatedAgentAccentPreset>(agent.accentID).value_or(DedicatedAgentAccentPreset::purple);
}

} // namespace

// The selected cards that count for agents: existing cards other than hidden chats.
static CanvasCardList visibleDedicatedAgentSelectionCards(const CanvasViewModel& model, const std::set<Uuid>& ids)
{
    CanvasCardList selection;
    for (const auto& id : ids) {
        if (const auto index = model.cardIndex(id)) {
            const SharedCanvasCard& placed = model.cards()[*index];
            if (!(placed->card.kind == CardKind::chat && placed->card.isInvisibleChat()))
                selection.push_back(placed);
        }
    }
    return selection;
}

std::string CanvasViewModel::dedicatedAgentScopeKey(const std::optional<std::set<Uuid>>& selectedIdsOverride, bool forceBoard) const
{
    if (forceBoard)
        return "board";
    const CanvasCardList selection = visibleDedicatedAgentSelectionCards(*this, selectedIdsOverride.value_or(selectedCardIds()));
    if (selection.empty())
        return "board";
    if (selection.size() == 1)
        return ownScopeKey(*selection.front());
    std::vector<std::string> ids;
    for (const auto& placed : selection)
        ids.push_back(placed->id.lowercaseString());
    std::ranges::sort(ids);
    std::string key = "selection:";
    for (size_t i = 0; i < ids.size(); ++i)
        key += (i > 0 ? "," : "") + ids[i];
    return key;
}

std::optional<DedicatedAgentDescriptor> CanvasViewModel::rememberedDedicatedAgent(const std::optional<std::string>& scopeKey) const
{
    if (!scopeKey)
        return std::nullopt;
    const auto found = agentAffinityByScope().find(*scopeKey);
    return found == agentAffinityByScope().end() ? std::nullopt : dedicatedAgentDescriptor(std::optional(found->second));
}

void CanvasViewModel::rememberDedicatedAgent(const Uuid& chatId, const std::optional<std::string>& scopeKey)
{
    if (!scopeKey || !dedicatedAgentDescriptor(std::optional(chatId)))
        return;
    auto affinities = agentAffinityByScope();
    affinities[*scopeKey] = chatId;
    setAgentAffinityByScope(std::move(affinities));
}

void CanvasViewModel::clearDedicatedAgentAffinities(const Uuid& chatId)
{
    auto affinities = agentAffinityByScope();
    if (std::erase_if(affinities, [&](const auto& entry) { return entry.second == chatId; }) > 0)
        setAgentAffinityByScope(std::move(affinities));
}

std::map<std::string, Uuid> CanvasViewModel::normalizedDedicatedAgentAffinities(std::map<std::string, Uuid> affinities,
    const std::set<Uuid>& validDedicatedChatIds)
{
    std::erase_if(affinities, [&](const auto& entry) { return !validDedicatedChatIds.contains(entry.second); });
    return affinities;
}

std::optional<DedicatedAgentDescriptor> CanvasViewModel::preferredDedicatedAgentForSelection(
    const std::optional<std::set<Uuid>>& selectedIdsOverride, bool forceBoard) const
{
    if (forceBoard)
        return rememberedDedicatedAgent("board");
    const CanvasCardList selection = visibleDedicatedAgentSelectionCards(*this, selectedIdsOverride.value_or(selectedCardIds()));
    if (selection.empty())
        return rememberedDedicatedAgent("board");

    std::set<Uuid> seen;
    std::vector<DedicatedAgentDescriptor> candidates;
    const auto append = [&](const std::optional<DedicatedAgentDescriptor>& agent) {
        if (agent && seen.insert(agent->chatId).second)
            candidates.push_back(*agent);
    };
    // The latest update wins; equal times go to the title that sorts last.
    const auto mostRecentlyUpdated = [&]() -> std::optional<DedicatedAgentDescriptor> {
        if (candidates.empty())
            return std::nullopt;
        const auto updatedAt = [&](const DedicatedAgentDescriptor& agent) {
            const CanvasCard* chat = card(agent.chatId);
            return chat ? chat->card.chatUpdatedAt() : Date {};
        };
        const DedicatedAgentDescriptor* best = &candidates.front();
        for (const auto& candidate : candidates) {
            const Date bestTime = updatedAt(*best);
            const Date candidateTime = updatedAt(candidate);
            if (bestTime < candidateTime || (bestTime == candidateTime && localizedCaseInsensitiveCompare(best->title(), candidate.title()) < 0))
                best = &candidate;
        }
        return *best;
    };

    for (const auto& placed : selection) {
        if (placed->card.isDedicatedAgentChat())
            append(dedicatedAgentDescriptor(std::optional(placed->id)));
        append(dedicatedAgentDescriptor(placed->card.responsibleAgentChatId));
    }
    if (!candidates.empty())
        return mostRecentlyUpdated();
    std::set<Uuid> ids;
    for (const auto& placed : selection)
        ids.insert(placed->id);
    append(rememberedDedicatedAgent(dedicatedAgentScopeKey(ids, false)));
    for (const auto& placed : selection)
        append(rememberedDedicatedAgent(ownScopeKey(*placed)));
    return mostRecentlyUpdated();
}

std::optional<DedicatedAgentRoutingRequest> CanvasViewModel::dedicatedAgentRoutingRequest(
    const std::optional<DedicatedAgentLeadingTokenMatch>& token) const
{
    if (!token || !token->normalizedHandle)
        return std::nullopt;
    if (const auto agent = dedicatedAgentDescriptor(token->normalizedHandle))
        return agent->chatId;
    if (const auto matches = dedicatedAgentPrefixMatches(token->typedHandle); !matches.empty())
        return matches.front().chatId;
    return DedicatedAgentCreateRequest { *token->normalizedHandle };
}

std::optional<DedicatedAgentLeadingTokenMatch> CanvasViewModel::actionInputLeadingDedicatedAgentToken() const
{
    return DedicatedAgentHandle::parseLeadingToken(actionInputText.get());
}

std::optional<DedicatedAgentRoutingRequest> CanvasViewModel::actionInputDedicatedAgentRoutingRequest() const
{
    if (auto typed = dedicatedAgentRoutingRequest(actionInputLeadingDedicatedAgentToken()))
        return typed;
    using Mode = DedicatedAgentSelectionMode;
    const auto& mode = actionInputDedicatedAgentSelectionMode.get().value;
    if (const auto* chosen = std::get_if<Mode::Explicit>(&mode)) {
        if (dedicatedAgentDescriptor(std::optional(chosen->chatId)))
            return chosen->chatId;
        return std::nullopt;
    }
    if (const auto* create = std::get_if<Mode::Create>(&mode))
        return DedicatedAgentCreateRequest { create->handle };
    if (std::holds_alternative<Mode::None>(mode))
        return std::nullopt;
    const auto& context = actionInputContext.get();
    const bool onEmptyBoard = context && std::holds_alternative<ActionInputContext::Board>(context->value) && selectedCardIds().empty();
    if (const auto preferred = preferredDedicatedAgentForSelection(std::nullopt, onEmptyBoard))
        return preferred->chatId;
    return DedicatedAgentCreateRequest { nextAutomaticDedicatedAgentHandle() };
}

std::optional<DedicatedAgentDescriptor> CanvasViewModel::actionInputResolvedDedicatedAgentDescriptor() const
{
    const auto request = actionInputDedicatedAgentRoutingRequest();
    const Uuid* existing = request ? std::get_if<Uuid>(&*request) : nullptr;
    return existing ? dedicatedAgentDescriptor(std::optional(*existing)) : std::nullopt;
}

std::optional<DedicatedAgentAccentPreset> CanvasViewModel::actionInputTokenAccentPreset() const
{
    const auto request = actionInputDedicatedAgentRoutingRequest();
    if (!request)
        return std::nullopt;
    if (std::holds_alternative<DedicatedAgentCreateRequest>(*request))
        return nextDedicatedAgentAccentPreset();
    const auto agent = dedicatedAgentDescriptor(std::optional(std::get<Uuid>(*request)));
    return agent ? std::optional(accentOf(*agent)) : std::nullopt;
}

std::optional<std::string> CanvasViewModel::actionInputDedicatedAgentInlineAutocompleteSuffix(const std::optional<std::string>& text) const
{
    const std::string value = text.value_or(actionInputText.get());
    const auto token = DedicatedAgentHandle::parseLeadingToken(value);
    if (!token)
        return std::nullopt;
    const auto matches = dedicatedAgentPrefixMatches(token->typedHandle);
    return DedicatedAgentHandle::inlineAutocompleteSuffix(value, matches.empty() ? std::nullopt : std::optional(matches.front().handle));
}

std::optional<DedicatedAgentAccentPreset> CanvasViewModel::currentSelectionDedicatedAgentAccentPreset() const
{
    if (isActionInputVisible.get()) {
        if (const auto agent = actionInputResolvedDedicatedAgentDescriptor())
            return accentOf(*agent);
    }
    const std::string key = dedicatedAgentScopeKey(std::nullopt, false);
    if (key == "board")
        return std::nullopt;
    auto agent = rememberedDedicatedAgent(key);
    if (!agent)
        agent = preferredDedicatedAgentForSelection(std::nullopt, false);
    return agent ? std::optional(accentOf(*agent)) : std::nullopt;
}

void CanvasViewModel::selectActionInputDedicatedAgent(const Uuid& chatId)
{
    if (dedicatedAgentDescriptor(std::optional(chatId)))
        actionInputDedicatedAgentSelectionMode = DedicatedAgentSelectionMode { DedicatedAgentSelectionMode::Explicit { chatId } };
}

void CanvasViewModel::setActionInputDedicatedAgentCreateCandidate(const std::string& handle)
{
    if (auto normalized = DedicatedAgentHandle::normalized(handle))
        actionInputDedicatedAgentSelectionMode = DedicatedAgentSelectionMode { DedicatedAgentSelectionMode::Create { std::move(*normalized) } };
}

std::vector<DedicatedAgentDescriptor> CanvasViewModel::actionInputAvailableDedicatedAgents() const
{
    return dedicatedAgentDescriptors(false);
}

void CanvasViewModel::clearDedicatedAgentAffinity(const std::string& scopeKey)
{
    auto affinities = agentAffinityByScope();
    if (affinities.erase(scopeKey) > 0)
        setAgentAffinityByScope(std::move(affinities));
}

void CanvasViewModel::forgetDedicatedAgentSelection(const Uuid& chatId)
{
    const auto* chosen = std::get_if<DedicatedAgentSelectionMode::Explicit>(&actionInputDedicatedAgentSelectionMode.get().value);
    if (chosen && chosen->chatId == chatId)
        actionInputDedicatedAgentSelectionMode = DedicatedAgentSelectionMode {};
}

} // namespace tolvin::desktop
