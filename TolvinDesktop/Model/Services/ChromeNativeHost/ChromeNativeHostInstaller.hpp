// Keeps the Chrome extension's native-messaging host usable for this user: a copy of the
// host program shipped with the application in the user's data folder, executable and
// identical to the shipped one, and a host manifest naming that copy in the
// "NativeMessagingHosts" folders of Google Chrome and Chromium. Files are written only when
// something differs.
#pragma once

#include "Model/Services/ChromeNativeHost/ChromeNativeHostInstallReport.hpp"

#include "Platform/Log.hpp"

#include <exception>
#include <filesystem>
#include <optional>
#include <vector>

namespace tolvin::desktop {

// Where the installer reads and writes.
struct ChromeNativeHostLocations {
    // The host program shipped with the application; absent when it ships none.
    std::optional<std::filesystem::path> bundledHelper {};
    // The application's folder in the user's data folder; absent when there is none.
    std::optional<std::filesystem::path> applicationSupportDirectory {};
    // The browsers' host-manifest folders, Google Chrome's first.
    std::vector<std::filesystem::path> manifestDirectories {};

    // This process's: the shipped host beside the running program, $XDG_DATA_HOME/Tolvin,
    // and google-chrome and chromium under $XDG_CONFIG_HOME.
    static ChromeNativeHostLocations current();
    // <executable's folder>/../libexec/tolvin/TolvinChromeHost, where an installation and
    // the build tree both put it.
    static std::filesystem::path shippedHelperURL(const std::filesystem::path& executable);
};

class ChromeNativeHostInstaller {
public:
    static constexpr std::string_view helperFolderName = "ChromeNativeHost";
    static constexpr std::string_view helperFileName = "TolvinChromeHost";

    explicit ChromeNativeHostInstaller(ChromeNativeHostLocations locations = ChromeNativeHostLocations::current());

    // The host program first, then each manifest; the first failure ends the run and is
    // thrown: ChromeNativeHostInstallerError when the shipped host or the data folder is
    // missing (nothing written), FileSystemError for what the file system refuses.
    // Every replacement is atomic: a reader finds the old file or the new one.
    ChromeNativeHostInstallReport repairInstallationIfNeeded() const;

    // <application support>/ChromeNativeHost/TolvinChromeHost
    static std::filesystem::path installedHelperURL(const std::filesystem::path& applicationSupportDirectory);

    // One info line per manifest: "chrome_native_host_install_complete helper=…
    // manifest=… helper_path=… manifest_path=…".
    static void log(const ChromeNativeHostInstallReport& report);
    // At error level: "chrome_native_host_install_failed error=…".
    static void logFailure(const std::exception& error);
    static const Logger& logger();

private:
    ChromeNativeHostLocations m_locations;
};

} // namespace tolvin::desktop
