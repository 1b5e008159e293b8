// What a board index depends on: the project folder, and the files and folders below it that
// a load looked at. The freshness check compares them with the index's records; the
// collector takes their records after a load.
#pragma once

#include "Agent/Tools/BoardIndex/BoardIndexFile.hpp"
#include "Platform/RootedFolder.hpp"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tolvin {

// The project as the index knows it: its folder held open, its path as given and resolved.
struct BoardIndexProject {
    const std::filesystem::path& url;
    std::string resolved;
    RootedFolder folder;

    // Absent when the index cannot describe the project: a path that is relative or not in
    // standard form (containment is judged on the path as given, which the index records),
    // or one that does not resolve.
    static std::optional<BoardIndexProject> of(const std::filesystem::path& projectURL);

    // The file or folder below the project that an entry's content path as written names
    // (what the load looks at for it); absent when the load refuses the path by its text
    // alone, which then depends on no file.
    std::optional<std::string> sourcePath(std::string_view written) const;
};

// The names of the files of an HTML card's folder, each a source of its own.
inline constexpr std::string_view boardIndexHTMLParts[] = { "index.html", "styles.css", "script.js" };

// Compares what an index recorded with what is there now.
//
// A file is unchanged when its kind, device, inode, size, modification and change time are;
// one whose times fall within `racyWindow` before the load began is also compared by the
// hash of its bytes (times are coarse: a change in the same tick as the load may keep them).
class BoardIndexFreshness {
public:
    BoardIndexFreshness(const BoardIndexFile& file, const BoardIndexProject& project, std::chrono::nanoseconds racyWindow);

    enum class Verdict {
        fresh,
        // Some sources changed (changedSources()); the project and the folders did not.
        stale,
        // The project or a folder on the way changed, or more than the limit of sources.
        unusable,
    };
    // Everything the load looked at, or (`boardFileOnly`) only what decides whether the
    // board loads at all: the board file and its folder (never stale, only unusable).
    // Stops at the first folder changed or once more than `changeLimit` sources have.
    Verdict check(bool boardFileOnly, size_t changeLimit = 0);
    // The changed sources by their index in the file's sources, in order.
    const std::vector<uint32_t>& changedSources() const { return m_changed; }
    // Whether some file had to be compared by its bytes.
    bool comparedBytes() const { return m_comparedBytes; }

private:
    bool isUnchanged(const BoardIndexFile::FolderView& folder) const;
    bool isUnchanged(const BoardIndexFile::SourceView& source) const;
    bool isRacy(const BoardIndexFile::SourceView& source) const;

    const BoardIndexFile& m_file;
    const BoardIndexProject& m_project;
    int64_t m_racySince;
    std::vector<uint32_t> m_changed;
    mutable std::atomic<bool> m_comparedBytes { false };
};

using BoardIndexCollectedSources = std::pair<std::vector<BoardIndexSource>, std::vector<BoardIndexFolder>>;

// Collected records as views, for writing them (BoardIndexContents).
BoardIndexFile::SourceView viewOf(const BoardIndexSource& source);
BoardIndexFile::FolderView viewOf(const BoardIndexFolder& folder);

// The records of what a load looked at below the project folder: the paths it named (each
// entry's source, the board file, the parts of HTML folders) and the folders on the way
// to them, with the hashes of the files it read.
class BoardIndexSourceCollector {
public:
    BoardIndexSourceCollector(const BoardIndexProject& project, int64_t loadStarted);

    // The path and the folders on the way to it. Whether it is a folder (whose HTML parts
    // then count too) is learned when the sources' identities are taken.
    void addPath(std::string relative);
    // A file the load read (an absolute path), with the hash of the bytes it used.
    void addReadFile(const std::filesystem::path& path, uint64_t contentHash);

    // Sources in the order of their paths, and folders. Absent when the project changed
    // while it was loaded, so that what was read and what is on disk now may differ: a
    // file read twice with different bytes, a file changed since the load began, or one
    // the load read that is not a regular file any more.
    std::optional<BoardIndexCollectedSources> collect();

private:
    bool changedBeforeTheLoad(const FileIdentity& identity) const;
    void addFolders(std::string_view relative);

    const BoardIndexProject& m_project;
    int64_t m_loadStarted;
    // Repeats are dropped when they are collected.
    std::vector<std::string> m_paths;
    std::set<std::string, std::less<>> m_folders;
    std::unordered_map<std::string, uint64_t> m_hashes;
    bool m_consistent = true;
};

} // namespace tolvin
