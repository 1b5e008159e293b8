// Reads a project folder into a WorkspaceProjectSnapshot: the board structure from
// ".tolvin/workspace.json", card bodies from the content files the entries name
// (markdown, text, CSV, link files, HTML card folders).
//
// Strict with the board file, lenient with the entries: a board file that does not
// decode ends the load, while an entry whose content cannot be read is left out and
// reported as a "parse.card" error. A folder without a board file is an empty board.
// Content paths must stay inside the project once symbolic links are followed, and only
// regular files are read, so no folder handed over from elsewhere can make a load leave
// the project, block or run forever.
//
// Stateless: every load reads the disk anew; loads may run on any thread at once.
#pragma once

#include "Agent/Workspace/Project/WorkspaceProjectSnapshot.hpp"
#include "Platform/FileSystem.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tolvin {

struct WorkspaceProjectLoadOptions {
    // Without it the snapshot's projectFingerprint stays empty, and no file is hashed.
    bool fingerprint = true;
    // Fills the snapshot's contentPaths and readFiles.
    bool recordSources = false;
};

class WorkspaceProjectSnapshotStore {
public:
    // The board file, relative to the project folder; also the fingerprint label of its bytes.
    static constexpr std::string_view projectFilePath = ".tolvin/workspace.json";
    static constexpr std::string_view resourcesFolderName = "resources";
    static constexpr std::string_view defaultBackgroundStyle = "Dots";
    static constexpr std::string_view rootFolderPath = ".";
    static constexpr std::string_view parseCardHint = "Repair the referenced content file or `.tolvin/workspace.json`, then re-run validation.";

    using LoadOptions = WorkspaceProjectLoadOptions;

    // Always the folder form, so the result's storage mode is `filesystem`. Throws
    // WorkspaceProjectSnapshotError::decodeFailed for a board file that does not decode,
    // and FileSystemError when the board file exists but cannot be read.
    WorkspaceProjectSnapshot loadSnapshot(const std::filesystem::path& at, const LoadOptions& options = {}) const
    {
        return loadFilesystemSnapshot(at, options);
    }
    WorkspaceProjectSnapshot loadFilesystemSnapshot(const std::filesystem::path& at, const LoadOptions& options = {}) const;

    // For caches that keep what a load made of each entry and reload only the entries whose
    // text or files changed (the command-line board index): the board file's entries by
    // their text, and single entries loaded as a whole load loads them.
    //
    // The board file as a load reads it, with its entries' places and text hashes as
    // loadSnapshot records them; a missing board file is a board without entries. Absent
    // when nothing proves that loading its entries one by one gives what a whole load
    // gives: the entries cannot be told apart by their text (findJsonMemberElements), or
    // the rest of the board file (all but the entries) does not decode. Throws what
    // loadSnapshot throws for a board file it cannot read. Entries whose text an earlier
    // read found (`earlier`, in its order: their lengths and hashes) are recognised by
    // their hash where they would come next, rather than scanned again.
    struct BoardFileEntries {
        // Absent without a board file.
        std::optional<FileBytes> bytes;
        std::vector<WorkspaceProjectSnapshot::EntryText> entries;
    };
    std::optional<BoardFileEntries> readBoardFileEntries(const std::filesystem::path& at, const std::vector<WorkspaceProjectSnapshot::EntryText>& earlier = {}) const;

    // Entries of the project at `at`, each given by its text (one element of the board
    // file's "entries"), loaded as loadSnapshot(at, { .fingerprint = false,
    // .recordSources = true }) loads them: each becomes a card record or a load
    // diagnostic, and names the files it read. Throws DecodingError or
    // AnyCodableValueError for a text that does not decode as an entry.
    struct EntryLoad {
        std::optional<std::string> relativePath;
        std::variant<WorkspaceProjectSnapshot::CardRecord, WorkspaceCompileDiagnostic> outcome;
        std::vector<WorkspaceProjectSnapshot::ReadFile> readFiles;
    };
    std::vector<EntryLoad> loadEntries(const std::filesystem::path& at, const std::vector<std::string_view>& texts) const;

    // Where a card without a content file points: ".tolvin/workspace.json#" + upper-case id.
    static std::string markerPath(const Uuid& cardID);
    // The SHA-256 (lower-case hex) of the lines "label:hash" sorted by Unicode scalars
    // (after canonical composition) and joined by line feeds, none after the last; so
    // independent of entry order.
    static std::string makeFingerprint(std::vector<std::string> paths);
};

} // namespace tolvin
