/*
 * Drives one recording from the menu command to a saved file through coroutines that suspend on
 * permission, capture, dialogs and export. Three flags form the state: they block overlapping runs
 * and choose the menu title, and each change notifies the handler. Starting picks a window, shows
 * the stop control and hands a started session to the controller; stopping ends that session, asks
 * for a destination and exports the temporary movie. Failures are caught in each sequence, logged
 * and turned into an alert before the flags are cleared.
 */
#include "Model/Services/ScreenRecording/ScreenRecordingController.hpp"

#include "Platform/Log.hpp"

#include <limits>
#include <system_error>

namespace tolvin::desktop {

namespace {

const Logger& logger()
{
    static const Logger log { "com.tolvin.desktop", "ScreenRecordingController" };
    return log;
}

// Rethrows the stored exception, since its type and text can only be read inside a handler.
std::string describe(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& caught) {
        return caught.what();
    } catch (...) {
        return "The operation could not be completed.";
    }
}

void removeQuietly(const std::filesystem::path& path)
{
    // The error code overload reports a failed removal without throwing, so cleanup cannot replace
    // the failure being handled.
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}

} // namespace

bool isRecordableAppWindow(const RecordingAppWindow& window)
{
    return window.isVisible && !window.isMiniaturized && window.alphaValue > 0 && window.level == 0 && !window.isPanel;
}

ScreenRecordingController::ScreenRecordingController(Services services)
    : m_services(std::move(services))
{
}

ScreenRecordingController::~ScreenRecordingController() = default;

std::string ScreenRecordingController::menuItemTitle() const
{
    // The order matters: the recording flag stays set throughout a stop, so stopping has to be
    // tested first. It is also set just before the starting flag is cleared, so recording comes
    // before starting.
    if (m_isStopping)
        return "Stopping App Recording…";
    if (m_isRecording)
        return "Stop App Recording";
    if (m_isStarting)
        return "Starting App Recording…";
    return "Start App Recording…";
}

// Setting a flag to the value it already has does not call the change handler.
void ScreenRecordingController::setFlag(bool& flag, bool value)
{
    if (flag == value)
        return;
    flag = value;
    if (m_changed)
        m_changed();
}

void ScreenRecordingController::handleMenuAction()
{
    if (m_isRecording)
        m_services.scheduler->start(stopRecording());
    else
        m_services.scheduler->start(startRecording());
}

// Made on first use and then kept, so later recordings show and hide the same overlay.
ScreenRecordingStopOverlay& ScreenRecordingController::stopOverlay()
{
    if (!m_stopOverlay)
        m_stopOverlay = m_services.makeOverlay();
    return *m_stopOverlay;
}

// Prefers the key window, then the main window, then the first recordable one in list order. A key
// window that is, for example, a panel is passed over.
std::optional<RecordingAppWindow> ScreenRecordingController::captureTargetWindow(const RecordingWindowState& state) const
{
    if (state.keyWindow && isRecordableAppWindow(*state.keyWindow))
        return state.keyWindow;
    if (state.mainWindow && isRecordableAppWindow(*state.mainWindow))
        return state.mainWindow;
    for (const RecordingAppWindow& window : state.windows) {
        if (isRecordableAppWindow(window))
            return window;
    }
    return std::nullopt;
}

Task<void> ScreenRecordingController::startRecording()
{
    if (m_isRecording || m_isStarting || m_isStopping)
        co_return;
    // Set before the first suspension, so a second start arriving while this one waits returns at
    // the guard above.
    setFlag(m_isStarting, true);
    std::optional<std::filesystem::path> temporaryFile;
    std::exception_ptr failure;
    try {
        const RecordingWindowState state = m_services.windows->current();
        const std::optional<RecordingAppWindow> window = captureTargetWindow(state);
        if (!window)
            throw ScreenRecordingError(ScreenRecordingError::Code::windowUnavailable);
        const ShareableWindow shareable = co_await resolveShareableWindow(*window);
        // A window without a screen of its own still needs one for the stop control, so a
        // preferred screen is taken from the list.
        std::optional<CaptureScreen> screen = window->screen;
        if (!screen)
            screen = ScreenRecordingSupport::preferredCaptureScreen(state.screens);
        if (!screen)
            throw ScreenRecordingError(ScreenRecordingError::Code::screenUnavailable);

        // The overlay's callback holds a weak reference to the task lifetime, so a click after
        // that has expired does not touch this object. A click before the recording flag is set
        // does start stopRecording(), which returns at once.
        std::weak_ptr<const void> alive = taskLifetime();
        stopOverlay().show(*screen, [this, alive] {
            if (!alive.expired())
                m_services.scheduler->start(stopRecording());
        });
        // Checked only after show(), and before the temporary path is chosen, so this failure
        // leaves no file to remove.
        if (!stopOverlay().windowID())
            throw ScreenRecordingError(ScreenRecordingError::Code::overlayWindowUnavailable);

        // The window's own screen is passed even when it is empty; the fallback chosen above only
        // places the stop control.
        const VideoPixelSize size = ScreenRecordingSupport::nativeWindowVideoSize(window->frameWidth, window->frameHeight,
            window->screen, state.screens.mainScreen);
        temporaryFile = m_services.temporaryURL();
        std::unique_ptr<ScreenRecordingSession> session
            = m_services.makeSession({ .window = shareable, .outputURL = *temporaryFile, .videoSize = size });
        co_await session->start();
        // The member is filled only after start() succeeds. Until then stopRecording() and
        // finishForQuit() see no session and do nothing.
        m_session = std::move(session);
        m_recordingStartedAt = m_services.now();
        setFlag(m_isRecording, true);
    } catch (...) {
        // A handler cannot contain co_await, so the exception is kept and the alert is shown after
        // the block.
        failure = std::current_exception();
    }
    if (failure) {
        logger().error("app_recording_start_failed", { { "error", describe(failure) } });
        if (m_stopOverlay)
            m_stopOverlay->hide();
        m_session.reset();
        co_await showError(failure);
    }
    // Cleared only after any alert is answered, so the menu command stays unavailable while it is
    // open.
    setFlag(m_isStarting, false);
    // The path is unset if the start failed before choosing one; once recording, the file belongs
    // to the session and is kept.
    if (!m_isRecording && temporaryFile)
        removeQuietly(*temporaryFile);
}

Task<ShareableWindow> ScreenRecordingController::resolveShareableWindow(RecordingAppWindow window)
{
    // The cast below would wrap a larger number onto another window's ID: 4294967297 would become
    // 1.
    if (window.windowNumber > std::numeric_limits<std::uint32_t>::max())
        throw ScreenRecordingError(ScreenRecordingError::Code::windowUnavailable);
    const auto windowID = static_cast<std::uint32_t>(window.windowNumber);

    // The process's own windows are tried first because they need no permission. Only when there
    // is no such list, or the window is not in it, does the permission flow begin.
    const std::optional<std::vector<ShareableWindow>> own = co_await m_services.access->currentProcessWindows();
    if (own) {
        for (const ShareableWindow& candidate : *own) {
            if (candidate.windowID == windowID)
                co_return candidate;
        }
    }
    const bool permitted = co_await ensureScreenRecordingPermission();
    if (!permitted)
        throw ScreenRecordingError(ScreenRecordingError::Code::permissionDenied);
    const std::vector<ShareableWindow> all = co_await m_services.access->allShareableWindows();
    for (const ShareableWindow& candidate : all) {
        if (candidate.windowID == windowID)
            co_return candidate;
    }
    throw ScreenRecordingError(ScreenRecordingError::Code::windowUnavailable);
}

// A negative preflight is not final: the window list is requested as well, and access counts as
// usable if that succeeds. The list itself is discarded.
Task<bool> ScreenRecordingController::hasUsableScreenRecordingAccess()
{
    if (m_services.access->preflight())
        co_return true;
    std::exception_ptr failure;
    try {
        co_await m_services.access->allShareableWindows();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        logger().info("screen_recording_access_check_failed", { { "error", describe(failure) } });
    co_return !failure;
}

Task<bool> ScreenRecordingController::ensureScreenRecordingPermission()
{
    const bool usable = co_await hasUsableScreenRecordingAccess();
    if (usable)
        co_return true;
    // Read before the flag is set, because it also picks the alert below. The first refusal in a
    // launch offers the settings; later ones skip the request and offer a relaunch too.
    const bool alreadyRequested = m_hasRequestedScreenCaptureAccessThisLaunch;
    if (!alreadyRequested) {
        m_hasRequestedScreenCaptureAccessThisLaunch = true;
        m_services.access->request();
    }
    // Checked again because the request may have been granted in the meantime.
    const bool usableNow = co_await hasUsableScreenRecordingAccess();
    if (usableNow)
        co_return true;

    Alert alert;
    alert.style = Alert::Style::warning;
    if (!alreadyRequested) {
        alert.messageText = "Screen Recording Permission Needed";
        alert.informativeText = "Turn on Tolvin in System Settings > Privacy & Security > Screen & System Audio Recording.";
        alert.buttons = { "Open Settings", "Cancel" };
    } else {
        alert.messageText = "Finish Enabling Screen Recording";
        alert.informativeText = "If Tolvin is already enabled in Screen & System Audio Recording, macOS may still require a full "
                                "relaunch before capture becomes available.";
        alert.buttons = { "Relaunch Tolvin", "Open Settings", "Cancel" };
    }
    // Buttons are matched by position, so the tests below must follow the order of the lists
    // above: the first opens the settings in one alert and relaunches in the other.
    const ModalResponse answer = co_await m_services.modalRunner->run(alert);
    if (!alreadyRequested) {
        if (answer == ModalResponse::firstButton())
            m_services.access->openSettings();
    } else if (answer == ModalResponse::firstButton()) {
        m_services.access->relaunchApplication();
    } else if (answer == ModalResponse::secondButton()) {
        m_services.access->openSettings();
    }
    // Opening the settings or relaunching does not resume this attempt; the caller throws
    // permissionDenied and the user has to start again.
    co_return false;
}

Task<void> ScreenRecordingController::stopRecording()
{
    // The recording flag stays set until the end, so the stopping flag is what turns away a second
    // click on the stop control.
    if (!m_isRecording || m_isStopping || !m_session)
        co_return;
    setFlag(m_isStopping, true);
    if (m_stopOverlay)
        m_stopOverlay->setStopping(true);
    const std::filesystem::path temporaryMovie = m_session->outputURL();

    std::exception_ptr failure;
    bool stopFailed = false;
    try {
        co_await m_session->stop();
    } catch (...) {
        failure = std::current_exception();
        // Tells a failed capture from a later failure in the dialog or export, which decides below
        // whether the movie is worth keeping.
        stopFailed = true;
    }
    if (!failure) {
        try {
            const auto startedAt = m_recordingStartedAt.value_or(m_services.now());
            const std::string baseName = ScreenRecordingSupport::defaultRecordingBaseName(startedAt);
            const RecordingWindowState state = m_services.windows->current();
            std::optional<RecordingAppWindow> attachedTo = state.keyWindow ? state.keyWindow : state.mainWindow;
            const std::optional<ScreenRecordingSaveChoice> choice
                = co_await m_services.savePanel->presentSavePanel(baseName, std::move(attachedTo));
            // Cancelling the dialog discards the recording and is not treated as an error.
            if (!choice)
                removeQuietly(temporaryMovie);
            else
                co_await m_services.exporter->persistTemporaryRecording(temporaryMovie, choice->url, choice->format);
        } catch (...) {
            failure = std::current_exception();
        }
    }
    if (failure) {
        logger().error("app_recording_stop_failed", { { "error", describe(failure) } });
        std::error_code ignored;
        // After a failed stop, or with no movie on disk, the plain error is shown. Otherwise the
        // capture was good and only saving it failed, so the movie stays and the alert gives its
        // path.
        if (stopFailed || !std::filesystem::exists(temporaryMovie, ignored)) {
            removeQuietly(temporaryMovie);
            co_await showError(failure);
        } else {
            const std::string message = describe(failure) + "\n\nThe original QuickTime movie was preserved at:\n" + temporaryMovie.string();
            co_await showError(std::make_exception_ptr(ScreenRecordingError::exportFailed(message)));
        }
    }
    // Held through the dialog and export, so no new recording can start before the old movie is
    // dealt with.
    setFlag(m_isStopping, false);
    setFlag(m_isRecording, false);
    m_recordingStartedAt.reset();
    m_session.reset();
    if (m_stopOverlay)
        m_stopOverlay->hide();
}

// Works without suspending, so no task has to be resumed during quit. It leaves the flags and the
// session as they are.
void ScreenRecordingController::finishForQuit(std::chrono::milliseconds limit)
{
    // A stop under way has already ended the capture; its save dialog goes with the run.
    if (!m_session || !m_isRecording || m_isStopping)
        return;
    const std::filesystem::path movie = m_session->outputURL();
    try {
        m_session->stopNow(limit);
        logger().notice("app_recording_finished_on_quit", { { "path", movie.string() } });
    } catch (const std::exception& error) {
        logger().error("app_recording_quit_failed", { { "path", movie.string() }, { "error", error.what() } });
    }
    if (m_stopOverlay)
        m_stopOverlay->hide();
}

// Only a ScreenRecordingError can supply recovery text; other exceptions show their message alone.
Task<void> ScreenRecordingController::showError(std::exception_ptr error)
{
    Alert alert;
    alert.style = Alert::Style::warning;
    alert.messageText = describe(error);
    try {
        std::rethrow_exception(error);
    } catch (const ScreenRecordingError& recordingError) {
        alert.informativeText = recordingError.recoverySuggestion().value_or("");
    } catch (...) {
    }
    alert.buttons = { "OK" };
    co_await m_services.modalRunner->run(alert);
}

} // namespace tolvin::desktop
