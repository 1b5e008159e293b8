/*
 * Connects the screen recording controller to the application's GTK windows. One part takes
 * snapshots of windows and monitors in the controller's own terms and finds a window again by its
 * number. The other builds the controller from services that live in the same object, with
 * factories that create the recording session and the stop overlay on demand. Both factories look
 * up their window when called and throw when it is gone.
 */
#include "UI/Recording/ApplicationScreenRecording.hpp"

#include "UI/Recording/RecordingWindowNumbers.hpp"
#include "UI/Recording/StopRecordingPopover.hpp"
#include "UI/Recording/WindowRecordingSession.hpp"

namespace tolvin::desktop {

namespace {

CaptureScreen captureScreen(const Glib::RefPtr<Gdk::Monitor>& monitor)
{
    Gdk::Rectangle geometry;
    monitor->get_geometry(geometry);
    // Position and size are in GDK's logical units; the scale factor, kept at 1 or more, relates
    // them to device pixels.
    return { .name = monitor->get_connector(),
        .x = double(geometry.get_x()),
        .y = double(geometry.get_y()),
        .width = double(geometry.get_width()),
        .height = double(geometry.get_height()),
        .backingScaleFactor = double(std::max(1, monitor->get_scale_factor())) };
}

// A window has no surface until it is realized, and a surface may be on no known monitor; both
// cases give an empty result and not a made-up screen.
std::optional<CaptureScreen> screenOf(Gtk::Window& window)
{
    const auto surface = window.get_surface();
    const auto display = window.get_display();
    if (!surface || !display)
        return std::nullopt;
    const auto monitor = display->get_monitor_at_surface(surface);
    if (!monitor)
        return std::nullopt;
    return captureScreen(monitor);
}

} // namespace

RecordingWindowState ApplicationRecordingWindows::current() const
{
    RecordingWindowState state;
    Gtk::Window* main = m_mainWindow();
    // Windows are described in the application's order, hidden ones included, so readers must look
    // at the visibility fields themselves.
    for (Gtk::Window* window : m_application.get_windows()) {
        if (!window)
            continue;
        RecordingAppWindow entry;
        entry.windowNumber = recordingWindowNumber(*window);
        entry.isVisible = window->get_visible() && window->get_mapped();
        const auto surface = window->get_surface();
        // The cast gives null for a missing surface or one that is not a toplevel, and the entry
        // then keeps its default state.
        if (const auto toplevel = std::dynamic_pointer_cast<Gdk::Toplevel>(surface))
            entry.isMiniaturized = (toplevel->get_state() & Gdk::Toplevel::State::MINIMIZED) == Gdk::Toplevel::State::MINIMIZED;
        entry.alphaValue = window->get_opacity();
        // Dialogs stand for the panels; the main window and the browser windows are not.
        entry.isPanel = window != main && (window->get_transient_for() != nullptr || window->get_modal());
        entry.frameWidth = window->get_width();
        entry.frameHeight = window->get_height();
        entry.screen = screenOf(*window);
        // The key and main entries are copies, so they must be taken before the entry is moved
        // into the list below. One window can be both.
        if (window->is_active())
            state.keyWindow = entry;
        if (window == main)
            state.mainWindow = entry;
        state.windows.push_back(std::move(entry));
    }
    if (const auto display = Gdk::Display::get_default()) {
        const auto monitors = display->get_monitors();
        for (guint index = 0; index < monitors->get_n_items(); ++index) {
            if (const auto monitor = std::dynamic_pointer_cast<Gdk::Monitor>(monitors->get_object(index)))
                state.screens.screens.push_back(captureScreen(monitor));
        }
    }
    // The screens are derived from the entries found above, so they stay unset when there is no
    // active or main window, or when that window is on no monitor.
    if (state.keyWindow)
        state.screens.keyWindowScreen = state.keyWindow->screen;
    if (state.mainWindow)
        state.screens.mainWindowScreen = state.mainWindow->screen;
    // The main window's monitor comes first, then the first monitor in the display's list. Only
    // with no monitors at all does the main screen stay empty.
    state.screens.mainScreen = state.screens.mainWindowScreen;
    if (!state.screens.mainScreen && !state.screens.screens.empty())
        state.screens.mainScreen = state.screens.screens.front();
    return state;
}

// Searches the windows open now, so a number whose window has since been removed gives null;
// callers must check for that.
Gtk::Window* ApplicationRecordingWindows::window(std::uint32_t number) const
{
    for (Gtk::Window* window : m_application.get_windows()) {
        if (window && recordingWindowNumber(*window) == number)
            return window;
    }
    return nullptr;
}

// Lists each window by number alone, without filtering by visibility. The numbers come from the
// same function that window compares with, so a chosen entry can be found again.
std::vector<ShareableWindow> ApplicationRecordingWindows::shareableWindows() const
{
    std::vector<ShareableWindow> windows;
    for (Gtk::Window* window : m_application.get_windows()) {
        if (window)
            windows.push_back({ recordingWindowNumber(*window) });
    }
    return windows;
}

ApplicationScreenRecording::ApplicationScreenRecording(Gtk::Application& application, std::function<Gtk::Window*()> mainWindow,
    ModalRunner& modalRunner, TaskScheduler& scheduler)
    : m_windows(application, std::move(mainWindow))
    , m_access([this] { return m_windows.shareableWindows(); })
    , m_saveDialog(modalRunner)
{
    // The controller receives plain pointers to members of this object and lambdas that capture
    // `this`. The object must therefore stay at its address, and those members must remain alive
    // for as long as the controller uses them.
    m_controller = std::make_unique<ScreenRecordingController>(ScreenRecordingController::Services {
        .scheduler = &scheduler,
        .modalRunner = &modalRunner,
        .windows = &m_windows,
        .access = &m_access,
        .makeSession = [this](ScreenRecordingSessionConfiguration configuration) -> std::unique_ptr<ScreenRecordingSession> {
            // The configuration carries only a number, and the window may have closed since it was
            // chosen. Throwing here keeps a session from being built on a missing window.
            Gtk::Window* window = m_windows.window(configuration.window.windowID);
            if (!window)
                throw ScreenRecordingError(ScreenRecordingError::Code::windowUnavailable);
            return std::make_unique<WindowRecordingSession>(*window, std::move(configuration));
        },
        .makeOverlay = [this]() -> std::unique_ptr<ScreenRecordingStopOverlay> {
            // The popover is attached to the main window's content, so a missing main window and
            // one without a child are treated alike.
            Gtk::Window* window = m_windows.mainWindow();
            Gtk::Widget* content = window ? window->get_child() : nullptr;
            if (!content)
                throw ScreenRecordingError(ScreenRecordingError::Code::overlayWindowUnavailable);
            return std::make_unique<StopRecordingPopover>(*content);
        },
        .savePanel = &m_saveDialog,
        .exporter = &m_exporter });
}

ApplicationScreenRecording::~ApplicationScreenRecording() = default;

} // namespace tolvin::desktop
