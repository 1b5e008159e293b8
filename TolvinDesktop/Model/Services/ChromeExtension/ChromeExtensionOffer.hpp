// The offer to install the "Tolvin Capture" browser extension in Google Chrome: whether
// Chrome is installed (its desktop entry), whether one of its profiles already has the
// extension, and an alert over the main window at most once a day when none has. The
// store page opens in Chrome when it is installed, else in the default browser.
// Main thread, but for the look at Chrome's profiles, which runs on the worker.
#pragma once

#include "Model/Kit/ModalRunner.hpp"
#include "Model/Kit/TaskScheduler.hpp"

#include "Platform/DateTime.hpp"
#include "Platform/Environment.hpp"
#include "Platform/Executor.hpp"
#include "Platform/Url.hpp"
#include "Platform/UserDefaults.hpp"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin::desktop {

// Where Chrome would be: the folders of desktop entries and its profile folder.
struct ChromeInstallation {
    static constexpr std::string_view desktopEntryNames[] = { "google-chrome.desktop", "google-chrome-stable.desktop" };

    // Searched in order for one of the desktop entries.
    std::vector<std::filesystem::path> applicationFolders;
    std::filesystem::path profileRoot;

    // "$XDG_DATA_HOME/applications" then each of "$XDG_DATA_DIRS" (their defaults under
    // HOME and /usr/local/share:/usr/share); "$XDG_CONFIG_HOME/google-chrome".
    static ChromeInstallation fromEnvironment(const EnvironmentMap& environment);

    // Chrome's desktop entry, when installed.
    std::optional<std::filesystem::path> desktopEntry() const;
};

struct ChromeExtensionStateResolution {
    enum class Kind { installed, unknown, notInstalled };
    Kind kind = Kind::notInstalled;
    // installed: the profiles holding the extension, sorted.
    std::vector<std::string> profileNames {};
    // unknown: why the profile folder could not be listed.
    std::string description {};

    bool operator==(const ChromeExtensionStateResolution&) const = default;

    // Lists the profile folder (hidden entries and anything not a folder skipped) for
    // profiles holding "Extensions/<extensionID>". Blocking; never throws.
    static ChromeExtensionStateResolution resolve(const std::filesystem::path& profileRoot, std::string_view extensionID);
};

class ChromeExtensionOffer {
public:
    static constexpr std::string_view lastShownKey = "chromeExtensionPromptLastShownAt";
    static constexpr double minimumInterval = 86'400;

    struct Services {
        UserDefaults* defaults = nullptr;
        // Shows the offer; without one it cannot be shown (logged).
        ModalRunner* modalRunner = nullptr;
        // Required: the profiles are looked at on its worker, the offer runs on its main
        // executor.
        TaskScheduler* scheduler = nullptr;
        ChromeInstallation installation {};
        std::function<Date()> now = [] { return std::chrono::system_clock::now(); };
        // Opens an address with the given desktop entry, or in the default browser
        // without one; false when it could not.
        std::function<bool(const Url&, const std::optional<std::filesystem::path>& desktopEntry)> openURL {};
        std::string extensionID;
        std::string webStoreURL;
    };

    explicit ChromeExtensionOffer(Services services);
    ~ChromeExtensionOffer();
    ChromeExtensionOffer(const ChromeExtensionOffer&) = delete;
    ChromeExtensionOffer& operator=(const ChromeExtensionOffer&) = delete;

    // At most once a run, and never while onboarding runs or the agent set-up gate shows.
    void runOfferStep(bool onboardingIsActive, bool agentSetupGateIsPresented);
    bool hasEvaluated() const { return m_hasEvaluated; }

    // Nothing without Chrome; otherwise looks at its profiles and offers the extension
    // when none has it.
    void promptToInstallIfNeeded();
    // Shows the offer unless it was shown less than a day ago; true when shown.
    bool showInstallPrompt();
    void openInstallPage();
    void openInstallPageForOnboarding();

    static Alert installPromptAlert();

private:
    void handle(const ChromeExtensionStateResolution& state);

    Services m_services;
    bool m_hasEvaluated = false;
    std::shared_ptr<ChromeExtensionOffer*> m_self;
};

} // namespace tolvin::desktop
