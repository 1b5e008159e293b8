// What the user does to one item of the files tree: click selection, rename in place, a
// new file or folder, the row's context menu, the Trash (with the cards bound to the
// item), a drag out, placing on the canvas and focusing the card that shows the item.
//
// Disk changes never replace anything: a rename moves only onto a free name (in one
// step, so a file that appears meanwhile is kept too), new files are created exclusively,
// and an item that cannot go to the desktop trash stays, never deleted instead. Failures
// beep; none throws to the caller.
#pragma once

#include "Model/Kit/TaskScheduler.hpp"
#include "Model/Services/Desktop/FileTrash.hpp"
#include "Model/ViewModels/Sidebar/FilesTreeState.hpp"

#include "Platform/Uuid.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin::desktop {

class CanvasViewModel;

class FilesSidebarItemActions {
public:
    enum class MenuAction { reveal, openFolder, newFile, newFolder, placeOnCanvas, focusCard, rename, moveToTrash };
    // A separator has no action.
    struct MenuEntry {
        std::string title {};
        std::optional<MenuAction> action {};
        bool isDestructive = false;
        bool operator==(const MenuEntry&) const = default;
    };

    struct Services {
        FileTrash* trash = nullptr;
        // Runs the PDF imports of placeOnCanvas; none: PDFs are not placed.
        TaskScheduler* scheduler = nullptr;
        std::function<void()> beep {};
        // "Open Folder…": the project controller's open panel.
        std::function<void()> openFolder {};
        // "Reveal in File Manager".
        std::function<void(const std::vector<std::filesystem::path>&)> reveal {};
    };

    static constexpr std::string_view revealTitle = "Reveal in File Manager";
    static constexpr std::string_view openFolderTitle = "Open Folder\u2026";
    static constexpr std::string_view newFileTitle = "New File";
    static constexpr std::string_view newFolderTitle = "New Folder";
    static constexpr std::string_view placeTitle = "Place on Canvas";
    static constexpr std::string_view placeSelectedTitle = "Place Selected on Canvas";
    static constexpr std::string_view focusCardTitle = "Focus Card on Canvas";
    static constexpr std::string_view renameTitle = "Rename";
    static constexpr std::string_view moveToTrashTitle = "Move to Trash";
    static constexpr std::string_view newFolderPlaceholder = "folder name";
    static constexpr std::string_view newFilePlaceholder = "file name";
    static constexpr int64_t pdfLongestSide = 1920;
    static constexpr double focusGroupFitPadding = 140;

    // The state and the board outlive the actions.
    FilesSidebarItemActions(FilesTreeState& state, CanvasViewModel& board, Services services);

    // A click on a row, `modifiers` as ModifierFlags: Shift extends, Command toggles,
    // otherwise the row alone. Never opens, expands or places anything.
    void handleTap(const FilesystemSidebarNode& node, uint32_t modifiers);

    void beginRename(const FilesystemSidebarNode& node);
    // Renames to the trimmed field text unless it is no single name, the same name, or a
    // name that is taken (a beep); always ends the rename.
    void commitRename(const FilesystemSidebarNode& node);
    void cancelRename();
    // Not empty, not "." or "..", no "/" (and no NUL). Not trimmed.
    static bool isValidLeafName(std::string_view name);

    void startNewItem(const std::string& parentPath, bool isDirectory);
    // Creates the folder or the empty file named by the trimmed field text; a file whose
    // name is taken is left alone without a beep. Always closes the new-item row.
    void commitNewItem(const std::string& parentPath, bool isDirectory);
    void cancelNewItem();

    // The row's menu as it is when asked for.
    std::vector<MenuEntry> contextMenu(const FilesystemSidebarNode& node) const;
    void perform(MenuAction action, const FilesystemSidebarNode& node);

    // To the desktop trash, then the cards bound to the item (a folder's: also below it)
    // go in one undo step and the board is saved. Nothing else changes when the trash
    // refuses. The project folder's row is never trashed.
    void trashItem(const FilesystemSidebarNode& node);

    // A row of a multi-selection: the visible selected items in tree order; else the row's own.
    std::vector<std::filesystem::path> draggedURLs(const FilesystemSidebarNode& node) const;
    // The sidebar-files payload of draggedURLs (none when it cannot be made).
    std::optional<std::string> dragPayload(const FilesystemSidebarNode& node) const;

    // Six to a row, 96 points apart, from the viewport's centre; only the last is
    // focused. A PDF becomes a slider group later, in a task of its own.
    void placeOnCanvas(const FilesystemSidebarNode& node);
    std::optional<Uuid> placedCardID(const FilesystemSidebarNode& node) const;
    void focusPlacedCard(const FilesystemSidebarNode& node);

    bool isPlaced(const FilesystemSidebarNode& node) const;
    // A file never; a folder always, except while filtering, when it must have children.
    bool showsDisclosure(const FilesystemSidebarNode& node) const;

    // `path` is `ancestor` or lies below it ("a/x" is under "a", "ab" is not).
    static bool isSameOrDescendantFilesystemPath(std::string_view path, std::string_view ancestor);

private:
    void beep() const;
    void reload();

    FilesTreeState& m_state;
    CanvasViewModel& m_board;
    Services m_services;
};

} // namespace tolvin::desktop
