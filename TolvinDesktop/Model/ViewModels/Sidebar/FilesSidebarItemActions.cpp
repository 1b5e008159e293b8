/*
 * Carries out what clicks, the context menu and drags ask of the files sidebar: selecting,
 * renaming, creating, trashing and placing on the board. Selection and editing state live in the
 * FilesTreeState, whose paths are relative to the project, with the empty path for its root.
 * Renaming and creating take two steps: a begin call sets up the shared editingName, and a commit
 * or cancel ends the edit. Successful changes on disk are followed by a reload of the tree.
 * Services may be unset and are tested before use.
 */
#include "Model/ViewModels/Sidebar/FilesSidebarItemActions.hpp"

#include "Model/Kit/KeyTable.hpp"
#include "Model/Utilities/DragTypes.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"
#include "Model/ViewModels/PDFSliderImport.hpp"

#include "Platform/Error.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/SafeFs.hpp"
#include "Platform/Unicode.hpp"

#include <algorithm>
#include <set>

namespace tolvin::desktop {

namespace fs = std::filesystem;

namespace {

// Anything at `path`, a dangling symbolic link included.
bool somethingStandsAt(const fs::path& path)
{
    // A failed look counts as occupied unless the error says that nothing is there, so a path
    // whose state is unknown is refused rather than used.
    std::error_code error;
    return fs::symlink_status(path, error).type() != fs::file_type::not_found || (error && error != std::errc::no_such_file_or_directory);
}

} // namespace

FilesSidebarItemActions::FilesSidebarItemActions(FilesTreeState& state, CanvasViewModel& board, Services services)
    : m_state(state)
    , m_board(board)
    , m_services(std::move(services))
{
}

void FilesSidebarItemActions::beep() const
{
    if (m_services.beep)
        m_services.beep();
}

void FilesSidebarItemActions::reload()
{
    m_state.model().reload();
}

bool FilesSidebarItemActions::isSameOrDescendantFilesystemPath(std::string_view path, std::string_view ancestor)
{
    // The '/' test keeps names with a common prefix apart: for the ancestor "docs", "docs/a.txt"
    // matches and "docs2" does not. The ancestor must come without a trailing '/', or its children
    // no longer match.
    return path == ancestor || (path.size() > ancestor.size() && path.starts_with(ancestor) && path[ancestor.size()] == '/');
}

// MARK: Click selection

void FilesSidebarItemActions::handleTap(const FilesystemSidebarNode& node, uint32_t modifiers)
{
    const std::string& path = node.relativePath;
    if (modifiers & ModifierFlags::shift) {
        m_state.extendSelection(path);
        return;
    }
    if (modifiers & ModifierFlags::command) {
        // A copy is edited, so the published set changes in a single assignment per click.
        auto selected = m_state.selectedPaths.get();
        if (selected.erase(path)) {
            const bool empty = selected.empty();
            m_state.selectedPaths = std::move(selected);
            if (empty) {
                m_state.selectionAnchorPath.reset();
                m_state.activeSelectionPath.reset();
            } else {
                // Asked only after the new set is stored, so the path just removed is not chosen
                // again. Anchor and active path then both rest on a row that is still selected.
                m_state.activeSelectionPath = m_state.firstVisibleSelectedPath();
                m_state.selectionAnchorPath = m_state.activeSelectionPath;
            }
            return;
        }
        selected.insert(path);
        m_state.selectedPaths = std::move(selected);
        m_state.selectionAnchorPath = path;
        m_state.activeSelectionPath = path;
        return;
    }
    m_state.selectOnly(path);
}

// MARK: Rename

void FilesSidebarItemActions::beginRename(const FilesystemSidebarNode& node)
{
    // Filled in before editingPath marks the row as being edited, so the current name is there
    // from the start.
    m_state.editingName = node.name;
    m_state.editingPath = node.relativePath;
    m_state.renameFieldFocused = true;
}

bool FilesSidebarItemActions::isValidLeafName(std::string_view name)
{
    // The name must be a single path component: "..", or a '/' inside it, would lead the joined
    // path out of the intended folder, and a null character would end the name early in system
    // calls that take C strings.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

void FilesSidebarItemActions::commitRename(const FilesystemSidebarNode& node)
{
    const std::string name = unicode::trimmingWhitespace(m_state.editingName);
    // An invalid or unchanged name ends the edit without a beep: " notes " typed for "notes" trims
    // to the same name, and nothing is moved. The root, with its empty path, cannot be renamed.
    if (isValidLeafName(name) && name != node.name && !node.relativePath.empty()) {
        const fs::path destination = node.url.parent_path() / name;
        if (somethingStandsAt(destination)) {
            beep();
        } else {
            try {
                // Something may appear at the destination after the check above, so a move that
                // replaced its destination could still lose a file here.
                SafeFs::moveWithoutReplacing(node.url, destination);
                reload();
            } catch (const FileSystemError&) {
                beep();
            }
        }
    }
    // Reached on failure too, so a refused rename also closes the field and drops the typed text.
    cancelRename();
}

void FilesSidebarItemActions::cancelRename()
{
    m_state.editingPath.reset();
    m_state.editingName.clear();
}

// MARK: New file or folder

void FilesSidebarItemActions::startNewItem(const std::string& parentPath, bool isDirectory)
{
    // Renaming and creating share editingName, and commitNewItem() leaves its text there, so old
    // text would otherwise turn up as the new item's name.
    m_state.editingName.clear();
    m_state.pendingNewItem = FilesTreeState::NewItemRequest { parentPath, isDirectory };
    m_state.model().expand(parentPath);
    m_state.renameFieldFocused = true;
}

void FilesSidebarItemActions::commitNewItem(const std::string& parentPath, bool isDirectory)
{
    const std::string name = unicode::trimmingWhitespace(m_state.editingName);
    if (isValidLeafName(name)) {
        // An empty parentPath means the project folder itself.
        const fs::path parent = parentPath.empty() ? m_board.projectURL() : m_board.projectURL() / parentPath;
        const fs::path target = parent / name;
        bool created = false;
        if (isDirectory) {
            // create_directory makes one level only, so a parent that has vanished meanwhile ends
            // in a beep, not in a rebuilt chain of folders.
            std::error_code error;
            // False without an error when a folder of that name is there already.
            created = fs::create_directory(target, error) && !error;
            if (!created)
                beep();
        } else if (!somethingStandsAt(target)) {
            try {
                // Exclusive: a file that appeared meanwhile is left as it is.
                created = FileSystem::createNewFile(target);
            } catch (const FileSystemError&) {
                beep();
            }
        }
        if (created) {
            // The path expanded below is relative to the project: "b" created in "a" is "a/b",
            // while at the root it is just "b", with no leading slash.
            reload();
            if (isDirectory)
                m_state.model().expand(parentPath.empty() ? name : parentPath + "/" + name);
        }
    }
    // The request ends whatever the outcome, so after a refused name the user has to start a new
    // item again.
    m_state.pendingNewItem.reset();
}

void FilesSidebarItemActions::cancelNewItem()
{
    m_state.pendingNewItem.reset();
    m_state.editingName.clear();
}

// MARK: Context menu

std::vector<FilesSidebarItemActions::MenuEntry> FilesSidebarItemActions::contextMenu(const FilesystemSidebarNode& node) const
{
    const auto entry = [](std::string_view title, MenuAction action, bool destructive = false) {
        return MenuEntry { std::string(title), action, destructive };
    };
    // An entry with default values stands for a separator line.
    const MenuEntry separator {};
    std::vector<MenuEntry> menu { entry(revealTitle, MenuAction::reveal), separator };
    const bool isRoot = node.relativePath.empty();
    // The root is the project folder, so it is offered neither rename nor trash; commitRename()
    // and trashItem() turn down its empty path as well.
    if (isRoot) {
        menu.push_back(entry(openFolderTitle, MenuAction::openFolder));
        return menu;
    }
    if (node.isDirectory) {
        menu.push_back(entry(newFileTitle, MenuAction::newFile));
        menu.push_back(entry(newFolderTitle, MenuAction::newFolder));
        menu.push_back(separator);
    } else {
        // The clicked file alone decides between focusing and placing. The title follows what
        // placeOnCanvas() would take: with three visible rows selected, this one among them and
        // not yet placed, it is placeSelectedTitle.
        if (placedCardID(node))
            menu.push_back(entry(focusCardTitle, MenuAction::focusCard));
        else
            menu.push_back(entry(draggedURLs(node).size() >= 2 ? placeSelectedTitle : placeTitle, MenuAction::placeOnCanvas));
        menu.push_back(separator);
    }
    menu.push_back(entry(renameTitle, MenuAction::rename));
    menu.push_back(entry(moveToTrashTitle, MenuAction::moveToTrash, true));
    return menu;
}

void FilesSidebarItemActions::perform(MenuAction action, const FilesystemSidebarNode& node)
{
    switch (action) {
    case MenuAction::reveal:
        if (m_services.reveal)
            m_services.reveal({ node.url });
        return;
    case MenuAction::openFolder:
        if (m_services.openFolder)
            m_services.openFolder();
        return;
    case MenuAction::newFile:
    case MenuAction::newFolder:
        m_state.model().expand(node.relativePath);
        startNewItem(node.relativePath, action == MenuAction::newFolder);
        return;
    case MenuAction::placeOnCanvas:
        placeOnCanvas(node);
        return;
    case MenuAction::focusCard:
        focusPlacedCard(node);
        return;
    case MenuAction::rename:
        beginRename(node);
        return;
    case MenuAction::moveToTrash:
        trashItem(node);
        return;
    }
}

// MARK: Trash

void FilesSidebarItemActions::trashItem(const FilesystemSidebarNode& node)
{
    // This is a reference into node, and the board call below reloads the tree, so the caller must
    // pass a node that such a reload does not destroy.
    const std::string& removed = node.relativePath;
    // The disk goes first: unless the trash took the item, neither the selection nor the board's
    // cards are touched.
    if (removed.empty() || !m_services.trash || !m_services.trash->moveToTrash(node.url)) {
        beep();
        return;
    }
    std::set<std::string> kept;
    // Trashing the folder "a" drops "a" and "a/b.txt" from the selection but keeps "ab.txt".
    for (const auto& path : m_state.selectedPaths.get()) {
        if (!isSameOrDescendantFilesystemPath(path, removed))
            kept.insert(path);
    }
    m_state.selectedPaths = kept;
    // An unset path counts as unaffected.
    const auto affected = [&](const std::optional<std::string>& path) { return path && isSameOrDescendantFilesystemPath(*path, removed); };
    if (kept.empty()) {
        m_state.selectionAnchorPath.reset();
        m_state.activeSelectionPath.reset();
    } else if (affected(m_state.selectionAnchorPath) || affected(m_state.activeSelectionPath)) {
        // The set no longer holds the trashed paths, so a surviving row is found although the tree
        // has not been reloaded yet. Both ends move together even if only one of them was removed.
        m_state.selectionAnchorPath = m_state.firstVisibleSelectedPath();
        m_state.activeSelectionPath = m_state.selectionAnchorPath;
    }
    // After the selection: deleting saves the board, and the save reloads the tree.
    m_board.deleteFilesystemBackedCards(removed, node.isDirectory, true);
    reload();
    // Comes last because it needs the rows as they are after the reload.
    m_state.pruneSelectionToVisibleNodes();
}

// MARK: Drag and placing

std::vector<fs::path> FilesSidebarItemActions::draggedURLs(const FilesystemSidebarNode& node) const
{
    const auto& selected = m_state.selectedPaths.get();
    // The selection is used only when it holds this node and at least one other; dragging an
    // unselected row leaves the selected ones out.
    if (selected.contains(node.relativePath) && selected.size() >= 2) {
        std::vector<fs::path> urls;
        // Walking the visible rows gives the order on screen, which the set of paths does not
        // follow, and leaves out selected paths that are not displayed now.
        for (const auto& row : m_state.orderedVisibleNodes()) {
            if (selected.contains(row.relativePath))
                urls.push_back(row.url);
        }
        // With no selected row visible the node itself is returned below, so the result is never
        // empty.
        if (!urls.empty())
            return urls;
    }
    return { node.url };
}

std::optional<std::string> FilesSidebarItemActions::dragPayload(const FilesystemSidebarNode& node) const
{
    return FilesystemSidebarDragPayloadCodec::data(draggedURLs(node));
}

void FilesSidebarItemActions::placeOnCanvas(const FilesystemSidebarNode& node)
{
    const auto urls = draggedURLs(node);
    // Read once, so every item is laid out around the same center even if placing one moves the
    // view.
    const Point center = m_board.currentViewportCenter();
    for (size_t i = 0; i < urls.size(); ++i) {
        const Point point = PDFSliderImport::gridPoint(center, i);
        // Only the last item takes the focus: of three, i = 2 gives 3 == 3, and the two before it
        // are placed without it.
        const bool focus = i + 1 == urls.size();
        if (unicode::lowercased(urls[i].extension().string()) == ".pdf") {
            // The task belongs to the board: a board closed meanwhile never gets the group.
            if (m_services.scheduler)
                m_services.scheduler->start(PDFSliderImport::importPDFAsSliderGroup(m_board, urls[i], point, focus, true, std::nullopt, pdfLongestSide),
                    [](PDFSliderImportResult) { }, [](std::exception_ptr) { });
            // The loop does not wait for the import. The PDF has used up grid position i, so the
            // files after it keep their own points whenever its group arrives.
            continue;
        }
        m_board.ingestDroppedLocalPathURL(urls[i], point, focus, true);
    }
}

std::optional<Uuid> FilesSidebarItemActions::placedCardID(const FilesystemSidebarNode& node) const
{
    // The bindings are keyed by card, so finding a path means a linear search. If several cards
    // show the same file, the first in the map's iteration order is taken.
    for (const auto& [id, binding] : m_board.projectStore().filesystemBindingsByCardID()) {
        if (binding.relativePath == node.relativePath)
            return id;
    }
    return std::nullopt;
}

void FilesSidebarItemActions::focusPlacedCard(const FilesystemSidebarNode& node)
{
    // The card is looked up afresh, because it may have gone since the menu was built; then
    // nothing happens.
    if (const auto id = placedCardID(node))
        m_board.focusCardUsingNativeCamera(*id, focusGroupFitPadding, std::nullopt);
}

bool FilesSidebarItemActions::isPlaced(const FilesystemSidebarNode& node) const
{
    // Uses the board's collection of placed paths, since a yes or no does not need
    // placedCardID()'s search for the card.
    return m_board.filesystemPlacedRelativePaths().contains(node.relativePath);
}

bool FilesSidebarItemActions::showsDisclosure(const FilesystemSidebarNode& node) const
{
    if (!node.isDirectory)
        return false;
    // Without a filter a folder keeps its disclosure control even when empty; with one, only if it
    // has children left to display.
    return !m_state.isFilterActive() || m_state.hasDisplayChildren(node);
}

} // namespace tolvin::desktop
