/*
 * Starts the application in a controlled environment and observes it from outside, through the
 * accessibility bus and the X server. The waits poll: a pass that searches the tree gets the
 * application's root anew, so a window or widget that appeared since the last pass can be found.
 * Most also end when the process does, so a crash gives a quick empty result instead of using up
 * the whole limit. m_locator links the two views, matching accessibility nodes to X windows.
 */
#include "journeys/support/DesktopApp.hpp"

#include "journeys/support/Wait.hpp"

#include <atspi/atspi.h>

#include <algorithm>

#include <sstream>

namespace tolvin::journeys {

namespace {

// Built in layers, each replacing values of the one before: the test runner's own environment, the
// fixed settings, the display, the home, and last the launch options, which therefore win over the
// rest.
ProcessOptions applicationProcess(const JourneyDisplay& display, const JourneyHome& home, LaunchOptions options)
{
    EnvironmentMap environment = ProcessEnvironment::snapshot();
    // The accessibility tree is how journeys find their targets.
    environment.erase("GTK_A11Y");
    // Inherited from the runner's shell, either variable could switch accessibility off.
    environment.erase("NO_AT_BRIDGE");
    // The locator deals in X windows, so GTK must not pick Wayland. The cairo renderer draws
    // without a GPU, and scales of 1 keep a toolkit unit equal to a screen pixel.
    environment["GDK_BACKEND"] = "x11";
    environment["GSK_RENDERER"] = "cairo";
    environment["GDK_SCALE"] = "1";
    environment["GDK_DPI_SCALE"] = "1";
    environment["FONTCONFIG_FILE"] = TOLVIN_SOURCE_DIR "/TolvinDesktop/Resources/fonts.conf";
    // GTK and WebKit keep much until exit that a leak check would report; the sanitizers
    // still stop the application at the first memory fault.
    environment["ASAN_OPTIONS"] = "detect_leaks=0:abort_on_error=1";
    display.addTo(environment);
    home.addTo(environment);
    for (auto& [name, value] : options.environment)
        environment[name] = value;
    // Relative paths in the arguments resolve against the journey's home, not the runner's folder.
    return { .executable = TOLVIN_DESKTOP_EXECUTABLE,
        .arguments = std::move(options.arguments),
        .environment = std::move(environment),
        .workingDirectory = home.home() };
}

// GLib puts the log domain before the level, as in "Gtk-WARNING **", so the leading hyphen matches
// messages that name a domain. "runtime error:" is how the undefined behaviour sanitizer reports.
bool isFaultLine(const std::string& line)
{
    for (const char* marker : { "-CRITICAL **", "-WARNING **", "ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:" }) {
        if (line.find(marker) != std::string::npos)
            return true;
    }
    return false;
}

} // namespace

// The members are initialised in the order they are declared: the log path is moved in first and
// then read from the member, and the locator needs the pid of a process already started.
DesktopApp::DesktopApp(const JourneyDisplay& display, const JourneyHome& home, LaunchOptions options, std::filesystem::path errorLog)
    : m_errorLog(std::move(errorLog))
    , m_process(std::make_unique<BackgroundProcess>(applicationProcess(display, home, std::move(options)), m_errorLog))
    , m_locator(display.connection(), m_process->pid())
{
}

DesktopApp::~DesktopApp()
{
    // Done here, while m_locator still exists; the members are destroyed afterwards, the locator
    // before the process.
    m_process->stop();
}

AccessibleNode DesktopApp::application() const
{
    std::optional<AccessibleNode> root;
    waitUntil([&] {
        root = AccessibleNode::application(pid());
        // Also ends when the process does, in which case the missing root becomes the exception
        // below.
        return root.has_value() || !isRunning();
    }, patience);
    if (!root)
        throw std::runtime_error("the application did not join the accessibility bus");
    return *root;
}

std::optional<AccessibleNode> DesktopApp::waitFor(const std::function<bool(const AccessibleNode&)>& matches, std::chrono::steady_clock::duration limit) const
{
    std::optional<AccessibleNode> found;
    waitUntil([&] {
        // True only ends the wait: `found` stays empty, and that is what the caller gets.
        if (!isRunning())
            return true;
        const auto root = AccessibleNode::application(pid());
        if (!root)
            return false;
        found = root->find(matches);
        return found.has_value();
    }, limit);
    return found;
}

std::optional<AccessibleNode> DesktopApp::waitFor(const std::string& role, const std::string& name, std::chrono::steady_clock::duration limit) const
{
    return waitFor(roleAndName(role, name), limit);
}

bool DesktopApp::waitUntilGone(const std::function<bool(const AccessibleNode&)>& matches, std::chrono::steady_clock::duration limit) const
{
    return waitUntil([&] {
        const auto root = AccessibleNode::application(pid());
        // An application without a root on the bus has nothing that matches, so one that has ended
        // counts as gone too.
        return !root || !root->find(matches);
    }, limit);
}

std::optional<AccessibleNode> DesktopApp::waitForWindow(const std::string& title, std::chrono::steady_clock::duration limit) const
{
    std::optional<AccessibleNode> window;
    waitUntil([&] {
        if (!isRunning())
            return true;
        const auto root = AccessibleNode::application(pid());
        if (!root)
            return false;
        for (const AccessibleNode& child : root->children()) {
            // The X window is required as well, so that a window returned here could be located on
            // the screen at that moment. An empty title takes the first showing child that has
            // one.
            if (child.isShowing() && (title.empty() || child.name() == title) && m_locator.windowFor(child)) {
                window = child;
                return true;
            }
        }
        return false;
    }, limit);
    return window;
}

bool DesktopApp::waitUntilWindowGone(const std::string& title, std::chrono::steady_clock::duration limit) const
{
    // Asked of the X server, not of the accessibility tree: GTK answers a question for a
    // window by its index with the last window it has, shown or not, once the index is past
    // the windows it shows, and a window closing meanwhile has no accessibility path left,
    // which brings the application down.
    return waitUntil([&] {
        if (!isRunning())
            return true;
        // Popups are ignored even if they carry the title. Unlike in waitForWindow(), an empty
        // title here matches only windows whose title is empty.
        return std::ranges::none_of(m_locator.windows(), [&](const AppWindow& window) { return !window.isPopup && window.title == title; });
    }, limit);
}

std::optional<Rect> DesktopApp::screenRect(const AccessibleNode& node) const
{
    std::optional<Rect> rect;
    // Tried again because the window holding the node may not be locatable yet; the result stays
    // absent if the application ends or patience runs out first.
    waitUntil([&] {
        rect = m_locator.screenRect(node);
        return rect.has_value() || !isRunning();
    }, patience);
    return rect;
}

bool DesktopApp::focusWindow(const std::string& title) const
{
    const auto window = waitForWindow(title);
    if (!window)
        return false;
    // Looked up again, since the window may have closed after the wait found it. True means that
    // focus was asked for, not that its arrival was checked.
    const auto target = m_locator.windowFor(*window);
    if (!target)
        return false;
    m_locator.focus(*target);
    return true;
}

std::string DesktopApp::describeVisibility() const
{
    std::ostringstream out;
    out << "application pid " << pid() << (isRunning() ? " running" : " ended") << "; on the accessibility bus:";
    if (AtspiAccessible* desktop = atspi_get_desktop(0)) {
        // atspi_get_desktop() hands over a reference, which this node takes and releases.
        const AccessibleNode root(desktop);
        // Without this the list could come from the library's cache and miss an application that
        // has just joined or left.
        root.forget();
        // Lists the other applications on the bus too, so a message shows whether the bus is empty
        // or only this pid is absent.
        for (const AccessibleNode& application : root.children()) {
            out << " '" << application.name() << "' (pid " << atspi_accessible_get_process_id(application.get(), nullptr) << ", windows:";
            for (const AccessibleNode& window : application.children())
                out << " " << window.role() << " '" << window.name() << "'";
            out << ")";
        }
    }
    out << "; X windows:";
    for (const AppWindow& window : m_locator.windows())
        out << " '" << window.title << "' " << window.bounds.size.width << "x" << window.bounds.size.height << (window.isPopup ? " popup" : "");
    return out.str();
}

std::vector<std::string> DesktopApp::faultLines(const std::vector<ExpectedWarning>& expected) const
{
    std::vector<std::string> faults;
    // Works on a copy of what has been collected so far; lines printed later need another call, so
    // ask after the exit for the full list.
    std::istringstream lines(standardError());
    for (std::string line; std::getline(lines, line);) {
        if (!isFaultLine(line))
            continue;
        bool isExpected = false;
        // A fragment matches anywhere in the line and excuses each line that contains it, so a
        // short one can hide unrelated faults.
        for (const ExpectedWarning& warning : expected)
            isExpected = isExpected || line.find(warning.fragment) != std::string::npos;
        if (!isExpected)
            faults.push_back(line);
    }
    return faults;
}

} // namespace tolvin::journeys
