#include "Agent/Tools/BoardIndex/BoardIndex.hpp"

#include "Agent/Tools/BoardIndex/BoardIndexCards.hpp"
#include "Agent/Tools/BoardIndex/BoardIndexFile.hpp"
#include "Agent/Tools/CLIWorkspace/CLIWorkspaceCardsLoader.hpp"
#include "Agent/Workspace/Project/WorkspaceProjectSnapshotStore.hpp"
#include "Agent/Workspace/Toolkit/CardText.hpp"
#include "Agent/Workspace/Toolkit/WorkspaceCardToolkit.hpp"
#include "Platform/FastHash.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/FreedMemory.hpp"
#include "Platform/JsonCoding.hpp"
#include "Platform/ParallelBatches.hpp"
#include "Platform/Paths.hpp"
#include "Platform/RootedFolder.hpp"
#include "Platform/SafeFs.hpp"
#include "Platform/Unicode.hpp"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <set>
#include <system_error>
#include <thread>
#include <unordered_map>

namespace tolvin {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view htmlParts[] = { "index.html", "styles.css", "script.js" };

// Runs `work(index)` for every index below `count`, on several threads (each taking
// `batch` indices at a time) when there are enough to pay for them; true when every call
// returned true (and stops early otherwise).
template<typename Work>
bool forAll(size_t count, size_t perThread, const Work& work, size_t batch = 64)
{
    return parallelBatches(count, parallelThreadCount(count, perThread), batch, [&] { return work; });
}

int64_t wallClockNow()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

std::string hex(uint64_t value)
{
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

// The project as the index knows it: its folder held open, its path as given (absolute
// and standardised, or the index is not used) and resolved.
struct Project {
    const fs::path& url;
    std::string resolved;
    RootedFolder folder;
};

// Absent when the index cannot describe the project: a path that is relative or not in
// standard form (containment is judged on the path as given, which the index records),
// or one that does not resolve.
std::optional<Project> projectFor(const fs::path& projectURL)
{
    if (!projectURL.is_absolute() || FileSystem::standardized(projectURL).native() != projectURL.native())
        return std::nullopt;
    try {
        return Project { .url = projectURL, .resolved = FileSystem::resolvingSymlinks(projectURL).native(), .folder = RootedFolder(projectURL) };
    } catch (const FileSystemError&) {
        return std::nullopt;
    }
}

// MARK: - Freshness

class FreshnessCheck {
public:
    FreshnessCheck(const BoardIndexFile& file, const Project& project, const BoardIndexSettings& settings)
        : m_file(file)
        , m_project(project)
        , m_racySince(file.loadStartedNanoseconds() - settings.racyWindow.count())
    {
    }

    // Everything the load looked at, or (`boardFileOnly`) only what decides whether the
    // board loads at all: the board file and its folder.
    bool isFresh(bool boardFileOnly) const
    {
        if (m_file.projectPath() != m_project.url.native() || m_file.resolvedProjectPath() != m_project.resolved)
            return false;
        const FileIdentity root = m_project.folder.identity(".", RootedFolder::AtTheEnd::followLink);
        if (root.kind != FileIdentity::Kind::directory || root.device != m_file.projectDevice() || root.inode != m_file.projectInode())
            return false;
        if (boardFileOnly)
            return (!m_file.boardFolder() || isUnchanged(*m_file.boardFolder())) && (!m_file.boardFile() || isUnchanged(*m_file.boardFile()));
        const auto& folders = m_file.folders();
        const auto& sources = m_file.sources();
        // One pass over both, so the folders are looked at on the sources' threads.
        return forAll(folders.size() + sources.size(), 1024, [&](size_t index) {
            return index < folders.size() ? isUnchanged(folders[index]) : isUnchanged(sources[index - folders.size()]);
        });
    }

private:
    bool isUnchanged(const BoardIndexFile::FolderView& folder) const
    {
        const FileIdentity now = m_project.folder.identity(folder.path);
        return now.kind == folder.kind && now.device == folder.device && now.inode == folder.inode;
    }

    bool isUnchanged(const BoardIndexFile::SourceView& source) const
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

public:
    // Whether some file had to be compared by its bytes.
    bool comparedBytes() const { return m_comparedBytes; }

private:

    bool isRacy(const BoardIndexFile::SourceView& source) const
    {
        const auto racy = [&](const FileIdentity& identity) {
            return std::max(identity.modifiedNanoseconds, identity.changedNanoseconds) >= m_racySince;
        };
        return (source.identity.kind != FileIdentity::Kind::missing && racy(source.identity)) || (source.target && racy(*source.target));
    }

    const BoardIndexFile& m_file;
    const Project& m_project;
    int64_t m_racySince;
    mutable std::atomic<bool> m_comparedBytes { false };
};

void writeIndex(const std::string& resolvedProjectPath, const BoardIndexSettings& settings, std::string_view bytes);

std::shared_ptr<const BoardIndexFile> freshIndex(const Project& project, const BoardIndexSettings& settings, BoardIndexFile::Part part)
{
    const bool boardFileOnly = part == BoardIndexFile::Part::boardFile;
    const int64_t checkStarted = settings.now ? settings.now() : wallClockNow();
    // The files are looked at while the rest of the index is read and checked.
    std::optional<FreshnessCheck> check;
    auto file = BoardIndexFile::open(BoardIndex::indexPath(settings.cacheFolder, project.resolved), part, [&](const BoardIndexFile& opened) {
        return check.emplace(opened, project, settings).isFresh(boardFileOnly);
    });
    if (!file)
        return nullptr;
    // Files changed just before the load stay too recent for their time stamps to tell for
    // as long as the index lives, and each check would read them again. Once every file
    // has been compared by its bytes, at least the window after the load, the index stands
    // as if loaded when this check began: a later change moves a change time past it.
    if (check->comparedBytes() && !boardFileOnly && checkStarted - settings.racyWindow.count() > file->loadStartedNanoseconds())
        writeIndex(project.resolved, settings, file->withLoadStarted(checkStarted));
    return file;
}

// MARK: - Building

std::vector<WorkspaceCompileDiagnostic> decodedDiagnostics(const AnyCodableValue& value)
{
    return fromJSONValue<std::vector<WorkspaceCompileDiagnostic>>(value);
}

// The load's sources below the project folder: what each entry's content path names (and
// the parts of an HTML folder), the board file, and the folders on the way to them.
class SourceCollector {
public:
    SourceCollector(const Project& project, int64_t loadStarted)
        : m_project(project)
        , m_loadStarted(loadStarted)
    {
    }

    void addContentPath(const std::string& written)
    {
        const std::string trimmed = unicode::trimmingWhitespace(written);
        // Paths the loader refuses by their text alone depend on no file.
        if (trimmed.empty() || trimmed.front() == '/' || trimmed.find('\0') != std::string::npos)
            return;
        // Joined to the project folder (standard itself), a standard path stays standard
        // and below it.
        if (FileSystem::isStandardized(trimmed)) {
            addPath(trimmed);
            return;
        }
        const std::string entry = FileSystem::standardized(m_project.url / trimmed).native();
        std::string rootPrefix = m_project.url.native();
        if (!rootPrefix.ends_with('/'))
            rootPrefix += '/';
        if (entry == m_project.url.native())
            addPath(".");
        else if (entry.starts_with(rootPrefix))
            addPath(entry.substr(rootPrefix.size()));
    }

    // The path and the folders on the way to it. Whether it is a folder (whose HTML parts
    // then count too) is learned when the sources' identities are taken.
    void addPath(std::string relative)
    {
        addFolders(relative);
        m_paths.push_back(std::move(relative));
    }

    void addReadFile(const fs::path& path, uint64_t contentHash)
    {
        std::string rootPrefix = m_project.url.native();
        if (!rootPrefix.ends_with('/'))
            rootPrefix += '/';
        if (!path.native().starts_with(rootPrefix))
            return;
        const std::string relative = path.native().substr(rootPrefix.size());
        // Two entries that read one file saw the same bytes, or the file changed meanwhile.
        if (const auto [place, added] = m_hashes.emplace(relative, contentHash); !added && place->second != contentHash)
            m_consistent = false;
    }

    // Absent when the project changed while it was loaded, so that what was read and what
    // is on disk now may differ: such a load is not kept. Each path is looked at once; a
    // folder's HTML parts are added and looked at in the next round.
    std::optional<std::pair<std::vector<BoardIndexSource>, std::vector<BoardIndexFolder>>> collect()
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
                for (const auto part : htmlParts) {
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

private:
    bool changedBeforeTheLoad(const FileIdentity& identity) const
    {
        return identity.kind == FileIdentity::Kind::missing || identity.changedNanoseconds < m_loadStarted;
    }

    // Most paths share their few folders, so each is looked up before it is copied.
    void addFolders(std::string_view relative)
    {
        for (size_t slash = relative.find('/'); slash != std::string_view::npos; slash = relative.find('/', slash + 1)) {
            const std::string_view folder = relative.substr(0, slash);
            if (m_folders.find(folder) == m_folders.end())
                m_folders.emplace(folder);
        }
    }

    const Project& m_project;
    int64_t m_loadStarted;
    // Repeats are dropped when they are collected.
    std::vector<std::string> m_paths;
    std::set<std::string, std::less<>> m_folders;
    std::unordered_map<std::string, uint64_t> m_hashes;
    bool m_consistent = true;
};

using CollectedSources = std::pair<std::vector<BoardIndexSource>, std::vector<BoardIndexFolder>>;

// What the load depended on; absent when the project changed while it was read.
std::optional<CollectedSources> collectSources(const Project& project, const WorkspaceProjectSnapshot& snapshot, int64_t loadStarted)
{
    SourceCollector collector(project, loadStarted);
    collector.addPath(std::string(BoardIndexFile::boardFilePath));
    for (const auto& path : snapshot.contentPaths)
        collector.addContentPath(path);
    for (const auto& file : snapshot.readFiles)
        collector.addReadFile(file.path, file.contentHash);
    return collector.collect();
}

// The index of a load, which takes the load's cards; absent when the board is too large to
// index or holds a value that has no JSON text.
std::optional<std::string> encodeIndex(const Project& project, WorkspaceProjectSnapshot& snapshot, CollectedSources sources, int64_t loadStarted)
{
    BoardIndexContents contents {
        .projectPath = project.url.native(),
        .resolvedProjectPath = project.resolved,
        .loadStartedNanoseconds = loadStarted,
        .sources = std::move(sources.first),
        .folders = std::move(sources.second),
        .loadDiagnostics = toJSONValue(snapshot.loadDiagnostics),
    };
    const FileIdentity root = project.folder.identity(".", RootedFolder::AtTheEnd::followLink);
    contents.projectDevice = root.device;
    contents.projectInode = root.inode;

    // Each record becomes a card as the loader makes it, cut into its search chunks, and is
    // written in the file's forms into its run of cards; the file is then only put together.
    constexpr size_t cardsPerRun = 64;
    const size_t cardCount = snapshot.cards.size();
    std::vector<BoardIndexCardRun> runs((cardCount + cardsPerRun - 1) / cardsPerRun);
    const bool encoded = forAll(
        runs.size(), 4,
        [&](size_t runIndex) {
            BoardIndexCardRun& run = runs[runIndex];
            for (size_t index = runIndex * cardsPerRun; index < std::min(cardCount, (runIndex + 1) * cardsPerRun); ++index) {
                const auto& record = snapshot.cards[index];
                const auto card = CLIWorkspaceCardsLoader::card(record);
                if (!card)
                    continue;
                try {
                    run.addCard(card->id, card->parentID, card->type, card->title, record.payload);
                    WorkspaceCardToolkit::forEachSearchChunk(*card, WorkspaceCardSearchOptions::boardSearch(), [&](std::string_view label, std::string_view text) {
                        run.addChunk(label, text, cardtext::matchingForm(text, false));
                    });
                } catch (const std::exception&) {
                    // A payload with no JSON text, or a board too large to index.
                    return false;
                }
            }
            return true;
        },
        1);
    // The records (and the parsed board their payloads live in) are not needed past here:
    // they go before the file is put together.
    decltype(snapshot.cards)().swap(snapshot.cards);
    // The file is then put together in the pages they leave, not beside them.
    returnFreedMemory();
    if (!encoded)
        return std::nullopt;
    contents.cardRuns = std::move(runs);
    try {
        return BoardIndexFile::encode(std::move(contents));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void writeIndex(const std::string& resolvedProjectPath, const BoardIndexSettings& settings, std::string_view bytes)
{
    try {
        const fs::path path = BoardIndex::indexPath(settings.cacheFolder, resolvedProjectPath);
        FileSystem::ensurePrivateDirectory(settings.cacheFolder);
        FileSystem::ensurePrivateDirectory(path.parent_path());
        FileSystem::writeCacheFileAtomically(path, bytes);
    } catch (const std::exception&) {
        // The index only saves time; a command never fails for want of it.
    }
}

IndexedBoard loadWithoutIndex(const fs::path& projectURL)
{
    auto board = CLIWorkspaceCardsLoader::loadBoard(projectURL, WorkspaceProjectSnapshotStore());
    return { std::make_shared<const WorkspaceCardList>(std::move(board.cards)), std::move(board.loadDiagnostics), false };
}

// The board of a load that is not kept, as CLIWorkspaceCardsLoader::loadBoard makes it.
IndexedBoard unindexedBoard(WorkspaceProjectSnapshot& snapshot)
{
    std::vector<WorkspaceCard> cards;
    cards.reserve(snapshot.cards.size());
    for (const auto& record : snapshot.cards) {
        if (auto card = CLIWorkspaceCardsLoader::card(record))
            cards.push_back(std::move(*card));
    }
    return { std::make_shared<const WorkspaceCardList>(std::move(cards)), std::move(snapshot.loadDiagnostics), false };
}

// A full load, kept as the project's index; the cards are served from that index, so a
// command reads the same whether or not the index existed before.
IndexedBoard loadAndIndex(const Project& project, const BoardIndexSettings& settings)
{
    const int64_t loadStarted = settings.now ? settings.now() : wallClockNow();
    auto snapshot = WorkspaceProjectSnapshotStore().loadSnapshot(project.url, { .fingerprint = false, .recordSources = true });
    auto sources = collectSources(project, snapshot, loadStarted);
    if (!sources)
        return unindexedBoard(snapshot);
    auto diagnostics = snapshot.loadDiagnostics;
    auto bytes = encodeIndex(project, snapshot, std::move(*sources), loadStarted);
    std::shared_ptr<const BoardIndexFile> file = bytes ? BoardIndexFile::fromEncoded(std::move(*bytes)) : nullptr;
    if (!file)
        return loadWithoutIndex(project.url);
    // The file is written while the command goes on; the cards wait for the write when
    // they go, so it is done before the process ends.
    std::jthread writer;
    try {
        writer = std::jthread([resolved = project.resolved, settings, file] { writeIndex(resolved, settings, file->bytes()); });
    } catch (const std::system_error&) {
        writeIndex(project.resolved, settings, file->bytes());
    }
    return { std::make_shared<const BoardIndexCards>(std::move(file), std::move(writer)), std::move(diagnostics), false };
}

} // namespace

BoardIndexSettings BoardIndexSettings::fromEnvironment(const EnvironmentMap& environment)
{
    const auto setting = environmentValue(environment, "TOLVIN_BOARD_INDEX");
    const auto cacheHome = environmentValue(environment, "XDG_CACHE_HOME");
    const auto home = environmentValue(environment, "HOME");
    // Only where the given settings say: never the home folder of the process behind them.
    const bool hasCache = (cacheHome && fs::path(*cacheHome).is_absolute()) || (home && !home->empty());
    BoardIndexSettings settings { .enabled = hasCache && (!setting || (*setting != "off" && *setting != "0")) };
    if (settings.enabled)
        settings.cacheFolder = Paths::cachesDirectory(environment);
    return settings;
}

fs::path BoardIndex::indexPath(const fs::path& cacheFolder, const std::string& resolvedProjectPath)
{
    return cacheFolder / "BoardIndex" / (hex(fastHash64(resolvedProjectPath)) + ".index");
}

IndexedBoard BoardIndex::load(const fs::path& projectURL, const BoardIndexSettings& settings, Reading reading)
{
    const auto project = settings.enabled ? projectFor(projectURL) : std::nullopt;
    if (!project)
        return loadWithoutIndex(projectURL);
    const auto part = reading == Reading::searchText ? BoardIndexFile::Part::searchText : BoardIndexFile::Part::whole;
    if (auto file = freshIndex(*project, settings, part)) {
        try {
            auto diagnostics = decodedDiagnostics(file->loadDiagnostics());
            return { std::make_shared<const BoardIndexCards>(std::move(file)), std::move(diagnostics), true };
        } catch (const std::exception&) {
            // Diagnostics that no longer read: the index is rebuilt below.
        }
    }
    return loadAndIndex(*project, settings);
}

void BoardIndex::checkLoadable(const fs::path& projectURL, const BoardIndexSettings& settings)
{
    const auto project = settings.enabled ? projectFor(projectURL) : std::nullopt;
    if (!project) {
        (void)loadWithoutIndex(projectURL);
        return;
    }
    if (freshIndex(*project, settings, BoardIndexFile::Part::boardFile))
        return;
    (void)loadAndIndex(*project, settings);
}

} // namespace tolvin
