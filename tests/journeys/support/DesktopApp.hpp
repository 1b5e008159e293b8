// The real TolvinDesktop, started on the journey display with the journey's home: its
// process, its standard error (kept in a file), and its widgets as the accessibility bus
// shows them, located on the screen for the pointer.
#pragma once

#include "journeys/support/AccessibleNode.hpp"
#include "journeys/support/BackgroundProcess.hpp"
#include "journeys/support/JourneyDisplay.hpp"
#include "journeys/support/JourneyHome.hpp"
#include "journeys/support/ScreenLocator.hpp"

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tolvin::journeys {

// A line the application may print on standard error during a journey, and why.
struct ExpectedWarning {
    std::string fragment;
    std::string reason;
};

struct LaunchOptions {
    // Board folders or links for the command line.
    std::vector<std::string> arguments;
    // Variables added to (or replacing) the application's environment.
    EnvironmentMap environment;
};

class DesktopApp {
public:
    // How long the application may take to show its window or answer, on a busy machine
    // under the sanitizers.
    static constexpr std::chrono::seconds patience { 120 };

    DesktopApp(const JourneyDisplay& display, const JourneyHome& home, LaunchOptions options, std::filesystem::path errorLog);
    DesktopApp(const DesktopApp&) = delete;
    DesktopApp& operator=(const DesktopApp&) = delete;
    // Kills what is still running.
    ~DesktopApp();

    int pid() const { return m_process->pid(); }
    bool isRunning() const { return m_process->isRunning(); }
    const std::filesystem::path& errorLog() const { return m_errorLog; }
    std::string standardError() const { return m_process->standardError(); }
    std::string standardOutput() const { return m_process->standardOutput(); }
    const ScreenLocator& locator() const { return m_locator; }

    // The application's accessibility root, once it has joined the bus.
    AccessibleNode application() const;
    // The first showing node below the application that matches, waited for.
    std::optional<AccessibleNode> waitFor(const std::function<bool(const AccessibleNode&)>& matches,
        std::chrono::steady_clock::duration limit = patience) const;
    std::optional<AccessibleNode> waitFor(const std::string& role, const std::string& name,
        std::chrono::steady_clock::duration limit = patience) const;
    // Waits until no showing node matches.
    bool waitUntilGone(const std::function<bool(const AccessibleNode&)>& matches, std::chrono::steady_clock::duration limit = patience) const;
    // The top-level window (frame or dialog) whose title is `title`; any top-level window
    // when `title` is empty.
    std::optional<AccessibleNode> waitForWindow(const std::string& title = {}, std::chrono::steady_clock::duration limit = patience) const;
    // Waits until no top-level window titled `title` shows (a dialog answered or closed).
    bool waitUntilWindowGone(const std::string& title, std::chrono::steady_clock::duration limit = patience) const;
    // Where `node` is on the screen, waited for until a window of the application shows it.
    std::optional<Rect> screenRect(const AccessibleNode& node) const;
    // Gives the keyboard to the window titled `title` (the main window when empty).
    bool focusWindow(const std::string& title = {}) const;

    std::optional<ProcessStatus> waitForExit(std::chrono::steady_clock::duration limit = patience) { return m_process->waitForExit(limit); }

    // What the journeys can see of the application, for a failure's message: the
    // applications on the accessibility bus and the application's X windows.
    std::string describeVisibility() const;

    // Lines of standard error that point to a fault: GTK's and GLib's criticals and
    // warnings, sanitizer reports; those matching an expected warning are left out.
    std::vector<std::string> faultLines(const std::vector<ExpectedWarning>& expected) const;

private:
    std::filesystem::path m_errorLog;
    std::unique_ptr<BackgroundProcess> m_process;
    ScreenLocator m_locator;
};

} // namespace tolvin::journeys
