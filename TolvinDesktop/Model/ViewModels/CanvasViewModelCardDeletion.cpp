// Cards leaving the board: what a request really deletes, one undo step with every
// clean-up, chats hidden rather than removed, and the permanent removal of a chat.
#include "Model/Services/Analytics.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"

#include <algorithm>

namespace tolvin::desktop {

// Once the request holds a card whose kind is not folder, group nodes are dropped from it, along
// with ids that name no card; folders that are not group nodes stay. A request of only folders or
// groups passes unchanged. So {note, group} becomes {note}, while {group} stays {group}.
std::set<Uuid> CanvasViewModel::filteredDeletionIds(const std::set<Uuid>& ids) const
{
    const bool hasOrdinaryCard = std::ranges::any_of(ids, [&](const Uuid& id) {
        const CanvasCard* found = card(id);
        return found && found->card.kind != CardKind::folder;
    });
    // Ids that name no card also pass through here, so callers still have to check each lookup.
    if (!hasOrdinaryCard)
        return ids;
    std::set<Uuid> kept;
    for (const auto& id : ids) {
        const CanvasCard* found = card(id);
        if (found && !found->card.isGroupNode())
            kept.insert(id);
    }
    return kept;
}

void CanvasViewModel::deleteSelectedCards()
{
    if (selectedCardIds().empty())
        return;
    deleteCardsWithHistory(filteredDeletionIds(selectedCardIds()));
}

void CanvasViewModel::deleteCardsWithHistory(const std::set<Uuid>& ids)
{
    if (ids.empty())
        return;
    // Read before the transaction, because a removed card can no longer be looked up. Ids without
    // a card add no kind, so this list can be shorter than requested_count.
    std::vector<std::string> kinds;
    for (const auto& id : ids) {
        if (const CanvasCard* found = card(id))
            kinds.emplace_back(rawValue(found->card.payloadKind()));
    }
    withHistoryTransaction("Delete Cards", std::nullopt, HistoryMergeMode::none(), [&] {
        deleteCards(ids);
        pruneEmptyGroups();
    });
    Analytics::capture("cards_deleted", { { "requested_count", static_cast<int64_t>(ids.size()) }, { "requested_kinds", kinds } });
}

void CanvasViewModel::deleteCards(const std::set<Uuid>& ids)
{
    // Filtering a set that was already filtered gives the same set, so the second pass after
    // deleteSelectedCards() changes nothing and direct callers get the same rule.
    const std::set<Uuid> targets = filteredDeletionIds(ids);
    if (targets.empty())
        return;
    // Gathered while the cards can still be looked up; the layout of these parents runs after the
    // removal.
    std::set<std::optional<Uuid>> affectedParents;
    std::set<Uuid> widened = targets;
    for (const auto& id : targets) {
        const CanvasCard* found = card(id);
        if (!found)
            continue;
        if (found->parentID)
            affectedParents.insert(found->parentID);
        if (found->card.kind == CardKind::folder)
            widened.merge(descendantIds(id));
    }
    // Containers nested in a deleted one stay (their parent names the removed card); what
    // they hold goes.
    std::set<Uuid> deletion;
    for (const auto& id : widened) {
        const CanvasCard* found = card(id);
        if (found && (found->card.kind != CardKind::folder || targets.contains(id)))
            deletion.insert(id);
    }
    // The outer optional says whether to leave the current folder, the inner one where to go.
    // Empty means stay; holding an empty value means go to the board root. It is worked out before
    // the removal, while the folder's parentID can still be read.
    std::optional<std::optional<Uuid>> nextFolder;
    if (currentFolderId.get() && deletion.contains(*currentFolderId.get())) {
        const CanvasCard* folder = card(*currentFolderId.get());
        nextFolder = folder ? folder->parentID : std::nullopt;
    }
    std::set<Uuid> chats, removed;
    // Each id in deletion was found on the board just above and nothing has changed since, so
    // card(id) is used without a null check.
    for (const auto& id : deletion)
        (card(id)->card.kind == CardKind::chat ? chats : removed).insert(id);
    // Asked for while the cards are still on the board. Only removed is passed, so hidden chats do
    // not put their resources up for pruning.
    const std::set<std::string> resources = hooks.localResourcePathsReferenced ? hooks.localResourcePathsReferenced(removed) : std::set<std::string> {};

    mutateCards(std::nullopt, [&](MutationScope& scope) {
        for (const auto& id : chats) {
            if (CanvasCard* chat = scope.edit(id))
                chat->card.setIsInvisibleChat(true);
        }
        // Going down from the end keeps the indexes still to be visited valid after a removal, and
        // an empty list runs no pass.
        for (size_t index = scope.cards().size(); index-- > 0;) {
            if (removed.contains(scope.cards()[index]->id))
                scope.remove(index);
        }
    });
    // The map is copied and assigned back only when an entry really goes, so other deletions do
    // not write the property.
    if (std::ranges::any_of(removed, [&](const Uuid& id) { return tableSelectionByCardId.get().contains(id); })) {
        auto selections = tableSelectionByCardId.get();
        std::erase_if(selections, [&](const auto& entry) { return removed.contains(entry.first); });
        tableSelectionByCardId = std::move(selections);
    }
    if (hooks.pruneUnreferencedProjectResources && !resources.empty())
        hooks.pruneUnreferencedProjectResources(resources);
    // Works on deletion, not removed: a hidden chat also leaves the selection and stops being the
    // active chat, though it remains in the document.
    std::set<Uuid> selection = selectedCardIds();
    std::erase_if(selection, [&](const Uuid& id) { return deletion.contains(id); });
    setSelectedCardIds(std::move(selection));
    editableCardId = std::nullopt;
    if (nextFolder)
        currentFolderId = *nextFolder;
    if (activeChatCardId.get() && deletion.contains(*activeChatCardId.get()))
        activeChatCardId = std::nullopt;
    for (const auto& id : removed) {
        clearDedicatedAgentAffinities(id);
        forgetDedicatedAgentSelection(id);
    }
    for (const auto& parent : affectedParents)
        applyFolderLayoutIfNeeded(parent);
    if (hooks.removeCardsFromOpenQuickly && !removed.empty())
        hooks.removeCardsFromOpenQuickly(removed);
    pruneEmptyGroups();
}

void CanvasViewModel::deleteChatPermanently(const Uuid& chatId)
{
    const CanvasCard* found = card(chatId);
    if (!found || found->card.kind != CardKind::chat)
        return;
    // Copied now, because found must not be read once the mutation has removed the card.
    const std::optional<Uuid> parent = found->parentID;
    withHistoryOverride("Delete Chat", std::nullopt, HistoryMergeMode::none(), [&] {
        mutateCards(std::nullopt, [&](MutationScope& scope) {
            if (const auto index = scope.indexOf(chatId))
                scope.remove(*index);
        });
        if (tableSelectionByCardId.get().contains(chatId)) {
            auto selections = tableSelectionByCardId.get();
            selections.erase(chatId);
            tableSelectionByCardId = std::move(selections);
        }
        std::set<Uuid> selection = selectedCardIds();
        selection.erase(chatId);
        setSelectedCardIds(std::move(selection));
        if (activeChatCardId.get() == chatId)
            activeChatCardId = std::nullopt;
        clearDedicatedAgentAffinities(chatId);
        // Cleared only on this path; deleteCards() keeps its chats in the document and leaves
        // these assignments alone.
        clearResponsibleAgentAssignments(chatId);
        forgetDedicatedAgentSelection(chatId);
    });
    if (parent)
        applyFolderLayoutIfNeeded(parent);
    if (hooks.removeCardsFromOpenQuickly)
        hooks.removeCardsFromOpenQuickly({ chatId });
    pruneEmptyGroups();
}

} // namespace tolvin::desktop
