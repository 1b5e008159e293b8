// One capture of one window into a QuickTime movie at `outputURL`.
#pragma once

#include "Model/Kit/Task.hpp"
#include "Model/Services/ScreenRecording/ScreenCaptureAccess.hpp"
#include "Model/Services/ScreenRecording/ScreenRecordingSupport.hpp"

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>

namespace tolvin::desktop {

struct ScreenRecordingSessionConfiguration {
    ShareableWindow window;
    std::filesystem::path outputURL;
    VideoPixelSize videoSize;
};

class ScreenRecordingSession {
public:
    virtual ~ScreenRecordingSession() = default;

    virtual const std::filesystem::path& outputURL() const = 0;
    // Prepares the writer and starts capturing. Throws ScreenRecordingError
    // (writerSetupFailed) or the capture's own failure.
    virtual Task<void> start() = 0;
    // Ends the capture and finishes the movie. Throws a failure kept from the capture,
    // captureDidNotProduceFrames (the file removed) or the writer's failure.
    virtual Task<void> stop() = 0;
    // The same without waiting on the main loop, at most `limit`, for an application that
    // is quitting: the movie stays complete. Throws as stop() does.
    virtual void stopNow(std::chrono::milliseconds limit) = 0;
};

using ScreenRecordingSessionFactory = std::function<std::unique_ptr<ScreenRecordingSession>(ScreenRecordingSessionConfiguration)>;

} // namespace tolvin::desktop
