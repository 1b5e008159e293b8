#include "Model/ViewModels/GroupZOrderCanonicalizer.hpp"

#include <algorithm>
#include <limits>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace tolvin::desktop {

namespace {

struct Group {
    size_t index;
    int depth;
    std::string idText;
};

// The number of groups directly above the card at `index`, stopping at a missing parent,
// a parent that is no group, or a parent already passed.
int groupDepth(const CanvasCardList& cards, size_t index, const std::unordered_map<Uuid, size_t>& indexById)
{
    std::unordered_set<Uuid> visited { cards[index]->id };
    int depth = 0;
    std::optional<Uuid> parent = cards[index]->parentID;
    while (parent && visited.insert(*parent).second) {
        const auto found = indexById.find(*parent);
        if (found == indexById.end() || !cards[found->second]->card.isGroupNode())
            break;
        ++depth;
        parent = cards[found->second]->parentID;
    }
    return depth;
}

} // namespace

CanvasCardList GroupZOrderCanonicalizer::canonicalized(const CanvasCardList& cards)
{
    const bool hasGroups = std::any_of(cards.begin(), cards.end(), [](const auto& card) { return card->card.isGroupNode(); });
    if (!hasGroups)
        return cards;

    std::unordered_map<Uuid, size_t> indexById;
    indexById.reserve(cards.size());
    std::unordered_map<Uuid, std::vector<Uuid>> childrenByParent;
    for (size_t index = 0; index < cards.size(); ++index) {
        indexById.try_emplace(cards[index]->id, index);
        if (cards[index]->parentID)
            childrenByParent[*cards[index]->parentID].push_back(cards[index]->id);
    }

    std::vector<Group> groups;
    for (size_t index = 0; index < cards.size(); ++index) {
        // A repeated id is handled once, through its first card.
        if (cards[index]->card.isGroupNode() && indexById.at(cards[index]->id) == index)
            groups.push_back({ index, groupDepth(cards, index, indexById), cards[index]->id.uppercaseString() });
    }
    std::stable_sort(groups.begin(), groups.end(), [](const Group& lhs, const Group& rhs) {
        if (lhs.depth != rhs.depth)
            return lhs.depth > rhs.depth;
        return lhs.idText < rhs.idText;
    });

    CanvasCardList result = cards;
    for (const Group& group : groups) {
        const auto children = childrenByParent.find(result[group.index]->id);
        if (children == childrenByParent.end())
            continue;
        std::optional<int64_t> lowest;
        for (const Uuid& childId : children->second) {
            const int64_t z = result[indexById.at(childId)]->zIndex;
            lowest = lowest ? std::min(*lowest, z) : z;
        }
        if (!lowest)
            continue;
        const int64_t target = *lowest == std::numeric_limits<int64_t>::min() ? *lowest : *lowest - 1;
        if (result[group.index]->zIndex == target)
            continue;
        CanvasCard lowered = *result[group.index];
        lowered.zIndex = target;
        result[group.index] = makeSharedCard(std::move(lowered));
    }
    return result;
}

} // namespace tolvin::desktop
