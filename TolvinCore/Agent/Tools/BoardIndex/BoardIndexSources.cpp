#include "Agent/Tools/BoardIndex/BoardIndexSources.hpp"

#include "Platform/FastHash.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/ParallelBatches.hpp"
#include "Platform/Unicode.hpp"

#include <algorithm>

namespace tolvin {

namespace fs = std::filesystem;

namespace {

// Runs `work(index)` for every index below `count`, on several threads when there are
// enough to pay for them; true when every call returned true (and stops early otherwise).
template<typename Work>
bool forAll(size_t count, size_t perThread, const Work& work)
{
    return parallelBatches(count, parallelThreadCount(count, perThread), 64, [&] { return work; });
}

std::string rootPrefix(const fs::path& projectURL)
{
    std::string prefix = projectURL.native();
    if (!prefix.ends_with('/'))
        prefix += '/';
    return prefix;
}

} // namespace

BoardIndexFile::SourceView viewOf(const BoardIndexSource& source)
{
    return { .path = source.path, .identity = source.identity, .target = source.target, .contentHash = source.contentHash };
}

BoardIndexFile::FolderView viewOf(const BoardIndexFolder& folder)
{
    return { .path = folder.path, .kind = folder.kind, .device = folder.device, .inode = folder.inode };
}

// MARK: - Project

std::optional<BoardIndexProject> BoardIndexProject::of(const fs::path& projectURL)
{
    if (!projectURL.is_absolute() || FileSystem::standardized(projectURL).native() != projectURL.native())
        return std::nullopt;
    try {
        return BoardIndexProject { .url = projectURL, .resolved = FileSystem::resolvingSymlinks(projectURL).native(), .folder = RootedFolder(projectURL) };
    } catch (const FileSystemError&) {
        return std::nullopt;
    }
}

std::optional<std::string> BoardIndexProject::sourcePath(std::string_view written) const
{
    const std::string trimmed = unicode::trimmingWhitespace(written);
    // Paths the loader refuses by their text alone depend on no file.
    if (trimmed.empty() || trimmed.front() == '/' || trimmed.find('\0') != std::string::npos)
        return std::nullopt;
    // Joined to the project folder (standard itself), a standard path stays standard and
    // below it.
    if (FileSystem::isStandardized(trimmed))
        return trimmed;
    const std::string entry = FileSystem::standardized(url / trimmed).native();
    const std::string prefix = rootPrefix(url);
    if (entry == url.native())
        return ".";
    if (entry.starts_with(prefix))
        return entry.substr(prefix.size());
    return std::nullopt;
}

// MARK: - Freshness

BoardIndexFreshness::BoardIndexFreshness(const BoardIndexFile& file, const BoardIndexProject& project, std::chrono::nanoseconds racyWindow)
    : m_file(file)
    , m_project(project)
    , m_racySince(file.loadStartedNanoseconds() - racyWindow.count())
{
}

BoardIndexFreshness::Verdict BoardIndexFreshness::check(bool boardFileOnly, size_t changeLimit)
{
    m_changed.clear();
    if (m_file.projectPath() != m_project.url.native() || m_file.resolvedProjectPath() != m_project.resolved)
        return Verdict::unusable;
    const FileIdentity root = m_project.folder.identity(".", RootedFolder::AtTheEnd::followLink);
    if (root.kind != FileIdentity::Kind::directory || root.device != m_file.projectDevice() || root.inode != m_file.projectInode())
        return Verdict::unusable;
    if (boardFileOnly) {
        const bool unchanged = (!m_file.boardFolder() || isUnchanged(*m_file.boardFolder())) && (!m_file.boardFile() || isUnchanged(*m_file.boardFile()));
        return unchanged ? Verdict::fresh : Verdict::unusable;
    }
    const auto& folders = m_file.folders();
    const auto& sources = m_file.sources();
    // One pass over both, so the folders are looked at on the sources' threads; each
    // changed source is marked in its own place.
    std::vector<uint8_t> changed(sources.size(), 0);
    std::atomic<size_t> changes { 0 };
    const bool usable = forAll(folders.size() + sources.size(), 1024, [&](size_t index) {
        if (index < folders.size())
            return isUnchanged(folders[index]);
        const size_t source = index - folders.size();
        if (isUnchanged(sources[source]))
            return true;
        changed[source] = 1;
        return changes.fetch_add(1) < changeLimit;
    });
    if (!usable)
        return Verdict::unusable;
    for (size_t index = 0; index < changed.size(); ++index) {
        if (changed[index])
            m_changed.push_back(uint32_t(index));
    }
    return m_changed.empty() ? Verdict::fresh : Verdict::stale;
}

bool BoardIndexFreshness::isUnchanged(const BoardIndexFile::FolderView& folder) const
{
    const FileIdentity now = m_project.folder.identity(folder.path);
    return now.kind == folder.kind && now.device == folder.device && now.inode == folder.inode;
}

bool BoardIndexFreshness::isUnchanged(const BoardIndexFile::SourceView& source) const
{
    if (m_project.folder.identity(source.path) != source.identity)
        return false;
    if (source.target && m_project.folder.identity(source.path, RootedFolder::AtTheEnd::followLink) != *source.target)
        return false;
    // A folder's own times follow its entries; the entries that matter (the parts of an
    // HTML folder) are sources of their own.
    const FileIdentity& reached = source.target ? *source.target : source.identity;
    if (!isRacy(source) || (!source.contentHash && reached.kind == FileIdentity::Kind::directory))
        return true;
    // Changed too close to the load for its time stamps to tell: the bytes decide.
    if (!source.contentHash)
        return false;
    try {
        if (fastHash64(m_project.folder.readRegularFile(m_project.url / source.path)) != *source.contentHash)
            return false;
    } catch (const FileSystemError&) {
        return false;
    }
    m_comparedBytes = true;
    return true;
}

bool BoardIndexFreshness::isRacy(const BoardIndexFile::SourceView& source) const
{
    const auto racy = [&](const FileIdentity& identity) {
        return std::max(identity.modifiedNanoseconds, identity.changedNanoseconds) >= m_racySince;
    };
    return (source.identity.kind != FileIdentity::Kind::missing && racy(source.identity)) || (source.target && racy(*source.target));
}

// MARK: - Collecting

BoardIndexSourceCollector::BoardIndexSourceCollector(const BoardIndexProject& project, int64_t loadStarted)
    : m_project(project)
    , m_loadStarted(loadStarted)
{
}

void BoardIndexSourceCollector::addPath(std::string relative)
{
    addFolders(relative);
    m_paths.push_back(std::move(relative));
}

void BoardIndexSourceCollector::addReadFile(const fs::path& path, uint64_t contentHash)
{
    const std::string prefix = rootPrefix(m_project.url);
    if (!path.native().starts_with(prefix))
        return;
    const std::string relative = path.native().substr(prefix.size());
    // Two entries that read one file saw the same bytes, or the file changed meanwhile.
    if (const auto [place, added] = m_hashes.emplace(relative, contentHash); !added && place->second != contentHash)
        m_consistent = false;
}

// Each path is looked at once; a folder's HTML parts are added and looked at in the next
// round.
std::optional<BoardIndexCollectedSources> BoardIndexSourceCollector::collect()
{
    if (!m_consistent)
        return std::nullopt;
    // In the order of their paths: the first round takes the paths in order, each later
    // one (a few HTML parts) is sorted and merged with those before.
    const auto byPath = [](const BoardIndexSource& left, const BoardIndexSource& right) { return left.path < right.path; };
    const auto isSource = [](const std::vector<BoardIndexSource>& sources, std::string_view path) {
        const auto place = std::lower_bound(sources.begin(), sources.end(), path, [](const BoardIndexSource& source, std::string_view path) { return source.path < path; });
        return place != sources.end() && place->path == path;
    };
    std::vector<BoardIndexSource> sources;
    std::vector<std::string> pending = std::exchange(m_paths, {});
    std::sort(pending.begin(), pending.end());
    pending.erase(std::unique(pending.begin(), pending.end()), pending.end());
    while (!pending.empty()) {
        std::vector<std::string> paths = std::exchange(pending, {});
        const size_t first = sources.size();
        sources.resize(first + paths.size());
        const bool stable = forAll(paths.size(), 1024, [&](size_t index) {
            BoardIndexSource& source = sources[first + index];
            source.path = std::move(paths[index]);
            source.identity = m_project.folder.identity(source.path);
            if (source.identity.kind == FileIdentity::Kind::symbolicLink)
                source.target = m_project.folder.identity(source.path, RootedFolder::AtTheEnd::followLink);
            if (const auto hash = m_hashes.find(source.path); hash != m_hashes.end()) {
                source.contentHash = hash->second;
                const FileIdentity& file = source.target ? *source.target : source.identity;
                if (file.kind != FileIdentity::Kind::regular)
                    return false;
            }
            return changedBeforeTheLoad(source.identity) && (!source.target || changedBeforeTheLoad(*source.target));
        });
        if (!stable)
            return std::nullopt;
        std::vector<std::string> folderSources;
        for (size_t index = first; index < sources.size(); ++index) {
            const BoardIndexSource& source = sources[index];
            const FileIdentity& reached = source.target ? *source.target : source.identity;
            if (reached.kind == FileIdentity::Kind::directory)
                folderSources.push_back(source.path);
        }
        std::inplace_merge(sources.begin(), sources.begin() + std::ptrdiff_t(first), sources.end(), byPath);
        // Folders are sources once each, so their parts are new unless a path named them.
        for (const auto& folder : folderSources) {
            for (const auto part : boardIndexHTMLParts) {
                std::string path = folder == "." ? std::string(part) : folder + "/" + std::string(part);
                if (!isSource(sources, path)) {
                    addFolders(path);
                    pending.push_back(std::move(path));
                }
            }
        }
        std::sort(pending.begin(), pending.end());
    }
    std::vector<BoardIndexFolder> folders;
    for (const auto& path : m_folders) {
        // A folder that is a source (an HTML card's) is looked at whole as one.
        if (isSource(sources, path))
            continue;
        const FileIdentity identity = m_project.folder.identity(path);
        if (!changedBeforeTheLoad(identity))
            return std::nullopt;
        folders.push_back({ .path = path, .kind = identity.kind, .device = identity.device, .inode = identity.inode });
    }
    return std::pair { std::move(sources), std::move(folders) };
}

bool BoardIndexSourceCollector::changedBeforeTheLoad(const FileIdentity& identity) const
{
    return identity.kind == FileIdentity::Kind::missing || identity.changedNanoseconds < m_loadStarted;
}

// Most paths share their few folders, so each is looked up before it is copied.
void BoardIndexSourceCollector::addFolders(std::string_view relative)
{
    for (size_t slash = relative.find('/'); slash != std::string_view::npos; slash = relative.find('/', slash + 1)) {
        const std::string_view folder = relative.substr(0, slash);
        if (m_folders.find(folder) == m_folders.end())
            m_folders.emplace(folder);
    }
}

} // namespace tolvin
