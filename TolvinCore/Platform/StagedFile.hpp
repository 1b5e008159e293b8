// A file written in pieces under a hidden temporary name beside its destination and put
// in place with one rename, so nobody ever sees it half written.
//
//     StagedFile file(destination);
//     file.append(piece);            // as the pieces arrive
//     file.commit(/*replacing*/ false);
#pragma once

#include "Platform/FileDescriptor.hpp"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace tolvin {

// Throws FileSystemError throughout. The temporary file is removed when the object goes
// away without a successful commit().
class StagedFile {
public:
    // Creates ".<name>.part-<random>" in the destination's folder, which must exist; the
    // name is created exclusively and never through a symbolic link.
    explicit StagedFile(std::filesystem::path destination, mode_t mode = 0644);
    ~StagedFile();
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    const std::filesystem::path& temporaryPath() const { return m_temporaryPath; }
    // Bytes written so far.
    uint64_t size() const { return m_size; }

    void append(std::string_view bytes);
    // Appends the regular file at `source` (links followed) piece by piece. Anything but
    // a regular file is refused without waiting on it; a file that is or grows larger
    // than `maximumBytes` throws (file too large).
    void appendFile(const std::filesystem::path& source, uint64_t maximumBytes);

    // Flushes the bytes to disk and renames the file to its destination. With
    // `replacing`, a file (or link) there is replaced, a folder never; without it,
    // anything there makes the commit fail (file exists) and is left alone.
    void commit(bool replacing);
    // Flushes the bytes and puts the file in place only over what `isExpected` accepts:
    // the entry there (its bytes, or null when there is none). The two entries are swapped
    // in one step and the one swapped out is judged afterwards, so another program's file
    // that arrives at any moment before is never replaced unseen: a refused swap is undone
    // and the call returns false. Anything but a regular file there is refused.
    bool commitReplacingOnly(const std::function<bool(const std::string* previous)>& isExpected);

private:
    std::filesystem::path m_destination;
    std::filesystem::path m_temporaryPath;
    FileDescriptor m_fd;
    uint64_t m_size = 0;
    bool m_isCommitted = false;
};

} // namespace tolvin
