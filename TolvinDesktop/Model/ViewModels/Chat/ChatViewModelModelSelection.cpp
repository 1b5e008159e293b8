// The model for each agent and the reasoning effort: the visible choices, how each chat
// card remembers its own (also as the profile names earlier versions stored), what a turn
// of any chat runs with, the two model catalogues and the default Codex model.
#include "Model/ViewModels/Chat/ChatViewModel.hpp"

#include "Claude/CoreClaudeAgentModelProfile.hpp"
#include "Codex/CoreCodexAgentModelProfile.hpp"
#include "Model/Kit/Awaiters.hpp"
#include "Model/Services/ClaudeAgent/ClaudeAgentService.hpp"
#include "Model/Services/CodexAgent/CodexAgentService.hpp"
#include "Platform/NumericText.hpp"
#include "Platform/Signal.hpp"
#include "Platform/Unicode.hpp"

#include <algorithm>
#include <charconv>

namespace tolvin::desktop {

namespace {

// A catalogue load running on a worker while the refresh awaits the other one.
struct CatalogLoad {
    // No value means the worker's list has not come back yet. An empty list is a finished load,
    // which is also how a missing Claude catalogue is recorded.
    std::optional<std::vector<DiscoveredAgentModel>> models;
    // Emitted right after models is filled, so a refresh woken by it finds the list in place.
    Signal<> finished;
};

} // namespace

// Changing the visible model writes through to the card of the active draft scope, together with
// the other visible choices. While m_isSyncingDraftState is set, only the field changes.
void ChatViewModel::setSelectedClaudeModelIdentifier(std::string identifier)
{
    m_selectedClaudeModelIdentifier = std::move(identifier);
    persistVisibleModelSelection();
}

void ChatViewModel::setSelectedCodexModelIdentifier(std::string identifier)
{
    m_selectedCodexModelIdentifier = std::move(identifier);
    persistVisibleModelSelection();
}

// Stores the effort alone. Writing the model ids here as well would turn a default that is merely
// shown into a stored choice, and the card would stop following the catalogue default.
void ChatViewModel::setSelectedReasoningEffort(ChatReasoningEffort effort)
{
    m_selectedReasoningEffort = effort;
    persistVisibleReasoningEffortSelection();
}

// MARK: Identifiers and profiles.

std::optional<std::string> ChatViewModel::normalizedModelIdentifier(const std::optional<std::string>& value)
{
    if (!value)
        return std::nullopt;
    // Text that is blank after trimming counts as no identifier, so callers can chain a fallback:
    // " gpt-5.5 " gives "gpt-5.5" and "  " gives nothing.
    auto trimmed = unicode::trimmingWhitespace(*value);
    return trimmed.empty() ? std::nullopt : std::optional(std::move(trimmed));
}

std::optional<std::string> ChatViewModel::modelIdentifierFromLegacyClaudeProfileRawValue(const std::optional<std::string>& value)
{
    // A missing name and one that matches no profile both give nothing, which lets the caller go
    // on to its default.
    const auto profile = value ? fromRawValue<CoreClaudeAgentModelProfile>(*value) : std::nullopt;
    return profile ? std::optional(std::string(modelIdentifier(*profile))) : std::nullopt;
}

std::optional<std::string> ChatViewModel::modelIdentifierFromLegacyCodexProfileRawValue(const std::optional<std::string>& value)
{
    const auto profile = value ? fromRawValue<CoreCodexAgentModelProfile>(*value) : std::nullopt;
    return profile ? std::optional(std::string(modelIdentifier(*profile))) : std::nullopt;
}

std::optional<std::string> ChatViewModel::legacyClaudeProfileRawValue(std::string_view identifier)
{
    // The reverse lookup compares whole identifiers. A model that no profile stands for gives
    // nothing, and storing that result empties the card's old profile field.
    for (const auto profile : allCases<CoreClaudeAgentModelProfile>()) {
        if (modelIdentifier(profile) == identifier)
            return std::string(rawValue(profile));
    }
    return std::nullopt;
}

std::optional<std::string> ChatViewModel::legacyCodexProfileRawValue(std::string_view identifier)
{
    for (const auto profile : allCases<CoreCodexAgentModelProfile>()) {
        if (modelIdentifier(profile) == identifier)
            return std::string(rawValue(profile));
    }
    return std::nullopt;
}

// MARK: The choice of any chat.

namespace {

// What a conversation stores of each choice, in the current form or an earlier one.
std::optional<std::string> storedClaudeModel(const node::ChatContent& chat)
{
    // The current field wins. The profile name is consulted only when the identifier is missing or
    // blank.
    auto identifier = ChatViewModel::normalizedModelIdentifier(chat.preferredClaudeModelIdentifier);
    return identifier ? identifier : ChatViewModel::modelIdentifierFromLegacyClaudeProfileRawValue(chat.preferredClaudeModelProfileRawValue);
}

std::optional<std::string> storedCodexModel(const node::ChatContent& chat)
{
    auto identifier = ChatViewModel::normalizedModelIdentifier(chat.preferredCodexModelIdentifier);
    return identifier ? identifier : ChatViewModel::modelIdentifierFromLegacyCodexProfileRawValue(chat.preferredCodexModelProfileRawValue);
}

ChatReasoningEffort storedEffort(const node::ChatContent& chat)
{
    // When no effort can be read from the stored value, the default one applies.
    return reasoningEffortFromStoredRawValue(chat.preferredReasoningEffortRawValue).value_or(defaultReasoningEffort);
}

// A card without a conversation (or no card) stores nothing.
node::ChatContent conversation(const CanvasCard* card)
{
    return (card ? card->card.chat() : std::nullopt).value_or(node::ChatContent {});
}

} // namespace

std::string ChatViewModel::claudeModelIdentifier(const Uuid& chatId) const
{
    // The active chat answers from the visible selection and not from its card, because a shown
    // default may never have been written there. What the user sees is what a turn runs with.
    if (isActiveChat(chatId))
        return selectedClaudeModelIdentifier();
    return storedClaudeModel(conversation(m_canvasViewModel ? m_canvasViewModel->card(chatId) : nullptr))
        .value_or(std::string(defaultClaudeModelIdentifier));
}

std::string ChatViewModel::codexModelIdentifier(const Uuid& chatId) const
{
    if (isActiveChat(chatId))
        return selectedCodexModelIdentifier();
    auto stored = storedCodexModel(conversation(m_canvasViewModel ? m_canvasViewModel->card(chatId) : nullptr));
    // This default depends on the loaded catalogue, so a chat without a stored Codex model can get
    // another answer after a refresh.
    return stored ? *stored : defaultCodexModelIdentifier();
}

ChatReasoningEffort ChatViewModel::reasoningEffort(const Uuid& chatId) const
{
    if (isActiveChat(chatId))
        return selectedReasoningEffort();
    return storedEffort(conversation(m_canvasViewModel ? m_canvasViewModel->card(chatId) : nullptr));
}

// MARK: Showing a chat's choices.

void ChatViewModel::assignVisibleModelSelection(std::string claude, std::string codex, ChatReasoningEffort effort)
{
    // The flag makes visibleScopeChatIdForWriting return nothing, so the three setters below
    // change only the fields. Without it, merely showing a chat would write its defaults into a
    // card as if they had been chosen. The flag ends as false whatever it was before, so this must
    // not run inside another section that relies on it.
    m_isSyncingDraftState = true;
    setSelectedClaudeModelIdentifier(std::move(claude));
    setSelectedCodexModelIdentifier(std::move(codex));
    setSelectedReasoningEffort(effort);
    m_isSyncingDraftState = false;
}

void ChatViewModel::syncVisibleModelSelectionForActiveChat()
{
    // Without an active chat card, the defaults.
    const auto chat = conversation(activeChatCardData());
    auto codex = storedCodexModel(chat);
    // Defaults filled in here are shown but not stored, so the card still counts as having made no
    // choice.
    assignVisibleModelSelection(storedClaudeModel(chat).value_or(std::string(defaultClaudeModelIdentifier)),
        codex ? *codex : defaultCodexModelIdentifier(), storedEffort(chat));
}

// MARK: Writing choices into chat cards.

void ChatViewModel::updateChatContent(const Uuid& chatId, const std::function<void(node::ChatContent&)>& change,
    const std::function<void(CardData&)>& changeCard)
{
    const CanvasCard* card = m_canvasViewModel ? m_canvasViewModel->card(chatId) : nullptr;
    // Link cards are accepted beside chat cards because they can hold a conversation too. An
    // unknown id or a card of another kind is ignored without an error.
    if (!card || (!card->card.isChat() && card->card.kind != CardKind::link))
        return;
    const Date now = m_now();
    m_canvasViewModel->updateCard(chatId, [&](CardData& data) {
        auto chat = data.chat();
        // A card without a conversation gets one on its first write, titled after the card, or
        // "Chat" when the card has no title.
        if (!chat)
            chat = node::ChatContent { .title = data.title.empty() ? "Chat" : data.title, .updatedAt = now };
        change(*chat);
        data.setChat(std::move(chat));
        // Runs after the conversation is set, so this change sees the card with its new content.
        if (changeCard)
            changeCard(data);
        if (data.isChat())
            data.setChatUpdatedAt(now);
    });
}

std::optional<Uuid> ChatViewModel::visibleScopeChatIdForWriting() const
{
    // No write happens while a chat's choices are being shown, nor before there is a canvas and a
    // draft scope to write for.
    if (m_isSyncingDraftState || !m_canvasViewModel || !m_activeDraftScope)
        return std::nullopt;
    // After a project switch the draft scope can still name a chat of the previous project. The
    // visible choices must not land in that chat.
    if (m_activeDraftScope->projectId != currentProjectId())
        return std::nullopt;
    return m_activeDraftScope->chatId;
}

void ChatViewModel::persistVisibleModelSelection()
{
    const auto chatId = visibleScopeChatIdForWriting();
    if (!chatId)
        return;
    // The trimmed identifier is stored. A blank one has no trimmed form and is stored as it
    // stands, and storedClaudeModel later reads it as no identifier.
    const auto claude = normalizedModelIdentifier(selectedClaudeModelIdentifier()).value_or(selectedClaudeModelIdentifier());
    const auto codex = normalizedModelIdentifier(selectedCodexModelIdentifier()).value_or(selectedCodexModelIdentifier());
    const auto mode = std::string(rawValue(inputMode()));
    const auto effort = std::string(rawValue(selectedReasoningEffort()));
    updateChatContent(*chatId, [&](node::ChatContent& chat) {
        chat.preferredInputModeRawValue = mode;
        chat.preferredClaudeModelIdentifier = claude;
        chat.preferredCodexModelIdentifier = codex;
        chat.preferredReasoningEffortRawValue = effort;
        // The old profile fields are rewritten together with the identifiers, so they cannot go on
        // naming a model chosen earlier. They become empty when no profile matches.
        chat.preferredClaudeModelProfileRawValue = legacyClaudeProfileRawValue(claude);
        chat.preferredCodexModelProfileRawValue = legacyCodexProfileRawValue(codex);
    });
}

void ChatViewModel::persistVisibleReasoningEffortSelection()
{
    const auto chatId = visibleScopeChatIdForWriting();
    if (!chatId)
        return;
    const auto effort = std::string(rawValue(selectedReasoningEffort()));
    updateChatContent(*chatId, [&](node::ChatContent& chat) { chat.preferredReasoningEffortRawValue = effort; });
}

// Writes the choices of any chat by its id, past the checks of visibleScopeChatIdForWriting. A
// model passed as nothing leaves both its stored identifier and its profile name untouched, while
// mode and effort are replaced each time.
void ChatViewModel::persistModelSelection(const Uuid& chatId, ChatInputMode inputMode, const std::optional<std::string>& claudeModelIdentifier,
    const std::optional<std::string>& codexModelIdentifier, ChatReasoningEffort reasoningEffort)
{
    const auto mode = std::string(rawValue(inputMode));
    updateChatContent(
        chatId,
        [&](node::ChatContent& chat) {
            chat.preferredInputModeRawValue = mode;
            if (claudeModelIdentifier) {
                chat.preferredClaudeModelIdentifier = claudeModelIdentifier;
                chat.preferredClaudeModelProfileRawValue = legacyClaudeProfileRawValue(*claudeModelIdentifier);
            }
            if (codexModelIdentifier) {
                chat.preferredCodexModelIdentifier = codexModelIdentifier;
                chat.preferredCodexModelProfileRawValue = legacyCodexProfileRawValue(*codexModelIdentifier);
            }
            chat.preferredReasoningEffortRawValue = std::string(rawValue(reasoningEffort));
        },
        [&](CardData& card) {
            // A dedicated agent keeps its own copy of the input mode, which has to follow the
            // chat's. A card without such an agent is not given one here.
            if (auto agent = card.chatDedicatedAgent()) {
                agent->inputModeRawValue = mode;
                card.setChatDedicatedAgent(std::move(agent));
            }
        });
}

// MARK: Default Codex model.

std::optional<std::vector<int64_t>> ChatViewModel::codexVersionComponents(std::string_view identifier)
{
    static constexpr std::string_view prefix = "gpt-";
    // The prefix match is case-sensitive. An identifier without it has no version, so
    // latestCodexModelIdentifier can return it only as the first entry of a catalogue in which
    // nothing has a version.
    if (!identifier.starts_with(prefix))
        return std::nullopt;
    std::string_view rest = identifier.substr(prefix.size());
    size_t length = 0;
    // Goes by whole characters, since one may take several bytes, but adds up bytes, so the cut
    // below falls between characters. For "gpt-5.5-codex" the rest is "5.5-codex" and the length
    // stops at 3, before the dash.
    for (const auto character : unicode::graphemeClusters(rest)) {
        if (character != "." && !unicode::isNumericText(character))
            break;
        length += character.size();
    }
    std::vector<int64_t> components;
    std::string_view version = rest.substr(0, length);
    while (!version.empty()) {
        // Without a further dot, substr takes everything that is left and remove_prefix empties
        // the view, which ends the loop.
        const auto dot = version.find('.');
        const auto piece = version.substr(0, dot);
        version.remove_prefix(dot == std::string_view::npos ? version.size() : dot + 1);
        int64_t number = 0;
        const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), number);
        // A piece that is empty, too large for 64 bits or not fully read by from_chars is skipped
        // and does not fail the whole version: "5..4" gives 5 and 4.
        if (!piece.empty() && error == std::errc {} && end == piece.data() + piece.size())
            components.push_back(number);
    }
    // "gpt-" followed directly by a letter leaves no numbers and counts as having no version, not
    // as version 0.
    if (components.empty())
        return std::nullopt;
    return components;
}

int ChatViewModel::compareCodexVersions(const std::vector<int64_t>& a, const std::vector<int64_t>& b)
{
    // The shorter version is filled up with zeros, so 5 equals 5.0. Parts compare as numbers,
    // which puts 5.10 above 5.9, where a text comparison would not.
    for (size_t index = 0; index < std::max(a.size(), b.size()); ++index) {
        const int64_t left = index < a.size() ? a[index] : 0;
        const int64_t right = index < b.size() ? b[index] : 0;
        if (left != right)
            return left < right ? -1 : 1;
    }
    return 0;
}

std::optional<std::string> ChatViewModel::latestCodexModelIdentifier(const std::vector<DiscoveredAgentModel>& models)
{
    const DiscoveredAgentModel* latest = nullptr;
    std::vector<int64_t> latestVersion;
    for (const auto& model : models) {
        auto version = codexVersionComponents(model.identifier);
        // Only a strictly higher version replaces the current one, so catalogue order decides
        // ties. "gpt-5.4" and "gpt-5.4-mini" both read as 5.4, and the one listed first stays.
        if (version && (!latest || compareCodexVersions(*version, latestVersion) > 0)) {
            latest = &model;
            latestVersion = std::move(*version);
        }
    }
    if (latest)
        return latest->identifier;
    // With no readable version at all, the first entry stands in. Nothing is returned only for an
    // empty catalogue.
    return models.empty() ? std::nullopt : std::optional(models.front().identifier);
}

std::string ChatViewModel::defaultCodexModelIdentifier(const std::vector<DiscoveredAgentModel>& models)
{
    // The fallback identifier is preferred whenever the catalogue has it, even beside a higher
    // version. The steps below count only when it is absent.
    const auto exact = std::find_if(models.begin(), models.end(), [](const auto& model) { return model.identifier == fallbackCodexModelIdentifier; });
    if (exact != models.end())
        return exact->identifier;
    // The closing dash limits this to variants of 5.5: "gpt-5.5-codex" matches and "gpt-5.50" does
    // not. The first match in catalogue order is taken.
    const auto variant = std::find_if(models.begin(), models.end(), [](const auto& model) { return model.identifier.starts_with("gpt-5.5-"); });
    if (variant != models.end())
        return variant->identifier;
    // An empty catalogue ends here with the fallback identifier, so callers get a model even
    // before the first refresh.
    return latestCodexModelIdentifier(models).value_or(std::string(fallbackCodexModelIdentifier));
}

std::string ChatViewModel::defaultCodexModelIdentifier() const
{
    return defaultCodexModelIdentifier(availableCodexDiscoveredModels());
}

bool ChatViewModel::isDefaultCodexSelectionCandidate(std::string_view identifier)
{
    // Only these two identifiers may be replaced by the catalogue default. Any other visible model
    // is left as it is.
    return identifier == "gpt-5.4" || identifier == "gpt-5.5";
}

bool ChatViewModel::shouldUseCatalogDefaultCodexSelection() const
{
    if (!isDefaultCodexSelectionCandidate(selectedCodexModelIdentifier()))
        return false;
    const CanvasCard* card = activeChatCardData();
    // Without a card, or without a conversation in it, no stored choice can be overridden, so the
    // visible value may follow the catalogue.
    if (!card)
        return true;
    const auto chat = card->card.chat();
    if (!chat)
        return true;
    // A stored identifier counts as a choice even when it equals one of the two candidates.
    if (normalizedModelIdentifier(chat->preferredCodexModelIdentifier))
        return false;
    // This one old profile holds the selection in place. A card with no profile compares as
    // different and so allows the default.
    return chat->preferredCodexModelProfileRawValue != "codex_spark";
}

void ChatViewModel::syncDefaultModelSelectionAfterCatalogRefresh()
{
    const auto fallback = defaultCodexModelIdentifier();
    if (!shouldUseCatalogDefaultCodexSelection() || fallback == selectedCodexModelIdentifier())
        return;
    // The new default is shown without being stored. If it were written to the card, the check for
    // a stored identifier would stop later refreshes from moving it.
    m_isSyncingDraftState = true;
    setSelectedCodexModelIdentifier(fallback);
    m_isSyncingDraftState = false;
}

// MARK: The catalogues.

Task<void> ChatViewModel::refreshAvailableModelCatalogs(bool force)
{
    // Both load at once: Claude's on its worker while this task waits for Codex's.
    const auto claudeLoad = std::make_shared<CatalogLoad>();
    const auto claudeCatalog = m_claudeService ? m_claudeService->modelCatalog : nullptr;
    if (claudeCatalog) {
        // The worker does not touch claudeLoad itself. It posts its list to the main executor,
        // where the list is stored and the signal emitted, and the shared pointer keeps the load
        // alive if the refresh has ended by then.
        agentWorker(ChatInputMode::claudeAgent).post([claudeCatalog, claudeLoad, force, &main = m_scheduler.mainExecutor()] {
            auto models = claudeCatalog->availableModels(force);
            main.post([claudeLoad, models = std::move(models)]() mutable {
                claudeLoad->models = std::move(models);
                claudeLoad->finished.emit();
            });
        });
    } else {
        // Without a catalogue the load counts as finished with no models, so the wait below is
        // skipped and the visible Claude list becomes empty.
        claudeLoad->models.emplace();
    }

    std::vector<DiscoveredAgentModel> codexModels;
    if (const auto codexCatalog = m_codexService ? m_codexService->modelCatalog : nullptr) {
        auto load = onExecutor(agentWorker(ChatInputMode::codexAgent), [codexCatalog, force] { return codexCatalog->availableModels(force); });
        auto loaded = co_await load;
        codexModels = std::move(loaded);
    }
    // Published before waiting for Claude, so the Codex list is updated even if that wait ends
    // early.
    m_availableCodexDiscoveredModels = std::move(codexModels);

    // Claude's list may have arrived while this task waited for Codex. Its signal has then already
    // fired, and waiting for another emission would not end.
    if (!claudeLoad->models) {
        const auto finished = co_await nextEmission(claudeLoad->finished);
        // A wait that ends without an emission leaves the previous Claude list in place and skips
        // the default sync.
        if (!finished)
            co_return;
    }
    m_availableClaudeDiscoveredModels = std::move(*claudeLoad->models);
    syncDefaultModelSelectionAfterCatalogRefresh();
}

} // namespace tolvin::desktop
