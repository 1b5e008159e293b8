// The software-update service behind "Check for Updates…". Linux has no update framework
// that an application drives itself (the distribution's package manager updates it), so
// the service is never configured: it logs once, when created, that updates are
// disabled, and a check for updates only signals the user and logs.
#pragma once

#include <functional>

namespace tolvin::desktop {

class AppUpdateService {
public:
    // `beep` signals the user when an update check is asked for; nothing when empty.
    explicit AppUpdateService(std::function<void()> beep = {});
    AppUpdateService(const AppUpdateService&) = delete;
    AppUpdateService& operator=(const AppUpdateService&) = delete;

    // Whether an updater runs; always false here, so the menu command stays disabled.
    bool isConfigured() const { return false; }
    // Beeps and logs, at error level, that a check was asked for while updates are off.
    void checkForUpdates() const;

private:
    std::function<void()> m_beep;
};

} // namespace tolvin::desktop
