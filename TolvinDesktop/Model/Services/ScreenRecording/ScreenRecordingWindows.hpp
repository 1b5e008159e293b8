// The application's windows as the recording picks among them, read fresh for each start.
#pragma once

#include "Model/Services/ScreenRecording/ScreenRecordingSupport.hpp"

#include <cstdint>
#include <optional>
#include <vector>

namespace tolvin::desktop {

struct RecordingAppWindow {
    std::uint64_t windowNumber = 0;
    bool isVisible = true;
    bool isMiniaturized = false;
    double alphaValue = 1;
    // 0 is an ordinary window; floating and overlay windows stand above it.
    int level = 0;
    // Inspectors, dialogs and the stop control.
    bool isPanel = false;
    // The frame in points, title bar included.
    double frameWidth = 0;
    double frameHeight = 0;
    std::optional<CaptureScreen> screen;

    bool operator==(const RecordingAppWindow&) const = default;
};

struct RecordingWindowState {
    std::optional<RecordingAppWindow> keyWindow;
    std::optional<RecordingAppWindow> mainWindow;
    // In the application's order.
    std::vector<RecordingAppWindow> windows;
    CaptureScreenState screens;
};

class ScreenRecordingWindows {
public:
    virtual ~ScreenRecordingWindows() = default;
    virtual RecordingWindowState current() const = 0;
};

} // namespace tolvin::desktop
