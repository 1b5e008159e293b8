/*
 * Tests for a free watch by taking one and giving it back at once. The constructor does not throw
 * when it gets no instance; it keeps errno for watchAvailable to judge.
 */
#include "Platform/InotifyProbe.hpp"

#include <cerrno>
#include <sys/inotify.h>
#include <unistd.h>

namespace tolvin {

InotifyProbe::InotifyProbe()
    : m_instance(inotify_init1(IN_CLOEXEC | IN_NONBLOCK))
{
    if (m_instance < 0)
        m_instanceError = errno;
}

InotifyProbe::~InotifyProbe()
{
    if (m_instance >= 0)
        ::close(m_instance);
}

bool InotifyProbe::watchAvailable(const std::filesystem::path& folder) const
{
    if (m_instance < 0)
        return m_instanceError != EMFILE && m_instanceError != ENFILE && m_instanceError != ENOMEM;
    const int watch = inotify_add_watch(m_instance, folder.c_str(), IN_MODIFY | IN_ONLYDIR);
    if (watch >= 0) {
        inotify_rm_watch(m_instance, watch);
        return true;
    }
    // A missing folder or a plain file also fails here, yet answers true, since no limit was hit.
    return errno != ENOSPC && errno != ENOMEM;
}

} // namespace tolvin
