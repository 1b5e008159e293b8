#include "Agent/Tools/BoardIndex/BoardIndexRefresh.hpp"

#include "Agent/Tools/BoardIndex/BoardIndexCards.hpp"
#include "Agent/Workspace/Project/WorkspaceProjectSnapshotStore.hpp"
#include "Platform/FastHash.hpp"
#include "Platform/JsonCoding.hpp"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

namespace tolvin {

namespace fs = std::filesystem;

namespace {

using Store = WorkspaceProjectSnapshotStore;

// A refresh that would reload more entries than this loads the board whole instead.
size_t reloadLimit(size_t entryCount)
{
    return 64 + entryCount / 4;
}

// An entry of the new file: kept from the stale one (its index there), or loaded again
// (its place among the texts loaded).
struct PlannedEntry {
    std::optional<size_t> kept;
    size_t load = 0;
    BoardIndexEntry entry;
};

class Refresh {
public:
    Refresh(const std::shared_ptr<const BoardIndexFile>& stale, const BoardIndexProject& project, int64_t loadStarted)
        : m_stale(*stale)
        , m_base(stale->base() ? stale->base() : stale)
        , m_sources(stale->sources())
        , m_project(project)
        , m_loadStarted(loadStarted)
    {
    }

    std::optional<BoardIndexRefresh::Delta> run(const std::vector<uint32_t>& changedSources)
    {
        const auto& entries = m_stale.entries();
        const auto byPath = [](const auto& left, const auto& right) { return left.path < right.path; };
        if (!entries || std::adjacent_find(m_sources.begin(), m_sources.end(), [&](const auto& left, const auto& right) { return !byPath(left, right); }) != m_sources.end())
            return std::nullopt;
        const auto boardSource = staleSource(BoardIndexFile::boardFilePath);
        if (!boardSource)
            return std::nullopt;
        markChanged(changedSources);

        // The entries as they stand, each kept or to load from its text.
        std::vector<PlannedEntry> planned;
        std::vector<std::string_view> texts;
        std::vector<std::string> readTexts;
        std::optional<Store::BoardFileEntries> board;
        if (!m_changed[*boardSource]) {
            planUnchangedEntries(*entries, planned, readTexts);
            if (readTexts.size() > reloadLimit(entries->size()) || !readEntryTexts(planned, *boardSource, readTexts))
                return std::nullopt;
            texts.assign(readTexts.begin(), readTexts.end());
        } else {
            std::vector<WorkspaceProjectSnapshot::EntryText> earlier;
            earlier.reserve(entries->size());
            for (const auto& entry : *entries)
                earlier.push_back({ .offset = entry.textOffset, .length = entry.textLength, .hash = entry.textHash });
            board = Store().readBoardFileEntries(m_project.url, earlier);
            if (!board)
                return std::nullopt;
            planEntries(*entries, *board, planned, texts);
            if (texts.size() > reloadLimit(board->entries.size()))
                return std::nullopt;
        }
        const auto loads = Store().loadEntries(m_project.url, texts);

        BoardIndexContents contents {
            .projectPath = m_stale.projectPath(),
            .resolvedProjectPath = m_stale.resolvedProjectPath(),
            .projectDevice = m_stale.projectDevice(),
            .projectInode = m_stale.projectInode(),
            .loadStartedNanoseconds = m_loadStarted,
            .keptFrom = &m_stale,
            .base = m_base,
        };
        if (!addCards(*entries, planned, loads, contents))
            return std::nullopt;
        if (!collectSources(planned, loads, board, *boardSource, contents) || !placeSources(planned, loads, contents.sources))
            return std::nullopt;
        contents.entries.emplace();
        contents.entries->reserve(planned.size());
        for (const auto& plan : planned)
            contents.entries->push_back(plan.entry);
        return BoardIndexRefresh::Delta { BoardIndexFile::encode(std::move(contents)), m_base };
    }

private:
    std::optional<uint32_t> staleSource(std::string_view path) const
    {
        const auto place = std::lower_bound(m_sources.begin(), m_sources.end(), path, [](const auto& source, std::string_view path) { return source.path < path; });
        if (place == m_sources.end() || place->path != path)
            return std::nullopt;
        return uint32_t(place - m_sources.begin());
    }

    // An entry is affected by a change of its own source and, for an HTML card's folder,
    // of the files in it.
    void markChanged(const std::vector<uint32_t>& changedSources)
    {
        m_changed.assign(m_sources.size(), 0);
        m_affecting.assign(m_sources.size(), 0);
        for (const uint32_t index : changedSources) {
            if (index >= m_sources.size())
                throw BoardIndexDamaged();
            m_changed[index] = m_affecting[index] = 1;
            const fs::path path(std::string(m_sources[index].path));
            const auto part = std::find(std::begin(boardIndexHTMLParts), std::end(boardIndexHTMLParts), path.filename().native());
            if (part == std::end(boardIndexHTMLParts))
                continue;
            const std::string folder = path.has_parent_path() ? path.parent_path().native() : std::string(".");
            if (const auto parent = staleSource(folder))
                m_affecting[*parent] = 1;
        }
    }

    bool isAffected(const BoardIndexEntry& entry) const { return entry.source && m_affecting[*entry.source]; }

    // The stale file's entries, those whose sources changed to load again (their texts
    // still to read).
    void planUnchangedEntries(const std::vector<BoardIndexEntry>& entries, std::vector<PlannedEntry>& planned, std::vector<std::string>& texts) const
    {
        planned.reserve(entries.size());
        for (size_t index = 0; index < entries.size(); ++index) {
            if (!isAffected(entries[index])) {
                planned.push_back({ .kept = index, .entry = entries[index] });
                continue;
            }
            planned.push_back({ .load = texts.size(), .entry = entries[index] });
            texts.emplace_back();
        }
    }

    // The texts of the entries to reload, read from the board file, which must be the very
    // file the index recorded, at the places it recorded.
    bool readEntryTexts(const std::vector<PlannedEntry>& planned, uint32_t boardSource, std::vector<std::string>& texts) const
    {
        if (texts.empty())
            return true;
        const fs::path path = m_project.url / BoardIndexFile::boardFilePath;
        const auto opened = m_project.folder.open(path);
        const auto& recorded = m_sources[boardSource];
        if (!opened || opened->identity() != (recorded.target ? *recorded.target : recorded.identity))
            return false;
        for (const auto& plan : planned) {
            if (plan.kept)
                continue;
            texts[plan.load] = RootedFolder::readRange(*opened, path, plan.entry.textOffset, size_t(plan.entry.textLength));
            if (fastHash64(texts[plan.load]) != plan.entry.textHash)
                return false;
        }
        return true;
    }

    // The entries of the changed board file: those whose text the stale file holds for an
    // entry whose sources did not change are kept, the others loaded.
    void planEntries(const std::vector<BoardIndexEntry>& entries, const Store::BoardFileEntries& board, std::vector<PlannedEntry>& planned,
        std::vector<std::string_view>& texts) const
    {
        const auto key = [](uint64_t hash, uint64_t length) { return std::pair { hash, length }; };
        struct KeyHash {
            size_t operator()(const std::pair<uint64_t, uint64_t>& key) const { return size_t(key.first ^ (key.second * 0x9E3779B97F4A7C15ull)); }
        };
        std::unordered_map<std::pair<uint64_t, uint64_t>, size_t, KeyHash> byText;
        byText.reserve(entries.size());
        for (size_t index = 0; index < entries.size(); ++index) {
            if (!isAffected(entries[index]))
                byText.emplace(key(entries[index].textHash, entries[index].textLength), index);
        }
        planned.reserve(board.entries.size());
        for (const auto& text : board.entries) {
            const BoardIndexEntry located { .textOffset = text.offset, .textLength = text.length, .textHash = text.hash };
            if (const auto kept = byText.find(key(text.hash, text.length)); kept != byText.end()) {
                BoardIndexEntry entry = entries[kept->second];
                entry.textOffset = text.offset;
                planned.push_back({ .kept = kept->second, .entry = entry });
                continue;
            }
            planned.push_back({ .load = texts.size(), .entry = located });
            texts.push_back(board.bytes->view().substr(size_t(text.offset), size_t(text.length)));
        }
    }

    // The cards and load diagnostics in board order: a kept entry's from the stale file
    // (its card's bulk left in the base, or copied from the stale delta), a loaded one's
    // made now (into runs of their own, as a whole load makes them). False when the base
    // would hold mostly cards no longer there, or the delta would grow large.
    bool addCards(const std::vector<BoardIndexEntry>& entries, std::vector<PlannedEntry>& planned, const std::vector<Store::EntryLoad>& loads,
        BoardIndexContents& contents) const
    {
        const JsonArray* staleDiagnostics = m_stale.loadDiagnostics().arrayValue();
        if (!staleDiagnostics)
            return false;
        // What each stale entry made: its card or its diagnostic, by their places.
        std::vector<uint32_t> outcomePlace(entries.size());
        uint32_t cards = 0;
        uint32_t failures = 0;
        for (size_t index = 0; index < entries.size(); ++index) {
            const auto outcome = entries[index].outcome;
            outcomePlace[index] = outcome == BoardIndexEntry::Outcome::card ? cards++ : outcome == BoardIndexEntry::Outcome::diagnostic ? failures++ : 0;
        }
        JsonArray diagnostics;
        contents.cardOrder.reserve(planned.size());
        size_t livePayloads = 0;
        constexpr size_t cardsPerRun = 64;
        size_t runCards = 0;
        // The next place in the runs, opening a run when the last is full.
        const auto nextRunCard = [&]() -> BoardIndexCardRun& {
            if (runCards == contents.cardRuns.size() * cardsPerRun)
                contents.cardRuns.emplace_back();
            return contents.cardRuns.back();
        };
        const auto placeRunCard = [&] {
            contents.cardOrder.push_back({ uint32_t(contents.cardRuns.size() - 1), uint32_t(runCards++ % cardsPerRun) });
        };
        for (auto& plan : planned) {
            if (plan.kept) {
                const uint32_t place = outcomePlace[*plan.kept];
                if (plan.entry.outcome == BoardIndexEntry::Outcome::diagnostic) {
                    diagnostics.push_back((*staleDiagnostics)[place]);
                } else if (plan.entry.outcome == BoardIndexEntry::Outcome::card && (m_base.get() == &m_stale || m_stale.isInBase(place))) {
                    contents.cardOrder.push_back({ BoardIndexCardPlace::kept, place });
                    livePayloads += m_stale.payloadSize(place);
                } else if (plan.entry.outcome == BoardIndexEntry::Outcome::card) {
                    nextRunCard().addStoredCard(m_stale, place);
                    placeRunCard();
                }
                continue;
            }
            const auto& load = loads[plan.load];
            if (const auto* failure = std::get_if<WorkspaceCompileDiagnostic>(&load.outcome)) {
                diagnostics.push_back(toJSONValue(*failure));
                plan.entry.outcome = BoardIndexEntry::Outcome::diagnostic;
                continue;
            }
            if (!addIndexedCard(nextRunCard(), std::get<WorkspaceProjectSnapshot::CardRecord>(load.outcome))) {
                plan.entry.outcome = BoardIndexEntry::Outcome::noCard;
                continue;
            }
            placeRunCard();
            plan.entry.outcome = BoardIndexEntry::Outcome::card;
        }
        contents.loadDiagnostics = std::move(diagnostics);
        size_t deltaBytes = 0;
        for (const auto& run : contents.cardRuns)
            deltaBytes += run.bulkSize();
        // The base holds the cards dropped since it was written too, and each refresh adds
        // to the delta what it loads again.
        constexpr size_t slack = size_t(1) << 20;
        return m_base->payloadsSize() <= 2 * livePayloads + slack && deltaBytes <= m_base->bulkSize() / 4 + slack;
    }

    // The new file's sources: the stale records the kept entries and the board file still
    // depend on, as they are (found unchanged since the stale file's load), and records
    // taken now of everything else: the sources of reloaded entries, the board file if it
    // changed (and was read again as `board`), and any source found changed that is still
    // depended on.
    bool collectSources(const std::vector<PlannedEntry>& planned, const std::vector<Store::EntryLoad>& loads, const std::optional<Store::BoardFileEntries>& board,
        uint32_t boardSource, BoardIndexContents& contents)
    {
        std::vector<uint8_t> kept(m_sources.size(), 0);
        std::vector<uint32_t> pending;
        const auto keep = [&](uint32_t index) {
            if (!kept[index])
                kept[index] = 1, pending.push_back(index);
        };
        if (!board)
            keep(boardSource);
        for (const auto& plan : planned) {
            if (plan.kept && plan.entry.source)
                keep(*plan.entry.source);
        }
        // The files of the kept HTML card folders, which the stale load looked at too.
        while (!pending.empty()) {
            const auto& source = m_sources[pending.back()];
            pending.pop_back();
            if ((source.target ? *source.target : source.identity).kind != FileIdentity::Kind::directory)
                continue;
            for (const auto part : boardIndexHTMLParts) {
                const auto index = staleSource(source.path == "." ? std::string(part) : std::string(source.path) + "/" + std::string(part));
                if (!index)
                    return false;
                keep(*index);
            }
        }
        BoardIndexSourceCollector collector(m_project, m_loadStarted);
        for (size_t index = 0; index < m_sources.size(); ++index) {
            if (kept[index] && m_changed[index]) {
                collector.addPath(std::string(m_sources[index].path));
                kept[index] = 0;
            }
        }
        if (board) {
            collector.addPath(std::string(BoardIndexFile::boardFilePath));
            if (board->bytes)
                collector.addReadFile(m_project.url / BoardIndexFile::boardFilePath, fastHash64(board->bytes->view()));
        }
        for (const auto& load : loads) {
            if (load.relativePath) {
                if (auto path = m_project.sourcePath(*load.relativePath))
                    collector.addPath(std::move(*path));
            }
            for (const auto& file : load.readFiles)
                collector.addReadFile(file.path, file.contentHash);
        }
        m_taken = collector.collect();
        if (!m_taken)
            return false;

        // Both in the order of their paths; a record taken now stands for its path.
        const auto& taken = m_taken->first;
        auto& sources = contents.sources;
        sources.reserve(taken.size() + m_sources.size());
        m_keptAt.assign(m_sources.size(), noPlace);
        size_t next = 0;
        for (size_t index = 0; index < m_sources.size(); ++index) {
            if (!kept[index])
                continue;
            const auto& source = m_sources[index];
            while (next < taken.size() && taken[next].path < source.path)
                sources.push_back(viewOf(taken[next++]));
            if (next < taken.size() && taken[next].path == source.path)
                continue;
            m_keptAt[index] = uint32_t(sources.size());
            sources.push_back(source);
        }
        for (; next < taken.size(); ++next)
            sources.push_back(viewOf(taken[next]));

        // Every folder the stale load looked at was found unchanged; those on the way to
        // new paths were looked at now.
        auto& folders = contents.folders;
        const auto& staleFolders = m_stale.folders();
        folders.assign(staleFolders.begin(), staleFolders.end());
        for (const auto& folder : m_taken->second) {
            if (std::none_of(staleFolders.begin(), staleFolders.end(), [&](const auto& stale) { return stale.path == folder.path; }))
                folders.push_back(viewOf(folder));
        }
        std::sort(folders.begin(), folders.end(), [](const auto& left, const auto& right) { return left.path < right.path; });
        return true;
    }

    // Each entry's source by its index in the new sources.
    bool placeSources(std::vector<PlannedEntry>& planned, const std::vector<Store::EntryLoad>& loads, const std::vector<BoardIndexFile::SourceView>& sources) const
    {
        const auto find = [&](std::string_view path) -> std::optional<uint32_t> {
            const auto place = std::lower_bound(sources.begin(), sources.end(), path, [](const auto& source, std::string_view path) { return source.path < path; });
            if (place == sources.end() || place->path != path)
                return std::nullopt;
            return uint32_t(place - sources.begin());
        };
        for (auto& plan : planned) {
            const auto staleSource = plan.kept ? plan.entry.source : std::nullopt;
            plan.entry.source.reset();
            if (staleSource && m_keptAt[*staleSource] != noPlace) {
                plan.entry.source = m_keptAt[*staleSource];
                continue;
            }
            std::optional<std::string> path;
            if (staleSource)
                path = std::string(m_sources[*staleSource].path);
            else if (!plan.kept && loads[plan.load].relativePath)
                path = m_project.sourcePath(*loads[plan.load].relativePath);
            if (!path)
                continue;
            plan.entry.source = find(*path);
            if (!plan.entry.source)
                return false;
        }
        return true;
    }

    const BoardIndexFile& m_stale;
    // The full file the new delta keeps cards in: the stale file's base, or the stale file.
    std::shared_ptr<const BoardIndexFile> m_base;
    const std::vector<BoardIndexFile::SourceView>& m_sources;
    const BoardIndexProject& m_project;
    int64_t m_loadStarted;
    std::vector<uint8_t> m_changed;
    std::vector<uint8_t> m_affecting;
    // Where each stale source kept as it was lands among the new sources.
    static constexpr uint32_t noPlace = UINT32_MAX;
    std::vector<uint32_t> m_keptAt;
    // The records taken now, which the new file's sources view.
    std::optional<BoardIndexCollectedSources> m_taken;
};

} // namespace

std::optional<BoardIndexRefresh::Delta> BoardIndexRefresh::refreshed(const std::shared_ptr<const BoardIndexFile>& stale, const std::vector<uint32_t>& changedSources,
    const BoardIndexProject& project, int64_t loadStarted)
{
    try {
        return Refresh(stale, project, loadStarted).run(changedSources);
    } catch (const std::exception&) {
        // A damaged index, a file that changed or went, an entry that no longer decodes:
        // the whole load decides.
        return std::nullopt;
    }
}

} // namespace tolvin
