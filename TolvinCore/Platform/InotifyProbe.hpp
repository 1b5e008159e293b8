// Whether the kernel grants this user another file-system watch right now. GLib's file
// monitor keeps a watch the kernel refused (ENOSPC: max_user_watches used up) to itself
// and simply reports nothing, so a watcher that must know asks here first.
#pragma once

#include <filesystem>

namespace tolvin {

struct InotifyProbe {
    // Adds and removes one watch on `folder`; false when the kernel refuses it for want
    // of watches or instances, true otherwise (other failures are the watcher's to find).
    static bool watchAvailable(const std::filesystem::path& folder);
};

} // namespace tolvin
