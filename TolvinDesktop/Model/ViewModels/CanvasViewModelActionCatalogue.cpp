// Which card actions the selection offers: actions on the selection as a whole, on one
// link card, folder, group or text card, and each selected card's own, without repeats.
#include "Model/ViewModels/CanvasViewModel.hpp"

#include "Model/Models/CardActionTexts.hpp"
#include "Model/ViewModels/CanvasImmediateActionSupport.hpp"
#include "Platform/Unicode.hpp"

#include <algorithm>

namespace tolvin::desktop {

namespace {

using Builtin = BuiltinCardActionExecution;
using Plain = Builtin::Plain;

CardActionExecution plain(Plain execution)
{
    return CardActionExecution::builtin(execution);
}

// Wraps an execution that carries its own values, such as CreateGroup or SetShadow; plain() above
// serves those that are a bare enum value.
template<typename Case>
CardActionExecution builtin(Case value)
{
    return CardActionExecution::builtin(Builtin { std::move(value) });
}

// Appends actions whose lower-cased name and type are new to the list; the first wins.
class UniqueActions {
public:
    void append(CardAction action)
    {
        // The key is built from the name and type before the action is moved into the list.
        // "Rename" and "rename" of one type count as a repeat and the second is dropped, while the
        // same name with another type is kept.
        if (m_seen.emplace(unicode::lowercased(action.name), action.type).second)
            m_actions.push_back(std::move(action));
    }
    void append(std::vector<CardAction> actions)
    {
        for (auto& action : actions)
            append(std::move(action));
    }
    // Hands out the list itself so that the caller can edit it or move it out. Such edits bypass
    // m_seen, so they belong after the last append.
    std::vector<CardAction>& actions() { return m_actions; }

private:
    std::set<std::pair<std::string, ActionType>> m_seen;
    std::vector<CardAction> m_actions;
};

size_t waitingImageCount(const CardData& card)
{
    return card.kind == CardKind::link ? card.availableImages().size() : 0;
}

std::set<std::string> htmlSemanticKeys(const CardData& card)
{
    std::set<std::string> keys;
    for (const auto& function : card.htmlPublicFunctions())
        keys.insert(CardActionTexts::htmlPublicSemanticKey(function.id));
    return keys;
}

CardAction createGridGroup(int64_t columns)
{
    CardAction action = CardActionTexts::createGridGroupAction(columns);
    // Replaces whatever aliases the action came with. The two flags are the reverse of those in
    // gridLayout, which keeps the aliases for creating a grid apart from those for changing one.
    action.aliases = CanvasViewModel::gridColumnAliases(columns, true, false);
    return action;
}

CardAction gridLayout(int64_t columns)
{
    CardAction action = CardActionTexts::gridLayoutAction(columns);
    action.aliases = CanvasViewModel::gridColumnAliases(columns, false, true);
    return action;
}

} // namespace

// Order matters here, since the first action of a given name and type wins: actions for the whole
// selection come first, then those for a single card, then each card's own. The earlier groups
// therefore take precedence over a card's action of the same name.
std::vector<CardAction> CanvasViewModel::availableActionsForSelection() const
{
    if (selectedCardIds().empty())
        return {};
    UniqueActions result;
    result.append(selectionContextActions());
    if (const CanvasCard* single = selectedSingleCardIfAny()) {
        if (single->card.kind == CardKind::link)
            result.append(linkTemplateContextActions(*single));
        if (single->card.isFolderNode())
            result.append(folderContextActions(*single));
        if (single->card.isGroupNode())
            result.append(groupContextActions(*single));
        if (single->card.kind == CardKind::richText)
            result.append(CardAction::setBoardAgentGuideAction(isBoardAgentGuideCard(single->id)));
    }
    const CanvasCardList actionCards = actionCardsForSelection();
    // Cards can be selected without any of them being an action card; the single-card actions
    // gathered so far are then the whole offer. The explicit move is needed because actions()
    // returns a reference, which would otherwise be copied.
    if (actionCards.empty())
        return std::move(result.actions());
    // Always passed on as a present set, even when empty. In a mixed selection it is empty, so no
    // HTML card offers its public functions; with one HTML card it holds all of that card's keys.
    const std::set<std::string> keys = sharedHTMLSemanticKeys(actionCards);
    size_t waiting = 0;
    for (const auto& placed : actionCards) {
        result.append(actions(placed->card, true, keys));
        waiting += waitingImageCount(placed->card);
    }
    std::vector<CardAction>& offered = result.actions();
    if (waiting == 0)
        return std::move(offered);
    // Each link card has added an action built from its own count. These give way to one with the
    // total: cards with 3 and 4 waiting images end up with a single action for 2 cards and 7
    // images, placed first. The erase has to come before the insert, or it could remove the new
    // action as well.
    std::erase_if(offered, [](const CardAction& action) { return unicode::lowercased(action.name).find("more image") != std::string::npos; });
    offered.insert(offered.begin(), CardActionTexts::moreImagesAction(CardActionTexts::moreImagesName(actionCards.size(), waiting)));
    return std::move(offered);
}

// Built once, on the first call, and returned by reference, which stays valid from then on. Every
// entry is Plain::legacy, so applyAction would not hand it to the built-in executor.
const std::vector<CardAction>& CanvasViewModel::boardActionInventory()
{
    static const std::vector<CardAction> inventory {
        CardActionTexts::action("board:create-document", plain(Plain::legacy)),
        CardActionTexts::action("board:create-link", plain(Plain::legacy)),
        CardActionTexts::action("board:create-chat", plain(Plain::legacy)),
        CardActionTexts::action("board:create-folder", plain(Plain::legacy)),
        CardActionTexts::action("board:create-table", plain(Plain::legacy)),
    };
    return inventory;
}

std::vector<CardAction> CanvasViewModel::selectionContextActions() const
{
    const CanvasCardList actionCards = actionCardsForSelection();
    if (actionCards.empty())
        return {};
    std::vector<CardAction> offered;
    // A single slide group among the cards is enough to withhold all the grouping actions, which
    // also need at least two cards.
    const bool holdsSlideGroup = std::ranges::any_of(actionCards, [](const auto& placed) { return placed->card.isSlideGroupNode(); });
    if (actionCards.size() >= 2 && !holdsSlideGroup) {
        offered.push_back(CardActionTexts::action("selection:create-group:horizontal", builtin(Builtin::CreateGroup { FolderLayout::horizontal, std::nullopt })));
        offered.push_back(CardActionTexts::action("selection:create-group:vertical", builtin(Builtin::CreateGroup { FolderLayout::vertical, std::nullopt })));
        for (int64_t columns = 1; columns <= 5; ++columns)
            offered.push_back(createGridGroup(columns));
    }
    // all_of is true for an empty list, so this relies on the early return above; without it the
    // plural export would be offered for no cards.
    const bool allGroups = std::ranges::all_of(actionCards, [](const auto& placed) {
        return placed->card.kind == CardKind::folder && placed->card.folderNodeRole() == FolderNodeRole::group;
    });
    if (allGroups) {
        offered.push_back(actionCards.size() == 1 ? CardActionTexts::action("external:export-group-pdf", plain(Plain::exportGroupAsPDF))
                                                  : CardActionTexts::action("external:export-selected-groups-pdf", plain(Plain::exportSelectedGroupsAsPDF)));
    }
    // No value means that neither action is offered. Otherwise the offer is the opposite of the
    // present state: a shared shadow gives "hide", a shared lack of one gives "show".
    if (const auto shadow = sharedShadowStateForSelection()) {
        offered.push_back(*shadow ? CardActionTexts::action("transform:hide-shadow", builtin(Builtin::SetShadow { false }))
                                  : CardActionTexts::action("transform:show-shadow", builtin(Builtin::SetShadow { true })));
    }
    if (!finderRevealTargets(actionCards).empty())
        offered.push_back(CardActionTexts::action("transform:show-in-finder", plain(Plain::showInFinder)));
    if (auto save = saveSelectionActionForCurrentSelection())
        offered.push_back(std::move(*save));
    // Has no condition of its own, so any selection with action cards offers at least removal.
    offered.push_back(CardActionTexts::action("transform:remove-selection", plain(Plain::removeSelection)));
    return offered;
}

// Offers only the switch away from the card's present state, and nothing for a card that is not
// eligible. Whether the card sits in a template group is passed along to the action's text.
std::vector<CardAction> CanvasViewModel::linkTemplateContextActions(const CanvasCard& card) const
{
    if (!linkCardIndexIfTemplateEligible(card.id))
        return {};
    const bool inGroup = linkCardTemplateGroupId(card.id).has_value();
    if (card.card.isTemplate())
        return { CardActionTexts::action("link-template:disable", builtin(Builtin::SetLinkCardTemplate { false }), inGroup) };
    return { CardActionTexts::action("link-template:enable", builtin(Builtin::SetLinkCardTemplate { true }), inGroup) };
}

std::vector<CardAction> CanvasViewModel::groupContextActions(const CanvasCard& card) const
{
    if (!card.card.isGroupNode())
        return {};
    const CardData& group = card.card;
    std::vector<CardAction> offered {
        CardActionTexts::action("external:export-group-image", plain(Plain::exportGroupAsImage)),
        CardActionTexts::action("group:rename", plain(Plain::rename)),
        CardActionTexts::action("group:ungroup", plain(Plain::ungroup)),
    };
    // A display mode is offered only if the group is not already in it, so a group showing all
    // cards is offered just the slider.
    if (group.groupDisplayMode() != GroupDisplayMode::allCards)
        offered.push_back(CardActionTexts::action("group:presentation:all-cards", builtin(Builtin::SetGroupPresentation { GroupDisplayMode::allCards })));
    if (group.groupDisplayMode() != GroupDisplayMode::slider)
        offered.push_back(CardActionTexts::action("group:presentation:slider", builtin(Builtin::SetGroupPresentation { GroupDisplayMode::slider })));
    const FolderLayout layout = group.folderLayout();
    // Grid is absent from this list because it is offered per column count below. The current
    // layout is left out, so a grid group gets all three of these.
    for (const auto& [other, key] : { std::pair { FolderLayout::horizontal, "group:layout:horizontal" },
             std::pair { FolderLayout::vertical, "group:layout:vertical" }, std::pair { FolderLayout::freeform, "group:layout:freeform" } }) {
        if (layout != other)
            offered.push_back(CardActionTexts::action(key, builtin(Builtin::SetGroupLayout { other, std::nullopt })));
    }
    // A missing count is read as 2 and others are forced into 1 to 5, so a stored 9 counts as 5. A
    // grid group with no count is thus offered 1, 3, 4 and 5 columns, while a group with another
    // layout is offered all five.
    const int64_t currentColumns = group.gridColumnCount() ? std::clamp<int64_t>(*group.gridColumnCount(), 1, 5) : 2;
    for (int64_t columns = 1; columns <= 5; ++columns) {
        if (layout != FolderLayout::grid || columns != currentColumns)
            offered.push_back(gridLayout(columns));
    }
    // Sorting needs at least two cards whose parent is this very group; cards nested deeper,
    // inside a child, do not count.
    if (group.isAutoLayoutGroupNode() && std::ranges::count_if(cards(), [&](const auto& placed) { return placed->parentID == card.id; }) >= 2) {
        offered.push_back(CardActionTexts::action("group:sort:name", builtin(Builtin::SortGroup { GroupSortCriterion::name })));
        offered.push_back(CardActionTexts::action("group:sort:date", builtin(Builtin::SortGroup { GroupSortCriterion::date })));
    }
    offered.push_back(CanvasImmediateActionSupport::groupDropboxAction(group.isDropbox()));
    offered.push_back(CanvasImmediateActionSupport::groupColorAction());
    return offered;
}

std::vector<CardAction> CanvasViewModel::folderContextActions(const CanvasCard& card)
{
    if (!card.card.isFolderNode())
        return {};
    return {
        CardActionTexts::action("folder:open", plain(Plain::openFolder)),
        CardActionTexts::action("folder:rename", plain(Plain::rename)),
        CanvasImmediateActionSupport::folderColorAction(),
    };
}

// The key set has three meanings: no value lets every public function through, a filled set lets
// through only the functions it names, and an empty set lets through none.
std::vector<CardAction> CanvasViewModel::actions(const CardData& card, bool includeVisibilityActions,
    const std::optional<std::set<std::string>>& allowedHTMLSemanticKeys)
{
    UniqueActions result;
    if (includeVisibilityActions) {
        result.append(visibilityActions(card));
        result.append(copyActions(card));
    }
    if (card.kind == CardKind::html) {
        result.append(CardActionTexts::action("external:export-pdf", plain(Plain::exportHTMLAsPDF)));
        for (const auto& function : card.htmlPublicFunctions()) {
            if (!allowedHTMLSemanticKeys || allowedHTMLSemanticKeys->contains(CardActionTexts::htmlPublicSemanticKey(function.id)))
                result.append(CardAction::fromHTMLPublicFunction(function));
        }
    }
    // Names the action for this one card. When several cards are selected,
    // availableActionsForSelection replaces it with one for the total.
    if (const size_t waiting = waitingImageCount(card); waiting >= 1)
        result.append(CardActionTexts::moreImagesAction(CardActionTexts::moreImagesName(1, waiting)));
    if (card.kind == CardKind::link) {
        // The fields are kept in a local so that rbegin and rend come from the same list. They are
        // added last to first, so if two give the same name and type, the later one in the card's
        // list is kept.
        const auto fields = card.availableFields();
        for (auto field = fields.rbegin(); field != fields.rend(); ++field)
            result.append(CardAction::fromField(*field));
    }
    // Added last, so a base action gives way to any action above with the same name and type.
    result.append(card.baseActions());
    return std::move(result.actions());
}

std::set<std::string> CanvasViewModel::sharedHTMLSemanticKeys(const CanvasCardList& cards)
{
    // A single card of another kind empties the result, since a function can be shared only if
    // every card is HTML.
    if (cards.empty() || std::ranges::any_of(cards, [](const auto& placed) { return placed->card.kind != CardKind::html; }))
        return {};
    // Starts from the first card's keys and strikes out those that a later card lacks: {a, b}
    // followed by {b, c} leaves {b}. The set can only shrink, so the order of the cards does not
    // affect the result.
    std::set<std::string> shared = htmlSemanticKeys(cards.front()->card);
    for (size_t i = 1; i < cards.size(); ++i) {
        const std::set<std::string> keys = htmlSemanticKeys(cards[i]->card);
        std::erase_if(shared, [&](const std::string& key) { return !keys.contains(key); });
    }
    return shared;
}

} // namespace tolvin::desktop
