// The undo-history file of a project folder, ".canvas-history.json": the history and the
// compatibility signature of the board it ends in. It is a binary property list in spite
// of its name; files written as JSON by earlier versions are still read.
//
// Keys are the record fields' names (see CanvasHistoryRecords.hpp). Dates are property-list
// dates: every member named "timestamp", "createdAt", "updatedAt" or "slideUpdatedAt"
// (the date fields of the history and of the cards it holds) that holds a number. In a JSON
// file such a member is seconds since 1970 or ISO 8601 text, with or without fractional
// seconds; anything else there makes the file unreadable.
//
// Reading never throws: a file that is missing, unreadable or neither form counts as no
// stored history. So does a symbolic link (the file is opened inside the project folder
// without following one), a file larger than `maximumFileBytes`, and one nested deeper
// than a history can be (checked before any parser sees it; logged once per read).
// Writing is atomic: a failed write leaves the old file as it was. A file that already reads
// back as the history to write is left as it is.
#pragma once

#include "Model/Services/CanvasHistory/CanvasHistoryRecords.hpp"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tolvin::desktop {

struct PersistedProjectHistoryState {
    CanvasHistoryState historyState {};
    int64_t historyCompatibilitySignature = 0;

    bool operator==(const PersistedProjectHistoryState&) const = default;
};

struct ProjectHistoryFile {
    ProjectHistoryFile() = delete;

    static constexpr size_t maximumFileBytes = size_t(64) << 20;

    // The binary property list; throws EncodingError for what a property list cannot hold
    // or would not read back (a null, a NaN or an infinity, a text holding NUL).
    static std::string encode(const PersistedProjectHistoryState& state);
    // A property list first (binary or XML), then JSON; absent when neither holds a history.
    static std::optional<PersistedProjectHistoryState> decode(std::string_view bytes);

    // The file `name` directly inside `projectFolder`.
    static std::optional<PersistedProjectHistoryState> read(const std::filesystem::path& projectFolder, std::string_view name);
    // False when the state could not be encoded or written.
    static bool write(const PersistedProjectHistoryState& state, const std::filesystem::path& file);
    // Removes the file (a link itself, not what it points to); a failure is ignored.
    static void remove(const std::filesystem::path& file);
};

} // namespace tolvin::desktop
