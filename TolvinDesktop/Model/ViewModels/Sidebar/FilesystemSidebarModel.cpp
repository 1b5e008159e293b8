/*
 * Lists folders on demand into a map from a folder's relative path to its sorted children, and
 * flattens that map into rows by walking the expanded paths from "". Opened and closed folders are
 * saved in the defaults under a key made from the project path. A filter query instead starts a
 * recursive scan on a worker, which builds a separate map. A new query or another folder stops the
 * running scan, and a result is taken over only if it still fits the current query. bind() must
 * come first: without a root, listing, saving and scanning do nothing.
 */
#include "Model/ViewModels/Sidebar/FilesystemSidebarModel.hpp"

#include "Model/Kit/Awaiters.hpp"

#include "Platform/FileSystem.hpp"
#include "Platform/LocalizedCaseInsensitiveCompare.hpp"
#include "Platform/TextFolding.hpp"
#include "Platform/Unicode.hpp"

#include <algorithm>
#include <system_error>
#include <utility>

namespace tolvin::desktop {

namespace fs = std::filesystem;

namespace {

// The folder at `relativePath` below `root`, reached through real folders only: a
// symbolic link on the way (or at the end) is a file of the tree, never walked.
bool isRealFolderBelow(const fs::path& root, const std::string& relativePath)
{
    // status() follows links, so the project folder itself may be one; symlink_status() further
    // down does not. A path like "a/../b" is refused even though it would end inside the root.
    std::error_code error;
    fs::path folder = root;
    if (!fs::is_directory(fs::status(folder, error)))
        return false;
    if (relativePath.empty())
        return true;
    for (const auto& component : fs::path(relativePath)) {
        if (component.empty() || component == "." || component == "..")
            return false;
        folder /= component;
        if (!fs::is_directory(fs::symlink_status(folder, error)))
            return false;
    }
    return true;
}

// What a filter scan hands back to the main thread.
struct ScanOutcome {
    enum class Kind { done, stopped, failed };
    Kind kind = Kind::failed;
    FilesystemSidebarModel::NodeMap snapshot {};
};

bool scanFolder(const fs::path& root, const fs::path& directory, const std::string& parentRelativePath, const std::string& query,
    const std::stop_token& stop, FilesystemSidebarModel::NodeMap& snapshot)
{
    if (stop.stop_requested())
        throw FilesystemSidebarModel::ScanStopped {};
    std::vector<FilesystemSidebarNode> kept;
    for (auto& node : FilesystemSidebarModel::childNodes(root, directory)) {
        if (stop.stop_requested())
            throw FilesystemSidebarModel::ScanStopped {};
        const bool matches = FilesystemSidebarModel::nodeMatchesFilter(node, query);
        // A folder is scanned even when its own name matches, since its children need a list of
        // their own. Links do not count as directories here, so a link back up the tree cannot
        // make the recursion endless.
        const bool keptBelow = node.isDirectory && scanFolder(root, node.url, node.relativePath, query, stop, snapshot);
        if (matches || keptBelow)
            kept.push_back(std::move(node));
    }
    // A folder gets a list only if something in it was kept, and its parent then keeps the folder
    // too. For the query "note", docs/note.txt puts docs under "" although docs itself does not
    // match.
    if (kept.empty())
        return false;
    snapshot[parentRelativePath] = std::move(kept);
    return true;
}

} // namespace

FilesystemSidebarModel::FilesystemSidebarModel(UserDefaults& defaults, TaskScheduler& scheduler)
    : m_defaults(defaults)
    , m_scheduler(scheduler)
{
}

FilesystemSidebarModel::~FilesystemSidebarModel()
{
    // A scan still on the worker stops at its next check; its result is never delivered
    // (the task belongs to this model).
    m_filterStop.request_stop();
}

std::vector<FilesystemSidebarNode> FilesystemSidebarModel::childNodes(const fs::path& rootURL, const fs::path& directoryURL)
{
    std::error_code error;
    fs::directory_iterator listing(directoryURL, error);
    if (error)
        throw FileSystemError("list", directoryURL, error);

    // The slash keeps siblings out: with the root /p, /p/a/x gives a/x, but /pq/x must not count
    // as inside. A root of "/" has its slash already.
    std::string rootPrefix = rootURL.native();
    if (!rootPrefix.ends_with('/'))
        rootPrefix += '/';

    std::vector<FilesystemSidebarNode> nodes;
    // A failed increment() turns the iterator into the end one, which ends the loop just like a
    // complete listing; the check after the loop tells the two apart.
    for (const fs::directory_iterator end; listing != end; listing.increment(error)) {
        const fs::path& url = listing->path();
        const std::string name = url.filename().native();
        if (name.empty() || name.starts_with('.') || name == ".tolvin")
            continue;
        std::error_code typeError;
        const fs::file_status status = listing->symlink_status(typeError);
        if (typeError)
            continue;
        const std::string& path = url.native();
        FilesystemSidebarNode node;
        node.url = url;
        node.relativePath = path.starts_with(rootPrefix) ? path.substr(rootPrefix.size()) : name;
        node.name = name;
        node.isDirectory = fs::is_directory(status);
        nodes.push_back(std::move(node));
    }
    if (error)
        throw FileSystemError("list", directoryURL, error);

    std::ranges::stable_sort(nodes, [](const FilesystemSidebarNode& a, const FilesystemSidebarNode& b) {
        if (a.isDirectory != b.isDirectory)
            return a.isDirectory;
        return localizedCaseInsensitiveCompare(a.name, b.name) < 0;
    });
    return nodes;
}

std::string FilesystemSidebarModel::normalizedSearchText(std::string_view text)
{
    return foldingCaseAndDiacritics(text);
}

// The query must already be normalized, as just the node's side is folded here. The path is
// searched too, so "docs" also matches docs/a.txt, and a matching folder brings along what lies
// below it.
bool FilesystemSidebarModel::nodeMatchesFilter(const FilesystemSidebarNode& node, std::string_view normalizedQuery)
{
    return normalizedSearchText(node.name).find(normalizedQuery) != std::string::npos
        || normalizedSearchText(node.relativePath).find(normalizedQuery) != std::string::npos;
}

FilesystemSidebarModel::NodeMap FilesystemSidebarModel::buildFilterSnapshot(const fs::path& rootURL, const std::string& query,
    std::stop_token stop)
{
    NodeMap snapshot;
    scanFolder(rootURL, rootURL, "", query, stop, snapshot);
    return snapshot;
}

std::string FilesystemSidebarModel::expansionKey(const fs::path& projectURL)
{
    std::string path = FileSystem::standardized(fs::absolute(projectURL)).native();
    // Trailing slashes are cut so that /p and /p/ share one saved expansion; the size check keeps
    // "/" itself from becoming empty.
    while (path.size() > 1 && path.ends_with('/'))
        path.pop_back();
    return std::string(expandedKeyPrefix) + path;
}

std::set<std::string> FilesystemSidebarModel::loadPersistedExpansion(const fs::path& projectURL)
{
    const std::string key = expansionKey(projectURL);
    // With nothing saved yet, the project folder's row starts open. A saved empty list means that
    // this row was closed too and stays so; a value that is not a string list also opens nothing.
    if (!m_defaults.object(key))
        return { "" };
    const auto stored = m_defaults.stringArray(key);
    if (!stored)
        return {};
    return { stored->begin(), stored->end() };
}

void FilesystemSidebarModel::persistExpansion()
{
    if (!m_rootURL)
        return;
    AnyCodableValue::Array values;
    for (const auto& path : expanded.get())
        values.emplace_back(path);
    m_defaults.set(expansionKey(*m_rootURL), AnyCodableValue(std::move(values)));
}

void FilesystemSidebarModel::bind(const fs::path& projectURL)
{
    const bool sameFolder = m_rootURL && m_rootURL->native() == projectURL.native();
    m_rootURL = projectURL;
    // Binding the same folder again keeps filter and expansion and just lists the open folders
    // anew. For another folder the scan is stopped before its query and results are cleared.
    if (!sameFolder) {
        cancelFilterScan();
        filterQuery = std::string();
        isFiltering = false;
        filteredNodesByParent = NodeMap {};
        expanded = loadPersistedExpansion(projectURL);
        nodesByParent = NodeMap {};
    }
    // The top level is listed even when the project folder's row is closed, because the tree state
    // looks here to see whether that row has children.
    loadChildren("");
    std::vector<std::string> paths(expanded.get().begin(), expanded.get().end());
    std::ranges::stable_sort(paths, {}, &std::string::size);
    for (const auto& path : paths)
        loadChildren(path);
}

void FilesystemSidebarModel::loadChildren(const std::string& relativePath)
{
    if (!m_rootURL)
        return;
    std::vector<FilesystemSidebarNode> children;
    // A linked folder is never listed, and neither is a path that leaves the folder.
    if (isRealFolderBelow(*m_rootURL, relativePath)) {
        try {
            children = childNodes(*m_rootURL, relativePath.empty() ? *m_rootURL : *m_rootURL / relativePath);
        } catch (const FileSystemError&) {
            // Shows as an empty folder; the next reload drops it when it is gone.
        }
    }
    nodesByParent.modify([&](NodeMap& lists) { lists[relativePath] = std::move(children); });
}

bool FilesystemSidebarModel::pathExistsAndIsDirectory(const std::string& relativePath) const
{
    return m_rootURL && isRealFolderBelow(*m_rootURL, relativePath);
}

void FilesystemSidebarModel::reload()
{
    if (!m_rootURL)
        return;
    // The old set is copied first and checked path by path: folders that are gone, or have been
    // replaced by links, lose their expansion, and the shortened set is saved.
    const std::set<std::string> previouslyExpanded = expanded.get();
    const std::string query = filterQuery.get();
    nodesByParent = NodeMap {};
    loadChildren("");
    std::set<std::string> kept;
    for (const auto& path : previouslyExpanded) {
        if (!pathExistsAndIsDirectory(path))
            continue;
        kept.insert(path);
        loadChildren(path);
    }
    expanded = std::move(kept);
    persistExpansion();
    if (!query.empty())
        updateFilterQuery(query);
}

// Closing a folder keeps the expansion of those below it: with a and a/b open, closing and
// reopening a shows a/b open again. Opening lists the folder anew, so changes on disk show up.
void FilesystemSidebarModel::toggle(const std::string& relativePath)
{
    if (expanded.get().contains(relativePath)) {
        expanded.modify([&](auto& paths) { paths.erase(relativePath); });
    } else {
        expanded.modify([&](auto& paths) { paths.insert(relativePath); });
        loadChildren(relativePath);
    }
    persistExpansion();
}

void FilesystemSidebarModel::expand(const std::string& relativePath)
{
    if (expanded.get().contains(relativePath))
        return;
    expanded.modify([&](auto& paths) { paths.insert(relativePath); });
    loadChildren(relativePath);
    persistExpansion();
}

void FilesystemSidebarModel::collapse(const std::string& relativePath)
{
    if (!expanded.get().contains(relativePath))
        return;
    expanded.modify([&](auto& paths) { paths.erase(relativePath); });
    persistExpansion();
}

std::vector<FilesystemSidebarNode> FilesystemSidebarModel::visibleNodes() const
{
    std::vector<FilesystemSidebarNode> rows;
    walkVisible("", rows);
    return rows;
}

// Whether "" itself is expanded is not checked here; displayedVisibleNodes() decides that before
// it asks for the rows.
void FilesystemSidebarModel::walkVisible(const std::string& parentPath, std::vector<FilesystemSidebarNode>& into) const
{
    const auto found = nodesByParent.get().find(parentPath);
    if (found == nodesByParent.get().end())
        return;
    for (const auto& node : found->second) {
        into.push_back(node);
        if (node.isDirectory && expanded.get().contains(node.relativePath))
            walkVisible(node.relativePath, into);
    }
}

void FilesystemSidebarModel::cancelFilterScan()
{
    m_filterStop.request_stop();
    if (m_filterTask)
        m_filterTask->cancel();
}

void FilesystemSidebarModel::updateFilterQuery(std::string_view text)
{
    const std::string query = normalizedSearchText(unicode::trimmingWhitespace(text));
    cancelFilterScan();
    filterQuery = query;
    filteredNodesByParent = NodeMap {};
    if (query.empty() || !m_rootURL) {
        isFiltering = false;
        return;
    }
    isFiltering = true;
    // A stop source stays stopped once asked, so reusing the old one would end the new scan at its
    // first check.
    m_filterStop = std::stop_source();
    m_filterTask = m_scheduler.start(runFilterScan(*m_rootURL, query, m_filterStop.get_token()));
}

// The arguments are taken by value because the coroutine outlives the call that started it, and
// the worker gets its own copies so that it does not touch the model.
Task<void> FilesystemSidebarModel::runFilterScan(fs::path rootURL, std::string query, std::stop_token stop)
{
    auto scan = onWorker([rootURL, query, stop] {
        ScanOutcome outcome;
        try {
            outcome.snapshot = buildFilterSnapshot(rootURL, query, stop);
            outcome.kind = ScanOutcome::Kind::done;
        } catch (const ScanStopped&) {
            outcome.kind = ScanOutcome::Kind::stopped;
        } catch (const std::exception&) {
            outcome.kind = ScanOutcome::Kind::failed;
        }
        return outcome;
    });
    ScanOutcome outcome = co_await scan;
    switch (outcome.kind) {
    case ScanOutcome::Kind::stopped:
        // bind() and updateFilterQuery() set isFiltering themselves after stopping a scan, so a
        // late stop must leave it alone.
        break;
    case ScanOutcome::Kind::done:
        // A result for another folder or an older query is dropped.
        if (m_rootURL && FileSystem::standardized(*m_rootURL) == FileSystem::standardized(rootURL) && filterQuery.get() == query) {
            // The map is replaced before the signal, because the tree state's handler prunes the
            // selection against the rows it yields.
            filteredNodesByParent = std::move(outcome.snapshot);
            isFiltering = false;
            filterResultsChanged.emit();
        }
        break;
    case ScanOutcome::Kind::failed:
        // One folder that cannot be listed empties the whole filter: it reads as no matches.
        if (filterQuery.get() == query) {
            filteredNodesByParent = NodeMap {};
            isFiltering = false;
            filterResultsChanged.emit();
        }
        break;
    }
}

} // namespace tolvin::desktop
