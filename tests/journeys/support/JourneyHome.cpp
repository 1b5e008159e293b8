/*
 * Builds a separate user home under one folder and steers programs into it. The constructor makes
 * the directories and GTK's settings, the write methods fill in the application's own settings
 * file, and addTo points HOME and the XDG variables at the result, so it has to be applied before
 * a program is started.
 */
#include "journeys/support/JourneyHome.hpp"

#include "Platform/FileSystem.hpp"

namespace tolvin::journeys {

JourneyHome::JourneyHome(std::filesystem::path folder)
    : m_folder(std::move(folder))
{
    for (const char* name : { "home", "config/gtk-4.0", "config/Tolvin", "data", "cache", "state", "runtime" })
        std::filesystem::create_directories(m_folder / name);
    // The XDG specification wants the runtime folder open to its owner alone, mode 0700.
    std::filesystem::permissions(m_folder / "runtime", std::filesystem::perms::owner_all);
    FileSystem::writeFileAtomically(m_folder / "config/gtk-4.0/settings.ini",
        "[Settings]\n"
        "gtk-enable-animations=false\n"
        "gtk-font-name=Noto Sans 11\n"
        "gtk-theme-name=Default\n"
        "gtk-icon-theme-name=Adwaita\n"
        "gtk-cursor-blink=false\n");
}

void JourneyHome::writeSettings(const JsonObject& settings) const
{
    const std::filesystem::path file = configHome() / "Tolvin/settings.json";
    // The file is written whole, so keys from an earlier call that are not in `settings` are gone.
    FileSystem::writeFileAtomically(file, AnyCodableValue(settings).serialized(), 0600);
}

void JourneyHome::writeReturningUserSettings() const
{
    writeSettings({ { "AgentSetupAcknowledged", true } });
}

void JourneyHome::addTo(EnvironmentMap& environment) const
{
    environment["HOME"] = home().string();
    environment["XDG_CONFIG_HOME"] = configHome().string();
    environment["XDG_DATA_HOME"] = dataHome().string();
    environment["XDG_CACHE_HOME"] = cacheHome().string();
    environment["XDG_STATE_HOME"] = (m_folder / "state").string();
    environment["XDG_RUNTIME_DIR"] = (m_folder / "runtime").string();
}

} // namespace tolvin::journeys
