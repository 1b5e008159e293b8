// The private desktop every journey of one test program runs on: an X server of its own
// (Xvfb, 1600 x 1000, XTEST for real input) and a D-Bus session, through which the
// application reaches the accessibility bus the journeys read its widgets from. With
// TOLVIN_JOURNEY_DISPLAY set (":5"), the journeys run on that display instead, to be
// watched.
#pragma once

#include "journeys/support/BackgroundProcess.hpp"

#include "Platform/Environment.hpp"

#include <filesystem>
#include <memory>
#include <string>

using Display = struct _XDisplay;

namespace tolvin::journeys {

class JourneyDisplay {
public:
    static constexpr int width = 1600;
    static constexpr int height = 1000;

    // Started on first use, for the rest of the test program.
    static JourneyDisplay& shared();

    JourneyDisplay(const JourneyDisplay&) = delete;
    JourneyDisplay& operator=(const JourneyDisplay&) = delete;
    ~JourneyDisplay();

    // ":N"
    const std::string& name() const { return m_name; }
    const std::string& sessionBusAddress() const { return m_sessionBus; }
    // The journeys' own connection to the server.
    Display* connection() const { return m_connection; }
    // What a program started on this desktop needs in its environment.
    void addTo(EnvironmentMap& environment) const;
    // Runs a command on this display (setxkbmap, xdotool); true when it succeeded.
    bool runOnDisplay(const std::string& executable, const std::vector<std::string>& arguments) const;

private:
    JourneyDisplay();

    std::unique_ptr<BackgroundProcess> m_server;
    std::unique_ptr<BackgroundProcess> m_bus;
    std::string m_name;
    std::string m_sessionBus;
    std::filesystem::path m_runtimeFolder;
    Display* m_connection = nullptr;
};

} // namespace tolvin::journeys
