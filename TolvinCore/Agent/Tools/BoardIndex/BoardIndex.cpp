#include "Agent/Tools/BoardIndex/BoardIndex.hpp"

#include "Agent/Tools/BoardIndex/BoardIndexCards.hpp"
#include "Agent/Tools/BoardIndex/BoardIndexFile.hpp"
#include "Agent/Tools/BoardIndex/BoardIndexRefresh.hpp"
#include "Agent/Tools/BoardIndex/BoardIndexSources.hpp"
#include "Agent/Tools/CLIWorkspace/CLIWorkspaceCardsLoader.hpp"
#include "Agent/Workspace/Project/WorkspaceProjectSnapshotStore.hpp"
#include "Platform/FastHash.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/FreedMemory.hpp"
#include "Platform/JsonCoding.hpp"
#include "Platform/ParallelBatches.hpp"
#include "Platform/Paths.hpp"
#include "Platform/RootedFolder.hpp"

#include <algorithm>
#include <cstdio>
#include <system_error>
#include <thread>

namespace tolvin {

namespace fs = std::filesystem;

namespace {

// The settings' clock, or the wall clock.
int64_t now(const BoardIndexSettings& settings)
{
    if (settings.now)
        return settings.now();
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

std::string hex(uint64_t value)
{
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

// MARK: - Building

std::vector<WorkspaceCompileDiagnostic> decodedDiagnostics(const AnyCodableValue& value)
{
    return fromJSONValue<std::vector<WorkspaceCompileDiagnostic>>(value);
}

// What the load depended on; absent when the project changed while it was read.
std::optional<BoardIndexCollectedSources> collectSources(const BoardIndexProject& project, const WorkspaceProjectSnapshot& snapshot, int64_t loadStarted)
{
    BoardIndexSourceCollector collector(project, loadStarted);
    collector.addPath(std::string(BoardIndexFile::boardFilePath));
    for (const auto& entry : snapshot.entrySources) {
        if (!entry.relativePath)
            continue;
        if (auto path = project.sourcePath(*entry.relativePath))
            collector.addPath(std::move(*path));
    }
    for (const auto& file : snapshot.readFiles)
        collector.addReadFile(file.path, file.contentHash);
    return collector.collect();
}

// The board file's entries as the load found them, when it could tell them apart: where
// each one's text lies, its source among `sources`, and what it became (`madeCard` tells,
// for each card record, whether the loader made a card of it).
std::optional<std::vector<BoardIndexEntry>> indexEntries(const BoardIndexProject& project, const WorkspaceProjectSnapshot& snapshot,
    const std::vector<BoardIndexFile::SourceView>& sources, const std::vector<uint8_t>& madeCard)
{
    if (!snapshot.entryTexts || snapshot.entryTexts->size() != snapshot.entrySources.size())
        return std::nullopt;
    std::vector<BoardIndexEntry> entries;
    entries.reserve(snapshot.entrySources.size());
    size_t record = 0;
    for (size_t index = 0; index < snapshot.entrySources.size(); ++index) {
        const auto& source = snapshot.entrySources[index];
        const auto& text = (*snapshot.entryTexts)[index];
        BoardIndexEntry entry { .textOffset = text.offset, .textLength = text.length, .textHash = text.hash, .outcome = BoardIndexEntry::Outcome::diagnostic };
        if (source.loaded) {
            if (record >= madeCard.size())
                return std::nullopt;
            entry.outcome = madeCard[record++] ? BoardIndexEntry::Outcome::card : BoardIndexEntry::Outcome::noCard;
        }
        if (const auto path = source.relativePath ? project.sourcePath(*source.relativePath) : std::nullopt) {
            const auto place = std::lower_bound(sources.begin(), sources.end(), *path, [](const auto& source, const std::string& path) { return source.path < path; });
            if (place == sources.end() || place->path != *path)
                return std::nullopt;
            entry.source = uint32_t(place - sources.begin());
        }
        entries.push_back(entry);
    }
    return entries;
}

// The index of a load, which takes the load's cards; absent when the board is too large to
// index or holds a value that has no JSON text.
std::optional<std::string> encodeIndex(const BoardIndexProject& project, WorkspaceProjectSnapshot& snapshot, const BoardIndexCollectedSources& sources, int64_t loadStarted)
{
    BoardIndexContents contents {
        .projectPath = project.url.native(),
        .resolvedProjectPath = project.resolved,
        .loadStartedNanoseconds = loadStarted,
        .loadDiagnostics = toJSONValue(snapshot.loadDiagnostics),
    };
    contents.sources.reserve(sources.first.size());
    for (const auto& source : sources.first)
        contents.sources.push_back(viewOf(source));
    for (const auto& folder : sources.second)
        contents.folders.push_back(viewOf(folder));
    const FileIdentity root = project.folder.identity(".", RootedFolder::AtTheEnd::followLink);
    contents.projectDevice = root.device;
    contents.projectInode = root.inode;

    // Each record becomes a card as the loader makes it, cut into its search chunks, and is
    // written in the file's forms into its run of cards; the file is then only put together.
    constexpr size_t cardsPerRun = 64;
    const size_t cardCount = snapshot.cards.size();
    std::vector<BoardIndexCardRun> runs((cardCount + cardsPerRun - 1) / cardsPerRun);
    std::vector<uint8_t> madeCard(cardCount, 0);
    const bool encoded = parallelBatches(runs.size(), parallelThreadCount(runs.size(), 4), 1, [&] {
        return [&](size_t runIndex) {
            for (size_t index = runIndex * cardsPerRun; index < std::min(cardCount, (runIndex + 1) * cardsPerRun); ++index) {
                try {
                    madeCard[index] = addIndexedCard(runs[runIndex], snapshot.cards[index]);
                } catch (const std::exception&) {
                    // A payload with no JSON text, or a board too large to index.
                    return false;
                }
                // The record is in the run now: it goes at once (and with the last of its
                // neighbours, the arena their payloads were parsed into), so that the runs
                // grow into what the records leave rather than beside all of them.
                snapshot.cards[index] = {};
            }
            return true;
        };
    });
    // The records (and the parsed board their payloads live in) are not needed past here:
    // they go before the file is put together.
    decltype(snapshot.cards)().swap(snapshot.cards);
    // The file is then put together in the pages they leave, not beside them.
    returnFreedMemory();
    if (!encoded)
        return std::nullopt;
    contents.entries = indexEntries(project, snapshot, contents.sources, madeCard);
    contents.cardRuns = std::move(runs);
    try {
        return BoardIndexFile::encode(std::move(contents));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Writes the project's full index file, or (`delta`) the delta of it; a full file replaces
// any delta too, which no longer matches it.
void writeIndex(const std::string& resolvedProjectPath, const BoardIndexSettings& settings, std::string_view bytes, bool delta = false)
{
    try {
        const fs::path path = BoardIndex::indexPath(settings.cacheFolder, resolvedProjectPath);
        FileSystem::ensurePrivateDirectory(settings.cacheFolder);
        FileSystem::ensurePrivateDirectory(path.parent_path());
        FileSystem::writeCacheFileAtomically(delta ? BoardIndexFile::deltaPath(path) : path, bytes);
        if (!delta) {
            std::error_code ignored;
            fs::remove(BoardIndexFile::deltaPath(path), ignored);
        }
    } catch (const std::exception&) {
        // The index only saves time; a command never fails for want of it.
    }
}

IndexedBoard loadWithoutIndex(const fs::path& projectURL)
{
    auto board = CLIWorkspaceCardsLoader::loadBoard(projectURL, WorkspaceProjectSnapshotStore());
    return { std::make_shared<const WorkspaceCardList>(std::move(board.cards)), std::move(board.loadDiagnostics) };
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
    return { std::make_shared<const WorkspaceCardList>(std::move(cards)), std::move(snapshot.loadDiagnostics) };
}

// The cards of an index this process has just made, served from its bytes while they are
// written (the cards wait for the write when they go, so it is done before the process
// ends); absent when the bytes do not read back.
std::optional<IndexedBoard> servedWhileWritten(const BoardIndexProject& project, const BoardIndexSettings& settings, std::string bytes,
    std::shared_ptr<const BoardIndexFile> base, std::optional<std::vector<WorkspaceCompileDiagnostic>> diagnostics = std::nullopt)
{
    std::shared_ptr<const BoardIndexFile> file = BoardIndexFile::fromEncoded(std::move(bytes), std::move(base));
    if (!file)
        return std::nullopt;
    if (!diagnostics) {
        try {
            diagnostics = decodedDiagnostics(file->loadDiagnostics());
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }
    std::jthread writer;
    try {
        writer = std::jthread([resolved = project.resolved, settings, file] { writeIndex(resolved, settings, file->bytes(), bool(file->base())); });
    } catch (const std::system_error&) {
        writeIndex(project.resolved, settings, file->bytes(), bool(file->base()));
    }
    return IndexedBoard { std::make_shared<const BoardIndexCards>(std::move(file), std::move(writer)), std::move(*diagnostics) };
}

// A full load, kept as the project's index; the cards are served from that index, so a
// command reads the same whether or not the index existed before.
IndexedBoard loadAndIndex(const BoardIndexProject& project, const BoardIndexSettings& settings)
{
    const int64_t loadStarted = now(settings);
    auto snapshot = WorkspaceProjectSnapshotStore().loadSnapshot(project.url, { .fingerprint = false, .recordSources = true });
    auto sources = collectSources(project, snapshot, loadStarted);
    if (!sources)
        return unindexedBoard(snapshot);
    auto diagnostics = snapshot.loadDiagnostics;
    auto bytes = encodeIndex(project, snapshot, *sources, loadStarted);
    auto board = bytes ? servedWhileWritten(project, settings, std::move(*bytes), nullptr, std::move(diagnostics)) : std::nullopt;
    return board ? std::move(*board) : loadWithoutIndex(project.url);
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
    const auto project = settings.enabled ? BoardIndexProject::of(projectURL) : std::nullopt;
    if (!project)
        return loadWithoutIndex(projectURL);
    const int64_t checkStarted = now(settings);
    // The files are looked at while the rest of the index is read and checked.
    std::optional<BoardIndexFreshness> freshness;
    auto verdict = BoardIndexFreshness::Verdict::unusable;
    const auto part = reading == Reading::searchText ? BoardIndexFile::Part::searchText : BoardIndexFile::Part::whole;
    auto file = BoardIndexFile::open(indexPath(settings.cacheFolder, project->resolved), part, [&](const BoardIndexFile& opened) {
        verdict = freshness.emplace(opened, *project, settings.racyWindow).check(false, BoardIndexRefresh::changeLimit(opened.sources().size()));
    });
    if (file && verdict == BoardIndexFreshness::Verdict::fresh) {
        // Files changed just before the load stay too recent for their time stamps to tell
        // for as long as the index lives, and each check would read them again. Once every
        // file has been compared by its bytes, at least the window after the load, the index
        // stands as if loaded when this check began: a later change moves a change time past
        // it.
        if (freshness->comparedBytes() && checkStarted - settings.racyWindow.count() > file->loadStartedNanoseconds())
            writeIndex(project->resolved, settings, file->withLoadStarted(checkStarted), bool(file->base()));
        try {
            auto diagnostics = decodedDiagnostics(file->loadDiagnostics());
            return { std::make_shared<const BoardIndexCards>(std::move(file)), std::move(diagnostics), true };
        } catch (const std::exception&) {
            // Diagnostics that no longer read: the index is rebuilt below.
        }
    } else if (file && verdict == BoardIndexFreshness::Verdict::stale) {
        auto delta = BoardIndexRefresh::refreshed(file, freshness->changedSources(), *project, checkStarted);
        // The stale file is not needed past here (its base may be).
        freshness.reset();
        file.reset();
        if (auto board = delta ? servedWhileWritten(*project, settings, std::move(delta->bytes), std::move(delta->base)) : std::nullopt) {
            board->refreshed = true;
            return std::move(*board);
        }
    }
    return loadAndIndex(*project, settings);
}

void BoardIndex::checkLoadable(const fs::path& projectURL, const BoardIndexSettings& settings)
{
    const auto project = settings.enabled ? BoardIndexProject::of(projectURL) : std::nullopt;
    if (!project) {
        (void)loadWithoutIndex(projectURL);
        return;
    }
    auto verdict = BoardIndexFreshness::Verdict::unusable;
    const auto file = BoardIndexFile::open(indexPath(settings.cacheFolder, project->resolved), BoardIndexFile::Part::boardFile, [&](const BoardIndexFile& opened) {
        verdict = BoardIndexFreshness(opened, *project, settings.racyWindow).check(true);
    });
    if (file && verdict == BoardIndexFreshness::Verdict::fresh)
        return;
    // The board file changed: whether it loads is known once it is loaded, and the index
    // is brought up to date on the way.
    (void)load(projectURL, settings);
}

} // namespace tolvin
