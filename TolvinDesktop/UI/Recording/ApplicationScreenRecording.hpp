// Recording the application's main window, as the menu's "Start App Recording…" does it:
// the controller with our windows, the always-granted access to them, the window session,
// the stop popover over the main window, the save dialog and the exporter. Lives from
// start-up until shutdown, gone before the main window.
#pragma once

#include "Model/Kit/ModalRunner.hpp"
#include "Model/Kit/TaskScheduler.hpp"
#include "Model/Services/ScreenRecording/ScreenRecordingController.hpp"
#include "Model/Services/ScreenRecording/ScreenRecordingSaveDialog.hpp"
#include "Render/Recording/RecordingFileExporter.hpp"

#include <gtkmm.h>

#include <chrono>
#include <functional>
#include <memory>

namespace tolvin::desktop {

// Our windows as the recording sees them, read from the application each time.
class ApplicationRecordingWindows final : public ScreenRecordingWindows {
public:
    ApplicationRecordingWindows(Gtk::Application& application, std::function<Gtk::Window*()> mainWindow)
        : m_application(application)
        , m_mainWindow(std::move(mainWindow))
    {
    }

    RecordingWindowState current() const override;
    // The window `number` names, if it is still one of ours.
    Gtk::Window* window(std::uint32_t number) const;
    std::vector<ShareableWindow> shareableWindows() const;
    Gtk::Window* mainWindow() const { return m_mainWindow(); }

private:
    Gtk::Application& m_application;
    std::function<Gtk::Window*()> m_mainWindow;
};

class ApplicationScreenRecording {
public:
    // How long quitting waits for a recording's movie to be complete.
    static constexpr std::chrono::seconds quitLimit { 5 };

    // All of them outlive this object; `mainWindow` answers null while there is none.
    ApplicationScreenRecording(Gtk::Application& application, std::function<Gtk::Window*()> mainWindow,
        ModalRunner& modalRunner, TaskScheduler& scheduler);
    ~ApplicationScreenRecording();

    ScreenRecordingController& controller() { return *m_controller; }
    // Finishes a running recording within quitLimit, the movie left in the temporary folder.
    void finishForQuit() { m_controller->finishForQuit(quitLimit); }

private:
    ApplicationRecordingWindows m_windows;
    GrantedScreenCaptureAccess m_access;
    ScreenRecordingSaveDialog m_saveDialog;
    RecordingFileExporter m_exporter;
    std::unique_ptr<ScreenRecordingController> m_controller;
};

} // namespace tolvin::desktop
