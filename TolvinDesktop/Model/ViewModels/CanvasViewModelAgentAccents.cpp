// The indicators of agent tasks delegated from the action input, and which of them colours
// a card.
#include "Model/ViewModels/CanvasViewModel.hpp"

#include <algorithm>

namespace tolvin::desktop {

namespace {

// Keeps one shared list of task states, newest first and at most one per chat as tasks begin. Each
// writer copies the list, changes the copy and assigns it back whole. Finished tasks stay listed
// until they are cleared or their chat begins again, so the accent queries filter by phase, while
// the grouped and cursor views return them too.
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

// The newest running task that covers the card decides alone, since the list is searched from the
// front.
std::optional<DedicatedAgentAccentPreset> CanvasViewModel::delegatedActionTaskAccentPreset(const Uuid& cardId) const
{
    for (const auto& task : delegatedActionTaskVisualStates.get()) {
        if (!isInProgress(task.phase) || !task.selectionIds.contains(cardId))
            continue;
        // A task without an accent ends the search, so an older task's colour does not show
        // through.
        if (!task.accentID)
            return std::nullopt;
        // An accent id that matches no preset falls back to purple.
        return fromRawValue<DedicatedAgentAccentPreset>(*task.accentID).value_or(DedicatedAgentAccentPreset::purple);
    }
    return std::nullopt;
}

void CanvasViewModel::beginDelegatedActionTask(const Uuid& chatId, const std::string& query, const std::set<Uuid>& selectionIds,
    const std::optional<Point>& cursorPoint, const std::optional<std::string>& accentID)
{
    auto tasks = delegatedActionTaskVisualStates.get();
    // A chat that starts again replaces its earlier entry, whatever phase that was in.
    std::erase_if(tasks, [&](const auto& task) { return task.chatId == chatId; });
    // Inserting at the front is what makes the newest task win in delegatedActionTaskAccentPreset.
    // The folder is recorded only along with a cursor point.
    tasks.insert(tasks.begin(),
        DelegatedActionTaskVisualState { .chatId = chatId,
            .query = query,
            .selectionIds = selectionIds,
            .cursorPoint = cursorPoint,
            .cursorFolderId = cursorPoint ? currentFolderId.get() : std::nullopt,
            .accentID = accentID,
            .phase = DelegatedActionTaskVisualState::Phase::planning });
    delegatedActionTaskVisualStates = std::move(tasks);
}

void CanvasViewModel::updateDelegatedActionTask(const Uuid& chatId, DelegatedActionTaskVisualState::Phase phase)
{
    auto tasks = delegatedActionTaskVisualStates.get();
    const auto found = std::ranges::find_if(tasks, [&](const auto& task) { return task.chatId == chatId; });
    // An unknown chat, such as one already cleared, leaves the list unassigned.
    if (found == tasks.end())
        return;
    found->phase = phase;
    delegatedActionTaskVisualStates = std::move(tasks);
}

void CanvasViewModel::finishDelegatedActionTask(const Uuid& chatId, bool succeeded)
{
    using Phase = DelegatedActionTaskVisualState::Phase;
    updateDelegatedActionTask(chatId, succeeded ? Phase::done : Phase::failed);
}

// Without a chat id every task is cleared, running ones included.
void CanvasViewModel::clearDelegatedActionTask(const std::optional<Uuid>& chatId)
{
    auto tasks = delegatedActionTaskVisualStates.get();
    if (chatId)
        std::erase_if(tasks, [&](const auto& task) { return task.chatId == *chatId; });
    else
        tasks.clear();
    delegatedActionTaskVisualStates = std::move(tasks);
}

std::vector<CanvasViewModel::DelegatedActionTaskGroup> CanvasViewModel::delegatedActionTaskGroups() const
{
    std::vector<DelegatedActionTaskGroup> groups;
    for (const auto& task : delegatedActionTaskVisualStates.get()) {
        if (task.cursorPoint)
            continue;
        // Tasks share a group only if their selections are equal as sets; {A, B} and {A} stay
        // apart. Groups keep the order in which their first task appears.
        const auto found = std::ranges::find_if(groups, [&](const auto& group) { return group.selectionIds == task.selectionIds; });
        if (found == groups.end())
            groups.push_back({ task.selectionIds, { task } });
        else
            found->tasks.push_back(task);
    }
    return groups;
}

std::vector<DelegatedActionTaskVisualState> CanvasViewModel::delegatedActionTaskCursorStates() const
{
    std::vector<DelegatedActionTaskVisualState> states;
    for (const auto& task : delegatedActionTaskVisualStates.get())
        if (task.cursorPoint && task.cursorFolderId == currentFolderId.get())
            states.push_back(task);
    return states;
}

} // namespace tolvin::desktop
