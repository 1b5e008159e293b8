// Which agent colours a card: a running agent task whose selection holds it, and the
// dedicated agent that applies to the current selection.
#include "Model/ViewModels/CanvasViewModel.hpp"

#include <algorithm>

namespace tolvin::desktop {

namespace {

bool isInProgress(DelegatedActionTaskVisualState::Phase phase)
{
    using Phase = DelegatedActionTaskVisualState::Phase;
    return phase != Phase::done && phase != Phase::failed;
}

} // namespace

bool CanvasViewModel::hasInProgressDelegatedActionTask(const Uuid& cardId) const
{
    return std::ranges::any_of(delegatedActionTaskVisualStates.get(),
        [&](const auto& task) { return isInProgress(task.phase) && task.selectionIds.contains(cardId); });
}

std::optional<DedicatedAgentAccentPreset> CanvasViewModel::delegatedActionTaskAccentPreset(const Uuid& cardId) const
{
    for (const auto& task : delegatedActionTaskVisualStates.get()) {
        if (!isInProgress(task.phase) || !task.selectionIds.contains(cardId))
            continue;
        if (!task.accentID)
            return std::nullopt;
        return fromRawValue<DedicatedAgentAccentPreset>(*task.accentID).value_or(DedicatedAgentAccentPreset::purple);
    }
    return std::nullopt;
}

std::optional<DedicatedAgentAccentPreset> CanvasViewModel::currentSelectionDedicatedAgentAccentPreset() const
{
    return hooks.currentSelectionDedicatedAgentAccentPreset ? hooks.currentSelectionDedicatedAgentAccentPreset() : std::nullopt;
}

} // namespace tolvin::desktop
