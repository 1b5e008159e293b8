/*
 * Keeps a board's card list behind a version counter, and answers look-ups, child counts and
 * folder contents from caches refilled on the next read after that counter moves. A MutationScope
 * starts from the document's list, swaps each card it edits for a private copy, and hands the
 * result to assignCards when committed or destroyed. The selection is held as a set, an order and
 * an anchor. These are updated in that sequence, because the order is derived from the stored set
 * and the anchor may be read from the order.
 */
#include "Model/Document/BoardDocument.hpp"

#include "Platform/ProcessExit.hpp"

#include <algorithm>
#include <exception>
#include <unordered_set>

namespace tolvin::desktop {

namespace {

bool isHiddenChat(const CanvasCard& card)
{
    return card.card.isInvisibleChat();
}

bool isGroup(const CanvasCard& card)
{
    return card.card.isGroupNode();
}

// Members in stacking order: z-index, then creation time, then the id's text.
void sortMembers(std::vector<const CanvasCard*>& members)
{
    // Only cards that share an id can tie on all three keys; the stable sort leaves those in card
    // list order.
    std::stable_sort(members.begin(), members.end(), [](const CanvasCard* lhs, const CanvasCard* rhs) {
        if (lhs->zIndex != rhs->zIndex)
            return lhs->zIndex < rhs->zIndex;
        if (lhs->createdAt != rhs->createdAt)
            return lhs->createdAt < rhs->createdAt;
        // The upper-case text orders as the bytes do.
        return lhs->id < rhs->id;
    });
}

// The member a slider group shows: its stored active member when that is one of its
// members, else the leftmost, then topmost member (ties: the earlier in `members`).
std::optional<Uuid> resolvedActiveChild(const CanvasCard& group, const std::vector<const CanvasCard*>& members)
{
    if (const auto stored = group.card.activeChildID()) {
        const bool isMember = std::any_of(members.begin(), members.end(), [&](const CanvasCard* member) { return member->id == *stored; });
        if (isMember)
            return stored;
    }
    const CanvasCard* leading = nullptr;
    // With members at (40, 10), (20, 90) and (20, 30) the third leads: the smallest x wins and y
    // decides between equals. The collector passes members already sorted, so of two at the same
    // point the lower in the stack is taken.
    for (const CanvasCard* member : members) {
        if (!leading || member->position.x < leading->position.x
            || (member->position.x == leading->position.x && member->position.y < leading->position.y))
            leading = member;
    }
    return leading ? std::optional(leading->id) : std::nullopt;
}

// Walks a group depth first, putting each member ahead of its own members. It holds references to
// the maps built in computedVisibleCards, so it must not outlive that call.
struct VisibleCollector {
    const CardIdMap<std::vector<const CanvasCard*>>& childrenByParent;
    const std::unordered_map<Uuid, Uuid>& overrides;
    // Unchanged members are shared with the card list rather than copied.
    const std::unordered_map<const CanvasCard*, SharedCanvasCard>& sharedByAddress;
    CardIdSet ancestors {};

    // The members of group `group` (at its shown position), shifted by `delta`.
    void collect(const CanvasCard& group, Point delta, CanvasCardList& into)
    {
        const auto found = childrenByParent.find(group.id);
        // A group reached again through its own members is not walked twice.
        if (found == childrenByParent.end() || !ancestors.insert(group.id).second)
            return;
        // A copy, because the sort and the slider's filter below would otherwise alter the map
        // that later walks read.
        std::vector<const CanvasCard*> members = found->second;
        sortMembers(members);
        const bool isSlider = group.card.isSliderGroupNode();
        if (isSlider) {
            std::optional<Uuid> active;
            const auto chosen = overrides.find(group.id);
            // An override counts only if it names a current member; otherwise the stored or
            // leftmost member is chosen, so a slider group with members always shows one.
            const bool overrideIsMember = chosen != overrides.end()
                && std::any_of(members.begin(), members.end(), [&](const CanvasCard* member) { return member->id == chosen->second; });
            active = overrideIsMember ? std::optional(chosen->second) : resolvedActiveChild(group, members);
            std::erase_if(members, [&](const CanvasCard* member) { return member->id != active; });
        }
        for (const CanvasCard* member : members) {
            Point shownPosition { member->position.x + delta.x, member->position.y + delta.y };
            Point memberDelta = delta;
            if (isSlider) {
                const Point target { group.position.x + 24, group.position.y + 48 };
                // This comes to the target minus the member's stored position, so a nested group's
                // own members travel with it. With the slider at (100, 100) and the active group
                // stored at (300, 200), the target is (124, 148) and the delta (-176, -52); a card
                // stored in that group at (310, 220) shows at (134, 168).
                memberDelta = { delta.x + target.x - shownPosition.x, delta.y + target.y - shownPosition.y };
                shownPosition = target;
            }
            SharedCanvasCard shown = sharedByAddress.at(member);
            // Only a card that really moves is copied; with a zero delta the list's own card is
            // passed on.
            if (shownPosition != member->position) {
                CanvasCard moved = *member;
                moved.position = shownPosition;
                shown = makeSharedCard(std::move(moved));
            }
            into.push_back(shown);
            if (isGroup(*shown))
                collect(*shown, memberDelta, into);
        }
        // Only groups on the current path are held, so the set is empty again when the outermost
        // call returns and the collector can serve the next group.
        ancestors.erase(group.id);
    }
};

} // namespace

BoardDocument::BoardDocument(ObservableObject& owner)
    : m_owner(owner)
    , m_selectedCardIds(owner)
{
}

BoardDocument::~BoardDocument()
{
    ProcessExit::release(m_cards);
    ProcessExit::release(m_cachedCardIndexById);
    ProcessExit::release(m_cachedChildCountByParent);
    ProcessExit::release(m_cachedVisibleCards);
}

void BoardDocument::assignCards(CanvasCardList cards, bool sameIdsInOrder)
{
    m_owner.objectWillChange.emit();
    CanvasCardList before = std::exchange(m_cards, std::move(cards));
    // Taken before the version is raised, since only an index that is current may carry over. At
    // version 7 an index built for 7 moves on to 8 with the list; one built for 5 keeps its 5 and
    // is rebuilt on the next look-up. Child counts and visible cards do not carry over, as parents
    // and positions can change while the ids stay.
    const bool indexCarriesOver = sameIdsInOrder && m_cachedCardIndexVersion == m_cardsVersion;
    ++m_cardsVersion;
    if (indexCarriesOver)
        m_cachedCardIndexVersion = m_cardsVersion;
    // Runs last, so that the reaction finds the new list and version in place; the old list lives
    // until it returns.
    if (m_cardsReaction)
        m_cardsReaction(before, m_cards);
}

void BoardDocument::rebuildCardIndexIfNeeded() const
{
    if (m_cachedCardIndexVersion == m_cardsVersion)
        return;
    m_cachedCardIndexById.clear();
    m_cachedCardIndexById.reserve(m_cards.size());
    // try_emplace leaves an existing entry alone, which is what makes the first card win when an
    // id is repeated.
    for (size_t index = 0; index < m_cards.size(); ++index)
        m_cachedCardIndexById.try_emplace(m_cards[index]->id, index);
    m_cachedCardIndexVersion = m_cardsVersion;
}

void BoardDocument::rebuildChildCountIndexIfNeeded() const
{
    if (m_cachedChildCountVersion == m_cardsVersion)
        return;
    m_cachedChildCountByParent.clear();
    for (const auto& card : m_cards) {
        if (card->parentID)
            ++m_cachedChildCountByParent[*card->parentID];
    }
    m_cachedChildCountVersion = m_cardsVersion;
}

std::optional<size_t> BoardDocument::cardIndex(const Uuid& id) const
{
    rebuildCardIndexIfNeeded();
    const auto found = m_cachedCardIndexById.find(id);
    return found == m_cachedCardIndexById.end() ? std::nullopt : std::optional(found->second);
}

// The pointer is borrowed from the current list and may dangle after the next assignment. Use
// sharedCard to hold a card across a change.
const CanvasCard* BoardDocument::card(const Uuid& id) const
{
    const auto index = cardIndex(id);
    return index ? m_cards[*index].get() : nullptr;
}

SharedCanvasCard BoardDocument::sharedCard(const Uuid& id) const
{
    const auto index = cardIndex(id);
    return index ? m_cards[*index] : nullptr;
}

int64_t BoardDocument::childCount(const Uuid& parentId) const
{
    rebuildChildCountIndexIfNeeded();
    const auto found = m_cachedChildCountByParent.find(parentId);
    return found == m_cachedChildCountByParent.end() ? 0 : found->second;
}

// There is one cache slot, so alternating between two folders computes the list each time. The
// returned reference is to that slot: a later call for another folder or version replaces what it
// shows.
const CanvasCardList& BoardDocument::visibleCards(const std::optional<Uuid>& folderId) const
{
    if (m_cachedVisibleVersion != m_cardsVersion || m_cachedVisibleFolderId != folderId) {
        m_cachedVisibleCards = computedVisibleCards(folderId);
        m_cachedVisibleVersion = m_cardsVersion;
        m_cachedVisibleFolderId = folderId;
    }
    return m_cachedVisibleCards;
}

CanvasCardList BoardDocument::computedVisibleCards(const std::optional<Uuid>& folderId,
    const std::unordered_map<Uuid, Uuid>& sliderActiveOverrides) const
{
    CardIdMap<std::vector<const CanvasCard*>> childrenByParent;
    for (const auto& card : m_cards) {
        if (card->parentID)
            childrenByParent[*card->parentID].push_back(card.get());
    }
    std::unordered_map<const CanvasCard*, SharedCanvasCard> sharedByAddress;
    sharedByAddress.reserve(m_cards.size());
    for (const auto& card : m_cards)
        sharedByAddress.emplace(card.get(), card);

    CanvasCardList result;
    CardIdSet seen;
    VisibleCollector collector { childrenByParent, sliderActiveOverrides, sharedByAddress };
    // Members are filtered here rather than in the collector. The id check also ends loops: if A
    // and B are each other's parent, asking for folder B collects A, B and A again, and the second
    // A is dropped.
    auto appendOnce = [&](const SharedCanvasCard& card) {
        if (!isHiddenChat(*card) && seen.insert(card->id).second)
            result.push_back(card);
    };
    for (const auto& card : m_cards) {
        // For the board root both sides are empty optionals and compare equal. A card that is not
        // a group adds just itself, even if other cards name it as their parent.
        if (card->parentID != folderId || isHiddenChat(*card))
            continue;
        if (isGroup(*card) && !childrenByParent.contains(card->id))
            continue;
        appendOnce(card);
        if (!isGroup(*card))
            continue;
        CanvasCardList members;
        collector.collect(*card, {}, members);
        for (const auto& member : members)
            appendOnce(member);
    }
    return result;
}

void BoardDocument::setSelectedCardIds(std::set<Uuid> ids)
{
    // A copy, because the assignment below replaces the set that get() refers to.
    const std::set<Uuid> previous = m_selectedCardIds.get();
    m_selectedCardIds.set(std::move(ids));
    std::set<Uuid> kept;
    for (const Uuid& id : m_selectedCardIds.get()) {
        const CanvasCard* found = card(id);
        if (found && !isHiddenChat(*found))
            kept.insert(id);
    }
    // The filtered set is assigned again. The order is brought in step against the set
    // before the first assignment: against the unfiltered set, a card selected together
    // with a missing one would never join the selection order.
    if (kept != m_selectedCardIds.get())
        m_selectedCardIds.set(std::move(kept));
    // The order comes before the anchor: normalizedSelectionAnchor may fall back on the last id of
    // that order.
    synchronizeSelectionOrder(previous, m_selectedCardIds.get());
    m_selectionAnchorCardId = normalizedSelectionAnchor(m_selectionAnchorCardId, m_selectedCardIds.get());
}

// Drops ids no longer selected and appends the new ones in card order, as the set itself iterates
// by id. With order [C, A], previous {A, C} and current {A, B, D}, the result is [A, D, B] if D
// stands before B on the board. An id that was already selected but is missing from the order is
// not added here; orderedSelectedCardIds supplies it.
void BoardDocument::synchronizeSelectionOrder(const std::set<Uuid>& previous, const std::set<Uuid>& current)
{
    std::erase_if(m_selectedCardOrder, [&](const Uuid& id) { return !current.contains(id); });
    std::vector<Uuid> added;
    for (const Uuid& id : current) {
        if (!previous.contains(id) && std::find(m_selectedCardOrder.begin(), m_selectedCardOrder.end(), id) == m_selectedCardOrder.end())
            added.push_back(id);
    }
    if (added.size() > 1) {
        std::sort(added.begin(), added.end(), [&](const Uuid& lhs, const Uuid& rhs) {
            return cardIndex(lhs).value_or(SIZE_MAX) < cardIndex(rhs).value_or(SIZE_MAX);
        });
    }
    m_selectedCardOrder.insert(m_selectedCardOrder.end(), added.begin(), added.end());
}

std::optional<Uuid> BoardDocument::normalizedSelectionAnchor(const std::optional<Uuid>& previous, const std::set<Uuid>& current) const
{
    if (current.empty())
        return std::nullopt;
    if (current.size() == 1)
        return *current.begin();
    if (previous && current.contains(*previous))
        return previous;
    // This reads the stored selection, not `current`, so the caller must have stored `current`
    // first for the answer to belong to it.
    const auto ordered = orderedSelectedCardIds();
    return ordered.empty() ? std::nullopt : std::optional(ordered.back());
}

std::vector<Uuid> BoardDocument::orderedSelectedCardIds() const
{
    const auto& selected = m_selectedCardIds.get();
    std::vector<Uuid> result;
    CardIdSet taken;
    // The recorded order can be set from outside and may hold repeated or unselected ids, so both
    // are filtered. Order [C, A] with A, B and C selected gives [C, A, B].
    for (const Uuid& id : m_selectedCardOrder) {
        if (selected.contains(id) && taken.insert(id).second)
            result.push_back(id);
    }
    for (const auto& card : m_cards) {
        if (selected.contains(card->id) && taken.insert(card->id).second)
            result.push_back(card->id);
    }
    return result;
}

// MARK: MutationScope

MutationScope::MutationScope(BoardDocument& document, std::optional<HistoryOverride> step)
    : m_document(document)
    , m_step(std::move(step))
    , m_working(document.cards())
    , m_uncaughtExceptions(std::uncaught_exceptions())
{
}

MutationScope::~MutationScope()
{
    // The count is compared with the one at construction, rather than with zero, so that a scope
    // opened and closed during another exception's unwinding still commits.
    if (std::uncaught_exceptions() == m_uncaughtExceptions)
        commit();
}

std::optional<size_t> MutationScope::indexOf(const Uuid& id) const
{
    // Until cards are added or removed the document's index answers.
    if (!m_reordered)
        return m_document.cardIndex(id);
    for (size_t index = 0; index < m_working.size(); ++index) {
        if (m_working[index]->id == id)
            return index;
    }
    return std::nullopt;
}

CanvasCard& MutationScope::edit(size_t index)
{
    // Asking for a card counts as a change, even if the caller then writes nothing to it.
    m_changed = true;
    const CanvasCard* current = m_working[index].get();
    if (const auto found = m_editable.find(current); found != m_editable.end())
        return *found->second;
    auto copy = std::make_shared<CanvasCard>(*current);
    m_working[index] = copy;
    // Keyed by the copy's address, so the next edit at this place finds it and returns the same
    // object. The map shares ownership, which keeps the address from being reused even if the card
    // is removed from the working list.
    m_editable.emplace(copy.get(), copy);
    return *copy;
}

CanvasCard* MutationScope::edit(const Uuid& id)
{
    const auto index = indexOf(id);
    return index ? &edit(*index) : nullptr;
}

void MutationScope::append(CanvasCard card)
{
    m_changed = true;
    m_reordered = true;
    m_working.push_back(makeSharedCard(std::move(card)));
}

void MutationScope::insert(size_t index, CanvasCard card)
{
    m_changed = true;
    m_reordered = true;
    // An index past the end appends: 9 in a list of four cards becomes 4.
    m_working.insert(m_working.begin() + static_cast<std::ptrdiff_t>(std::min(index, m_working.size())), makeSharedCard(std::move(card)));
}

// `index` must be below the size of cards(); unlike in insert, it is not clamped. Later cards move
// down by one, so indexes taken earlier must be looked up again.
void MutationScope::remove(size_t index)
{
    m_changed = true;
    m_reordered = true;
    m_working.erase(m_working.begin() + static_cast<std::ptrdiff_t>(index));
}

void MutationScope::replaceAll(CanvasCardList cards)
{
    m_changed = true;
    m_reordered = true;
    // The new list's cards all count as constant, so the next edit copies again. References
    // returned by edit() before this call must no longer be used.
    m_editable.clear();
    m_working = std::move(cards);
}

void MutationScope::commit()
{
    if (m_done)
        return;
    // Set before the work, so the destructor does nothing after an explicit commit. The working
    // list is moved out below and cards() is not to be read afterwards.
    m_done = true;
    if (!m_changed)
        return;
    // Edited copies become constant cards, without any value computed while editing.
    bool sameIdsInOrder = !m_reordered;
    if (!m_editable.empty()) {
        const auto constantAt = [&](size_t index, CanvasCard& copy) {
            // Compared before the copy is moved from. After an insertion or removal the flag is
            // already false, so the document's list is not indexed at a place it may not have.
            sameIdsInOrder = sameIdsInOrder && copy.id == m_document.cards()[index]->id;
            m_working[index] = makeSharedCard(std::move(copy));
        };
        // Without cards added or removed, each copy sits where the document keeps the card
        // it was made from (under the same id): the document's index finds it, with no walk
        // over a large board. A copy given another id is found by the walk.
        std::vector<std::pair<size_t, CanvasCard*>> located;
        if (!m_reordered) {
            located.reserve(m_editable.size());
            for (const auto& [address, copy] : m_editable) {
                const auto index = m_document.cardIndex(copy->id);
                // Stopping early leaves `located` shorter than the edits, which selects the full
                // walk below. This also happens when the second of two cards with one id was
                // edited, as the index leads to the first.
                if (!index || m_working[*index].get() != address)
                    break;
                located.emplace_back(*index, copy.get());
            }
        }
        if (located.size() == m_editable.size()) {
            for (const auto& [index, copy] : located)
                constantAt(index, *copy);
        } else {
            for (size_t index = 0; index < m_working.size(); ++index) {
                if (const auto found = m_editable.find(m_working[index].get()); found != m_editable.end())
                    constantAt(index, *found->second);
            }
        }
        m_editable.clear();
    }
    if (!m_step)
        return m_document.assignCards(std::move(m_working), sameIdsInOrder);
    // The reaction runs inside assignCards, so the step has to be in place before it; afterwards
    // the override of any enclosing operation is put back.
    auto saved = std::exchange(m_document.historyOverride, m_step);
    m_document.assignCards(std::move(m_working), sameIdsInOrder);
    m_document.historyOverride = std::move(saved);
}

} // namespace tolvin::desktop
