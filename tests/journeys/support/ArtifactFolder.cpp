#include "journeys/support/ArtifactFolder.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace tolvin::journeys {

namespace {

// Held, with flock(2), by the process whose journey uses the folder; the kernel lets go
// of it when that process ends, however it ends.
constexpr const char* claimName = ".in-use";

void removeAllBut(const std::filesystem::path& folder, const std::filesystem::path& kept)
{
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path() != kept)
            std::filesystem::remove_all(entry.path());
    }
}

} // namespace

ArtifactFolder::ArtifactFolder(const std::filesystem::path& path)
    : m_path(path)
{
    std::filesystem::create_directories(path);
    const std::filesystem::path claim = path / claimName;
    m_claim = ::open(claim.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (m_claim < 0)
        throw std::runtime_error("cannot open " + claim.string() + ": " + std::strerror(errno));
    if (::flock(m_claim, LOCK_EX | LOCK_NB) == 0) {
        removeAllBut(path, claim);
        return;
    }
    const int error = errno;
    ::close(m_claim);
    m_claim = -1;
    if (error != EWOULDBLOCK)
        throw std::runtime_error("cannot lock " + claim.string() + ": " + std::strerror(error));
    // The process id is this run's alone while it lasts; a folder of that name is left
    // from an earlier process that had the same id.
    m_path = path.parent_path() / (path.filename().string() + "." + std::to_string(::getpid()));
    std::filesystem::remove_all(m_path);
    std::filesystem::create_directories(m_path);
}

ArtifactFolder::~ArtifactFolder()
{
    if (m_claim >= 0)
        ::close(m_claim);
}

} // namespace tolvin::journeys
