// Link-card templates: a group's marked link card gives its presentation to the group's
// other link cards, in a pass deferred to the end of the main-loop turn that changed the
// cards.
#include "Model/Layout/GroupMembership.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"
#include "Model/ViewModels/CardLayoutUpdates.hpp"
#include "Platform/Unicode.hpp"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace tolvin::desktop {

namespace {

// Gives the link children of a group the rows and hidden parts of the one child marked as
// template, while each keeps its own values. Scheduling posts a single task, which passes the
// current cards to synchronizedLinkCardTemplateCards; that works on a copy of the list and reports
// the cards and groups it changed. The new list is then measured, stored and laid out under one
// history override. Two flags guard this path: one stops a second task being posted, the other
// refuses a pass while one is being applied. setLinkCardTemplate moves the mark and runs the same
// computation at once, inside its own history transaction.
constexpr std::string_view synchronizationLabel = "Sync Link Card Templates";
constexpr std::string_view synchronizationMergeKey = "sync-link-card-templates";
constexpr double synchronizationMergeWindow = 0.25;

// Both sides of a label comparison go through this key, so " Price " and "price" meet. A card may
// hold several rows with the same key; takeMatchingItem then decides by their order.
std::string rowKey(const std::string& label)
{
    return unicode::lowercased(unicode::trimmingWhitespace(label));
}

// The empty value of the same kind.
CardRowContent emptyContent(const CardRowContent& content)
{
    // The visitor is instantiated for each alternative of the variant, so a new alternative must
    // be default-constructible or this stops compiling.
    return std::visit(
        [](const auto& value) -> CardRowContent {
            using Value = std::decay_t<decltype(value)>;
            return CardRowContent { Value {} };
        },
        content.value);
}

// The first pool row with the template row's label (trimmed, any case), taken out of the
// pool; else a new row showing the missing-value placeholder.
CardRowItem takeMatchingItem(std::vector<CardRowItem>& pool, const CardRowItem& templateRow)
{
    const std::string key = rowKey(templateRow.label);
    for (auto row = pool.begin(); row != pool.end(); ++row) {
        if (rowKey(row->label) != key)
            continue;
        // The row has to be moved out before the erase, which shifts later rows onto this slot and
        // invalidates the iterator.
        CardRowItem taken = std::move(*row);
        pool.erase(row);
        return taken;
    }
    // Only the label and the kind of content come from the template, so its own value does not
    // leak into another card. Once stored, this row matches by label in the next pass and is
    // reused, instead of being made again under another random id.
    return CardRowItem { Uuid::random(), templateRow.label, emptyContent(templateRow.content), true };
}

// The result has the template's length and order, and the pool shrinks by the rows that matched.
// With two template rows "Tag" and one "Tag" in the pool, the first takes the existing row and the
// second gets a placeholder.
std::vector<CardRowItem> matchedRows(std::vector<CardRowItem>& pool, const std::vector<CardRowItem>& templateRows)
{
    std::vector<CardRowItem> rows;
    rows.reserve(templateRows.size());
    for (const auto& templateRow : templateRows)
        rows.push_back(takeMatchingItem(pool, templateRow));
    return rows;
}

// Testing against the ids of group cards leaves out links whose parent is absent from the list or
// is another kind of card.
bool isLinkChildOf(const CanvasCard& card, const std::unordered_set<Uuid>& groupIds)
{
    return card.card.kind == CardKind::link && card.parentID && groupIds.contains(*card.parentID);
}

} // namespace

// The result starts as a copy of the receiving card, takes its visibility flags from the template
// and redistributes its own rows. No row is lost: it ends up shown, hidden or among the available
// fields. If either card is not a link, the receiver comes back unchanged.
CardData CanvasViewModel::applyingLinkCardTemplate(const CardData& linkTemplate, const CardData& to)
{
    if (linkTemplate.kind != CardKind::link || to.kind != CardKind::link)
        return to;
    CardData result = to;
    setLinkCardExpandedImages(linkTemplate.showsExpandedImages(), result);
    result.setIsTitleHidden(linkTemplate.isTitleHidden());
    result.setIsNoteHidden(linkTemplate.isNoteHidden());
    result.setIsLinkHidden(linkTemplate.isLinkHidden());
    // A card without pictures hides its image area even where the template shows one. The flag is
    // worked out again from the template in a later pass, so the template's choice returns once
    // the card has images.
    result.setIsImageHidden(linkTemplate.isImageHidden() || result.images().empty());

    // The order of filling is the order of preference: for a label found both among the shown and
    // the hidden rows, the shown one is taken first.
    std::vector<CardRowItem> pool = to.rowItems();
    for (auto& row : to.hiddenRowItems())
        pool.push_back(std::move(row));
    for (auto& row : to.availableFields())
        pool.push_back(std::move(row));
    // Shown rows are matched before hidden ones because both draw on the same pool. If the
    // template shows Price and Size and hides Stock, a card with Stock, Price and Color shows
    // Price and a placeholder Size, hides Stock, and keeps Color as an available field.
    result.setRowItems(matchedRows(pool, linkTemplate.rowItems()));
    result.setHiddenRowItems(matchedRows(pool, linkTemplate.hiddenRowItems()));
    // This must follow both matches, since it gives the pool away.
    result.setAvailableFields(std::move(pool));
    result.setIsTemplate(false);
    return result;
}

LinkCardTemplateSynchronization CanvasViewModel::synchronizedLinkCardTemplateCards(const CanvasCardList& from)
{
    LinkCardTemplateSynchronization result { from };
    std::unordered_set<Uuid> groupIds;
    // Groups are gathered in a separate loop first, because a child may stand before its group in
    // the list.
    for (const auto& card : from) {
        if (card->card.isGroupNode())
            groupIds.insert(card->id);
    }
    if (groupIds.empty())
        return result;
    // Each group's link children in list order; groups in order of their first child.
    std::vector<Uuid> groupOrder;
    // The stored indices stay valid throughout, since cards are replaced in place and none is
    // inserted or removed.
    std::unordered_map<Uuid, std::vector<size_t>> indicesByGroup;
    for (size_t index = 0; index < from.size(); ++index) {
        if (!isLinkChildOf(*from[index], groupIds))
            continue;
        auto& indices = indicesByGroup[*from[index]->parentID];
        if (indices.empty())
            groupOrder.push_back(*from[index]->parentID);
        indices.push_back(index);
    }
    CanvasCardList& cards = result.cards;
    for (const Uuid& groupId : groupOrder) {
        const std::vector<size_t>& indices = indicesByGroup[groupId];
        std::optional<size_t> templateIndex;
        // The first marked child in list order stays the template and later marks are cleared:
        // with marks at 5 and 7, the card at 5 wins. Clearing a mark reports the group but not the
        // card, whose id is added below only if its data also changes.
        for (const size_t index : indices) {
            if (!cards[index]->card.isTemplate())
                continue;
            if (!templateIndex) {
                templateIndex = index;
                continue;
            }
            CanvasCard unmarked = *cards[index];
            unmarked.card.setIsTemplate(false);
            cards[index] = makeSharedCard(std::move(unmarked));
            result.affectedGroupIds.insert(groupId);
            result.didChange = true;
        }
        if (!templateIndex)
            continue;
        const CardData linkTemplate = cards[*templateIndex]->card;
        for (const size_t index : indices) {
            if (index == *templateIndex)
                continue;
            CardData projected = applyingLinkCardTemplate(linkTemplate, cards[index]->card);
            // Equal data keeps its card object and reports nothing, so a list that already matches
            // its templates leaves didChange false.
            if (projected == cards[index]->card)
                continue;
            CanvasCard replaced = *cards[index];
            replaced.card = std::move(projected);
            result.affectedCardIds.insert(replaced.id);
            cards[index] = makeSharedCard(std::move(replaced));
            result.affectedGroupIds.insert(groupId);
            result.didChange = true;
        }
    }
    return result;
}

void CanvasViewModel::scheduleLinkCardTemplateSynchronizationIfNeeded()
{
    if (isLoadingProject || m_isApplyingLinkCardTemplateSynchronization || m_isLinkCardTemplateSynchronizationScheduled)
        return;
    // Further calls before the task runs are absorbed by this flag. The task drops it before
    // starting the pass, so a later change can post a new one.
    m_isLinkCardTemplateSynchronizationScheduled = true;
    // The task holds only a weak reference, so one that runs after the view model is gone does
    // nothing.
    m_mainExecutor.post([alive = std::weak_ptr(m_self)] {
        const auto self = alive.lock();
        if (!self || !*self)
            return;
        (*self)->m_isLinkCardTemplateSynchronizationScheduled = false;
        (*self)->synchronizeLinkCardTemplatesIfNeeded();
    });
}

void CanvasViewModel::synchronizeLinkCardTemplatesIfNeeded()
{
    if (m_isApplyingLinkCardTemplateSynchronization)
        return;
    LinkCardTemplateSynchronization pass = synchronizedLinkCardTemplateCards(cards());
    if (!pass.didChange)
        return;
    // Heights are measured on the list that is not stored yet, so setCards runs once with the
    // measured cards. Parents reported by the measuring join the groups from the pass, and the set
    // keeps a group from being laid out twice.
    VisibleContentMutationResult measured = LinkCardHeights::recalculatedVisibleContentMutationCards(pass.cards, pass.affectedCardIds);
    std::set<Uuid> groupsToLayOut = pass.affectedGroupIds;
    groupsToLayOut.insert(measured.affectedParentIds.begin(), measured.affectedParentIds.end());

    // While this is set, scheduling requests raised by the changes below are refused, so the pass
    // does not trigger itself.
    m_isApplyingLinkCardTemplateSynchronization = true;
    withHistoryOverride(std::string(synchronizationLabel), std::string(synchronizationMergeKey),
        HistoryMergeMode::timeBound(synchronizationMergeWindow), [&] {
            setCards(std::move(measured.cards));
            for (const Uuid& groupId : groupsToLayOut) {
                std::unordered_set<Uuid> visited;
                applyFolderLayoutIfNeeded(groupId, {}, std::nullopt, std::nullopt, visited);
            }
        });
    m_isApplyingLinkCardTemplateSynchronization = false;
}

// Passing a list lets a caller ask about cards that are not stored yet; null means the current
// ones.
std::optional<size_t> CanvasViewModel::linkCardIndexIfTemplateEligible(const Uuid& cardId, const CanvasCardList* in) const
{
    const CanvasCardList& list = in ? *in : cards();
    for (size_t index = 0; index < list.size(); ++index) {
        if (list[index]->id == cardId && list[index]->card.kind == CardKind::link)
            return index;
    }
    return std::nullopt;
}

std::optional<Uuid> CanvasViewModel::linkCardTemplateGroupId(const Uuid& cardId, const CanvasCardList* in) const
{
    const CanvasCardList& list = in ? *in : cards();
    const auto index = linkCardIndexIfTemplateEligible(cardId, &list);
    if (!index || !list[*index]->parentID)
        return std::nullopt;
    const Uuid parent = *list[*index]->parentID;
    for (const auto& card : list) {
        if (card->id == parent)
            return card->card.isGroupNode() ? std::optional(parent) : std::nullopt;
    }
    return std::nullopt;
}

std::optional<CardData> CanvasViewModel::linkCardTemplateCard(const std::optional<Uuid>& forGroupId, const std::optional<Uuid>& excludingCardId,
    const CanvasCardList* in) const
{
    // Without this check an empty group id would equal the empty parentID of ungrouped cards in
    // the comparison below.
    if (!forGroupId)
        return std::nullopt;
    const CanvasCardList& list = in ? *in : cards();
    const bool isGroup = std::ranges::any_of(list, [&](const SharedCanvasCard& card) { return card->id == *forGroupId && card->card.isGroupNode(); });
    if (!isGroup)
        return std::nullopt;
    for (const auto& card : list) {
        // An empty excludingCardId differs from every id, so it excludes nothing.
        if (card->parentID == forGroupId && card->card.kind == CardKind::link && card->id != excludingCardId && card->card.isTemplate())
            return card->card;
    }
    return std::nullopt;
}

void CanvasViewModel::clearConflictingTemplates(const std::set<Uuid>& movedIds, const Uuid& targetGroupId)
{
    mutateCards(std::nullopt, [&](MutationScope& scope) { GroupMembership::clearConflictingTemplates(scope, movedIds, targetGroupId); });
}

bool CanvasViewModel::setLinkCardTemplate(const Uuid& cardId, bool enabled)
{
    const auto index = linkCardIndexIfTemplateEligible(cardId);
    if (!index)
        return false;
    CanvasCardList copy = cards();
    bool changed = false;
    const auto setMark = [&](size_t at, bool mark) {
        if (copy[at]->card.isTemplate() == mark)
            return;
        CanvasCard edited = *copy[at];
        edited.card.setIsTemplate(mark);
        copy[at] = makeSharedCard(std::move(edited));
        changed = true;
    };
    if (enabled) {
        setMark(*index, true);
        // The lookup uses the edited copy. A link card outside a group simply keeps its own mark,
        // while inside one the loop leaves exactly this card marked.
        if (const auto group = linkCardTemplateGroupId(cardId, &copy)) {
            for (size_t at = 0; at < copy.size(); ++at) {
                if (copy[at]->parentID == group && copy[at]->card.kind == CardKind::link)
                    setMark(at, at == *index);
            }
        }
    } else {
        setMark(*index, false);
    }
    // Running the pass on the edited copy puts the moved mark and its effect on the siblings into
    // one history step.
    LinkCardTemplateSynchronization pass = synchronizedLinkCardTemplateCards(copy);
    if (!changed && !pass.didChange)
        return false;
    withHistoryTransaction(enabled ? "Use Link Card as Template" : "Remove Link Card Template", std::nullopt, HistoryMergeMode::none(), [&] {
        setCards(std::move(pass.cards));
        // Changed card data calls for a layout by card; if marks alone were cleared, laying out
        // the affected groups is enough.
        if (!pass.affectedCardIds.empty()) {
            recalculateLayoutForVisibleContentMutations(*this, pass.affectedCardIds);
            return;
        }
        for (const Uuid& groupId : pass.affectedGroupIds) {
            std::unordered_set<Uuid> visited;
            applyFolderLayoutIfNeeded(groupId, {}, std::nullopt, std::nullopt, visited);
        }
    });
    return true;
}

} // namespace tolvin::desktop
