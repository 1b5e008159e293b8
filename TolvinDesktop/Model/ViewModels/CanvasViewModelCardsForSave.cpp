// Auto-layout groups store how their members are arranged: a grid its member order, a row
// or column its stacks. Before a save (and after a load) the stored fields are brought in
// line with the group's current members; nothing else of any card changes.
#include "Model/ViewModels/CanvasViewModel.hpp"

#include "Model/Layout/GroupOrder.hpp"

#include <algorithm>
#include <unordered_set>

namespace tolvin::desktop {

CanvasViewModel::PreparedCards CanvasViewModel::cardsPreparedForSave(const CanvasCardList* from) const
{
    PreparedCards prepared { from ? *from : cards(), false };
    CanvasCardList& list = prepared.cards;
    // Without an auto-layout group there is nothing to bring in line, and no index to build
    // (this runs for every signature, load and save).
    if (std::ranges::none_of(list, [](const SharedCanvasCard& card) { return card->card.isAutoLayoutGroupNode(); }))
        return prepared;
    GroupOrder::CardsById cardsById;
    GroupOrder::PositionsById positions;
    std::unordered_map<Uuid, std::vector<Uuid>> membersByParent;
    for (const auto& card : list) {
        cardsById.emplace(card->id, card.get());
        positions.emplace(card->id, card->position);
        if (card->parentID)
            membersByParent[*card->parentID].push_back(card->id);
    }
    for (auto& shared : list) {
        const CardData& data = shared->card;
        if (!data.isAutoLayoutGroupNode())
            continue;
        const auto members = membersByParent.find(shared->id);
        if (members == membersByParent.end() || members->second.empty())
            continue;
        const FolderLayout layout = data.folderLayout();
        if (layout == FolderLayout::grid) {
            const std::unordered_set<Uuid> childIds(members->second.begin(), members->second.end());
            std::vector<Uuid> order = GroupOrder::normalizedGridOrder(data.orderedChildIDs(), childIds, cardsById, std::nullopt);
            if (data.groupStacks().empty() && data.orderedChildIDs() == order)
                continue;
            CanvasCard copy = *shared;
            copy.card.setGroupStacks({});
            copy.card.setOrderedChildIDs(std::move(order));
            shared = makeSharedCard(std::move(copy));
            prepared.changed = true;
            continue;
        }
        // Rows and columns: existing stacks are the layout pass's to repair.
        if (!data.groupStacks().empty())
            continue;
        const GroupStackAxis axis = GroupLayoutShared::axis(layout);
        std::vector<Uuid> ordered = GroupLayoutShared::sortIdsByAxis(members->second, axis, positions);
        CanvasCard copy = *shared;
        copy.card.setGroupStacks({ GroupStack { .axis = axis, .anchorId = ordered.front(), .orderedIds = ordered, .crossOffset = 0 } });
        shared = makeSharedCard(std::move(copy));
        prepared.changed = true;
    }
    return prepared;
}

} // namespace tolvin::desktop
