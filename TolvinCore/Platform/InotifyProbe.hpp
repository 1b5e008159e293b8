// Whether the kernel grants this user another file-system watch right now. GLib's file
// monitor keeps a watch the kernel refused (ENOSPC: max_user_watches used up) to itself
// and simply reports nothing, so a watcher that must know asks here first.
#pragma once

#include <filesystem>

namespace tolvin {

// One inotify instance for all the folders asked about: closing an instance waits for the
// kernel's grace period, several milliseconds, so a watcher of a hundred folders asks one
// probe rather than making one per folder.
class InotifyProbe {
public:
    InotifyProbe();
    ~InotifyProbe();
    InotifyProbe(const InotifyProbe&) = delete;
    InotifyProbe& operator=(const InotifyProbe&) = delete;

    // Adds and removes one watch on `folder`; false when the kernel refuses it for want
    // of watches or instances, true otherwise (other failures are the watcher's to find).
    bool watchAvailable(const std::filesystem::path& folder) const;

private:
    int m_instance;
    // Why the instance could not be made, when it could not.
    int m_instanceError = 0;
};

} // namespace tolvin
