// Moving the selection: by an offset (nudges and drags, merged into one "Move Cards" step
// while they follow each other closely), or into a folder, a group or the board root.
#include "Model/Layout/FolderMoveOverlaps.hpp"
#include "Model/Layout/GroupMembership.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"

#include <unordered_set>

namespace tolvin::desktop {

void CanvasViewModel::moveSelectedCards(Size by) { moveSelectedCardsInternal(by, true); }

void CanvasViewModel::moveSelectedCardsForDrag(Size by) { moveSelectedCardsInternal(by, false); }

void CanvasViewModel::moveSelectedCardsInternal(Size by, bool applyGroupLayout)
{
    withHistoryOverride("Move Cards", "move-selection", HistoryMergeMode::timeBound(moveMergeWindow), [&] {
        const std::set<Uuid> moving = expandedGroupOperationIds(selectedCardIds());
        // Members of fixed and adaptive slides stay unless their slide moves with them.
        std::set<Uuid> held;
        for (const auto& id : moving) {
            const CanvasCard* found = card(id);
            const CanvasCard* parent = found && found->parentID ? card(*found->parentID) : nullptr;
            if (parent && parent->card.isSlideGroupNode() && parent->card.slideLayoutMode() != SlideLayoutMode::free && !moving.contains(parent->id))
                held.insert(id);
        }
        mutateCards(std::nullopt, [&](MutationScope& scope) {
            for (size_t index = 0; index < scope.cards().size(); ++index) {
                const Uuid& id = scope.cards()[index]->id;
                if (!moving.contains(id) || held.contains(id))
                    continue;
                CanvasCard& moved = scope.edit(index);
                moved.position = { moved.position.x + by.width, moved.position.y + by.height };
            }
        });
        if (!applyGroupLayout)
            return;
        for (const auto& parent : GroupMembership::parentIds(cards(), moving))
            applyFolderLayoutIfNeeded(parent, moving);
    });
}

void CanvasViewModel::moveSelectedCards(const std::optional<Uuid>& to, bool pruneEmptyGroups)
{
    const std::set<Uuid> moved = selectedCardIds();
    // A target that names no card would leave the cards under a parent that is not there.
    if (moved.empty() || (to && !card(*to)))
        return;
    if (to) {
        // The target itself, or anything below a moved card, would close a loop of parents.
        std::unordered_set<Uuid> visited;
        for (std::optional<Uuid> current = to; current && visited.insert(*current).second;) {
            if (moved.contains(*current))
                return;
            const CanvasCard* found = card(*current);
            current = found ? found->parentID : std::nullopt;
        }
    }
    const std::set<Uuid> previousParents = GroupMembership::parentIds(cards(), moved);
    const CanvasCard* target = to ? card(*to) : nullptr;
    const bool intoFolder = target && target->card.isFolderNode();
    const std::vector<Uuid> selectionOrder = orderedSelectedCardIds();
    withHistoryTransaction("Move Cards", std::nullopt, HistoryMergeMode::none(), [&] {
        mutateCards(std::nullopt, [&](MutationScope& scope) {
            GroupMembership::reparentCards(scope, moved, to, false);
            if (to)
                GroupMembership::clearConflictingTemplates(scope, moved, *to);
            if (intoFolder)
                FolderMoveOverlaps::resolve(scope, *to, moved, selectionOrder);
        });
        setSelectedCardIds({});
        editableCardId = std::nullopt;
        hideActionInput();
        if (to)
            applyFolderLayoutIfNeeded(*to);
        for (const auto& previous : previousParents)
            applyFolderLayoutIfNeeded(previous);
        if (pruneEmptyGroups)
            this->pruneEmptyGroups();
    });
}

} // namespace tolvin::desktop
