// The application as the program starts it, in the test process and off D-Bus, over a
// scratch home, with recorded events and scripted alerts.
#pragma once

#include "Shell/ShellTestSupport.hpp"
#include "UI/App/DesktopApplication.hpp"
#include "support/desktop/RecordingAnalyticsClient.hpp"
#include "support/desktop/ScriptedModalRunner.hpp"

#include "Platform/MainExecutor.hpp"

#include <gtest/gtest.h>
#include <gtkmm.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace tolvin::desktop::testing {

struct RunningApplication {
    ShellScratch scratch;
    std::shared_ptr<RecordingClient> events = std::make_shared<RecordingClient>();
    ScriptedModalRunner* alerts = nullptr;
    Glib::RefPtr<DesktopApplication> application;
    bool isShutDown = false;

    // The launch's installs do nothing unless `launchJobs` says otherwise.
    // `configure` changes the options last, before the application starts.
    explicit RunningApplication(const std::string& id, LaunchBackgroundJobs launchJobs = {},
        const std::function<void(DesktopApplicationOptions&)>& configure = {})
    {
        DesktopApplicationOptions options;
        options.makeLaunchJobs = [launchJobs] { return launchJobs; };
        options.applicationId = "com.tolvin.TolvinDesktop.Test" + id;
        options.isUnique = false;
        options.defaults = &scratch.defaults();
        options.makeAnalyticsClient = [client = events](UserDefaults&) { return client; };
        options.makeModalRunner = [this] {
            auto runner = std::make_unique<ScriptedModalRunner>();
            alerts = runner.get();
            return runner;
        };
        options.controller.welcomeProjectSelection = scratch.welcomeSelection();
        // A test that ends the application by SIGTERM must not be cut short by a busy machine.
        options.terminationSaveLimit = std::chrono::minutes(10);
        if (configure)
            configure(options);
        application = DesktopApplication::create(std::move(options));
        application->register_application();
    }

    // A registered application is never finalised in a process that does not run it (GTK
    // holds on to it until the shutdown that run() performs), so it outlives the test:
    // its board stops saving, and a write still running ends, before the scratch folders
    // and settings it writes to go.
    ~RunningApplication()
    {
        if (auto* window = application->mainWindow())
            window->set_visible(false);
        if (auto* controller = application->projectController()) {
            CanvasViewModel& board = controller->viewModel();
            board.beginAutosaveDeferral();
            MainExecutor::instance().runUntil([&] { return !board.isAutosaveWriteInFlight(); }, std::chrono::seconds(60));
            board.waitForHistoryPersistence();
        }
        shutDown();
        application.reset();
        Analytics::setClient(nullptr);
    }

    // What the end of a run does (the tests drive the main loop themselves and never run
    // the application): the application lets go of its board, window and settings, and
    // GTK of the application object.
    void shutDown()
    {
        if (std::exchange(isShutDown, true))
            return;
        g_signal_emit_by_name(application->gobj(), "shutdown");
    }

    RunningApplication(const RunningApplication&) = delete;
    RunningApplication& operator=(const RunningApplication&) = delete;

    // What a launch with `folder` on the command line does.
    void open(const std::filesystem::path& folder)
    {
        application->open(Gio::File::create_for_path(folder.string()));
    }

    MainWindow& drawnWindow()
    {
        MainWindow* window = application->mainWindow();
        EXPECT_TRUE(window);
        // The second frame's tick comes after the first frame was painted.
        int ticks = 0;
        window->add_tick_callback([&ticks](const Glib::RefPtr<Gdk::FrameClock>&) { return ++ticks < 2; });
        // A generous bound: a healthy run needs a fraction of it.
        EXPECT_TRUE(MainExecutor::instance().runUntil([&] { return ticks == 2 && window->get_width() > 0; }, std::chrono::seconds(60)));
        return *window;
    }
};

} // namespace tolvin::desktop::testing
