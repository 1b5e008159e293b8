/*
 * Builds the menu trees for right-clicks on the canvas, pairing each command with a payload of ids
 * and values, so that it can run later without pointers into the card list. A click is tried on
 * the selection, then on the card under it, then on the bare canvas, and the first builder that
 * answers wins. The selection menu wraps the card menu of the card that was hit, so both share the
 * same entries. The export, shadow and save helpers read the model's current selection, which is
 * why the card path settles the selection before it builds. The model is held by reference and
 * must outlive this object.
 */
#include "Model/ViewModels/ContextMenus/CanvasContextMenus.hpp"

#include "Model/Kit/UserStrings.hpp"
#include "Model/Services/Sharing/ShareBundler.hpp"
#include "Model/Services/Sharing/ShareExportDocument.hpp"
#include "Model/Utilities/BrowserCardURLNormalizer.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"

#include "Platform/Substrings.hpp"

#include <algorithm>

namespace tolvin::desktop {

namespace {

using A = CanvasMenuAction;

// The normalizer reports a text it cannot take by throwing, so the exception is turned into a
// plain yes or no here. Its result is dropped because callers pass on the text as it was written.
bool accepted(const std::string& text)
{
    try {
        (void)BrowserCardURLNormalizer::normalize(text);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

std::string rowText(const CardRowItem& row) { return CanvasViewModel::rowContentString(row); }

// Names the card by id and the field by kind, with no copy of the value, so the command reads the
// field as it stands when it runs. A row id is given for row entries alone.
MenuEntry field(std::string title, A action, const CardData& card, FieldContextMenuKind kind, bool marked,
    std::optional<Uuid> rowId = std::nullopt)
{
    return MenuEntry::item(std::move(title), action, FieldContextMenuPayload { card.id, kind, rowId }, marked);
}

// An image card qualifies by its kind, even without a URL; a link card needs at least one image.
bool hasImageEntry(const CardData& card) { return card.kind == CardKind::image || (card.kind == CardKind::link && !card.images().empty()); }

} // namespace

CanvasContextMenus::CanvasContextMenus(CanvasViewModel& model)
    : m_model(model)
{
}

CanvasContextMenus::CanvasContextMenus(CanvasViewModel& model, Environment environment)
    : m_model(model)
    , m_environment(std::move(environment))
{
}

// CanvasMenuCommands makes the same choice with its own hook. The two should be given the same
// answer, or an entry may be offered for a card that the command then skips.
bool CanvasContextMenus::supportsShadow(const CanvasCard& card) const
{
    return m_environment.cardSupportsShadow ? m_environment.cardSupportsShadow(card) : CanvasViewModel::cardSupportsShadowForActions(card);
}

// MARK: Which menu a right-click gets

std::optional<MenuSpec> CanvasContextMenus::menuForRightClick(Point point)
{
    // The selection has to come first: the card builder would also answer for a selected card, and
    // the grouping entries for several cards would never be reached.
    if (auto menu = contextMenuForSelection(point))
        return menu;
    if (auto menu = contextMenuForCard(point))
        return menu;
    return contextMenuForCanvas(point);
}

std::optional<MenuSpec> CanvasContextMenus::contextMenuForSelection(Point point) const
{
    // While a card is being edited the selection menu stays away, and the click goes on to the
    // card builder, which has its own rule for that state.
    if (m_model.editableCardId.get())
        return std::nullopt;
    const auto& selected = m_model.selectedCardIds();
    if (selected.size() < 2)
        return std::nullopt;
    const CanvasCard* hit = m_model.cardAt(point);
    // A click on a card outside the selection is about that card, so it falls through to the card
    // menu. A click that hits no card keeps the selection menu, built without an anchor.
    if (hit && !selected.contains(hit->id))
        return std::nullopt;
    // Counts the selected cards that are really in the card list, since the selection is just a
    // set of ids. With two ids selected and one of them not in the list, the count is 1 and no
    // selection menu is built.
    size_t matching = 0;
    for (const auto& card : m_model.cards()) {
        if (!selected.contains(card->id))
            continue;
        // One slide group in the selection is enough to rule out the whole menu.
        if (card->card.isSlideGroupNode())
            return std::nullopt;
        ++matching;
    }
    if (matching < 2)
        return std::nullopt;
    return makeSelectionContextMenu(hit);
}

std::optional<MenuSpec> CanvasContextMenus::contextMenuForCard(Point point)
{
    // In edit mode the point is ignored: the edited card gets its menu wherever the click lands if
    // it is a table, and other kinds get none. It is looked up among the visible cards, so an
    // edited card that isn't visible gets none either.
    if (const auto editing = m_model.editableCardId.get()) {
        for (const auto& card : m_model.visibleCards()) {
            if (card->id == *editing)
                return card->card.kind == CardKind::table ? std::optional(makeCardContextMenu(*card)) : std::nullopt;
        }
        return std::nullopt;
    }
    const CanvasCard* hit = m_model.cardAt(point);
    if (!hit)
        return std::nullopt;
    // A copy: selecting may replace the card list's entries.
    const CanvasCard card = *hit;
    // A card that is already selected leaves the selection as it is, so that the shadow, export
    // and save entries built next still cover the other selected cards.
    if (!m_model.selectedCardIds().contains(card.id))
        m_model.setSelectedCardIds({ card.id });
    return makeCardContextMenu(card);
}

std::optional<MenuSpec> CanvasContextMenus::contextMenuForCanvas(Point point) const
{
    // The edit check matters even after the two builders before it: they return nothing while a
    // card other than a table is edited, and without it that click would bring up the canvas menu.
    if (m_model.editableCardId.get() || m_model.cardAt(point))
        return std::nullopt;
    return makeCanvasContextMenu(point);
}

// MARK: The card menu

MenuSpec CanvasContextMenus::makeCardContextMenu(const CanvasCard& canvasCard) const
{
    const CardData& card = canvasCard.card;
    const Uuid& id = canvasCard.id;
    std::vector<MenuEntry> menu;

    // The card travels as the anchor and no point is given; the canvas menu's own tab entry does
    // the reverse.
    if (auto url = browserOpenTabURL(card))
        menu.push_back(MenuEntry::item("Open Tab", A::openBrowserTab, BrowserOpenTabPayload { *url, std::nullopt, id }));

    // Folders and groups share one card kind, so the node test decides: a folder is opened, a
    // group is ungrouped and has its presentation, layout and dropbox entries.
    if (card.kind == CardKind::folder && card.isFolderNode()) {
        menu.push_back(MenuEntry::item("Open Folder", A::openFolderFromMenu, id));
        menu.push_back(MenuEntry::item("Rename", A::renameCardFromMenu, id));
        menu.push_back(MenuEntry::submenu("Color", colorSubmenu(canvasCard, true)));
    } else if (card.kind == CardKind::folder) {
        menu.push_back(MenuEntry::item("Ungroup", A::ungroupFromMenu, id));
        menu.push_back(MenuEntry::item("Rename", A::renameCardFromMenu, id));
        const GroupDisplayMode mode = card.groupDisplayMode();
        menu.push_back(MenuEntry::submenu("Presentation",
            {
                MenuEntry::item("All Cards", A::setGroupPresentationMode, GroupPresentationPayload { id, GroupDisplayMode::allCards },
                    mode == GroupDisplayMode::allCards),
                MenuEntry::item("Slider", A::setGroupPresentationMode, GroupPresentationPayload { id, GroupDisplayMode::slider },
                    mode == GroupDisplayMode::slider),
            }));
        // The layouts a group can switch to, its own marked; slides keep their slide layout.
        if (!card.isSlideGroupNode()) {
            const FolderLayout layout = card.folderLayout();
            std::vector<MenuEntry> layouts;
            for (const auto& [title, each] : { std::pair { "Freeform", FolderLayout::freeform }, std::pair { "Horizontal Stack", FolderLayout::horizontal },
                     std::pair { "Vertical Stack", FolderLayout::vertical }, std::pair { "Grid", FolderLayout::grid } })
                layouts.push_back(MenuEntry::item(title, A::setGroupLayoutFromMenu, GroupLayoutMenuPayload { id, each }, layout == each));
            menu.push_back(MenuEntry::submenu("Layout", std::move(layouts)));
        }
        const bool isDropbox = card.isDropbox();
        // The payload holds the state wanted, not a request to flip, so the command does what the
        // title said even if the group has changed in the meantime.
        menu.push_back(MenuEntry::item(isDropbox ? "Remove a Dropbox" : "Make a Dropbox", A::setGroupDropboxState, GroupDropboxPayload { id, !isDropbox }));
        if (card.folderLayout() == FolderLayout::grid) {
            // The clamp keeps one of the four entries marked: a group with no count marks 2, a
            // count of 1 also marks 2, and a count of 7 marks 5.
            const int64_t current = std::clamp<int64_t>(card.gridColumnCount().value_or(2), 2, 5);
            std::vector<MenuEntry> columns;
            for (int n = 2; n <= 5; ++n)
                columns.push_back(MenuEntry::item(std::to_string(n) + " Columns", A::setGridGroupColumnCountFromMenu,
                    GroupGridColumnMenuPayload { id, n }, n == current));
            menu.push_back(MenuEntry::submenu("Columns", std::move(columns)));
            menu.push_back(MenuEntry::submenu("Sort",
                {
                    MenuEntry::item("By Name", A::sortGroupFromMenu, GroupSortMenuPayload { id, GroupSortCriterion::name }),
                    MenuEntry::item("By Date", A::sortGroupFromMenu, GroupSortMenuPayload { id, GroupSortCriterion::date }),
                }));
        }
        menu.push_back(MenuEntry::submenu("Color", colorSubmenu(canvasCard, false)));
    } else if (card.kind == CardKind::table) {
        menu.push_back(MenuEntry::item("Rename", A::renameCardFromMenu, id));
    }

    // The entry covers a list of cards, which may be the whole selection. Its separator is added
    // with it, so no stray line appears when there is no entry.
    if (auto shadow = shadowMenuConfiguration(canvasCard)) {
        menu.push_back(MenuEntry::item("Shadow", A::toggleCardShadow, ShadowMenuPayload { shadow->first }, shadow->second));
        menu.push_back(MenuEntry::separator());
    }

    if (card.kind == CardKind::link) {
        const auto& cards = m_model.cards();
        // Looks the card up in the model's own list instead of relying on the card passed in. The
        // mark then shows the stored template state, and a card that isn't in the list gets no
        // entry.
        const auto link = std::find_if(cards.begin(), cards.end(), [&](const auto& c) { return c->id == id && c->card.kind == CardKind::link; });
        if (link != cards.end()) {
            menu.push_back(MenuEntry::item("Use as Template", A::toggleLinkCardTemplateFromMenu, id, (*link)->card.isTemplate()));
            menu.push_back(MenuEntry::separator());
        }
    }

    menu.push_back(MenuEntry::submenu("Show", visibilitySubmenu(card)));
    menu.push_back(MenuEntry::submenu("Copy", copySubmenu(card)));

    if (card.kind == CardKind::richText)
        menu.push_back(MenuEntry::item("Use as Agent Guide", A::toggleBoardAgentGuideFromMenu, id, m_model.isBoardAgentGuideCard(id)));

    if (card.isGroupNode()) {
        // One id means this group alone, with image and PDF export. Two or more mean the selection
        // is made of groups, and the entry then carries the list and offers PDF alone.
        const std::vector<Uuid> groups = groupCardsForPDFExport(id);
        if (groups.size() < 2)
            menu.push_back(MenuEntry::submenu("Export",
                { MenuEntry::item("Image...", A::exportGroupAsImage, id), MenuEntry::item("PDF...", A::exportGroupAsPDF, id) }, "Export"));
        else
            menu.push_back(selectedGroupsExportEntry(groups));
    }

    if (card.kind == CardKind::html) {
        // The count just picks the title. The payload is this card's id, and the command works out
        // the list again when it runs.
        const size_t count = htmlCardsForPDFExport(id).size();
        if (count == 1)
            menu.push_back(MenuEntry::item("Export as PDF...", A::exportHTMLCardsAsPDF, id));
        else if (count >= 2)
            menu.push_back(MenuEntry::item("Export HTML Cards as PDF...", A::exportHTMLCardsAsPDF, id));
    }

    if (auto save = saveSelectionEntry())
        menu.push_back(std::move(*save));

    if (!m_model.finderRevealTargets(id).empty())
        menu.push_back(MenuEntry::item(std::string(UserStrings::localized("Show in Finder")), A::showCardInFinder, id));

    if (card.kind != CardKind::chat) {
        MenuEntry publish = MenuEntry::item("Publish to Web...", A::publishCardToWeb, id);
        // A browser card in the tree greys out publishing and gives the reason as the tooltip. The
        // two entries for an existing link stay enabled.
        if (auto reason = shareExportDisabledReason(canvasCard, m_model.cards())) {
            publish.enabled = false;
            publish.tooltip = std::move(reason);
        }
        menu.push_back(MenuEntry::submenu("Share",
            { std::move(publish), MenuEntry::item("Copy Published Link", A::copyPublishedLink, id),
                MenuEntry::item("Unpublish Link...", A::unpublishCardLink, id) },
            "Share"));
    }

    menu.push_back(MenuEntry::separator());
    // Names this card alone; the command widens it to the whole selection when the card is part of
    // it.
    menu.push_back(MenuEntry::item("Remove", A::removeCard, id));
    return { std::move(menu) };
}

std::vector<MenuEntry> CanvasContextMenus::colorSubmenu(const CanvasCard& canvasCard, bool isFolder) const
{
    const CardData& card = canvasCard.card;
    const Uuid& id = canvasCard.id;
    std::vector<MenuEntry> entries;
    if (isFolder) {
        // The mark compares the hex text, so a colour that matches no preset leaves the submenu
        // without a mark.
        const std::string current = card.folderColor().hex;
        for (const auto& preset : FolderColorPreset::all()) {
            MenuEntry entry = MenuEntry::item(preset.displayName, A::setFolderColor, FolderColorPayload { id, preset.color }, current == preset.color.hex);
            entry.swatch = preset.color;
            entries.push_back(std::move(entry));
        }
    } else {
        const std::string current = card.groupColor().hex;
        for (const auto& preset : GroupColorPreset::all()) {
            MenuEntry entry = MenuEntry::item(preset.displayName, A::setGroupColor, GroupColorPayload { id, preset.color }, current == preset.color.hex);
            entry.swatch = preset.color;
            entries.push_back(std::move(entry));
        }
    }
    return entries;
}

std::optional<std::pair<std::vector<Uuid>, bool>> CanvasContextMenus::shadowMenuConfiguration(const CanvasCard& card) const
{
    const auto& selected = m_model.selectedCardIds();
    // With several cards selected and this one among them, the entry speaks for all of them.
    // Otherwise it speaks for this card, whatever else is selected.
    if (selected.size() > 1 && selected.contains(card.id)) {
        std::vector<Uuid> ids;
        std::optional<bool> common;
        for (const auto& candidate : m_model.cards()) {
            if (!selected.contains(candidate->id))
                continue;
            // One card without shadow support removes the entry for the whole selection.
            if (!supportsShadow(*candidate))
                return std::nullopt;
            // One mark can't stand for a mixed state. With shadows on, on and off, the third card
            // differs from the common value and there is no entry.
            if (common && *common != candidate->card.shadowEnabled)
                return std::nullopt;
            common = candidate->card.shadowEnabled;
            ids.push_back(candidate->id);
        }
        if (ids.size() < 2)
            return std::nullopt;
        return std::pair { std::move(ids), *common };
    }
    if (!supportsShadow(card))
        return std::nullopt;
    return std::pair { std::vector<Uuid> { card.id }, card.card.shadowEnabled };
}

std::vector<MenuEntry> CanvasContextMenus::visibilitySubmenu(const CardData& card)
{
    const bool isLink = card.kind == CardKind::link;
    // The hidden flags count for link cards alone. On another kind a hidden flag of true still
    // gives a marked entry, because the isLink test fails.
    const auto shown = [&](bool hidden) { return !(isLink && hidden); };
    std::vector<MenuEntry> entries;
    if (hasImageEntry(card)) {
        const std::string title = !isLink || card.images().size() == 1 ? "Image" : "Images";
        entries.push_back(field(title, A::toggleFieldVisibility, card, FieldContextMenuKind::image, shown(card.isImageHidden())));
    }
    entries.push_back(field("Title", A::toggleFieldVisibility, card, FieldContextMenuKind::title, shown(card.isTitleHidden())));
    entries.push_back(field("Description", A::toggleFieldVisibility, card, FieldContextMenuKind::note, shown(card.isNoteHidden())));
    if (isLink && !card.link().empty())
        entries.push_back(field("Link", A::toggleFieldVisibility, card, FieldContextMenuKind::link, !card.isLinkHidden()));
    if (isLink) {
        const auto hidden = card.hiddenRowItems();
        std::vector<CardRowItem> rows = card.rowItems();
        // Hidden rows are listed after the visible ones, so a row that gets hidden moves towards
        // the end of the submenu but can still be brought back.
        rows.insert(rows.end(), hidden.begin(), hidden.end());
        if (!rows.empty()) {
            entries.push_back(MenuEntry::separator());
            for (const auto& row : rows) {
                const bool isHidden = std::any_of(hidden.begin(), hidden.end(), [&](const CardRowItem& h) { return h.id == row.id; });
                entries.push_back(field(row.label, A::toggleFieldVisibility, card, FieldContextMenuKind::row, !isHidden, row.id));
            }
        }
    }
    return entries;
}

std::vector<MenuEntry> CanvasContextMenus::copySubmenu(const CardData& card)
{
    const bool isLink = card.kind == CardKind::link;
    std::vector<MenuEntry> entries;
    if (hasImageEntry(card)) {
        // A link card with several images copies the one being shown, which the title says. One
        // image, or an image card, needs no such distinction.
        const std::string title = !isLink || card.images().size() == 1 ? "Image URL" : "Current Image URL";
        entries.push_back(field(title, A::copyFieldValue, card, FieldContextMenuKind::image, false));
    }
    if (!card.title.empty())
        entries.push_back(field("Title", A::copyFieldValue, card, FieldContextMenuKind::title, false));
    if (isLink && !card.note().empty())
        entries.push_back(field("Description", A::copyFieldValue, card, FieldContextMenuKind::note, false));
    if (isLink && !card.link().empty())
        entries.push_back(field("Link URL", A::copyFieldValue, card, FieldContextMenuKind::link, false));
    // Hidden rows are left out here, unlike in the visibility submenu, and the same list is
    // searched when the value is copied.
    const auto rows = card.rowItems();
    if (isLink && !rows.empty()) {
        entries.push_back(MenuEntry::separator());
        for (const auto& row : rows)
            entries.push_back(field(row.label, A::copyFieldValue, card, FieldContextMenuKind::row, false, row.id));
    }
    return entries;
}

std::optional<std::string> CanvasContextMenus::browserOpenTabURL(const CardData& card)
{
    // The order is the priority: the card's own address first, then its images, then the note and
    // the rows. A link card with an empty link and no image, whose note is rejected, opens its
    // first row with an acceptable text.
    std::vector<std::string> candidates;
    const bool isLink = card.kind == CardKind::link;
    if (isLink && !card.link().empty())
        candidates.push_back(card.link());
    if (card.kind == CardKind::browser && !card.browserURL().empty())
        candidates.push_back(card.browserURL());
    if (card.kind == CardKind::image) {
        if (auto url = card.imageURL())
            candidates.push_back(*url);
    }
    if (auto current = card.currentImageURL())
        candidates.push_back(*current);
    if (isLink && !card.note().empty())
        candidates.push_back(card.note());
    if (isLink) {
        for (const auto& row : card.rowItems())
            candidates.push_back(rowText(row));
    }
    for (const auto& candidate : candidates) {
        if (accepted(candidate))
            return candidate;
    }
    return std::nullopt;
}

std::optional<std::string> CanvasContextMenus::shareExportDisabledReason(const CanvasCard& root, const CanvasCardList& allCards)
{
    // The error is built for its message and never thrown, so the tooltip uses the wording of the
    // export error itself.
    if (const CanvasCard* browser = ShareBundler::unsupportedBrowserCard(root, allCards))
        return ShareExportError::unsupportedBrowserCard(browser->id).what();
    return std::nullopt;
}

// MARK: Export lists

std::vector<Uuid> CanvasContextMenus::selectedGroupsForPDFExport() const
{
    const std::vector<Uuid> ordered = m_model.orderedSelectedCardIds();
    std::vector<Uuid> groups;
    for (const auto& id : ordered) {
        const CanvasCard* card = m_model.card(id);
        if (card && card->card.isGroupNode())
            groups.push_back(id);
    }
    // Comparing with the size of the selection rejects a mixed one: two groups and one image give
    // 2 against 3, so the list comes back empty. A selected id that the model no longer knows has
    // the same effect.
    if (groups.size() >= 2 && groups.size() == m_model.selectedCardIds().size())
        return groups;
    return {};
}

std::vector<Uuid> CanvasContextMenus::groupCardsForPDFExport(const Uuid& anchorCardId) const
{
    const CanvasCard* anchor = m_model.card(anchorCardId);
    if (!anchor || !anchor->card.isGroupNode())
        return {};
    if (m_model.selectedCardIds().contains(anchorCardId)) {
        // An empty list means the selection is mixed or holds a single group, and then the anchor
        // is exported alone.
        std::vector<Uuid> groups = selectedGroupsForPDFExport();
        if (!groups.empty())
            return groups;
    }
    return { anchorCardId };
}

std::vector<Uuid> CanvasContextMenus::htmlCardsForPDFExport(const Uuid& anchorCardId) const
{
    const CanvasCard* anchor = m_model.card(anchorCardId);
    if (!anchor || anchor->card.kind != CardKind::html)
        return {};
    if (!m_model.selectedCardIds().contains(anchorCardId))
        return { anchorCardId };
    // Other kinds in the selection are passed over, not a reason to give up as they are for
    // groups: three HTML cards and one image still give three ids.
    std::vector<Uuid> cards;
    for (const auto& id : m_model.orderedSelectedCardIds()) {
        const CanvasCard* card = m_model.card(id);
        if (card && card->card.kind == CardKind::html)
            cards.push_back(id);
    }
    return cards;
}

MenuEntry CanvasContextMenus::selectedGroupsExportEntry(const std::vector<Uuid>& groupIds)
{
    return MenuEntry::submenu("Export", { MenuEntry::item("PDF...", A::exportSelectedGroupsAsPDF, groupIds) }, "Export");
}

std::optional<MenuEntry> CanvasContextMenus::saveSelectionEntry() const
{
    // The model decides whether the selection can be saved and words the title. The entry has no
    // payload, since the command acts on the selection it finds.
    if (auto descriptor = m_model.saveSelectionDescriptorForCurrentSelection())
        return MenuEntry::item(descriptor->menuTitle, A::saveSelectionToCurrentFolder);
    return std::nullopt;
}

// MARK: The selection and canvas menus

MenuSpec CanvasContextMenus::makeSelectionContextMenu(const CanvasCard* anchorCard) const
{
    std::vector<MenuEntry> grid;
    for (int n = 2; n <= 5; ++n)
        grid.push_back(MenuEntry::item("Grid " + std::to_string(n) + "x", A::groupSelectionIntoGrid, SelectionGridGroupPayload { n }));
    MenuSpec menu { { MenuEntry::submenu("Group", std::move(grid)) } };
    // Without an anchor no card menu follows, so the save and export entries it would have brought
    // are added here. With an anchor they come from the card menu, and adding them here as well
    // would show them twice.
    if (!anchorCard) {
        if (auto save = saveSelectionEntry())
            menu.entries.push_back(std::move(*save));
        if (const auto groups = selectedGroupsForPDFExport(); groups.size() >= 2)
            menu.entries.push_back(selectedGroupsExportEntry(groups));
        return menu;
    }
    MenuSpec card = makeCardContextMenu(*anchorCard);
    if (!card.empty()) {
        menu.entries.push_back(MenuEntry::separator());
        std::move(card.entries.begin(), card.entries.end(), std::back_inserter(menu.entries));
    }
    return menu;
}

MenuSpec CanvasContextMenus::makeCanvasContextMenu(Point point) const
{
    // The clicked point goes along with each command so that the new card can be placed there. The
    // tab entry has neither a URL nor an anchor card.
    return { {
        MenuEntry::item("New Card", A::createGenericCard, point),
        MenuEntry::item("Open Tab...", A::openBrowserTab, BrowserOpenTabPayload { std::nullopt, point, std::nullopt }),
        MenuEntry::separator(),
        MenuEntry::item("New Chat", A::createChatCard, point),
        MenuEntry::item("New Folder", A::createFolderCard, point),
        MenuEntry::item("New Document", A::createRichTextCard, point),
        MenuEntry::item("New Table", A::createTableCard, point),
    } };
}

} // namespace tolvin::desktop
