// The model behind the files tree of the left sidebar: the project folder listed lazily
// (the top level and each expanded folder), the expanded folders remembered per project
// folder in the user's settings, and a filter that searches the whole folder on the
// worker and publishes the matches with the folders that lead to them.
//
// It knows nothing of cards and watches nothing on disk: it reads the folder again only
// on bind() and reload().
#pragma once

#include "Model/Kit/Task.hpp"
#include "Model/Kit/TaskScheduler.hpp"
#include "Model/ViewModels/Sidebar/FilesystemSidebarNode.hpp"

#include "Platform/Published.hpp"
#include "Platform/UserDefaults.hpp"

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin::desktop {

class FilesystemSidebarModel final : public ObservableObject, public TaskOwner {
public:
    // Child lists by their folder's relative path ("" is the top level), in display order.
    using NodeMap = std::map<std::string, std::vector<FilesystemSidebarNode>>;

    static constexpr std::string_view expandedKeyPrefix = "TolvinDesktop.Files.Expanded.";

    // Both outlive the model. Main thread only.
    FilesystemSidebarModel(UserDefaults& defaults, TaskScheduler& scheduler);
    ~FilesystemSidebarModel();
    FilesystemSidebarModel(const FilesystemSidebarModel&) = delete;
    FilesystemSidebarModel& operator=(const FilesystemSidebarModel&) = delete;

    // The child list of every folder loaded so far: the top level and the folders that
    // were expanded; a folder that could not be listed holds an empty list. A collapsed
    // folder keeps its list until reload() or a bind to another folder.
    Published<NodeMap> nodesByParent { *this };
    // The filter's result: every folder that keeps an entry, with its kept entries.
    // Empty while scanning, when nothing matches, and whenever filterQuery is empty.
    Published<NodeMap> filteredNodesByParent { *this };
    // The normalised filter text in force; empty: no filter.
    Published<std::string> filterQuery { *this };
    Published<bool> isFiltering { *this, false };
    // Relative paths of the expanded folders; "" is the project folder's own row.
    Published<std::set<std::string>> expanded { *this };
    // After a finished or failed scan stored its result (a published property announces
    // before it stores, so this is where the new result can be read).
    Signal<> filterResultsChanged;

    const std::optional<std::filesystem::path>& rootURL() const { return m_rootURL; }

    // Binds to the project folder and loads the top level and every expanded folder. A
    // bind to another folder ends the filter and takes that folder's stored expansion (a
    // folder seen for the first time: only ""); the same folder keeps both.
    void bind(const std::filesystem::path& projectURL);
    // Reads the tree again, drops expanded folders that are gone, stores the expansion and
    // restarts the filter in force.
    void reload();
    // Clears the result and starts a scan for the trimmed, folded text; blank text ends
    // filtering. The previous scan is stopped, and only the latest query is published.
    void updateFilterQuery(std::string_view text);

    // Each stores the expanded set (when bound). Paths are not checked.
    void toggle(const std::string& relativePath);
    void expand(const std::string& relativePath);
    void collapse(const std::string& relativePath);

    // The unfiltered rows below the project folder's row, depth first.
    std::vector<FilesystemSidebarNode> visibleNodes() const;

    // One folder, shallow: hidden entries (a leading ".") and ".tolvin" left out, entries
    // whose type cannot be read left out, symbolic links listed as files. Folders first,
    // then by name ignoring case (not numerically: "file10" before "file2"); equal names
    // keep the listing's order. Throws FileSystemError when the folder cannot be listed.
    static std::vector<FilesystemSidebarNode> childNodes(const std::filesystem::path& rootURL, const std::filesystem::path& directoryURL);
    // Case and accents folded.
    static std::string normalizedSearchText(std::string_view text);
    // The folded name, or else the folded relative path, contains the query literally.
    static bool nodeMatchesFilter(const FilesystemSidebarNode& node, std::string_view normalizedQuery);
    // Thrown by buildFilterSnapshot when `stop` was requested.
    struct ScanStopped { };
    // The filter result for the whole folder. Any folder that cannot be listed fails the
    // whole scan (FileSystemError). Checks `stop` on entering each folder and before each
    // entry. Touches no model state.
    static NodeMap buildFilterSnapshot(const std::filesystem::path& rootURL, const std::string& query, std::stop_token stop = {});
    // The settings key of a project folder's expansion: the prefix and the folder's
    // standardised absolute path.
    static std::string expansionKey(const std::filesystem::path& projectURL);

private:
    std::set<std::string> loadPersistedExpansion(const std::filesystem::path& projectURL);
    void persistExpansion();
    void loadChildren(const std::string& relativePath);
    bool pathExistsAndIsDirectory(const std::string& relativePath) const;
    void walkVisible(const std::string& parentPath, std::vector<FilesystemSidebarNode>& into) const;
    void cancelFilterScan();
    Task<void> runFilterScan(std::filesystem::path rootURL, std::string query, std::stop_token stop);

    UserDefaults& m_defaults;
    TaskScheduler& m_scheduler;
    std::optional<std::filesystem::path> m_rootURL;
    std::optional<TaskHandle> m_filterTask;
    std::stop_source m_filterStop;
};

} // namespace tolvin::desktop
