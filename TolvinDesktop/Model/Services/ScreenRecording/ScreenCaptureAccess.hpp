// The platform's side of capturing a window: the permission, and the windows it lets the
// application capture. On Linux the application records its own window, so access is
// always granted (GrantedScreenCaptureAccess); the permission flow runs against fakes.
#pragma once

#include "Model/Kit/Task.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace tolvin::desktop {

struct ShareableWindow {
    std::uint32_t windowID = 0;

    bool operator==(const ShareableWindow&) const = default;
};

class ScreenCaptureAccess {
public:
    virtual ~ScreenCaptureAccess() = default;

    // Whether capture is allowed, without asking.
    virtual bool preflight() = 0;
    // Asks the user (the platform may show its own prompt).
    virtual void request() = 0;
    // This process's own windows, which need no permission; none where the platform has
    // no such list. Throws on failure.
    virtual Task<std::optional<std::vector<ShareableWindow>>> currentProcessWindows() = 0;
    // Every window that may be captured. Throws on failure (no permission among others).
    virtual Task<std::vector<ShareableWindow>> allShareableWindows() = 0;

    virtual void openSettings() = 0;
    // Starts a new instance and ends this one once it runs; a failure is logged and this
    // instance stays.
    virtual void relaunchApplication() = 0;
};

// Our own windows are always ours to record.
class GrantedScreenCaptureAccess final : public ScreenCaptureAccess {
public:
    // `windowIDs` answers with the application's window numbers.
    explicit GrantedScreenCaptureAccess(std::function<std::vector<ShareableWindow>()> windowIDs)
        : m_windowIDs(std::move(windowIDs))
    {
    }

    bool preflight() override { return true; }
    void request() override { }
    Task<std::optional<std::vector<ShareableWindow>>> currentProcessWindows() override;
    Task<std::vector<ShareableWindow>> allShareableWindows() override;
    void openSettings() override { }
    void relaunchApplication() override { }

private:
    std::function<std::vector<ShareableWindow>()> m_windowIDs;
};

} // namespace tolvin::desktop
