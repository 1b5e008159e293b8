// The floating stop control shown while recording; never part of the recorded picture.
#pragma once

#include "Model/Services/ScreenRecording/ScreenRecordingSupport.hpp"

#include <cstdint>
#include <functional>
#include <optional>

namespace tolvin::desktop {

class ScreenRecordingStopOverlay {
public:
    virtual ~ScreenRecordingStopOverlay() = default;

    // Shows the control at the top centre of `screen`; pressing it calls `stopAction`.
    virtual void show(const CaptureScreen& screen, std::function<void()> stopAction) = 0;
    // The control's window on screen; none while it is not mapped.
    virtual std::optional<std::uint32_t> windowID() const = 0;
    // The look of a stop in progress (button disabled).
    virtual void setStopping(bool stopping) = 0;
    // Harmless when not shown.
    virtual void hide() = 0;
};

} // namespace tolvin::desktop
