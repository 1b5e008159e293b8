/*
 * Runs the command of a chosen menu entry against the board model and then brings the canvas view
 * up to date. One dispatcher unpacks the payload, checks that the cards it names are still on the
 * board and hands longer work to a private method. The usual order is a model write, dropping the
 * layer or snapshot that no longer fits, syncing the view and reporting the viewport change. Hooks
 * are optional, and a missing one skips its step or selects a plain fallback. Exports are just
 * requested here, by posting a notification.
 */
#include "Model/ViewModels/ContextMenus/CanvasMenuCommands.hpp"

#include "Model/Components/RichTextBackgroundSwatch.hpp"
#include "Model/Kit/CanvasNotifications.hpp"
#include "Model/Utilities/BrowserCardURLNormalizer.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"
#include "Model/ViewModels/CardLayoutUpdates.hpp"
#include "Model/ViewModels/ContextMenus/CanvasContextMenus.hpp"
#include "Model/ViewModels/ContextMenus/CanvasShareCommands.hpp"
#include "Model/ViewModels/Ports/ICanvasDocumentView.hpp"

#include "Platform/Unicode.hpp"

#include <algorithm>

namespace tolvin::desktop {

namespace {

using A = CanvasMenuAction;

// Null when the payload holds another type, so an entry with the wrong payload does nothing
// instead of throwing. The pointer leads into the payload and is good only as long as the payload
// lives.
template<typename T>
const T* as(const MenuPayload& payload)
{
    return std::get_if<T>(&payload);
}

constexpr std::string_view newDocumentMarkdown = "# New Document\n\n";

} // namespace

// Without the share object the three publishing commands do nothing, and without hooks the plain
// fallbacks apply.
CanvasMenuCommands::CanvasMenuCommands(CanvasViewModel& model, ICanvasDocumentView& view)
    : m_model(model)
    , m_view(view)
    , m_share(nullptr)
{
}

CanvasMenuCommands::CanvasMenuCommands(CanvasViewModel& model, ICanvasDocumentView& view, Hooks hooks, CanvasShareCommands* share)
    : m_model(model)
    , m_view(view)
    , m_hooks(std::move(hooks))
    , m_share(share)
{
}

void CanvasMenuCommands::perform(CanvasMenuAction action, const MenuPayload& payload)
{
    // Stays null for a structured payload; those branches look up the card id inside their own
    // payload.
    const Uuid* id = as<Uuid>(payload);
    // Commands that name a card act only while it is on the board.
    const bool cardOnBoard = id && m_model.card(*id);
    switch (action) {
    case A::none:
        return;
    case A::createGenericCard:
    case A::createChatCard:
    case A::createFolderCard:
    case A::createTableCard:
    case A::createRichTextCard:
        if (const Point* point = as<Point>(payload))
            createAt(action, *point);
        return;
    case A::openBrowserTab:
        if (const auto* tab = as<BrowserOpenTabPayload>(payload))
            openBrowserTab(*tab);
        return;
    case A::openFolderFromMenu:
        if (!cardOnBoard)
            return;
        m_model.enterFolder(*id);
        m_view.onViewportChanged();
        if (m_hooks.updateActionInputView)
            m_hooks.updateActionInputView();
        if (m_hooks.updateMiniPromptView)
            m_hooks.updateMiniPromptView();
        return;
    case A::renameCardFromMenu:
        if (!cardOnBoard)
            return;
        m_model.enterEditMode(*id);
        // Renaming has no command of its own in the model: it is edit mode plus a request that the
        // title take the focus.
        m_model.pendingTitleFocusCardId.set(*id);
        m_view.onViewportChanged();
        if (m_hooks.updateMiniPromptView)
            m_hooks.updateMiniPromptView();
        return;
    case A::setFolderColor:
        if (const auto* color = as<FolderColorPayload>(payload))
            setFolderColor(*color);
        return;
    case A::setGroupColor:
        if (const auto* color = as<GroupColorPayload>(payload))
            setGroupColor(*color);
        return;
    case A::ungroupFromMenu:
        if (!cardOnBoard)
            return;
        // The group's layer goes before the group leaves the model.
        if (m_hooks.recycleLayer)
            m_hooks.recycleLayer(*id);
        // The snapshot is dropped while the id still names a card on the board, for the same
        // reason as the layer.
        m_view.invalidateSnapshot(*id);
        m_model.ungroupCards(*id);
        m_view.syncModelIfNeeded();
        m_view.onViewportChanged();
        return;
    case A::setGroupPresentationMode:
        if (const auto* mode = as<GroupPresentationPayload>(payload)) {
            // Choosing the mode that is already set stops here, so no transition starts from a
            // mode to itself.
            if (!m_model.card(mode->cardId) || m_model.groupDisplayMode(mode->cardId) == mode->mode)
                return;
            // With the hook set this branch writes nothing to the model: the hook is handed the
            // new mode and is responsible for the change.
            if (m_hooks.animateSliderTransition) {
                m_hooks.animateSliderTransition(mode->cardId, mode->mode);
            } else if (m_model.setGroupDisplayMode(mode->cardId, mode->mode)) {
                // Without the animated transition the mode changes at once.
                refreshAfterLayerChange(mode->cardId);
                m_view.onViewportChanged();
            }
        }
        return;
    case A::setGroupDropboxState:
        if (const auto* dropbox = as<GroupDropboxPayload>(payload)) {
            // A false result skips the refresh, so the layer isn't rebuilt for nothing.
            if (!m_model.setGroupDropbox(dropbox->cardId, dropbox->isDropbox))
                return;
            refreshAfterLayerChange(dropbox->cardId);
            m_view.onViewportChanged();
        }
        return;
    case A::setGridGroupColumnCountFromMenu:
        if (const auto* columns = as<GroupGridColumnMenuPayload>(payload)) {
            // The grid layout is named along with the count because the model takes both in one
            // call.
            if (m_model.setGroupLayout(columns->cardId, FolderLayout::grid, columns->columnCount)) {
                m_view.syncModelIfNeeded();
                m_view.onViewportChanged();
            }
        }
        return;
    case A::setGroupLayoutFromMenu:
        if (const auto* layout = as<GroupLayoutMenuPayload>(payload)) {
            // A grid keeps the group's column count (2 when it has none).
            const CanvasCard* group = m_model.card(layout->cardId);
            const auto columns = layout->layout == FolderLayout::grid && group ? group->card.gridColumnCount() : std::nullopt;
            if (m_model.setGroupLayout(layout->cardId, layout->layout, columns)) {
                m_view.syncModelIfNeeded();
                m_view.onViewportChanged();
            }
        }
        return;
    case A::sortGroupFromMenu:
        if (const auto* sort = as<GroupSortMenuPayload>(payload)) {
            if (m_model.sortGroup(sort->cardId, sort->criterion)) {
                m_view.syncModelIfNeeded();
                m_view.onViewportChanged();
            }
        }
        return;
    case A::toggleCardShadow:
        // Two payload forms are accepted: the list the context menu builds, or a single card id.
        if (const auto* shadow = as<ShadowMenuPayload>(payload))
            toggleCardShadow(shadow->cardIds);
        else if (id)
            toggleCardShadow({ *id });
        return;
    case A::toggleLinkCardTemplateFromMenu: {
        if (!id)
            return;
        const auto& cards = m_model.cards();
        // Checks the kind as well as the id, so the template flag is written to link cards alone.
        // The payload has no target state, and the new value is the opposite of the one stored
        // now.
        const auto link = std::find_if(cards.begin(), cards.end(), [&](const auto& c) { return c->id == *id && c->card.kind == CardKind::link; });
        if (link == cards.end())
            return;
        if (m_model.setLinkCardTemplate(*id, !(*link)->card.isTemplate())) {
            m_view.syncModelIfNeeded();
            m_view.onViewportChanged();
        }
        return;
    }
    case A::toggleFieldVisibility:
        toggleFieldVisibility(payload);
        return;
    case A::copyFieldValue:
        copyFieldValue(payload);
        return;
    case A::toggleBoardAgentGuideFromMenu: {
        if (!cardOnBoard)
            return;
        const bool isGuide = m_model.isBoardAgentGuideCard(*id);
        // Choosing the current guide clears it, and choosing another card names that one. The
        // step's name in the history follows the direction.
        m_model.withHistoryTransaction(isGuide ? "Clear Agent Guide" : "Set Agent Guide", std::nullopt, HistoryMergeMode::none(),
            [&] { m_model.setBoardAgentGuide(isGuide ? std::nullopt : std::optional(*id)); });
        return;
    }
    case A::exportGroupAsImage:
    case A::exportGroupAsPDF:
        // The menu was built earlier, so the group test is made again before the request is posted
        // with the group's id.
        if (cardOnBoard && m_model.card(*id)->card.isGroupNode())
            m_model.notificationCenter().post(action == A::exportGroupAsImage ? CanvasNotifications::groupCardImageExportRequested
                                                                              : CanvasNotifications::groupCardPDFExportRequested,
                nullptr, { { CanvasNotifications::Key::groupId, *id } });
        return;
    case A::exportSelectedGroupsAsPDF:
        // The named groups still on the board, in the order named; fewer than two export nothing.
        if (const auto* named = as<std::vector<Uuid>>(payload)) {
            // The list dates from when the menu was built, so it is filtered again. With three
            // groups named and one since removed, the other two are still exported; with two named
            // and one removed, nothing is.
            UuidList groups;
            for (const Uuid& each : *named)
                if (const CanvasCard* card = m_model.card(each); card && card->card.isGroupNode())
                    groups.push_back(each);
            if (groups.size() >= 2)
                m_model.notificationCenter().post(CanvasNotifications::selectedGroupsPDFExportRequested, nullptr,
                    { { CanvasNotifications::Key::groupIds, std::move(groups) } });
        }
        return;
    case A::exportHTMLCardsAsPDF:
        if (cardOnBoard) {
            // Uses the same rule as the menu's title, applied to the selection as it is now. A
            // builder without an environment will do, because this list never asks about shadows.
            const std::vector<Uuid> cards = CanvasContextMenus(m_model).htmlCardsForPDFExport(*id);
            if (!cards.empty())
                m_model.notificationCenter().post(CanvasNotifications::htmlCardPDFExportRequested, nullptr,
                    { { CanvasNotifications::Key::cardIds, UuidList(cards.begin(), cards.end()) } });
        }
        return;
    case A::saveSelectionToCurrentFolder:
        m_model.saveSelectionIntoCurrentFolder();
        return;
    case A::showCardInFinder:
        if (cardOnBoard)
            showCardInFinder(*id);
        return;
    case A::publishCardToWeb:
    case A::copyPublishedLink:
    case A::unpublishCardLink:
        if (m_share)
            m_share->perform(action, payload);
        return;
    case A::removeCard:
        if (cardOnBoard)
            removeCard(*id);
        return;
    case A::groupSelectionIntoGrid:
        if (const auto* grid = as<SelectionGridGroupPayload>(payload))
            groupSelectionIntoGrid(grid->columnCount);
        return;
    }
}

// MARK: New cards

void CanvasMenuCommands::editFirstSelectedCard()
{
    // A copy: entering edit mode changes the selection.
    const std::set<Uuid> selected = m_model.selectedCardIds();
    // The set is ordered by id, so with several cards selected the lowest id is edited, not the
    // one selected first.
    if (!selected.empty())
        m_model.enterEditMode(*selected.begin());
}

void CanvasMenuCommands::createAt(CanvasMenuAction action, Point point)
{
    switch (action) {
    case A::createGenericCard:
        m_model.addGenericCard(point, true, true);
        break;
    case A::createFolderCard:
        m_model.addFolder(point, true, true);
        break;
    case A::createTableCard:
        // Three columns with three rows of three empty cells.
        m_model.addTableCard({ "Column 1", "Column 2", "Column 3" }, { { "", "", "" }, { "", "", "" }, { "", "", "" } }, false, point, true, true);
        break;
    case A::createChatCard: {
        const Uuid chat = m_model.addChatCard(point, true, true, true, false);
        // A chat is opened instead of put into edit mode, so this case returns before the shared
        // ending below.
        m_model.openChat(chat, true);
        m_view.onViewportChanged();
        return;
    }
    case A::createRichTextCard:
        // Returns early because that method enters edit mode itself.
        createRichTextCard(point);
        return;
    default:
        return;
    }
    editFirstSelectedCard();
    m_view.onViewportChanged();
}

void CanvasMenuCommands::createRichTextCard(Point point)
{
    const std::optional<CodableColor> swatch = RichTextBackgroundSwatch::randomColor();
    // The template's trailing line breaks are trimmed, leaving "# New Document" as the card's
    // text. The title is taken from the same trimmed text.
    const std::string markdown = unicode::trimmingWhitespace(newDocumentMarkdown);
    CardCreationParameters parameters;
    parameters.richText = markdown;
    CardData data = CardData::create(CardKind::richText, CanvasViewModel::extractTitle(markdown).value_or(""), parameters);
    data.shadowEnabled = true;
    // The random swatch may come back empty, and the card then gets this fixed colour.
    data.setRichTextBackgroundColor(swatch.value_or(CodableColor { 1, 1, 1, 1 }));

    // The offsets are half of the 520 by 200 size set just below: a click at (1000, 500) gives the
    // position (740, 400). Change the size and the offsets together.
    CanvasCard card(std::move(data), { point.x - 260, point.y - 100 }, m_model.currentFolderId.get());
    card.actualWidth = 520;
    card.actualHeight = 200;
    m_model.commitCreatedCard(std::move(card), { "Add Document" });
    // Runs after the commit so that the current folder's layout takes the new card into account.
    m_model.applyFolderLayoutIfNeeded(m_model.currentFolderId.get(), {}, std::nullopt, std::nullopt);
    m_model.notificationCenter().post(CanvasNotifications::scrollToPoint, nullptr,
        { { CanvasNotifications::Key::point, Point { point.x - 80, point.y + 20 } } });
    editFirstSelectedCard();
}

void CanvasMenuCommands::openBrowserTab(const BrowserOpenTabPayload& payload)
{
    // The card the tab was opened from may have gone since the menu was built, and then nothing
    // opens. A payload without an anchor, as from the canvas menu, passes.
    if (payload.anchorCardId && !m_model.card(*payload.anchorCardId))
        return;
    // The last flag is true just when there is no anchor. If no card comes back, edit mode is
    // skipped but the viewport is still reported as changed.
    if (auto id = m_model.addBrowserCard(payload.rawURL, payload.point, payload.anchorCardId, true, !payload.anchorCardId))
        m_model.enterEditMode(*id);
    m_view.onViewportChanged();
}

// MARK: Colours and shadows

void CanvasMenuCommands::refreshAfterLayerChange(const Uuid& id)
{
    // Call this after the model write: the old layer and snapshot go first, and the sync that
    // follows then works from the new state.
    if (m_hooks.recycleLayer)
        m_hooks.recycleLayer(id);
    m_view.invalidateSnapshot(id);
    m_view.syncModelIfNeeded();
}

void CanvasMenuCommands::setFolderColor(const FolderColorPayload& payload)
{
    if (!m_model.card(payload.cardId))
        return;
    // Nothing but the colour is written here; a group's colour also decides its shadow.
    m_model.updateCard(payload.cardId, [&](CardData& card) { card.setFolderColor(payload.color); });
    refreshAfterLayerChange(payload.cardId);
}

void CanvasMenuCommands::setGroupColor(const GroupColorPayload& payload)
{
    if (!m_model.card(payload.cardId))
        return;
    // One write, so one undo step restores the colour and the shadow together.
    m_model.updateCard(payload.cardId, [&](CardData& card) {
        card.setGroupColor(payload.color);
        // Overrides whatever the shadow command had set: a transparent colour turns the shadow
        // off, and any other colour turns it on.
        card.shadowEnabled = !payload.color.isTransparent();
    });
    refreshAfterLayerChange(payload.cardId);
    m_view.onViewportChanged();
}

bool CanvasMenuCommands::supportsShadow(const CanvasCard& card) const
{
    // Must agree with the answer the context menu was given, since this test decides which of the
    // offered cards are really changed.
    return m_hooks.cardSupportsShadow ? m_hooks.cardSupportsShadow(card) : CanvasViewModel::cardSupportsShadowForActions(card);
}

void CanvasMenuCommands::toggleCardShadow(const std::vector<Uuid>& ids)
{
    std::vector<Uuid> taking;
    std::optional<bool> common;
    for (const auto& id : ids) {
        const CanvasCard* card = m_model.card(id);
        // Cards that have left the board or take no shadow are passed over, and the others still
        // change.
        if (!card || !supportsShadow(*card))
            continue;
        // A mixed state has no single opposite, so the command gives up before anything is
        // written. Two cards that are both on go on to be switched off; one on and one off leave
        // both as they are.
        if (common && *common != card->card.shadowEnabled)
            return;
        common = card->card.shadowEnabled;
        taking.push_back(id);
    }
    // Also guarantees that the common state below has a value.
    if (taking.empty())
        return;
    const bool enabled = !*common;
    // One transaction around the loop, so a single undo restores the shadow of every card changed.
    m_model.withHistoryTransaction("Toggle Shadow", std::nullopt, HistoryMergeMode::none(), [&] {
        for (const auto& id : taking)
            m_model.updateCard(id, [&](CardData& card) { card.shadowEnabled = enabled; });
    });
    if (m_hooks.restyleShadow) {
        for (const auto& id : taking) {
            // Looked up again, because the pointers from the first loop date from before the
            // update. Groups are restyled with a corner radius of their own.
            if (const CanvasCard* card = m_model.card(id))
                m_hooks.restyleShadow(*card,
                    card->card.kind == CardKind::folder && card->card.folderNodeRole() == FolderNodeRole::group ? groupShadowCornerRadius
                                                                                                              : cardShadowCornerRadius);
        }
    }
    m_view.syncModelIfNeeded();
    m_view.onViewportChanged();
}

// MARK: Grouping, removing, revealing

void CanvasMenuCommands::groupSelectionIntoGrid(int columnCount)
{
    // A copy, since building the group and selecting it change the selection this set came from.
    const std::set<Uuid> selected = m_model.selectedCardIds();
    if (selected.size() < 2)
        return;
    for (const auto& id : selected) {
        // Done before the cards move into the group, so that none of them keeps a layer or
        // snapshot from its old place. If no group comes back, these have been dropped all the
        // same.
        if (m_hooks.recycleLayer)
            m_hooks.recycleLayer(id);
        m_view.invalidateSnapshot(id);
    }
    const auto group = m_model.createAutoLayoutGroup("Group", selected, FolderLayout::grid, columnCount, FolderAppearance::opaque);
    if (!group)
        return;
    // The new group becomes the whole selection, replacing the cards that went into it.
    m_model.setSelectedCardIds({ *group });
    m_view.syncModelIfNeeded();
    m_view.onViewportChanged();
    if (m_hooks.updateActionInputView)
        m_hooks.updateActionInputView();
    if (m_hooks.updateMiniPromptView)
        m_hooks.updateMiniPromptView();
}

void CanvasMenuCommands::removeCard(const Uuid& id)
{
    // A selected card stands for the whole selection: with a, b and c selected, removing b deletes
    // all three, while removing an unselected d deletes d alone. The set is a copy, so it can
    // still be walked after the deletion.
    const std::set<Uuid> removed = m_model.selectedCardIds().contains(id) ? m_model.selectedCardIds() : std::set<Uuid> { id };
    m_model.deleteCardsWithHistory(removed);
    // Runs after the deletion and for every deleted id, not just the one clicked.
    if (m_hooks.removeCardState) {
        for (const auto& each : removed)
            m_hooks.removeCardState(each);
    }
    m_view.onViewportChanged();
}

void CanvasMenuCommands::showCardInFinder(const Uuid& id)
{
    // Asked again because the targets may have changed since the menu was built. With none left,
    // or no hook to reveal them, a beep is the sole answer.
    const auto targets = m_model.finderRevealTargets(id);
    if (targets.empty() || !m_hooks.revealInFileManager) {
        if (m_model.hooks.beep)
            m_model.hooks.beep();
        return;
    }
    m_hooks.revealInFileManager(targets);
}

// MARK: Fields

std::optional<std::string> CanvasMenuCommands::fieldValue(const FieldContextMenuPayload& payload, const CardData& card)
{
    // An empty optional and an empty string differ for the caller: the first leaves the pasteboard
    // alone, the second is written to it. The note and link of a card that isn't a link give the
    // empty string.
    const bool isLink = card.kind == CardKind::link;
    switch (payload.kind) {
    case FieldContextMenuKind::title:
        return card.title;
    case FieldContextMenuKind::note:
        return isLink ? card.note() : std::string();
    case FieldContextMenuKind::link:
        return isLink ? card.link() : std::string();
    case FieldContextMenuKind::row:
        if (!payload.rowId || !isLink)
            return std::nullopt;
        // Searches the visible rows, so a row hidden since the menu was built yields nothing.
        for (const auto& row : card.rowItems()) {
            if (row.id == *payload.rowId)
                return CanvasViewModel::rowContentString(row);
        }
        return std::nullopt;
    case FieldContextMenuKind::image: {
        if (card.kind == CardKind::image)
            return card.imageURL();
        // A link card prefers the image it is showing and falls back to its first one. An image
        // card has already returned its own URL, or nothing.
        if (auto current = card.currentImageURL())
            return current;
        const auto images = card.images();
        if (isLink && !images.empty())
            return images.front();
        return std::nullopt;
    }
    }
    return std::nullopt;
}

void CanvasMenuCommands::copyFieldValue(const MenuPayload& payload)
{
    const auto* field = as<FieldContextMenuPayload>(payload);
    const CanvasCard* card = field ? m_model.card(field->cardId) : nullptr;
    if (!card)
        return;
    // Does nothing when the field has no value or no pasteboard hook is set.
    if (auto text = fieldValue(*field, card->card); text && m_model.hooks.writePlainTextToPasteboard)
        m_model.hooks.writePlainTextToPasteboard(*text);
}

// The three entry points share one method and differ in direction: this one flips the state, while
// the next two force it and change nothing when it already holds.
void CanvasMenuCommands::toggleFieldVisibility(const MenuPayload& payload) { changeField(payload, FieldChange::toggle); }
void CanvasMenuCommands::hideField(const MenuPayload& payload) { changeField(payload, FieldChange::hide); }
void CanvasMenuCommands::unhideField(const MenuPayload& payload) { changeField(payload, FieldChange::show); }

void CanvasMenuCommands::changeField(const MenuPayload& payload, FieldChange change)
{
    const auto* field = as<FieldContextMenuPayload>(payload);
    const CanvasCard* found = field ? m_model.card(field->cardId) : nullptr;
    // Visibility is a matter for link cards alone; for other kinds the command does nothing.
    if (!found || found->card.kind != CardKind::link)
        return;
    // Edits a copy and writes it back once at the end, so the stored card is never seen half
    // changed and an early return leaves it untouched.
    CardData card = found->card;
    bool changed = false;
    // Works on a "hidden" flag, so hiding means true and showing means false. Hiding a title that
    // is already hidden gives next equal to current, and changed stays false.
    const auto flag = [&](bool (CardData::*get)() const, void (CardData::*set)(bool)) {
        const bool current = (card.*get)();
        const bool next = change == FieldChange::toggle ? !current : change == FieldChange::hide;
        (card.*set)(next);
        changed = next != current;
    };
    switch (field->kind) {
    case FieldContextMenuKind::title:
        flag(&CardData::isTitleHidden, &CardData::setIsTitleHidden);
        break;
    case FieldContextMenuKind::note:
        flag(&CardData::isNoteHidden, &CardData::setIsNoteHidden);
        break;
    case FieldContextMenuKind::link:
        flag(&CardData::isLinkHidden, &CardData::setIsLinkHidden);
        break;
    case FieldContextMenuKind::image:
        // Only the toggle has a direction for the image: the one-way pair leaves it.
        if (change == FieldChange::toggle)
            flag(&CardData::isImageHidden, &CardData::setIsImageHidden);
        break;
    case FieldContextMenuKind::row: {
        if (!field->rowId)
            return;
        std::vector<CardRowItem> shown = card.rowItems();
        std::vector<CardRowItem> hidden = card.hiddenRowItems();
        const auto byId = [&](const CardRowItem& row) { return row.id == *field->rowId; };
        // The row goes to the end of the other list, not back to its old place. With a, b and c
        // shown, hiding b leaves a and c, and showing it again gives a, c, b.
        const auto move = [&](std::vector<CardRowItem>& from, std::vector<CardRowItem>& to) {
            const auto at = std::find_if(from.begin(), from.end(), byId);
            if (at == from.end())
                return false;
            to.push_back(*at);
            from.erase(at);
            return true;
        };
        // The hidden rows are searched first.
        if (change == FieldChange::show || change == FieldChange::toggle)
            changed = move(hidden, shown);
        // The test on changed matters for a toggle: a row just moved to the shown list would be
        // found there at once and moved straight back.
        if (!changed && (change == FieldChange::hide || change == FieldChange::toggle))
            changed = move(shown, hidden);
        if (changed) {
            // Both lists in one write: an undo never leaves the row in neither.
            card.setRowItems(std::move(shown));
            card.setHiddenRowItems(std::move(hidden));
        }
        break;
    }
    }
    // Leaves before the transaction, so a command without effect adds no empty step to the
    // history.
    if (!changed)
        return;
    const Uuid id = field->cardId;
    // The write and the new size it gives the card are one step.
    m_model.withHistoryTransaction("Update Cards", std::nullopt, HistoryMergeMode::none(), [&] {
        // Replaces the whole stored card with the edited copy, not just the field that changed.
        m_model.updateCard(id, [&](CardData& stored) { stored = card; });
        recalculateLayoutForVisibleContentMutations(m_model, { id });
    });
    // The snapshot still shows the old fields and size, so it goes before the view is synced.
    m_view.invalidateSnapshot(id);
    m_view.syncModelIfNeeded();
}

} // namespace tolvin::desktop
