// The software-update service behind "Check for Updates…". It is configured when the
// installed "app-info.json" (the application's own description, beside its resources)
// names both an update feed ("updateFeedURL", a URL with a scheme) and the key its
// updates are signed with ("updatePublicKey"); a missing, unreadable or placeholder
// value leaves it inert. Linux has no update framework that an application drives
// itself (the distribution's package manager updates it), so even configured the service
// starts and downloads nothing: a check for updates signals the user and logs, and the
// configuration only decides whether the menu command is enabled.
#pragma once

#include "Platform/AnyCodableValue.hpp"
#include "Platform/Url.hpp"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tolvin::desktop {

struct AppUpdateConfiguration {
    static constexpr std::string_view appInfoFileName = "app-info.json";
    static constexpr std::string_view feedURLKey = "updateFeedURL";
    static constexpr std::string_view publicKeyKey = "updatePublicKey";

    Url feedURL;
    std::string publicEDKey;

    // Both values of an app-info object; none when either is missing or unusable.
    static std::optional<AppUpdateConfiguration> load(const AnyCodableValue& appInfo);
    // The installed file's configuration; none when it is missing, unreadable or not a
    // JSON object.
    static std::optional<AppUpdateConfiguration> load(const std::filesystem::path& appInfoFile);
    // Where the application's "app-info.json" is installed, when it is.
    static std::optional<std::filesystem::path> installedAppInfoFile();

    // A string value trimmed at both ends; none for a non-string, an empty text or one
    // holding "$(" (a build variable nobody filled in).
    static std::optional<std::string> normalizedString(const AnyCodableValue* value);
};

class AppUpdateService {
public:
    // `appInfoFile`: the installed file when absent. `beep` signals the user when an
    // update check is asked for; nothing when empty.
    explicit AppUpdateService(std::function<void()> beep = {}, std::optional<std::filesystem::path> appInfoFile = std::nullopt);
    AppUpdateService(const AppUpdateService&) = delete;
    AppUpdateService& operator=(const AppUpdateService&) = delete;

    // Fixed at creation for the life of the process; enables the menu command.
    bool isConfigured() const { return m_configuration.has_value(); }
    const std::optional<AppUpdateConfiguration>& configuration() const { return m_configuration; }
    // Beeps and logs at error level: no updater runs on this platform.
    void checkForUpdates() const;

private:
    std::function<void()> m_beep;
    std::optional<AppUpdateConfiguration> m_configuration;
};

} // namespace tolvin::desktop
