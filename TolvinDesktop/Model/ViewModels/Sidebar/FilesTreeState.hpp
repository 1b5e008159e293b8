// The files sidebar's state besides the tree data: the selected rows with their anchor
// and active row, the filter text and the folders collapsed while filtering, focus, the
// pending rename or new item, and the arrow keys. The rows it shows are derived from the
// tree model on every use: the project folder's row, then the model's rows (or, while
// filtering, every folder of the result open unless collapsed here).
#pragma once

#include "Model/Kit/NotificationCenter.hpp"
#include "Model/Kit/TolvinKeyPressResult.hpp"
#include "Model/ViewModels/Sidebar/FilesystemSidebarModel.hpp"

#include "Platform/Published.hpp"
#include "Platform/Uuid.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin::desktop {

class FilesTreeState final : public ObservableObject {
public:
    static constexpr std::string_view filterPlaceholder = "Filter files...";
    static constexpr std::string_view clearFilterLabel = "Clear filter";
    static constexpr std::string_view filteringHint = "Filtering...";
    static constexpr std::string_view noFilterMatchesHint = "No matches";
    static constexpr std::string_view emptyTreeHint = "Folder is empty";

    // A request to centre a row; a fresh id makes two requests for one row differ.
    struct KeyboardScrollRequest {
        Uuid id {};
        std::string path {};
        bool operator==(const KeyboardScrollRequest&) const = default;
    };
    struct NewItemRequest {
        std::string parentPath {};
        bool isDirectory = false;
        bool operator==(const NewItemRequest&) const = default;
    };

    // Both outlive the state.
    FilesTreeState(FilesystemSidebarModel& model, NotificationCenter& notifications);
    FilesTreeState(const FilesTreeState&) = delete;
    FilesTreeState& operator=(const FilesTreeState&) = delete;

    FilesystemSidebarModel& model() { return m_model; }
    const FilesystemSidebarModel& model() const { return m_model; }

    // Shows the folder of `board` (its CanvasViewModel, the object of its save and
    // outside-change notifications, which reload the tree). The first call binds the model
    // with the filter text in force; another folder empties the filter first. Either
    // clears the selection.
    void show(const std::filesystem::path& projectURL, const void* board);
    const std::filesystem::path& projectURL() const { return m_projectURL; }

    Published<std::set<std::string>> selectedPaths { *this };
    std::optional<std::string> selectionAnchorPath;
    std::optional<std::string> activeSelectionPath;
    Published<std::optional<KeyboardScrollRequest>> pendingKeyboardScrollRequest { *this };
    std::optional<std::string> editingPath;
    std::string editingName;
    std::set<std::string> filterCollapsedPaths;
    std::optional<NewItemRequest> pendingNewItem;
    bool filterFieldFocused = false;
    bool treeFocused = false;
    bool renameFieldFocused = false;

    const std::string& filterText() const { return m_filterText; }
    // Forgets the filter's collapsed folders, filters by the text and prunes.
    void setFilterText(std::string text);
    // Escape in the filter field: ignored when it is empty, else empties it and focuses the tree.
    TolvinKeyPressResult escapeInFilterField();
    // The clear button: empties the text and focuses the tree.
    void clearFilter();
    // Shown while scanning; else while the text is not empty.
    bool showsFilterActivity() const { return m_model.isFiltering.get(); }
    bool showsClearFilterButton() const { return !showsFilterActivity() && !m_filterText.empty(); }

    // The project folder's row: its name without extension, never taken from the model.
    FilesystemSidebarNode rootNode() const;
    std::vector<FilesystemSidebarNode> orderedVisibleNodes() const;
    std::vector<FilesystemSidebarNode> displayedVisibleNodes() const;
    std::vector<FilesystemSidebarNode> filteredVisibleNodes(const std::string& parentPath) const;
    // The row under the project folder's row when nothing else shows there.
    std::optional<std::string_view> treeMessage() const;

    bool isFilterActive() const { return !m_model.filterQuery.get().empty(); }
    bool isRootExpanded() const { return m_model.expanded.get().contains(""); }
    bool isRootExpandedForDisplay() const;
    std::vector<FilesystemSidebarNode> children(const FilesystemSidebarNode& node) const;
    bool hasDisplayChildren(const FilesystemSidebarNode& node) const { return !children(node).empty(); }
    bool isExpandedForDisplay(const FilesystemSidebarNode& node) const;
    // The chevron: the model's expansion, or the filter view's own collapse set.
    void toggleDisplayExpansion(const FilesystemSidebarNode& node);

    void clearSelection();
    void selectOnly(const std::string& path);
    std::optional<std::string> firstVisibleSelectedPath() const;
    std::optional<std::string> currentSelectionPath() const;
    std::optional<FilesystemSidebarNode> currentSelectionNode() const;
    // From the anchor (else the active row, else the first selected path by text, else
    // `path`) to `path` among the visible rows. Always true.
    bool extendSelection(const std::string& path);
    void pruneSelectionToVisibleNodes();

    // The arrow keys, `modifiers` as ModifierFlags.
    bool canUseTreeKeyboardShortcuts() const;
    TolvinKeyPressResult moveKeyboardSelection(int delta, uint32_t modifiers = 0);
    TolvinKeyPressResult collapseKeyboardSelection();
    TolvinKeyPressResult expandKeyboardSelection();
    // The path without its last component; "" for a top-level one.
    static std::string parentRelativePath(std::string_view path);
    void requestKeyboardScroll(const std::string& path);

    // A save of the board or an outside change to its folder.
    void reloadTree();

private:
    void observeBoard(const void* board);

    FilesystemSidebarModel& m_model;
    NotificationCenter& m_notifications;
    std::filesystem::path m_projectURL;
    bool m_shown = false;
    const void* m_board = nullptr;
    std::string m_filterText;
    std::vector<NotificationToken> m_boardObservers;
    Connection m_filterResults;
};

} // namespace tolvin::desktop
