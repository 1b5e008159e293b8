// The save dialog for a finished recording, shown through the modal runner: "Save App
// Recording", the suggested name with ".mp4", and a "Format:" list (MPEG-4 first). The
// desktop's file chooser does not report a change of the list while it is open, so the
// name's extension is set from the answer: the chosen format's, whatever was typed.
#pragma once

#include "Model/Kit/ModalRunner.hpp"
#include "Model/Services/ScreenRecording/ScreenRecordingSavePanelPresenter.hpp"

namespace tolvin::desktop {

class ScreenRecordingSaveDialog final : public ScreenRecordingSavePanelPresenter {
public:
    // `modalRunner` outlives the dialog.
    explicit ScreenRecordingSaveDialog(ModalRunner& modalRunner)
        : m_modalRunner(modalRunner)
    {
    }

    // Every presentation starts with MPEG-4. The window is the runner's parent.
    Task<std::optional<ScreenRecordingSaveChoice>> presentSavePanel(std::string suggestedBaseName,
        std::optional<RecordingAppWindow> attachedTo) override;

    // What the dialog shows for `suggestedBaseName`.
    static SavePanel panel(const std::string& suggestedBaseName);
    // The choice an answer gives; an unknown list entry reads as MPEG-4.
    static ScreenRecordingSaveChoice choice(const SavePanelAnswer& answer);

private:
    ModalRunner& m_modalRunner;
};

} // namespace tolvin::desktop
