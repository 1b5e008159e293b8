// The canvas's three context menus, built as MenuSpec trees from the board model: the
// selection menu (several cards selected), a card's own menu and the canvas menu (empty
// canvas). Nothing is cached: every right-click builds afresh, and the only change made
// while building is the card menu taking the click on an unselected card, which selects
// that card alone.
#pragma once

#include "Model/Models/CanvasCard.hpp"
#include "Model/ViewModels/ContextMenus/MenuSpec.hpp"

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tolvin::desktop {

class CanvasViewModel;

class CanvasContextMenus {
public:
    // The view's own answers; empty functions fall back to the model's.
    struct Environment {
        // Whether the canvas draws a shadow for the card at all.
        std::function<bool(const CanvasCard&)> cardSupportsShadow {};
    };

    explicit CanvasContextMenus(CanvasViewModel& model);
    CanvasContextMenus(CanvasViewModel& model, Environment environment);

    // The menu a right-click at `point` (canvas coordinates) gets: the selection menu, else
    // the card menu, else the canvas menu; none lets the click fall through.
    std::optional<MenuSpec> menuForRightClick(Point point);
    std::optional<MenuSpec> contextMenuForSelection(Point point) const;
    std::optional<MenuSpec> contextMenuForCard(Point point);
    std::optional<MenuSpec> contextMenuForCanvas(Point point) const;

    MenuSpec makeCardContextMenu(const CanvasCard& card) const;
    MenuSpec makeSelectionContextMenu(const CanvasCard* anchorCard) const;
    MenuSpec makeCanvasContextMenu(Point point) const;

    // The cards the "Shadow" entry toggles and their common state; none when no entry.
    std::optional<std::pair<std::vector<Uuid>, bool>> shadowMenuConfiguration(const CanvasCard& card) const;
    // The text "Open Tab" opens for the card, as written; none when nothing qualifies.
    static std::optional<std::string> browserOpenTabURL(const CardData& card);
    // Why the card's tree cannot be published (a browser card in it); none when it can.
    static std::optional<std::string> shareExportDisabledReason(const CanvasCard& root, const CanvasCardList& allCards);

    // The selection when it is two or more groups and nothing else, in selection order.
    std::vector<Uuid> selectedGroupsForPDFExport() const;
    // That list when the anchor group is in it, else the anchor alone; empty when the
    // anchor is no group.
    std::vector<Uuid> groupCardsForPDFExport(const Uuid& anchorCardId) const;
    // The selected HTML cards in selection order when the anchor is selected, else the
    // anchor alone; empty when the anchor is no HTML card.
    std::vector<Uuid> htmlCardsForPDFExport(const Uuid& anchorCardId) const;

private:
    bool supportsShadow(const CanvasCard& card) const;
    std::vector<MenuEntry> colorSubmenu(const CanvasCard& card, bool isFolder) const;
    static std::vector<MenuEntry> visibilitySubmenu(const CardData& card);
    static std::vector<MenuEntry> copySubmenu(const CardData& card);
    static MenuEntry selectedGroupsExportEntry(const std::vector<Uuid>& groupIds);
    std::optional<MenuEntry> saveSelectionEntry() const;

    CanvasViewModel& m_model;
    Environment m_environment;
};

} // namespace tolvin::desktop
