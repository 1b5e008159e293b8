/*
 * Decides whether to offer the browser extension and opens its store page. runOfferStep leads to
 * promptToInstallIfNeeded, which posts the profile scan to the worker and its result back to the
 * main executor, where handle records the state or shows the prompt. The time of the last prompt
 * lives in the user defaults, so the interval holds across launches, while m_hasEvaluated limits
 * runOfferStep within one object. Later callbacks reach the offer only through a weak pointer to
 * m_self, so one destroyed in the meantime is not touched.
 */
#include "Model/Services/ChromeExtension/ChromeExtensionOffer.hpp"

#include "Model/Services/Analytics.hpp"

#include "Platform/Log.hpp"

#include <algorithm>
#include <sstream>
#include <system_error>

namespace tolvin::desktop {

namespace fs = std::filesystem;

namespace {

const Logger& logger()
{
    static const Logger log { "com.tolvin.desktop", "App" };
    return log;
}

// Empty parts are dropped, so "/a::/b:" gives "/a" and "/b".
std::vector<std::string> splitPaths(const std::string& text)
{
    std::vector<std::string> parts;
    std::stringstream stream(text);
    for (std::string part; std::getline(stream, part, ':');) {
        if (!part.empty())
            parts.push_back(part);
    }
    return parts;
}

std::string joined(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ",") + name;
    return text;
}

double secondsSince1970(Date date)
{
    return std::chrono::duration<double>(date.time_since_epoch()).count();
}

} // namespace

ChromeInstallation ChromeInstallation::fromEnvironment(const EnvironmentMap& environment)
{
    const fs::path home = environmentValue(environment, "HOME").value_or("");
    // Unset, empty and relative values all count as absent, so the default applies; a relative
    // path would change meaning with the working directory.
    const auto absolute = [](const std::optional<std::string>& value) -> std::optional<fs::path> {
        if (!value || value->empty() || !fs::path(*value).is_absolute())
            return std::nullopt;
        return fs::path(*value);
    };
    ChromeInstallation installation;
    installation.applicationFolders.push_back(absolute(environmentValue(environment, "XDG_DATA_HOME")).value_or(home / ".local" / "share") / "applications");
    const auto dataDirs = environmentValue(environment, "XDG_DATA_DIRS");
    // An empty list is treated like an unset one. Relative folders in a set list are skipped
    // without bringing the defaults back: "/opt/share:data" adds only "/opt/share/applications".
    for (const std::string& folder : splitPaths(dataDirs && !dataDirs->empty() ? *dataDirs : "/usr/local/share:/usr/share")) {
        if (fs::path(folder).is_absolute())
            installation.applicationFolders.push_back(fs::path(folder) / "applications");
    }
    installation.profileRoot = absolute(environmentValue(environment, "XDG_CONFIG_HOME")).value_or(home / ".config") / "google-chrome";
    return installation;
}

std::optional<fs::path> ChromeInstallation::desktopEntry() const
{
    // Folder order outranks name order: both names are tried in one folder before the next, so an
    // entry in the user's own folder wins over a system-wide one.
    for (const fs::path& folder : applicationFolders) {
        for (std::string_view name : desktopEntryNames) {
            std::error_code error;
            const fs::path entry = folder / name;
            // A link to a regular file counts too, and a failed look is just a miss, so the search
            // goes on.
            if (fs::is_regular_file(entry, error))
                return entry;
        }
    }
    return std::nullopt;
}

ChromeExtensionStateResolution ChromeExtensionStateResolution::resolve(const fs::path& profileRoot, std::string_view extensionID)
{
    std::error_code error;
    // The link itself is examined, not its target. A missing root means not installed, but a
    // dangling link passes here, fails to list below and ends as unknown.
    if (!fs::exists(fs::symlink_status(profileRoot, error)))
        return {};
    std::vector<std::string> profiles;
    fs::directory_iterator entries(profileRoot, error);
    if (error)
        return { .kind = Kind::unknown, .description = error.message() };
    for (const fs::directory_entry& entry : entries) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("."))
            continue;
        std::error_code entryError;
        if (!entry.is_directory(entryError) || entryError)
            continue;
        // The extension's folder alone is the evidence; its contents are not examined. A lookup
        // that fails leaves the profile out.
        if (fs::exists(entry.path() / "Extensions" / std::string(extensionID), entryError))
            profiles.push_back(name);
    }
    // Directory order is unspecified; sorting makes equal states compare equal and keeps the
    // reported list stable.
    std::sort(profiles.begin(), profiles.end());
    if (profiles.empty())
        return {};
    return { .kind = Kind::installed, .profileNames = std::move(profiles) };
}

// m_self holds this object's address and is its only owner, so weak pointers to it expire with the
// offer. The stored address stays right because the class cannot be copied or moved.
ChromeExtensionOffer::ChromeExtensionOffer(Services services)
    : m_services(std::move(services))
    , m_self(std::make_shared<ChromeExtensionOffer*>(this))
{
}

ChromeExtensionOffer::~ChromeExtensionOffer() = default;

Alert ChromeExtensionOffer::installPromptAlert()
{
    return Alert { .style = Alert::Style::informational,
        .messageText = "Install Tolvin Capture for Chrome",
        .informativeText = "Tolvin Desktop already installs the Chrome connector automatically. Install the Tolvin Capture extension "
                           "from the Chrome Web Store, pin it in Chrome, and save pages into the current canvas or folder.",
        .buttons = { "Install Chrome Extension", "Not now" } };
}

void ChromeExtensionOffer::runOfferStep(bool onboardingIsActive, bool agentSetupGateIsPresented)
{
    // A call blocked by onboarding or the gate does not use up the single evaluation, so a later
    // call can still make the offer.
    if (m_hasEvaluated || onboardingIsActive || agentSetupGateIsPresented)
        return;
    m_hasEvaluated = true;
    promptToInstallIfNeeded();
}

void ChromeExtensionOffer::promptToInstallIfNeeded()
{
    if (!m_services.installation.desktopEntry())
        return;
    const std::weak_ptr<ChromeExtensionOffer*> self = m_self;
    Executor* main = &m_services.scheduler->mainExecutor();
    // The worker gets copies of the root and the identifier and never touches the offer, which may
    // be gone before the scan ends. The main executor is a plain pointer and must outlive the
    // scan.
    m_services.scheduler->workerExecutor().post([self, root = m_services.installation.profileRoot, id = m_services.extensionID, main] {
        ChromeExtensionStateResolution state = ChromeExtensionStateResolution::resolve(root, id);
        main->post([self, state = std::move(state)] {
            // Locking keeps the holder of the address alive, not the offer itself. That is enough
            // as long as the offer is destroyed on the main thread, where this runs.
            if (const auto offer = self.lock())
                (*offer)->handle(state);
        });
    });
}

void ChromeExtensionOffer::handle(const ChromeExtensionStateResolution& state)
{
    switch (state.kind) {
    case ChromeExtensionStateResolution::Kind::installed:
        // Forgetting the last prompt means that, if the extension is later removed, the next offer
        // need not wait out an old interval.
        m_services.defaults->remove(lastShownKey);
        Analytics::capture("chrome_extension_state_installed", { { "profiles", joined(state.profileNames) } });
        return;
    // An unreadable profile folder proves nothing either way, so there is no prompt and the stored
    // time stays.
    case ChromeExtensionStateResolution::Kind::unknown:
        Analytics::capture("chrome_extension_state_unknown", { { "error", state.description } });
        return;
    case ChromeExtensionStateResolution::Kind::notInstalled:
        showInstallPrompt();
        return;
    }
}

bool ChromeExtensionOffer::showInstallPrompt()
{
    const double now = secondsSince1970(m_services.now());
    const auto stored = m_services.defaults->object(lastShownKey);
    const double last = stored ? stored->numberValue().value_or(0) : 0;
    // A missing or non-numeric value reads as 0 and never holds the prompt back. With last at
    // 1000000, a now of 1086399 is 86399 seconds later and is refused; 1086400 is let through.
    if (last > 0 && now - last < minimumInterval)
        return false;
    // Stored before the alert appears and whatever the answer, so declining also starts a new
    // interval.
    m_services.defaults->set(lastShownKey, AnyCodableValue(now));
    Analytics::capture("chrome_extension_prompt_shown");
    if (!m_services.modalRunner) {
        logger().error("alert_presentation_failed", { { "reason", "no_window_available" } });
        return true;
    }
    const std::weak_ptr<ChromeExtensionOffer*> self = m_self;
    m_services.scheduler->start(m_services.modalRunner->run(installPromptAlert()), [self](ModalResponse response) {
        // The install button must stay first in installPromptAlert, since any other response
        // counts as "not_now".
        const bool opens = response == ModalResponse::firstButton();
        Analytics::capture("chrome_extension_prompt_action", { { "action", std::string(opens ? "open_store" : "not_now") } });
        if (const auto offer = self.lock(); offer && opens)
            (*offer)->openInstallPage();
    });
    return true;
}

void ChromeExtensionOffer::openInstallPage()
{
    const auto url = Url::parse(m_services.webStoreURL);
    if (!url || !url->scheme()) {
        logger().error("chrome_extension_open_store_failed", { { "reason", "invalid_web_store_url" } });
        return;
    }
    if (!m_services.openURL)
        return;
    // Chrome is looked up afresh, as it may have come or gone since the prompt. If it is absent or
    // does not open, the page goes to the default browser.
    if (const auto chrome = m_services.installation.desktopEntry()) {
        if (m_services.openURL(*url, chrome))
            return;
        logger().error("chrome_extension_open_store_fallback", { { "error", "chrome_did_not_open" } });
    }
    m_services.openURL(*url, std::nullopt);
}

void ChromeExtensionOffer::openInstallPageForOnboarding()
{
    Analytics::capture("chrome_extension_onboarding_open_store");
    openInstallPage();
}

} // namespace tolvin::desktop
