// The compiled board index: the cards of a board as one load found them, kept in the
// user's cache folder ("<cache>/Tolvin/BoardIndex/<hash of the resolved project path>.index",
// never inside the project) so that a later command reads them without loading the board.
//
// An index is used only while it is provably fresh: the project folder resolves to the
// same folder, and every file and folder the load looked at has the same identity (type,
// device, inode, size, modification and change time). The change time is set by the kernel
// on every write, rename or attribute change and cannot be set back by users, so a file
// rewritten with its old size and modification time still differs. Time stamps are coarse
// (a write in the same clock tick as the load may keep the tick's time), so a file changed
// within `racyWindow` before the load began is also compared by the hash of its bytes.
// An index that is stale in a few files is brought up to date from them alone
// (BoardIndexRefresh); anything else (a damaged or foreign index, a project the index
// cannot describe, a change the refresh cannot prove it follows) falls back to a full
// load, which then rewrites the index.
//
// Index files are written beside their final name and renamed over it, and are never
// changed in place, so any number of commands may read and refresh one at once: each sees
// a whole file, old or new.
#pragma once

#include "Agent/Workspace/Project/WorkspaceCompileDiagnostics.hpp"
#include "Agent/Workspace/Toolkit/WorkspaceBoardCards.hpp"
#include "Platform/Environment.hpp"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

namespace tolvin {

struct BoardIndexSettings {
    // The application's cache folder (Paths::cachesDirectory); the index files live in its
    // "BoardIndex" folder.
    std::filesystem::path cacheFolder;
    // Off: every command loads the board, and no index is read or written.
    bool enabled = true;
    std::chrono::nanoseconds racyWindow = std::chrono::seconds(2);
    // The wall clock, in nanoseconds since 1970.
    std::function<int64_t()> now;

    // "TOLVIN_BOARD_INDEX" = "off" (or "0") turns the index off; the cache folder follows
    // XDG_CACHE_HOME and HOME as given, and without either there is no index.
    static BoardIndexSettings fromEnvironment(const EnvironmentMap& environment);
};

struct IndexedBoard {
    std::shared_ptr<const WorkspaceBoardCards> cards;
    std::vector<WorkspaceCompileDiagnostic> loadDiagnostics;
    // Whether a fresh index answered, without loading the board.
    bool fromIndex = false;
    // Whether a stale index was brought up to date from what changed, without loading the
    // board whole.
    bool refreshed = false;
};

struct BoardIndex {
    BoardIndex() = delete;

    // What a command reads of the cards: whole cards, or only their ids, parents, kinds,
    // titles and search chunks (their stored payloads are then checked only if one is read).
    enum class Reading { wholeCards, searchText };

    // The board's cards and load diagnostics exactly as CLIWorkspaceCardsLoader::loadBoard
    // gives them; throws what it throws.
    static IndexedBoard load(const std::filesystem::path& projectURL, const BoardIndexSettings& settings, Reading reading = Reading::wholeCards);
    // Throws what CLIWorkspaceCardsLoader::loadBoard would throw, and nothing otherwise.
    // With a fresh index only the board file is looked at: no card file is read; with a
    // stale one the index is refreshed or rebuilt on the way.
    static void checkLoadable(const std::filesystem::path& projectURL, const BoardIndexSettings& settings);

    // Where the index of the project that resolves to `resolvedProjectPath` is kept.
    static std::filesystem::path indexPath(const std::filesystem::path& cacheFolder, const std::string& resolvedProjectPath);
};

} // namespace tolvin
