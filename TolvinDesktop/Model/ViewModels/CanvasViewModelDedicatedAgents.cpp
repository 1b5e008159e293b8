// The board's dedicated agents: listing them from the chat cards, naming and colouring new
// ones, turning a running chat into one, creating, renaming and switching them, the runs
// they own and the cards they are responsible for.
#include "Model/ViewModels/CanvasViewModel.hpp"

#include "Platform/LocalizedCaseInsensitiveCompare.hpp"
#include "Platform/Unicode.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>

namespace tolvin::desktop {

namespace {

// A card counts as a dedicated agent when it is a chat whose metadata carries a handle that
// DedicatedAgentHandle::normalized accepts. The handle is passed on as stored, not in its
// normalized form, so a lookup by handle has to fold the case itself.
std::optional<DedicatedAgentDescriptor> listedAgent(const CanvasCard& placed)
{
    if (placed.card.kind != CardKind::chat)
        return std::nullopt;
    const auto agent = placed.card.chatDedicatedAgent();
    if (!agent || !DedicatedAgentHandle::normalized(agent->handle))
        return std::nullopt;
    return DedicatedAgentDescriptor {
        .chatId = placed.id,
        .handle = agent->handle,
        .displayName = agent->displayName,
        .accentID = agent->accentID,
        .inputModeRawValue = agent->inputModeRawValue,
        .isInvisible = placed.card.isInvisibleChat(),
    };
}

// The number after "agent-": an optional sign and decimal digits within the signed 64-bit
// range.
std::optional<int64_t> automaticHandleNumber(std::string_view handle)
{
    constexpr std::string_view prefix = "agent-";
    if (!handle.starts_with(prefix))
        return std::nullopt;
    std::string_view rest = handle.substr(prefix.size());
    // std::from_chars reads a leading minus but no plus, so one plus is taken off by hand:
    // "agent-+7" gives 7, just as "agent-7" does.
    if (!rest.empty() && rest.front() == '+')
        rest.remove_prefix(1);
    if (rest.empty() || rest.front() == '+' || (rest.front() == '-' && rest.size() > 1 && (rest[1] == '+' || rest[1] == '-')))
        return std::nullopt;
    int64_t number = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), number);
    // The parse must reach the end of the text. "agent-7b" stops at the b and gives no number, and
    // digits beyond the 64-bit range give an error instead of a wrapped value.
    if (error != std::errc {} || end != rest.data() + rest.size())
        return std::nullopt;
    return number;
}

// The order settles ties in nextDedicatedAgentAccentPreset: a board without agents gets blue, and
// the agent after a single blue one gets orange.
constexpr std::array accentPreference {
    DedicatedAgentAccentPreset::blue,
    DedicatedAgentAccentPreset::orange,
    DedicatedAgentAccentPreset::mint,
    DedicatedAgentAccentPreset::purple,
    DedicatedAgentAccentPreset::yellow,
    DedicatedAgentAccentPreset::pink,
    DedicatedAgentAccentPreset::green,
    DedicatedAgentAccentPreset::lightBlue,
};

} // namespace

// Builds the list anew from the cards on each call, so nothing has to be kept in step when a chat
// is added, renamed or removed. Callers that must not overlook an agent, such as those picking a
// free handle, pass true to get the invisible ones as well.
std::vector<DedicatedAgentDescriptor> CanvasViewModel::dedicatedAgentDescriptors(bool includeInvisible) const
{
    std::vector<DedicatedAgentDescriptor> agents;
    for (const auto& placed : cards()) {
        if (auto agent = listedAgent(*placed); agent && (includeInvisible || !agent->isInvisible))
            agents.push_back(std::move(*agent));
    }
    // The sort is stable, so agents whose titles compare equal keep the order of the card list.
    std::ranges::stable_sort(agents, [](const auto& a, const auto& b) { return localizedCaseInsensitiveCompare(a.title(), b.title()) < 0; });
    return agents;
}

// Gives nullopt for a missing id, for a card that is gone and for a card that is no agent alike.
// The run and responsibility methods below use it as their test of whether a chat is still an
// agent.
std::optional<DedicatedAgentDescriptor> CanvasViewModel::dedicatedAgentDescriptor(const std::optional<Uuid>& chatId) const
{
    const CanvasCard* chat = chatId ? card(*chatId) : nullptr;
    return chat ? listedAgent(*chat) : std::nullopt;
}

std::optional<DedicatedAgentDescriptor> CanvasViewModel::dedicatedAgentDescriptor(const std::optional<std::string>& handle) const
{
    const auto wanted = handle ? DedicatedAgentHandle::normalized(*handle) : std::nullopt;
    if (!wanted)
        return std::nullopt;
    // Invisible agents are searched too. createDedicatedAgentChat makes its chats invisible and
    // relies on this lookup to find them again instead of creating a second chat with the same
    // handle. If two agents share a handle, the first in title order is returned.
    for (auto& agent : dedicatedAgentDescriptors(true)) {
        if (unicode::lowercased(agent.handle) == *wanted)
            return std::move(agent);
    }
    return std::nullopt;
}

std::vector<DedicatedAgentDescriptor> CanvasViewModel::dedicatedAgentPrefixMatches(const std::optional<std::string>& typedHandle) const
{
    std::vector<DedicatedAgentDescriptor> agents = dedicatedAgentDescriptors(true);
    const std::string prefix = typedHandle ? unicode::lowercased(unicode::trimmingWhitespace(*typedHandle)) : std::string();
    // Blank input is no filter: the full list comes back, in title order.
    if (prefix.empty())
        return agents;
    // One match is enough, on the handle or on the lowercased title: typing "Re" becomes "re" and
    // keeps an agent titled "Review" whatever its handle is.
    std::erase_if(agents, [&](const auto& agent) { return !agent.handle.starts_with(prefix) && !unicode::lowercased(agent.title()).starts_with(prefix); });
    return agents;
}

std::set<Uuid> CanvasViewModel::currentDedicatedAgentChatIds() const
{
    std::set<Uuid> ids;
    for (const auto& agent : dedicatedAgentDescriptors(true))
        ids.insert(agent.chatId);
    return ids;
}

// Counts past the highest number in use and does not fill gaps: with "agent-2" and "agent-7" on
// the board the result is "agent-8". Handles of another form are ignored, and with no numbered
// agent the result is "agent-1".
std::string CanvasViewModel::nextAutomaticDedicatedAgentHandle() const
{
    int64_t highest = 0;
    for (const auto& agent : dedicatedAgentDescriptors(true)) {
        // A number without a successor cannot be counted past.
        if (const auto number = automaticHandleNumber(agent.handle); number && *number >= 1 && *number < std::numeric_limits<int64_t>::max())
            highest = std::max(highest, *number);
    }
    return "agent-" + std::to_string(highest + 1);
}

// Picks the colour that the fewest agents use, invisible ones included.
DedicatedAgentAccentPreset CanvasViewModel::nextDedicatedAgentAccentPreset() const
{
    std::map<DedicatedAgentAccentPreset, size_t> counts;
    // An accent id that names no preset is counted as purple, so it still weighs on the choice.
    for (const auto& agent : dedicatedAgentDescriptors(true))
        ++counts[fromRawValue<DedicatedAgentAccentPreset>(agent.accentID).value_or(DedicatedAgentAccentPreset::purple)];
    DedicatedAgentAccentPreset best = accentPreference.front();
    for (const auto preset : accentPreference) {
        // The strict comparison leaves a tie with the earlier preset. With one blue and one orange
        // agent, mint is the first with a count of 0 and wins; purple, also 0, does not replace
        // it.
        if (counts[preset] < counts[best])
            best = preset;
    }
    return best;
}

// Returns whether the chat has an identity after the call; false means that the id names no chat
// card.
bool CanvasViewModel::ensureDedicatedAgentForRunningChat(const Uuid& chatId, const std::string& inputModeRawValue)
{
    const CanvasCard* chat = card(chatId);
    if (!chat || chat->card.kind != CardKind::chat)
        return false;
    // An identity that is already there stays as it is, and inputModeRawValue is then ignored.
    if (chat->card.chatDedicatedAgent())
        return true;
    // No display name is set, and the chat keeps its title and its visibility, unlike a chat made
    // by createDedicatedAgentChat.
    DedicatedAgentMetadata identity {
        .handle = nextAutomaticDedicatedAgentHandle(),
        .accentID = std::string(rawValue(nextDedicatedAgentAccentPreset())),
        .inputModeRawValue = inputModeRawValue,
    };
    const Date now = historyNow();
    updateCard(chatId, [&](CardData& data) {
        data.setChatDedicatedAgent(identity);
        data.setChatUpdatedAt(now);
    });
    return true;
}

// Returns the chat that owns the handle, whether it was found or made here, and nullopt when the
// handle cannot be normalized. For a chat that was found, the name, input mode, point and
// selection arguments have no effect.
std::optional<Uuid> CanvasViewModel::createDedicatedAgentChat(const std::string& handle, const std::optional<std::string>& displayName,
    const std::string& inputModeRawValue, Point point, bool select, bool focus, bool placeAtCenter, bool openAfterCreation)
{
    const auto normalizedHandle = DedicatedAgentHandle::normalized(handle);
    if (!normalizedHandle)
        return std::nullopt;
    if (const auto existing = dedicatedAgentDescriptor(std::optional(*normalizedHandle))) {
        if (openAfterCreation)
            openChat(existing->chatId, false);
        return existing->chatId;
    }
    const DedicatedAgentAccentPreset accent = nextDedicatedAgentAccentPreset();
    const std::optional<std::string> name = unicode::trimmedUnlessBlank(displayName);
    // The card is added first as a plain chat; the update below then gives it its title and
    // identity in one step.
    const Uuid chatId = addChatCard(point, focus, select, placeAtCenter, true);
    const std::string title = name.value_or(*normalizedHandle);
    const Date now = historyNow();
    updateCard(chatId, [&](CardData& data) {
        data.title = title;
        // The conversation holds a title of its own, so it is changed along with the card's. A
        // card without a conversation gets just the card title.
        if (auto conversation = data.chat()) {
            conversation->title = title;
            data.setChat(std::move(conversation));
        }
        // Being invisible, the chat is left out of dedicatedAgentDescriptors(false) but is still
        // found by handle.
        data.setIsInvisibleChat(true);
        data.setChatDedicatedAgent(DedicatedAgentMetadata {
            .handle = *normalizedHandle, .displayName = name, .accentID = std::string(rawValue(accent)), .inputModeRawValue = inputModeRawValue });
        data.setChatUpdatedAt(now);
    });
    // Opening comes last, when the title and the identity are already in place.
    if (openAfterCreation)
        openChat(chatId, false);
    return chatId;
}

// The handle serves as display name too, so the chat is titled "agent-3", say, and carries that as
// an explicit name.
std::optional<Uuid> CanvasViewModel::createAutomaticDedicatedAgentChat(const std::string& inputModeRawValue, Point point, bool select,
    bool focus, bool placeAtCenter, bool openAfterCreation)
{
    const std::string handle = nextAutomaticDedicatedAgentHandle();
    return createDedicatedAgentChat(handle, handle, inputModeRawValue, point, select, focus, placeAtCenter, openAfterCreation);
}

void CanvasViewModel::updateDedicatedAgentInputMode(const Uuid& chatId, const std::string& inputModeRawValue)
{
    const CanvasCard* chat = card(chatId);
    const auto identity = chat ? chat->card.chatDedicatedAgent() : std::nullopt;
    // An unchanged mode returns before updateCard, so the card is not touched. A changed mode does
    // not move the chat's updated date either, unlike a new display name.
    if (!identity || identity->inputModeRawValue == inputModeRawValue)
        return;
    updateCard(chatId, [&](CardData& data) {
        // The whole identity is written back, so it starts from a copy of the present one; handle,
        // name and accent carry over.
        auto changed = *identity;
        changed.inputModeRawValue = inputModeRawValue;
        data.setChatDedicatedAgent(std::move(changed));
    });
}

// A blank or missing name removes the display name, and the title falls back to the handle.
void CanvasViewModel::updateDedicatedAgentDisplayName(const Uuid& chatId, const std::optional<std::string>& displayName)
{
    const CanvasCard* chat = card(chatId);
    const auto identity = chat ? chat->card.chatDedicatedAgent() : std::nullopt;
    if (!identity)
        return;
    const std::optional<std::string> name = unicode::trimmedUnlessBlank(displayName);
    // The comparison uses the trimmed name: " Nova " over a stored "Nova" changes nothing and
    // leaves the updated date alone.
    if (name == identity->displayName)
        return;
    const std::string title = name.value_or(identity->handle);
    const Date now = historyNow();
    updateCard(chatId, [&](CardData& data) {
        auto changed = *identity;
        changed.displayName = name;
        data.setChatDedicatedAgent(std::move(changed));
        data.title = title;
        if (auto conversation = data.chat()) {
            conversation->title = title;
            data.setChat(std::move(conversation));
        }
        data.setChatUpdatedAt(now);
    });
}

// A run is recorded for a chat that is an agent at this moment and silently ignored for any other.
// Registering the same run again moves it to the new chat.
void CanvasViewModel::registerDedicatedAgentRun(const Uuid& runID, const Uuid& chatId)
{
    if (dedicatedAgentDescriptor(std::optional(chatId)))
        m_dedicatedAgentChatByRunID[runID] = chatId;
}

void CanvasViewModel::clearDedicatedAgentRun(const Uuid& runID)
{
    m_dedicatedAgentChatByRunID.erase(runID);
}

std::optional<Uuid> CanvasViewModel::dedicatedAgentChatId(const std::optional<Uuid>& runID) const
{
    if (!runID)
        return std::nullopt;
    const auto found = m_dedicatedAgentChatByRunID.find(*runID);
    // The chat is checked again on each lookup, since it may have been deleted after the run was
    // registered. Such an entry yields nullopt but stays in the map until clearDedicatedAgentRun
    // removes it.
    if (found == m_dedicatedAgentChatByRunID.end() || !dedicatedAgentDescriptor(std::optional(found->second)))
        return std::nullopt;
    return found->second;
}

void CanvasViewModel::assignResponsibleAgentToSet(const Uuid& chatId, const std::set<Uuid>& cardIds)
{
    if (!dedicatedAgentDescriptor(std::optional(chatId)) || cardIds.empty())
        return;
    // The ids are gathered first and updated afterwards, so no card is updated while the list from
    // cards() is being walked.
    std::vector<Uuid> changing;
    for (const auto& placed : cards()) {
        // Chat cards are never marked. Cards that already name this chat are skipped, so repeating
        // the call causes no further updates.
        if (cardIds.contains(placed->id) && placed->card.kind != CardKind::chat && placed->card.responsibleAgentChatId != chatId)
            changing.push_back(placed->id);
    }
    for (const auto& id : changing)
        updateCard(id, [&](CardData& data) { data.responsibleAgentChatId = chatId; });
}

// Unlike assigning, this does not ask whether the chat is still an agent, so the marks of a chat
// that has already been deleted can be removed too.
void CanvasViewModel::clearResponsibleAgentAssignments(const Uuid& chatId)
{
    std::vector<Uuid> marked;
    for (const auto& placed : cards()) {
        if (placed->card.responsibleAgentChatId == chatId)
            marked.push_back(placed->id);
    }
    for (const auto& id : marked)
        updateCard(id, [](CardData& data) { data.responsibleAgentChatId.reset(); });
}

} // namespace tolvin::desktop
