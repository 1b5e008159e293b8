// A user's home as a first start finds it: empty HOME and XDG folders of the journey's
// own, GTK's settings for a test display (no animations, the project's fonts), and the
// application's settings file when a journey gives one.
#pragma once

#include "Platform/AnyCodableValue.hpp"
#include "Platform/Environment.hpp"

#include <filesystem>

namespace tolvin::journeys {

class JourneyHome {
public:
    // Creates the folders inside `folder` (which must not exist yet).
    explicit JourneyHome(std::filesystem::path folder);

    const std::filesystem::path& folder() const { return m_folder; }
    std::filesystem::path home() const { return m_folder / "home"; }
    std::filesystem::path configHome() const { return m_folder / "config"; }
    std::filesystem::path dataHome() const { return m_folder / "data"; }
    std::filesystem::path cacheHome() const { return m_folder / "cache"; }

    // The application's settings (a flat JSON object), as its preferences store keeps them.
    void writeSettings(const JsonObject& settings) const;
    // The settings a returning user has: the agent set-up gate already acknowledged.
    void writeReturningUserSettings() const;

    void addTo(EnvironmentMap& environment) const;

private:
    std::filesystem::path m_folder;
};

} // namespace tolvin::journeys
