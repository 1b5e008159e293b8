// Asks where, and in which format, to save a finished recording.
#pragma once

#include "Model/Kit/Task.hpp"
#include "Model/Services/ScreenRecording/ScreenRecordingSupport.hpp"
#include "Model/Services/ScreenRecording/ScreenRecordingWindows.hpp"

#include <optional>
#include <string>

namespace tolvin::desktop {

class ScreenRecordingSavePanelPresenter {
public:
    virtual ~ScreenRecordingSavePanelPresenter() = default;

    // None when the user cancels. The answer's url carries the format's extension.
    virtual Task<std::optional<ScreenRecordingSaveChoice>> presentSavePanel(std::string suggestedBaseName,
        std::optional<RecordingAppWindow> attachedTo)
        = 0;
};

} // namespace tolvin::desktop
