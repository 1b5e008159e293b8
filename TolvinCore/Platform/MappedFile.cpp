/*
 * Opens a file, checks it through its descriptor and maps it, giving a move-only owner of the
 * mapping. A null address marks an object that was moved from and has nothing to unmap.
 */
#include "Platform/MappedFile.hpp"

#include "Platform/FileDescriptor.hpp"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace tolvin {

std::optional<MappedFile> MappedFile::open(const std::filesystem::path& path, size_t maximumBytes)
{
    // O_NONBLOCK keeps the open from waiting for a writer when the path names a FIFO, which the
    // type check then turns down.
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!file.isValid())
        return std::nullopt;
    struct stat info { };
    // Asks the open descriptor, not the path, so the checks hold for the very file that is mapped.
    // Size zero is refused because mmap cannot map it.
    if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid() || info.st_size <= 0
        || uintmax_t(info.st_size) > maximumBytes)
        return std::nullopt;
    const auto size = size_t(info.st_size);
    // The mapping stays valid after the descriptor is closed.
    void* address = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, file.get(), 0);
    if (address == MAP_FAILED)
        return std::nullopt;
    const FileIdentity identity {
        .kind = FileIdentity::Kind::regular,
        .device = uint64_t(info.st_dev),
        .inode = uint64_t(info.st_ino),
        .size = uint64_t(info.st_size),
        .modifiedNanoseconds = int64_t(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec,
        .changedNanoseconds = int64_t(info.st_ctim.tv_sec) * 1'000'000'000 + info.st_ctim.tv_nsec,
    };
    return MappedFile(address, size, identity);
}

MappedFile::MappedFile(MappedFile&& other) noexcept
    : m_address(std::exchange(other.m_address, nullptr))
    , m_size(std::exchange(other.m_size, 0))
    , m_identity(other.m_identity)
{
}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept
{
    // Without this test, self-assignment would unmap the bytes it is meant to keep.
    if (this != &other) {
        if (m_address)
            ::munmap(m_address, m_size);
        m_address = std::exchange(other.m_address, nullptr);
        m_size = std::exchange(other.m_size, 0);
        m_identity = other.m_identity;
    }
    return *this;
}

MappedFile::~MappedFile()
{
    if (m_address)
        ::munmap(m_address, m_size);
}

} // namespace tolvin
