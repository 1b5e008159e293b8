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

#include <filesystem>
#include <string>
#include <string_view>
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

    // Where a card without a content file points: ".tolvin/workspace.json#" + upper-case id.
    static std::string markerPath(const Uuid& cardID);
    // The SHA-256 (lower-case hex) of the lines "label:hash" sorted by Unicode scalars
    // (after canonical composition) and joined by line feeds, none after the last; so
    // independent of entry order.
    static std::string makeFingerprint(std::vector<std::string> paths);
};

} // namespace tolvin
