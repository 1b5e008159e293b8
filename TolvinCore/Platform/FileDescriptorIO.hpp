// Whole-file reads and crash-safe writes on open descriptors, shared by FileSystem (paths)
// and DirectoryHandle (names inside a folder held open). Not for use outside Platform/.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/types.h>
#include <system_error>

namespace tolvin::fileio {

// Which kinds of file a read accepts; anything else fails at once, before a byte is read.
enum class ReadableKinds {
    // Regular files only: a folder, pipe, socket or device could block or never end.
    regularFiles,
    // Also pipes, sockets and terminals (standard input named as a file), read to their
    // end without ever blocking on a pipe that has no writer.
    regularFilesAndStreams,
    // Whatever the path names, for files the program itself keeps.
    anything,
};

// Room a regular file's read leaves after its bytes (AnyCodableValue::parseInPlace).
inline constexpr size_t readSlack = 64;

// Reads the open file (opened with O_NONBLOCK) to its end into `out`. More than
// `maximumBytes` fails with "File too large" (EFBIG), a regular file as soon as its size is
// known, a stream once that much has arrived.
std::error_code readToEnd(int fd, std::string& out, size_t maximumBytes, ReadableKinds kinds);
// The same, for a file whose status (fstat) the caller already has.
std::error_code readToEnd(int fd, const struct stat& status, std::string& out, size_t maximumBytes, ReadableKinds kinds);
// The same for a regular file only, read straight into memory of its own (`bytes`, of
// which the first `size` are the file's): no copy on the way and no zeros written first.
std::error_code readRegularToEnd(int fd, std::unique_ptr<char[]>& bytes, size_t& size, size_t maximumBytes);

// Writes `bytes` as the file `name` inside the folder `folderFD` so that a reader or a crash
// sees the old bytes or the new ones, never a mix: a fresh file ".<name>.tmp-<random>" in
// the same folder is written, flushed and renamed over `name`, then the folder is flushed.
// A symbolic link at `name` is replaced, not followed. Throws FileSystemError naming
// `reportedPath`, after removing the fresh file.
// `unflushed` leaves out both flushes, for caches: the rename alone keeps readers from
// seeing a mix.
enum class Durability { flushed, unflushed };
void writeAtomically(int folderFD, const std::string& name, std::string_view bytes, mode_t mode, const std::filesystem::path& reportedPath,
    Durability durability = Durability::flushed);

// Whether `name` has the form of writeAtomically's temporary files.
bool isTemporaryFileName(std::string_view name);

} // namespace tolvin::fileio
