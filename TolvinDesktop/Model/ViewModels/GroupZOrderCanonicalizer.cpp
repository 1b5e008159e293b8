#include "Model/ViewModels/GroupZOrderCanonicalizer.hpp"

#include "Model/Document/CardIdHash.hpp"

#include <algorithm>
#include <limits>
#include <vector>

namespace tolvin::desktop {

namespace {

// What the pass needs of a card, read once: the cards themselves are large and scattered.
struct Entry {
    Uuid id;
    std::optional<Uuid> parentID;
    bool isGroup;
};

struct Group {
    size_t index;
    int depth;
    Uuid id;
    std::vector<size_t> members;
    // A card of the same id that is no group comes earlier: that card stands for the id.
    bool shadowed = false;
};

// The number of groups directly above `group`, stopping at a missing parent, a parent
// that is no group, or a parent already passed.
int groupDepth(const std::vector<Group>& groups, const std::vector<Entry>& entries, const Group& group, const CardIdMap<size_t>& slotById)
{
    std::vector<Uuid> visited { group.id };
    int depth = 0;
    std::optional<Uuid> parent = entries[group.index].parentID;
    while (parent && std::find(visited.begin(), visited.end(), *parent) == visited.end()) {
        visited.push_back(*parent);
        const auto found = slotById.find(*parent);
        if (found == slotById.end() || groups[found->second].shadowed)
            break;
        ++depth;
        parent = entries[groups[found->second].index].parentID;
    }
    return depth;
}

} // namespace

CanvasCardList GroupZOrderCanonicalizer::canonicalized(const CanvasCardList& cards)
{
    std::vector<Entry> entries;
    entries.reserve(cards.size());
    // The first group card of each id; ids of later groups repeating it are left alone.
    CardIdMap<size_t> slotById;
    std::vector<Group> groups;
    for (size_t index = 0; index < cards.size(); ++index) {
        const CanvasCard& card = *cards[index];
        entries.push_back({ card.id, card.parentID, card.card.isGroupNode() });
        if (entries.back().isGroup && slotById.try_emplace(card.id, groups.size()).second)
            groups.push_back({ .index = index, .depth = 0, .id = card.id, .members = {} });
    }
    if (groups.empty())
        return cards;

    for (size_t index = 0; index < entries.size(); ++index) {
        const Entry& entry = entries[index];
        if (!entry.isGroup) {
            if (const auto found = slotById.find(entry.id); found != slotById.end() && index < groups[found->second].index)
                groups[found->second].shadowed = true;
        }
        if (entry.parentID) {
            if (const auto found = slotById.find(*entry.parentID); found != slotById.end())
                groups[found->second].members.push_back(index);
        }
    }
    for (Group& group : groups)
        group.depth = groupDepth(groups, entries, group, slotById);
    std::erase_if(groups, [](const Group& group) { return group.shadowed; });
    // Deeper groups first; then by the id's upper-case text, which orders as its bytes do
    // (hex digits sort below hex letters in ASCII, and the dashes stand at fixed places).
    std::stable_sort(groups.begin(), groups.end(), [](const Group& lhs, const Group& rhs) {
        if (lhs.depth != rhs.depth)
            return lhs.depth > rhs.depth;
        return lhs.id < rhs.id;
    });

    CanvasCardList result = cards;
    for (const Group& group : groups) {
        if (group.members.empty())
            continue;
        int64_t lowest = std::numeric_limits<int64_t>::max();
        for (const size_t member : group.members)
            lowest = std::min(lowest, result[member]->zIndex);
        const int64_t target = lowest == std::numeric_limits<int64_t>::min() ? lowest : lowest - 1;
        if (result[group.index]->zIndex == target)
            continue;
        CanvasCard lowered = *result[group.index];
        lowered.zIndex = target;
        result[group.index] = makeSharedCard(std::move(lowered));
    }
    return result;
}

std::optional<CanvasCardList> GroupZOrderCanonicalizer::updatedAfterChange(const CanvasCardList& previous, CanvasCardList previousCanonical,
    const CanvasCardList& cards)
{
    if (previous.size() != cards.size() || previousCanonical.size() != cards.size())
        return std::nullopt;
    for (size_t index = 0; index < cards.size(); ++index) {
        const CanvasCard* before = previous[index].get();
        const CanvasCard* after = cards[index].get();
        if (before == after)
            continue;
        const bool isGroup = after->card.isGroupNode();
        if (before->id != after->id || before->parentID != after->parentID || before->zIndex != after->zIndex || before->card.isGroupNode() != isGroup)
            return std::nullopt;
        // The pass reads nothing else of a card, so every card keeps the z-index it was given.
        const int64_t canonicalZ = previousCanonical[index]->zIndex;
        if (after->zIndex == canonicalZ) {
            previousCanonical[index] = cards[index];
        } else {
            CanvasCard placed = *after;
            placed.zIndex = canonicalZ;
            previousCanonical[index] = makeSharedCard(std::move(placed));
        }
    }
    return previousCanonical;
}

CanvasCardList GroupZOrderCanonicalizer::canonicalizedAfterChange(const CanvasCardList& previous, CanvasCardList previousCanonical,
    const CanvasCardList& cards)
{
    if (auto updated = updatedAfterChange(previous, std::move(previousCanonical), cards))
        return std::move(*updated);
    return canonicalized(cards);
}

} // namespace tolvin::desktop
