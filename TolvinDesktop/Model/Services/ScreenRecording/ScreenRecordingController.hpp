// The application's one recording of its main window: the menu command's title and state,
// the start sequence (window, permission, stop control, session), the stop sequence (save
// dialog, export) and an alert for every failure. Lives on the main thread for the whole
// run.
#pragma once

#include "Model/Kit/ModalRunner.hpp"
#include "Model/Kit/Task.hpp"
#include "Model/Kit/TaskScheduler.hpp"
#include "Model/Services/ScreenRecording/ScreenCaptureAccess.hpp"
#include "Model/Services/ScreenRecording/ScreenRecordingFileExporter.hpp"
#include "Model/Services/ScreenRecording/ScreenRecordingSavePanelPresenter.hpp"
#include "Model/Services/ScreenRecording/ScreenRecordingSession.hpp"
#include "Model/Services/ScreenRecording/ScreenRecordingStopOverlay.hpp"
#include "Model/Services/ScreenRecording/ScreenRecordingWindows.hpp"

#include <chrono>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tolvin::desktop {

class ScreenRecordingController : public TaskOwner {
public:
    struct Services {
        TaskScheduler* scheduler = nullptr;
        ModalRunner* modalRunner = nullptr;
        const ScreenRecordingWindows* windows = nullptr;
        ScreenCaptureAccess* access = nullptr;
        ScreenRecordingSessionFactory makeSession;
        // Called once, on the first start.
        std::function<std::unique_ptr<ScreenRecordingStopOverlay>()> makeOverlay;
        ScreenRecordingSavePanelPresenter* savePanel = nullptr;
        ScreenRecordingFileExporter* exporter = nullptr;
        std::function<std::chrono::system_clock::time_point()> now = [] { return std::chrono::system_clock::now(); };
        std::function<std::filesystem::path()> temporaryURL = [] { return ScreenRecordingSupport::temporaryRecordingURL(); };
    };

    explicit ScreenRecordingController(Services services);
    ~ScreenRecordingController();
    ScreenRecordingController(const ScreenRecordingController&) = delete;
    ScreenRecordingController& operator=(const ScreenRecordingController&) = delete;

    bool isRecording() const { return m_isRecording; }
    bool isStarting() const { return m_isStarting; }
    bool isStopping() const { return m_isStopping; }

    std::string menuItemTitle() const;
    bool canToggleRecording() const { return !m_isStarting && !m_isStopping; }
    // Called after every change of the three flags (the menu reads the title and state).
    void setChangeHandler(std::function<void()> handler) { m_changed = std::move(handler); }

    // Starts stopRecording() when recording, else startRecording(), as a later task.
    void handleMenuAction();
    // Neither fails outward: every failure ends in an alert.
    Task<void> startRecording();
    Task<void> stopRecording();

    // The running session, if any.
    ScreenRecordingSession* session() const { return m_session.get(); }
    // For an application that is quitting: a running recording is finished within `limit`
    // and the stop control hidden; the movie stays in
    // the temporary folder, its path logged. Nothing is asked.
    void finishForQuit(std::chrono::milliseconds limit);

private:
    std::optional<RecordingAppWindow> captureTargetWindow(const RecordingWindowState& state) const;
    Task<ShareableWindow> resolveShareableWindow(RecordingAppWindow window);
    Task<bool> ensureScreenRecordingPermission();
    Task<bool> hasUsableScreenRecordingAccess();
    ScreenRecordingStopOverlay& stopOverlay();
    Task<void> showError(std::exception_ptr error);
    void setFlag(bool& flag, bool value);

    Services m_services;
    bool m_isRecording = false;
    bool m_isStarting = false;
    bool m_isStopping = false;
    std::unique_ptr<ScreenRecordingStopOverlay> m_stopOverlay;
    std::unique_ptr<ScreenRecordingSession> m_session;
    std::optional<std::chrono::system_clock::time_point> m_recordingStartedAt;
    bool m_hasRequestedScreenCaptureAccessThisLaunch = false;
    std::function<void()> m_changed;
};

// Whether the window may be recorded: visible, not minimised, not transparent, at the
// ordinary level and not a panel.
bool isRecordableAppWindow(const RecordingAppWindow& window);

} // namespace tolvin::desktop
