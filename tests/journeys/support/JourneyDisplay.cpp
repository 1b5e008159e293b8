#include "journeys/support/JourneyDisplay.hpp"

#include "Platform/ExecutableLookup.hpp"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <atspi/atspi.h>

#include <cstdlib>
#include <stdexcept>

namespace tolvin::journeys {

namespace {

constexpr auto startLimit = std::chrono::seconds(60);

std::string firstLine(const std::string& output)
{
    const auto end = output.find('\n');
    return end == std::string::npos ? std::string() : output.substr(0, end);
}

// The windows journeys look at go whenever the application closes them: a request about
// one that has just gone fails with BadWindow, which is no fault. Every other error is.
int (*defaultErrorHandler)(Display*, XErrorEvent*) = nullptr;

int ignoreGoneWindows(Display* display, XErrorEvent* error)
{
    if (error->error_code == BadWindow)
        return 0;
    return defaultErrorHandler(display, error);
}

std::filesystem::path requireExecutable(const std::string& name)
{
    if (const auto found = findExecutable(name, ProcessEnvironment::value("PATH").value_or("/usr/bin:/bin")))
        return *found;
    throw std::runtime_error("journeys need " + name + " on the PATH");
}

} // namespace

JourneyDisplay& JourneyDisplay::shared()
{
    static JourneyDisplay display;
    return display;
}

JourneyDisplay::JourneyDisplay()
{
    const auto hasLine = [](const std::string& output) { return !firstLine(output).empty(); };
    if (const auto visible = ProcessEnvironment::value("TOLVIN_JOURNEY_DISPLAY"); visible && !visible->empty()) {
        // A display to watch the journey on (Xephyr, a desktop session).
        m_name = *visible;
    } else {
        // The server prints the number of the display it chose once it accepts clients.
        m_server = std::make_unique<BackgroundProcess>(ProcessOptions {
            .executable = requireExecutable("Xvfb"),
            .arguments = { "-displayfd", "1", "-screen", "0", std::to_string(width) + "x" + std::to_string(height) + "x24", "-nolisten", "tcp",
                "+extension", "XTEST" },
        });
        if (!m_server->waitForOutput(hasLine, startLimit))
            throw std::runtime_error("Xvfb did not start: " + m_server->standardError());
        m_name = ":" + firstLine(m_server->standardOutput());
    }

    // The services the bus starts (the accessibility bus among them) make their sockets in
    // a runtime folder of this desktop's own, named after this display: two test programs
    // side by side must not share one.
    std::string runtime = std::string(ProcessEnvironment::value("TMPDIR").value_or("/tmp")) + "/tolvin-journey-bus.XXXXXX";
    if (!mkdtemp(runtime.data()))
        throw std::runtime_error("cannot make the session bus's runtime folder");
    m_runtimeFolder = runtime;
    EnvironmentMap busEnvironment = ProcessEnvironment::snapshot();
    busEnvironment["DISPLAY"] = m_name;
    busEnvironment["XDG_RUNTIME_DIR"] = m_runtimeFolder.string();
    m_bus = std::make_unique<BackgroundProcess>(ProcessOptions {
        .executable = requireExecutable("dbus-daemon"),
        .arguments = { "--session", "--nofork", "--nopidfile", "--print-address=1" },
        .environment = std::move(busEnvironment),
    });
    if (!m_bus->waitForOutput(hasLine, startLimit))
        throw std::runtime_error("dbus-daemon did not start: " + m_bus->standardError());
    m_sessionBus = firstLine(m_bus->standardOutput());

    m_connection = XOpenDisplay(m_name.c_str());
    if (!m_connection)
        throw std::runtime_error("cannot open display " + m_name);
    defaultErrorHandler = XSetErrorHandler(ignoreGoneWindows);
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(m_connection, &event, &error, &major, &minor))
        throw std::runtime_error("the X server has no XTEST extension");

    // The accessibility library finds the application's tree through this session.
    setenv("DBUS_SESSION_BUS_ADDRESS", m_sessionBus.c_str(), 1);
    setenv("DISPLAY", m_name.c_str(), 1);
    atspi_init();
}

JourneyDisplay::~JourneyDisplay()
{
    if (m_connection)
        XCloseDisplay(m_connection);
    m_bus.reset();
    m_server.reset();
    std::error_code ignored;
    std::filesystem::remove_all(m_runtimeFolder, ignored);
}

void JourneyDisplay::addTo(EnvironmentMap& environment) const
{
    environment["DISPLAY"] = m_name;
    environment["DBUS_SESSION_BUS_ADDRESS"] = m_sessionBus;
}

bool JourneyDisplay::runOnDisplay(const std::string& executable, const std::vector<std::string>& arguments) const
{
    EnvironmentMap environment = ProcessEnvironment::snapshot();
    addTo(environment);
    const auto result = Process::runToCompletion(
        ProcessOptions { .executable = requireExecutable(executable), .arguments = arguments, .environment = environment },
        std::chrono::seconds(60));
    return result.status.isSuccess();
}

} // namespace tolvin::journeys
