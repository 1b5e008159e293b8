// A context menu as data: entries in order, each with its title, the command it sends,
// what it carries, its check mark, whether it can be chosen, its tooltip and its
// submenu. The canvas builds it from the board model; the UI layer turns it into a
// toolkit menu and sends the chosen entry back to CanvasMenuCommands.
#pragma once

#include "Model/ViewModels/ContextMenus/CanvasMenuPayloads.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin::desktop {

// The commands the canvas menus send.
enum class CanvasMenuAction {
    none,
    openBrowserTab,
    createGenericCard,
    createChatCard,
    createFolderCard,
    createRichTextCard,
    createTableCard,
    openFolderFromMenu,
    renameCardFromMenu,
    setFolderColor,
    setGroupColor,
    ungroupFromMenu,
    setGroupPresentationMode,
    setGroupDropboxState,
    setGridGroupColumnCountFromMenu,
    setGroupLayoutFromMenu,
    sortGroupFromMenu,
    toggleCardShadow,
    toggleLinkCardTemplateFromMenu,
    toggleFieldVisibility,
    copyFieldValue,
    toggleBoardAgentGuideFromMenu,
    exportGroupAsImage,
    exportGroupAsPDF,
    exportSelectedGroupsAsPDF,
    exportHTMLCardsAsPDF,
    saveSelectionToCurrentFolder,
    showCardInFinder,
    publishCardToWeb,
    copyPublishedLink,
    unpublishCardLink,
    removeCard,
    groupSelectionIntoGrid,
};

// The command's name ("toggleCardShadow"), usable as an action name.
std::string_view canvasMenuActionName(CanvasMenuAction action);

struct MenuEntry {
    bool isSeparator = false;
    std::string title;
    // none for an entry that only opens its submenu.
    CanvasMenuAction action = CanvasMenuAction::none;
    MenuPayload payload {};
    bool marked = false;
    bool enabled = true;
    std::optional<std::string> tooltip {};
    // A colour entry's 12-point swatch.
    std::optional<RawCardColor> swatch {};
    // The submenu's own title when it has one ("Export", "Share").
    std::optional<std::string> submenuTitle {};
    std::vector<MenuEntry> children {};

    static MenuEntry separator() { return { .isSeparator = true }; }
    static MenuEntry item(std::string title, CanvasMenuAction action, MenuPayload payload = {}, bool marked = false)
    {
        return { .title = std::move(title), .action = action, .payload = std::move(payload), .marked = marked };
    }
    static MenuEntry submenu(std::string title, std::vector<MenuEntry> children, std::optional<std::string> submenuTitle = std::nullopt)
    {
        return { .title = std::move(title), .submenuTitle = std::move(submenuTitle), .children = std::move(children) };
    }
    bool hasSubmenu() const { return !isSeparator && action == CanvasMenuAction::none; }

    bool operator==(const MenuEntry&) const = default;
};

struct MenuSpec {
    std::vector<MenuEntry> entries;

    bool empty() const { return entries.empty(); }
    // The first entry titled `title` at the top level; null when there is none.
    const MenuEntry* find(std::string_view title) const;
    // The top-level titles in order, separators as "-".
    std::vector<std::string> titles() const;
    static std::vector<std::string> titles(const std::vector<MenuEntry>& entries);
};

} // namespace tolvin::desktop
