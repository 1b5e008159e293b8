#include "Platform/InotifyProbe.hpp"

#include <cerrno>
#include <sys/inotify.h>
#include <unistd.h>

namespace tolvin {

bool InotifyProbe::watchAvailable(const std::filesystem::path& folder)
{
    const int instance = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (instance < 0)
        return errno != EMFILE && errno != ENFILE && errno != ENOMEM;
    const int watch = inotify_add_watch(instance, folder.c_str(), IN_MODIFY | IN_ONLYDIR);
    const int error = errno;
    ::close(instance);
    return watch >= 0 || (error != ENOSPC && error != ENOMEM);
}

} // namespace tolvin
