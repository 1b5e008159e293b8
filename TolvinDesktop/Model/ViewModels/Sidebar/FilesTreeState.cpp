/*
 * Works out which rows the files tree shows and keeps selection, filter and arrow keys in step
 * with them. A row is identified by its path relative to the project folder, whose own row has the
 * path "". With an active query the rows come from the model's filtered lists and the local
 * collapse set, otherwise from its plain lists and saved expansion. Steps that can hide rows end
 * with a prune of the selection, or clear it. show() has to come first, because it binds the model
 * to a folder.
 */
#include "Model/ViewModels/Sidebar/FilesTreeState.hpp"

#include "Model/Kit/CanvasNotifications.hpp"
#include "Model/Kit/KeyTable.hpp"

#include "Platform/FileSystem.hpp"

#include <algorithm>
#include <iterator>

namespace tolvin::desktop {

namespace fs = std::filesystem;

// A scan ends after setFilterText() has already pruned, so the selection is pruned again when the
// model announces the scan's result or failure.
FilesTreeState::FilesTreeState(FilesystemSidebarModel& model, NotificationCenter& notifications)
    : m_model(model)
    , m_notifications(notifications)
    , m_filterResults(model.filterResultsChanged.connect([this] { pruneSelectionToVisibleNodes(); }))
{
}

void FilesTreeState::show(const fs::path& projectURL, const void* board)
{
    if (board != m_board)
        observeBoard(board);
    // bind() empties the model's query for a new folder, so text typed before the first call has
    // to be applied after it, which also makes the scan run in the right folder.
    if (!m_shown) {
        m_shown = true;
        m_projectURL = projectURL;
        m_model.bind(projectURL);
        m_model.updateFilterQuery(m_filterText);
        clearSelection();
        return;
    }
    if (projectURL.native() == m_projectURL.native())
        return;
    m_projectURL = projectURL;
    m_filterText.clear();
    filterCollapsedPaths.clear();
    m_model.bind(projectURL);
    clearSelection();
}

void FilesTreeState::observeBoard(const void* board)
{
    m_board = board;
    m_boardObservers.clear();
    if (!board)
        return;
    for (const auto* name : { &CanvasNotifications::projectSaved, &CanvasNotifications::projectFilesystemExternallyChanged })
        m_boardObservers.push_back(m_notifications.addObserver(*name, board, [this](const Notification&) { reloadTree(); }));
}

void FilesTreeState::reloadTree()
{
    m_model.reload();
    pruneSelectionToVisibleNodes();
}

void FilesTreeState::setFilterText(std::string text)
{
    m_filterText = std::move(text);
    filterCollapsedPaths.clear();
    m_model.updateFilterQuery(m_filterText);
    // A non-empty query discards the old results at once, so this prune, running before the scan
    // delivers, leaves at most the project folder's row selected.
    pruneSelectionToVisibleNodes();
}

TolvinKeyPressResult FilesTreeState::escapeInFilterField()
{
    // The raw text is tested rather than the query: a field holding just spaces has no active
    // filter, yet Escape still empties it.
    if (m_filterText.empty())
        return TolvinKeyPressResult::ignored;
    clearFilter();
    return TolvinKeyPressResult::handled;
}

void FilesTreeState::clearFilter()
{
    setFilterText("");
    treeFocused = true;
}

// relativePath stays "", the key under which the model lists the top level and both expansion sets
// record this row. A folder "Plan.v2" is shown as "Plan".
FilesystemSidebarNode FilesTreeState::rootNode() const
{
    FilesystemSidebarNode node;
    node.url = m_projectURL;
    node.name = FileSystem::standardized(m_projectURL).filename().stem().native();
    node.isDirectory = true;
    return node;
}

// The project folder's row is added unconditionally, so the result has at least one element;
// moveKeyboardSelection() relies on that for its clamp.
std::vector<FilesystemSidebarNode> FilesTreeState::orderedVisibleNodes() const
{
    std::vector<FilesystemSidebarNode> rows { rootNode() };
    for (auto& node : displayedVisibleNodes())
        rows.push_back(std::move(node));
    return rows;
}

std::vector<FilesystemSidebarNode> FilesTreeState::displayedVisibleNodes() const
{
    if (!isRootExpandedForDisplay())
        return {};
    if (isFilterActive())
        return filteredVisibleNodes("");
    return m_model.visibleNodes();
}

// Walks the filtered lists depth first. With src under "" and a.cpp under src the rows are src,
// src/a.cpp; once src is in the collapse set its call returns nothing, while its own row, added by
// the caller, stays.
std::vector<FilesystemSidebarNode> FilesTreeState::filteredVisibleNodes(const std::string& parentPath) const
{
    std::vector<FilesystemSidebarNode> rows;
    if (filterCollapsedPaths.contains(parentPath))
        return rows;
    const auto& filtered = m_model.filteredNodesByParent.get();
    const auto found = filtered.find(parentPath);
    if (found == filtered.end())
        return rows;
    for (const auto& node : found->second) {
        rows.push_back(node);
        if (node.isDirectory) {
            for (auto& below : filteredVisibleNodes(node.relativePath))
                rows.push_back(std::move(below));
        }
    }
    return rows;
}

std::optional<std::string_view> FilesTreeState::treeMessage() const
{
    if (!isRootExpandedForDisplay() || pendingNewItem || !displayedVisibleNodes().empty())
        return std::nullopt;
    // The result map is also empty while a scan runs, so isFiltering tells "not known yet" from
    // "nothing found".
    if (isFilterActive())
        return m_model.isFiltering.get() ? filteringHint : noFilterMatchesHint;
    return emptyTreeHint;
}

bool FilesTreeState::isRootExpandedForDisplay() const
{
    // The saved expansion of the root is ignored while filtering, so matches show even in a
    // project whose tree is closed.
    if (isFilterActive())
        return !filterCollapsedPaths.contains("");
    return isRootExpanded();
}

// Does not ask whether the folder is open. A folder not yet listed, or with nothing kept below it
// by the filter, has no key and yields an empty list.
std::vector<FilesystemSidebarNode> FilesTreeState::children(const FilesystemSidebarNode& node) const
{
    if (!node.isDirectory)
        return {};
    const auto& map = isFilterActive() ? m_model.filteredNodesByParent.get() : m_model.nodesByParent.get();
    const auto found = map.find(node.relativePath);
    return found == map.end() ? std::vector<FilesystemSidebarNode> {} : found->second;
}

bool FilesTreeState::isExpandedForDisplay(const FilesystemSidebarNode& node) const
{
    if (!node.isDirectory)
        return false;
    if (isFilterActive())
        return hasDisplayChildren(node) && !filterCollapsedPaths.contains(node.relativePath);
    return m_model.expanded.get().contains(node.relativePath);
}

void FilesTreeState::toggleDisplayExpansion(const FilesystemSidebarNode& node)
{
    if (!node.isDirectory)
        return;
    if (!isFilterActive()) {
        m_model.toggle(node.relativePath);
    } else {
        if (!hasDisplayChildren(node))
            return;
        if (!filterCollapsedPaths.erase(node.relativePath))
            filterCollapsedPaths.insert(node.relativePath);
    }
    pruneSelectionToVisibleNodes();
}

void FilesTreeState::clearSelection()
{
    selectedPaths = std::set<std::string> {};
    selectionAnchorPath.reset();
    activeSelectionPath.reset();
}

void FilesTreeState::selectOnly(const std::string& path)
{
    selectedPaths = std::set<std::string> { path };
    selectionAnchorPath = path;
    activeSelectionPath = path;
}

std::optional<std::string> FilesTreeState::firstVisibleSelectedPath() const
{
    for (const auto& node : orderedVisibleNodes()) {
        if (selectedPaths.get().contains(node.relativePath))
            return node.relativePath;
    }
    return std::nullopt;
}

std::optional<std::string> FilesTreeState::currentSelectionPath() const
{
    if (activeSelectionPath && selectedPaths.get().contains(*activeSelectionPath))
        return activeSelectionPath;
    return firstVisibleSelectedPath();
}

std::optional<FilesystemSidebarNode> FilesTreeState::currentSelectionNode() const
{
    const auto path = currentSelectionPath();
    if (!path)
        return std::nullopt;
    for (auto& node : orderedVisibleNodes()) {
        if (node.relativePath == *path)
            return std::move(node);
    }
    return std::nullopt;
}

bool FilesTreeState::extendSelection(const std::string& path)
{
    const auto rows = orderedVisibleNodes();
    const auto position = [&](const std::string& wanted) { return std::ranges::find(rows, wanted, &FilesystemSidebarNode::relativePath); };
    const auto target = position(path);
    if (target == rows.end()) {
        selectOnly(path);
        return true;
    }
    std::string anchor = path;
    if (selectionAnchorPath)
        anchor = *selectionAnchorPath;
    else if (activeSelectionPath)
        anchor = *activeSelectionPath;
    else if (!selectedPaths.get().empty())
        anchor = *selectedPaths.get().begin();
    const auto start = position(anchor);
    if (start == rows.end()) {
        selectOnly(path);
        return true;
    }
    // minmax puts the two iterators in row order, so extending upwards works too. With rows "", a,
    // b, c, d and the anchor at c, extending to a selects a to c; the anchor stays at c, so
    // extending to d next selects just c and d.
    const auto [low, high] = std::minmax(start, target);
    std::set<std::string> range;
    for (auto row = low; row <= high; ++row)
        range.insert(row->relativePath);
    selectedPaths = std::move(range);
    selectionAnchorPath = anchor;
    activeSelectionPath = path;
    return true;
}

// The order matters: the selection is cut first, because the fallbacks for the active row and then
// the anchor are taken from what is left. With a and d/x selected and d/x both active and anchor,
// closing d leaves a in all three roles.
void FilesTreeState::pruneSelectionToVisibleNodes()
{
    std::set<std::string> visible;
    for (const auto& node : orderedVisibleNodes())
        visible.insert(node.relativePath);
    std::set<std::string> kept;
    std::ranges::set_intersection(selectedPaths.get(), visible, std::inserter(kept, kept.end()));
    if (kept != selectedPaths.get())
        selectedPaths = std::move(kept);
    if (selectionAnchorPath && !visible.contains(*selectionAnchorPath))
        selectionAnchorPath.reset();
    if (activeSelectionPath && !visible.contains(*activeSelectionPath))
        activeSelectionPath = firstVisibleSelectedPath();
    if (!selectionAnchorPath && !selectedPaths.get().empty())
        selectionAnchorPath = activeSelectionPath ? activeSelectionPath : firstVisibleSelectedPath();
}

bool FilesTreeState::canUseTreeKeyboardShortcuts() const
{
    return treeFocused && !filterFieldFocused && !renameFieldFocused && !editingPath && !pendingNewItem;
}

TolvinKeyPressResult FilesTreeState::moveKeyboardSelection(int delta, uint32_t modifiers)
{
    if (!canUseTreeKeyboardShortcuts())
        return TolvinKeyPressResult::ignored;
    const auto rows = orderedVisibleNodes();
    const auto count = ptrdiff_t(rows.size());
    // Without a selection the start lies just outside the rows: down gives -1 + 1 = 0, the first
    // row, and up gives count - 1, the last.
    ptrdiff_t start = delta > 0 ? -1 : count;
    if (const auto current = currentSelectionPath()) {
        const auto found = std::ranges::find(rows, *current, &FilesystemSidebarNode::relativePath);
        if (found != rows.end())
            start = found - rows.begin();
    }
    // At either end the clamp gives the start back: in five rows, 4 + 1 = 5 becomes 4. The key
    // still counts as handled, but nothing is selected or scrolled anew.
    const ptrdiff_t target = std::clamp(start + delta, ptrdiff_t(0), count - 1);
    if (target == start)
        return TolvinKeyPressResult::handled;
    const std::string path = rows[size_t(target)].relativePath;
    if ((modifiers & ModifierFlags::shift) && !selectedPaths.get().empty())
        extendSelection(path);
    else
        selectOnly(path);
    requestKeyboardScroll(path);
    return TolvinKeyPressResult::handled;
}

TolvinKeyPressResult FilesTreeState::collapseKeyboardSelection()
{
    if (!canUseTreeKeyboardShortcuts())
        return TolvinKeyPressResult::ignored;
    const auto node = currentSelectionNode();
    if (!node)
        return TolvinKeyPressResult::ignored;
    // An open folder with children is closed first. A file, a closed folder or an empty one passes
    // the selection to its parent instead: a/b leads to a, and a to the project folder's row "",
    // which has no parent.
    if (node->isDirectory && isExpandedForDisplay(*node) && hasDisplayChildren(*node)) {
        if (isFilterActive())
            filterCollapsedPaths.insert(node->relativePath);
        else
            m_model.collapse(node->relativePath);
        pruneSelectionToVisibleNodes();
        return TolvinKeyPressResult::handled;
    }
    if (!node->relativePath.empty()) {
        const std::string parent = parentRelativePath(node->relativePath);
        selectOnly(parent);
        requestKeyboardScroll(parent);
    }
    return TolvinKeyPressResult::handled;
}

TolvinKeyPressResult FilesTreeState::expandKeyboardSelection()
{
    if (!canUseTreeKeyboardShortcuts())
        return TolvinKeyPressResult::ignored;
    const auto node = currentSelectionNode();
    if (!node || !node->isDirectory)
        return TolvinKeyPressResult::ignored;
    if (isFilterActive()) {
        const auto shown = children(*node);
        if (shown.empty())
            return TolvinKeyPressResult::ignored;
        // The first press reopens a folder collapsed here; the next one finds nothing to erase and
        // steps to the first child.
        if (filterCollapsedPaths.erase(node->relativePath))
            return TolvinKeyPressResult::handled;
        selectOnly(shown.front().relativePath);
        requestKeyboardScroll(shown.front().relativePath);
        return TolvinKeyPressResult::handled;
    }
    if (m_model.expanded.get().contains(node->relativePath)) {
        const auto shown = children(*node);
        if (!shown.empty()) {
            selectOnly(shown.front().relativePath);
            requestKeyboardScroll(shown.front().relativePath);
        }
        return TolvinKeyPressResult::handled;
    }
    m_model.expand(node->relativePath);
    return TolvinKeyPressResult::handled;
}

// "a/b/c" gives "a/b", while "a" and "./a" both give "", so a top-level entry leads to the project
// folder's row.
std::string FilesTreeState::parentRelativePath(std::string_view path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string_view::npos)
        return {};
    std::string parent(path.substr(0, slash));
    return parent == "." ? std::string() : parent;
}

void FilesTreeState::requestKeyboardScroll(const std::string& path)
{
    pendingKeyboardScrollRequest = KeyboardScrollRequest { Uuid::random(), path };
}

} // namespace tolvin::desktop
