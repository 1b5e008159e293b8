#include "Model/ViewModels/GroupZOrderCanonicalizer.hpp"

#include "Model/Document/CardIdHash.hpp"

#include <algorithm>
#include <limits>
#include <vector>

namespace tolvin::desktop {

namespace {

struct Group {
    size_t index;
    int depth;
    Uuid id;
};

// The number of groups directly above the card at `index`, stopping at a missing parent,
// a parent that is no group, or a parent already passed.
int groupDepth(const CanvasCardList& cards, size_t index, const CardIdMap<size_t>& indexById)
{
    std::vector<Uuid> visited { cards[index]->id };
    int depth = 0;
    std::optional<Uuid> parent = cards[index]->parentID;
    while (parent && std::find(visited.begin(), visited.end(), *parent) == visited.end()) {
        visited.push_back(*parent);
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
    std::vector<bool> isGroup(cards.size());
    bool hasGroups = false;
    for (size_t index = 0; index < cards.size(); ++index) {
        isGroup[index] = cards[index]->card.isGroupNode();
        hasGroups = hasGroups || isGroup[index];
    }
    if (!hasGroups)
        return cards;

    CardIdMap<size_t> indexById;
    indexById.reserve(cards.size());
    for (size_t index = 0; index < cards.size(); ++index)
        indexById.try_emplace(cards[index]->id, index);

    // Children by the index of their parent (its first card when ids repeat).
    CardIdMap<std::vector<size_t>> childrenByParent;
    std::vector<Group> groups;
    for (size_t index = 0; index < cards.size(); ++index) {
        if (cards[index]->parentID)
            childrenByParent[*cards[index]->parentID].push_back(index);
        if (isGroup[index] && indexById.at(cards[index]->id) == index)
            groups.push_back({ index, groupDepth(cards, index, indexById), cards[index]->id });
    }
    // Deeper groups first; then by the id's upper-case text, which orders as its bytes do
    // (hex digits sort below hex letters in ASCII, and the dashes stand at fixed places).
    std::stable_sort(groups.begin(), groups.end(), [](const Group& lhs, const Group& rhs) {
        if (lhs.depth != rhs.depth)
            return lhs.depth > rhs.depth;
        return lhs.id < rhs.id;
    });

    CanvasCardList result = cards;
    for (const Group& group : groups) {
        const auto children = childrenByParent.find(group.id);
        if (children == childrenByParent.end())
            continue;
        int64_t lowest = std::numeric_limits<int64_t>::max();
        for (const size_t child : children->second)
            lowest = std::min(lowest, result[child]->zIndex);
        const int64_t target = lowest == std::numeric_limits<int64_t>::min() ? lowest : lowest - 1;
        if (result[group.index]->zIndex == target)
            continue;
        CanvasCard lowered = *result[group.index];
        lowered.zIndex = target;
        result[group.index] = makeSharedCard(std::move(lowered));
    }
    return result;
}

CanvasCardList GroupZOrderCanonicalizer::canonicalizedAfterChange(const CanvasCardList& previous, const CanvasCardList& previousCanonical,
    const CanvasCardList& cards)
{
    if (previous.size() != cards.size() || previousCanonical.size() != cards.size())
        return canonicalized(cards);
    CanvasCardList result = previousCanonical;
    for (size_t index = 0; index < cards.size(); ++index) {
        const CanvasCard* before = previous[index].get();
        const CanvasCard* after = cards[index].get();
        if (before == after)
            continue;
        const bool keepsStacking = before->id == after->id && before->parentID == after->parentID && before->zIndex == after->zIndex
            && !before->card.isGroupNode() && !after->card.isGroupNode();
        if (!keepsStacking)
            return canonicalized(cards);
        // Only groups are ever changed, so this card stands as it is.
        result[index] = cards[index];
    }
    return result;
}

} // namespace tolvin::desktop
