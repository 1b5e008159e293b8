// Auto-layout groups store how their members are arranged: a grid its member order, a row
// or column its stacks. Before a save (and after a load) the stored fields are brought in
// line with the group's current members; nothing else of any card changes.
#include "Model/ViewModels/CanvasViewModel.hpp"

#include <algorithm>
#include <unordered_set>

namespace tolvin::desktop {

namespace {

using Positions = std::unordered_map<Uuid, Point>;

// Along the axis first, then across it; the id breaks ties so the order is stable.
std::vector<Uuid> sortedByAxis(std::vector<Uuid> ids, GroupStackAxis axis, const Positions& positions)
{
    std::ranges::stable_sort(ids, [&](const Uuid& a, const Uuid& b) {
        const Point pa = positions.at(a);
        const Point pb = positions.at(b);
        const auto key = [axis](Point p) { return axis == GroupStackAxis::horizontal ? std::pair(p.x, p.y) : std::pair(p.y, p.x); };
        return key(pa) < key(pb);
    });
    return ids;
}

// Stored ids that are still members keep their order (each once); the other members
// follow in reading order (rows from the top, left to right).
std::vector<Uuid> normalizedGridOrder(const std::vector<Uuid>& stored, const std::vector<Uuid>& members, const Positions& positions)
{
    const std::unordered_set<Uuid> memberSet(members.begin(), members.end());
    std::unordered_set<Uuid> placed;
    std::vector<Uuid> order;
    for (const auto& id : stored) {
        if (memberSet.contains(id) && placed.insert(id).second)
            order.push_back(id);
    }
    std::vector<Uuid> rest;
    for (const auto& id : members) {
        if (!placed.contains(id))
            rest.push_back(id);
    }
    for (const auto& id : sortedByAxis(std::move(rest), GroupStackAxis::vertical, positions))
        order.push_back(id);
    return order;
}

} // namespace

CanvasViewModel::PreparedCards CanvasViewModel::cardsPreparedForSave(const CanvasCardList* from) const
{
    PreparedCards prepared { from ? *from : cards(), false };
    CanvasCardList& list = prepared.cards;
    Positions positions;
    std::unordered_map<Uuid, std::vector<Uuid>> membersByParent;
    for (const auto& card : list) {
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
            std::vector<Uuid> order = normalizedGridOrder(data.orderedChildIDs(), members->second, positions);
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
        const GroupStackAxis axis = layout == FolderLayout::vertical ? GroupStackAxis::vertical : GroupStackAxis::horizontal;
        std::vector<Uuid> ordered = sortedByAxis(members->second, axis, positions);
        CanvasCard copy = *shared;
        copy.card.setGroupStacks({ GroupStack { .axis = axis, .anchorId = ordered.front(), .orderedIds = ordered, .crossOffset = 0 } });
        shared = makeSharedCard(std::move(copy));
        prepared.changed = true;
    }
    return prepared;
}

} // namespace tolvin::desktop
