// The browser-extension offer over fake homes: finding Chrome and the profiles that hold
// the extension, the once-a-day limit on a fake clock, the answers and the store page.
#include "support/TestFolder.hpp"
#include "support/desktop/MainLoopPump.hpp"
#include "support/desktop/RecordingAnalyticsClient.hpp"
#include "support/desktop/ScriptedModalRunner.hpp"

#include "Model/Services/ChromeExtension/ChromeExtensionOffer.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace tolvin;
using namespace tolvin::desktop;
using namespace tolvin::desktop::testing;
namespace fs = std::filesystem;

namespace {

constexpr std::string_view extensionID = "ocnbaihmdgpfjlekoanbhcpigmfdljke";
constexpr std::string_view storeURL = "https://chromewebstore.example.com/detail/ocnbaihmdgpfjlekoanbhcpigmfdljke";

struct Opened {
    std::string url;
    std::optional<fs::path> desktopEntry;
    bool operator==(const Opened&) const = default;
};

class ChromeExtensionOfferTest : public ::testing::Test {
protected:
    ChromeInstallation installation() const
    {
        return ChromeInstallation { .applicationFolders = { home.path() / "local" / "applications", home.path() / "usr" / "applications" },
            .profileRoot = home.path() / "config" / "google-chrome" };
    }
    void installChrome(std::string_view entry = "google-chrome.desktop") const
    {
        home.write(fs::path("usr") / "applications" / entry, "[Desktop Entry]\nName=Google Chrome\n");
    }
    void addProfile(const std::string& name, bool withExtension) const
    {
        const fs::path profile = home.path() / "config" / "google-chrome" / name;
        fs::create_directories(withExtension ? profile / "Extensions" / std::string(extensionID) : profile);
    }

    std::unique_ptr<ChromeExtensionOffer> makeOffer()
    {
        return std::make_unique<ChromeExtensionOffer>(ChromeExtensionOffer::Services {
            .defaults = &defaults,
            .modalRunner = &dialogs,
            .scheduler = &pump.scheduler(),
            .installation = installation(),
            .now = [this] { return now; },
            .openURL =
                [this](const Url& url, const std::optional<fs::path>& entry) {
                    opened.push_back({ url.string(), entry });
                    return !entry || chromeOpens;
                },
            .extensionID = std::string(extensionID),
            .webStoreURL = std::string(storeURL) });
    }

    // Evaluates the offer: the profiles looked at on the worker, the answer on the loop.
    void evaluate(ChromeExtensionOffer& offer)
    {
        offer.promptToInstallIfNeeded();
        pump.worker().runAll();
        pump.runPending();
    }

    std::optional<double> lastShown()
    {
        const auto value = defaults.object(ChromeExtensionOffer::lastShownKey);
        return value ? value->numberValue() : std::nullopt;
    }

    tolvin::testing::TestFolder home { "tolvin-chrome-home" };
    UserDefaults defaults { home.path() / "settings.json" };
    MainLoopPump pump;
    ScriptedModalRunner dialogs;
    std::shared_ptr<RecordingClient> events = std::make_shared<RecordingClient>();
    ScopedClient installed { events };
    Date now = DateTime::parseISO8601("2026-12-18T10:00:00Z").value();
    std::vector<Opened> opened;
    bool chromeOpens = true;
};

} // namespace

TEST_F(ChromeExtensionOfferTest, WithoutChromeNothingIsShownStoredOrRecorded)
{
    addProfile("Default", false);
    auto offer = makeOffer();
    evaluate(*offer);
    EXPECT_TRUE(dialogs.presented().empty());
    EXPECT_TRUE(events->events.empty());
    EXPECT_FALSE(lastShown());
}

TEST_F(ChromeExtensionOfferTest, DetectionOverFakeHomes)
{
    installChrome("google-chrome-stable.desktop");
    EXPECT_EQ(installation().desktopEntry(), home.path() / "usr" / "applications" / "google-chrome-stable.desktop");

    using Kind = ChromeExtensionStateResolution::Kind;
    const fs::path root = installation().profileRoot;
    // Chrome never started: no profile folder at all.
    EXPECT_EQ(ChromeExtensionStateResolution::resolve(root, extensionID).kind, Kind::notInstalled);

    addProfile("Profile 1", true);
    addProfile("Default", true);
    addProfile("Profile 2", false);
    addProfile(".Hidden", true);
    // A file named like a profile's extension folder is no profile.
    home.write(fs::path("config") / "google-chrome" / "Profile 3", "not a folder");
    const auto found = ChromeExtensionStateResolution::resolve(root, extensionID);
    EXPECT_EQ(found.kind, Kind::installed);
    EXPECT_EQ(found.profileNames, (std::vector<std::string> { "Default", "Profile 1" }));

    if (geteuid() != 0) {
        ASSERT_EQ(chmod(root.c_str(), 0), 0);
        const auto unreadable = ChromeExtensionStateResolution::resolve(root, extensionID);
        chmod(root.c_str(), 0755);
        EXPECT_EQ(unreadable.kind, Kind::unknown);
        EXPECT_FALSE(unreadable.description.empty());
    }
    // Listing a file as the profile folder fails the same way, also for root.
    const fs::path file = home.write("plain-file", "x");
    EXPECT_EQ(ChromeExtensionStateResolution::resolve(file, extensionID).kind, Kind::unknown);
}

TEST_F(ChromeExtensionOfferTest, InstalledProfilesAreReportedAndClearTheTimeStamp)
{
    installChrome();
    addProfile("Profile 1", true);
    addProfile("Default", true);
    defaults.set(ChromeExtensionOffer::lastShownKey, AnyCodableValue(1.0e9));
    auto offer = makeOffer();
    evaluate(*offer);
    ASSERT_EQ(events->count("chrome_extension_state_installed"), 1u);
    EXPECT_EQ(std::get<std::string>(events->events.front().properties->at("profiles")), "Default,Profile 1");
    EXPECT_FALSE(lastShown());
    EXPECT_TRUE(dialogs.presented().empty());
}

TEST_F(ChromeExtensionOfferTest, AnUnreadableProfileFolderIsReportedAndOffersNothing)
{
    installChrome();
    home.write(fs::path("config") / "google-chrome", "a file where the folder should be");
    auto offer = makeOffer();
    evaluate(*offer);
    EXPECT_EQ(events->count("chrome_extension_state_unknown"), 1u);
    EXPECT_TRUE(dialogs.presented().empty());
    EXPECT_FALSE(lastShown());
}

TEST_F(ChromeExtensionOfferTest, TheOfferComesAtMostOnceADay)
{
    installChrome();
    auto offer = makeOffer();
    const double t0 = std::chrono::duration<double>(now.time_since_epoch()).count();
    struct Case {
        const char* name;
        std::optional<double> stored;
        bool shows;
    };
    const Case cases[] = {
        { "never shown", std::nullopt, true },
        { "stored 0 counts as never", 0.0, true },
        { "a negative stamp counts as never", -5.0, true },
        { "86,399 s ago", t0 - 86'399, false },
        { "86,400 s ago", t0 - 86'400, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.stored)
            defaults.set(ChromeExtensionOffer::lastShownKey, AnyCodableValue(*c.stored));
        else
            defaults.remove(ChromeExtensionOffer::lastShownKey);
        const size_t before = dialogs.presented().size();
        if (c.shows)
            dialogs.script(ModalResponse { 1001 });
        EXPECT_EQ(offer->showInstallPrompt(), c.shows);
        pump.runPending();
        EXPECT_EQ(dialogs.presented().size(), before + (c.shows ? 1 : 0));
        EXPECT_EQ(lastShown(), c.shows ? std::optional(t0) : c.stored);
    }
    EXPECT_EQ(dialogs.presented().back(), ChromeExtensionOffer::installPromptAlert());
    EXPECT_EQ(events->count("chrome_extension_prompt_shown"), 4u);
    EXPECT_EQ(events->count("chrome_extension_prompt_action"), 4u);
    EXPECT_TRUE(opened.empty()) << "\"Not now\" opens nothing";
}

TEST_F(ChromeExtensionOfferTest, InstallingOpensTheStoreInChromeElseInTheDefaultBrowser)
{
    installChrome();
    addProfile("Default", false);
    auto offer = makeOffer();
    dialogs.script(ModalResponse::firstButton());
    offer->runOfferStep(false, false);
    pump.worker().runAll();
    pump.runPending();
    ASSERT_EQ(dialogs.presented().size(), 1u);
    EXPECT_EQ(std::get<std::string>(events->events.back().properties->at("action")), "open_store");
    const fs::path chrome = home.path() / "usr" / "applications" / "google-chrome.desktop";
    EXPECT_EQ(opened, (std::vector<Opened> { { std::string(storeURL), chrome } }));

    // Once a run: a second step does nothing.
    offer->runOfferStep(false, false);
    pump.worker().runAll();
    pump.runPending();
    EXPECT_EQ(dialogs.presented().size(), 1u);

    opened.clear();
    chromeOpens = false;
    offer->openInstallPageForOnboarding();
    EXPECT_EQ(events->count("chrome_extension_onboarding_open_store"), 1u);
    EXPECT_EQ(opened, (std::vector<Opened> { { std::string(storeURL), chrome }, { std::string(storeURL), std::nullopt } }));
}

TEST_F(ChromeExtensionOfferTest, TheStepWaitsForOnboardingAndTheGate)
{
    installChrome();
    auto offer = makeOffer();
    offer->runOfferStep(true, false);
    offer->runOfferStep(false, true);
    EXPECT_FALSE(offer->hasEvaluated());
    offer->runOfferStep(false, false);
    EXPECT_TRUE(offer->hasEvaluated());
}
