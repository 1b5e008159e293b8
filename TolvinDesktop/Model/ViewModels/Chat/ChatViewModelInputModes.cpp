// Which outside agent runs each chat: the visible mode and where it is remembered (per
// scope in memory, in the chat card, in its dedicated agent, and as the preferred mode in
// the user defaults), the automatic choice from the agents' availability while the user
// has not chosen, the fallback from a missing agent, and the options of the input's menus.
#include "Model/ViewModels/Chat/ChatViewModel.hpp"

#include "Model/Services/AgentModelCatalog/ClaudeModelTitle.hpp"
#include "Model/Services/ClaudeAgent/ClaudeAgentService.hpp"
#include "Model/Services/CodexAgent/CodexAgentService.hpp"

#include <algorithm>

namespace tolvin::desktop {

void ChatViewModel::setInputMode(ChatInputMode mode)
{
    // The mode is stored first because persistVisibleInputMode reads it back through inputMode().
    // User choices and automatic ones both pass through here; m_isApplyingAutomaticInputMode tells
    // them apart.
    m_inputMode = mode;
    persistVisibleInputMode();
}

std::vector<ChatInputMode> ChatViewModel::availableInputModes() const
{
    std::vector<ChatInputMode> modes;
    const auto& codex = codexAvailability();
    // Codex is offered until it is known to be missing, so also while its check is pending or
    // reports another problem. Claude is offered only once it is healthy. The list is empty when
    // Codex is missing and Claude is not healthy, unless an override is set.
    if (runCodexAgentOverride || !codex || codex->code != CoreCodexAgentAvailabilityCode::codexMissing)
        modes.push_back(ChatInputMode::codexAgent);
    if (runClaudeAgentOverride || claudeAvailabilityIsHealthy())
        modes.push_back(ChatInputMode::claudeAgent);
    return modes;
}

std::vector<ChatProviderOption> ChatViewModel::availableProviderOptions() const
{
    std::vector<ChatProviderOption> options;
    for (const auto mode : availableInputModes())
        options.push_back({ mode, std::string(title(mode)), std::string(subtitle(mode)) });
    return options;
}

ChatProviderOption ChatViewModel::currentProviderOption() const
{
    // Built from the mode itself and not looked up in the available options, so it also works for
    // a mode that is not on offer at the moment.
    return { inputMode(), std::string(title(inputMode())), std::string(subtitle(inputMode())) };
}

const std::string& ChatViewModel::selectedModelIdentifier(ChatInputMode mode) const
{
    return mode == ChatInputMode::claudeAgent ? selectedClaudeModelIdentifier() : selectedCodexModelIdentifier();
}

std::vector<ChatModelOption> ChatViewModel::availableModelOptions(ChatInputMode mode) const
{
    // The menu holds the discovered models, plus the selected one at the front if discovery did
    // not report it. With "a" and "b" discovered and "c" selected, the result is "c", "a", "b";
    // the extra reserved slot is for that entry. The list is therefore never empty, even before
    // discovery has found anything.
    const auto& discovered = mode == ChatInputMode::claudeAgent ? availableClaudeDiscoveredModels() : availableCodexDiscoveredModels();
    std::vector<ChatModelOption> options;
    options.reserve(discovered.size() + 1);
    for (const auto& model : discovered)
        options.push_back({ mode, model.title, model.subtitle, model.identifier });
    const auto& selected = selectedModelIdentifier(mode);
    const bool listsSelected
        = std::any_of(options.begin(), options.end(), [&](const ChatModelOption& option) { return option.rawModelValue == selected; });
    if (!listsSelected)
        options.insert(options.begin(), fallbackModelOption(mode, selected));
    return options;
}

ChatModelOption ChatViewModel::currentModelOption() const
{
    const auto& selected = selectedModelIdentifier(inputMode());
    for (auto& option : availableModelOptions(inputMode())) {
        if (option.rawModelValue == selected)
            return option;
    }
    return fallbackModelOption(inputMode(), selected);
}

ChatModelOption ChatViewModel::fallbackModelOption(ChatInputMode mode, const std::string& identifier) const
{
    // The identifier serves as both the subtitle and the raw value, so selecting this option again
    // keeps the same model.
    return { mode, fallbackModelTitle(mode, identifier), identifier, identifier };
}

std::string ChatViewModel::fallbackModelTitle(ChatInputMode mode, const std::string& identifier) const
{
    return mode == ChatInputMode::claudeAgent ? fallbackClaudeModelTitle(identifier) : fallbackCodexModelTitle(identifier);
}

std::string ChatViewModel::fallbackClaudeModelTitle(const std::string& identifier) const
{
    return displayClaudeModelTitle(identifier);
}

std::string ChatViewModel::fallbackCodexModelTitle(const std::string& identifier) const
{
    const auto& models = availableCodexDiscoveredModels();
    // A discovered model lends its title; an unknown identifier is shown as it is.
    const auto found = std::find_if(models.begin(), models.end(), [&](const DiscoveredAgentModel& model) { return model.identifier == identifier; });
    return found == models.end() ? identifier : found->title;
}

std::vector<ChatReasoningEffortOption> ChatViewModel::availableReasoningEffortOptions() const
{
    std::vector<ChatReasoningEffortOption> options;
    for (const auto effort : allCases<ChatReasoningEffort>())
        options.push_back({ effort, std::string(title(effort)), std::string(subtitle(effort)) });
    return options;
}

ChatReasoningEffortOption ChatViewModel::currentReasoningEffortOption() const
{
    const auto effort = selectedReasoningEffort();
    return { effort, std::string(title(effort)), std::string(subtitle(effort)) };
}

void ChatViewModel::selectProviderOption(const ChatProviderOption& option)
{
    // The mode changes before the check is started, so the chosen agent is already the visible one
    // when its availability is looked at again. The enforce methods act only on the visible mode.
    setInputMode(option.inputMode);
    option.inputMode == ChatInputMode::claudeAgent ? retryClaudeAvailabilityCheck() : retryCodexAvailabilityCheck();
}

void ChatViewModel::selectModelOption(const ChatModelOption& option)
{
    // Choosing a model also chooses its agent, and only that agent's model identifier is replaced;
    // the other agent keeps its own selection.
    setInputMode(option.inputMode);
    if (option.inputMode == ChatInputMode::claudeAgent) {
        setSelectedClaudeModelIdentifier(option.rawModelValue);
        retryClaudeAvailabilityCheck();
        return;
    }
    setSelectedCodexModelIdentifier(option.rawModelValue);
    retryCodexAvailabilityCheck();
}

void ChatViewModel::selectReasoningEffortOption(const ChatReasoningEffortOption& option)
{
    setSelectedReasoningEffort(option.effort);
}

void ChatViewModel::persistVisibleInputMode()
{
    // While drafts are being synced, a change of mode is not a choice and must not be recorded as
    // one.
    if (m_isSyncingDraftState)
        return;
    // The preferred mode and the mode of the active scope are remembered for automatic choices
    // too. What follows the next check is for explicit choices only.
    m_preferredInputMode = inputMode();
    if (m_activeDraftScope)
        m_inputModeByScope[*m_activeDraftScope] = inputMode();
    if (m_isApplyingAutomaticInputMode)
        return;
    // From here on applyAutomaticInputModeIfNeeded does nothing, so a later availability result
    // can't override the choice.
    m_hasExplicitPreferredInputMode = true;
    // The dedicated agent belongs to a chat, so a scope without one has nothing to update. The
    // port itself may be null as well.
    if (m_activeDraftScope && m_activeDraftScope->chatId && m_canvasViewModel) {
        if (ChatDedicatedAgentPort* agents = m_canvasViewModel->dedicatedAgents())
            agents->updateDedicatedAgentInputMode(*m_activeDraftScope->chatId, std::string(rawValue(inputMode())));
    }
    persistVisibleModelSelection();
    if (m_preferredInputModePersistenceEnabled)
        m_userDefaults.set(preferredInputModeDefaultsKey, std::string(rawValue(inputMode())));
}

ChatInputMode ChatViewModel::inputMode(const Uuid& chatId) const
{
    // The sources are tried from most to least specific: the mode remembered for this scope, the
    // visible mode if the scope is the active one, and then what the card or the defaults suggest.
    const auto scope = makeDraftScope(currentProjectId(), chatId);
    if (scope) {
        if (const auto found = m_inputModeByScope.find(*scope); found != m_inputModeByScope.end())
            return found->second;
    }
    // Both sides are optional, so two empty scopes also count as equal and give the visible mode.
    if (scope == m_activeDraftScope)
        return inputMode();
    return defaultInputModeForUnconfiguredScope(scope);
}

ChatInputMode ChatViewModel::defaultInputModeForUnconfiguredScope(const std::optional<DraftScope>& scope) const
{
    // Without a chat there is no card to consult, so the preferred mode applies directly.
    if (!scope || !scope->chatId)
        return m_preferredInputMode;
    if (const CanvasCard* card = m_canvasViewModel ? m_canvasViewModel->card(*scope->chatId) : nullptr) {
        const auto chat = card->card.chat();
        // The chat's own stored mode wins over that of its dedicated agent. A stored value that
        // gives no mode falls through to the next source.
        if (const auto stored = inputModeFromStoredRawValue(chat ? chat->preferredInputModeRawValue : std::nullopt))
            return *stored;
        if (const auto agent = inputModeFromStoredRawValue(card->card.dedicatedAgentInputModeRawValue()))
            return *agent;
    }
    return automaticInputModeCandidate().value_or(m_preferredInputMode);
}

std::optional<ChatInputMode> ChatViewModel::automaticInputModeCandidate() const
{
    // A usable agent decides at once, and Claude wins when both are healthy.
    if (runClaudeAgentOverride || claudeAvailabilityIsHealthy())
        return ChatInputMode::claudeAgent;
    if (runCodexAgentOverride || codexAvailabilityIsHealthy())
        return ChatInputMode::codexAgent;
    // Neither agent is usable at this point. An agent is settled when it has no service or its
    // check has a result. While Codex is pending, a settled Claude is chosen and a pending one
    // gives none, so the caller can wait. With Codex settled, Claude is chosen if it is settled
    // too, and Codex if Claude is still pending.
    const bool isClaudeSettled = !m_claudeService || claudeAvailability().has_value();
    if (m_codexService && !codexAvailability())
        return isClaudeSettled ? std::optional(ChatInputMode::claudeAgent) : std::nullopt;
    return isClaudeSettled ? ChatInputMode::claudeAgent : ChatInputMode::codexAgent;
}

void ChatViewModel::assignAutomaticInputMode(ChatInputMode mode)
{
    // Recorded before the comparison, so the preference and the scope are updated even when the
    // visible mode already matches and the setter is not called.
    m_preferredInputMode = mode;
    if (m_activeDraftScope)
        m_inputModeByScope[*m_activeDraftScope] = mode;
    if (inputMode() == mode)
        return;
    // The flag makes persistVisibleInputMode stop before it marks the mode as explicit or writes
    // it to the agent and the user defaults. Without it, the first automatic choice would switch
    // off all later ones.
    m_isApplyingAutomaticInputMode = true;
    setInputMode(mode);
    m_isApplyingAutomaticInputMode = false;
}

void ChatViewModel::applyAutomaticInputModeIfNeeded()
{
    if (!m_automaticInputModeSelectionEnabled || m_hasExplicitPreferredInputMode)
        return;
    // Without a candidate the current mode stays as it is; a later call can still decide.
    if (const auto candidate = automaticInputModeCandidate())
        assignAutomaticInputMode(*candidate);
}

void ChatViewModel::enforceInputModePolicy(const CoreCodexAgentAvailability& codex)
{
    // Only a missing Codex forces the switch, the same condition under which availableInputModes
    // drops it. Other problems leave the mode alone, as does an override or a different visible
    // mode.
    if (runCodexAgentOverride || codex.code != CoreCodexAgentAvailabilityCode::codexMissing || inputMode() != ChatInputMode::codexAgent)
        return;
    codexLogger.info("codex_ui_mode_fallback", { { "reason", "codex_missing" }, { "target", "claudeAgent" } });
    applyAvailabilityFallbackInputMode(ChatInputMode::claudeAgent);
}

void ChatViewModel::enforceClaudeInputModePolicy(const CoreClaudeAgentAvailability& claude)
{
    using Code = CoreClaudeAgentAvailabilityCode;
    // For Claude a failed installation counts like a missing agent. Other unhealthy states keep
    // the mode, although availableInputModes no longer lists it.
    if (runClaudeAgentOverride || (claude.code != Code::claudeMissing && claude.code != Code::installFailed)
        || inputMode() != ChatInputMode::claudeAgent)
        return;
    claudeLogger.info("claude_ui_mode_fallback", { { "reason", rawValue(claude.code) }, { "target", "codexAgent" } });
    applyAvailabilityFallbackInputMode(ChatInputMode::codexAgent);
}

void ChatViewModel::applyAvailabilityFallbackInputMode(ChatInputMode target)
{
    // After an explicit choice the target is set without the automatic flag, so the fallback
    // replaces that choice everywhere it is remembered, including the user defaults if persistence
    // is enabled.
    if (m_hasExplicitPreferredInputMode) {
        setInputMode(target);
        return;
    }
    // Without an explicit choice the automatic candidate goes before the target, which is used
    // only when automatic selection is disabled or has no candidate yet.
    const auto candidate = m_automaticInputModeSelectionEnabled ? automaticInputModeCandidate() : std::nullopt;
    assignAutomaticInputMode(candidate.value_or(target));
}

} // namespace tolvin::desktop
