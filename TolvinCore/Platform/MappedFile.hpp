// A file's bytes mapped read-only into memory, for the program's own cache files: reading
// costs no copy, and pages nobody touches are never read from the disk.
//
// The mapping shows the file as it is on disk, so a file that someone shortens while it is
// mapped faults on access. Map only files that are replaced as a whole (written beside the
// old one and renamed over it), never rewritten in place; the mapping then keeps the old
// contents for as long as it lives.
#pragma once

#include "Platform/RootedFolder.hpp"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string_view>

namespace tolvin {

class MappedFile {
public:
    // The regular file at `path` (links followed), or absent when there is none, it cannot be
    // read, it is larger than `maximumBytes` or empty, or it belongs to another user (who
    // could have put anything in it).
    static std::optional<MappedFile> open(const std::filesystem::path& path, size_t maximumBytes);

    MappedFile(MappedFile&& other) noexcept;
    MappedFile& operator=(MappedFile&& other) noexcept;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    ~MappedFile();

    std::string_view bytes() const { return { static_cast<const char*>(m_address), m_size }; }
    // The status of the file that was mapped.
    const FileIdentity& identity() const { return m_identity; }

private:
    MappedFile(void* address, size_t size, FileIdentity identity) : m_address(address), m_size(size), m_identity(identity) { }

    void* m_address = nullptr;
    size_t m_size = 0;
    FileIdentity m_identity;
};

} // namespace tolvin
