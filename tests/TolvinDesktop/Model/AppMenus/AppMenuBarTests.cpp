// The menu bar's description: titles, accelerators and enabled rules against a golden
// dump, and the "Open Recent" submenu following the project controller as projects are
// opened, saved as copies and renamed. Headless, on a private main loop.
#include "TolvinDesktop/Board/BoardTestSupport.hpp"
#include "support/ScopedEnvironmentVariable.hpp"
#include "support/TestFolder.hpp"
#include "support/desktop/MainLoopPump.hpp"

#include "Model/Services/ProjectController/ProjectController.hpp"
#include "Model/Shell/AppMenuBar.hpp"
#include "Model/Shell/AppMenuModel.hpp"
#include "Model/Shell/WelcomeDefaults.hpp"

#include <gtest/gtest.h>

#include <algorithm>

using namespace tolvin;
using namespace tolvin::desktop;
using namespace tolvin::desktop::testing;
namespace fs = std::filesystem;

namespace {

// "…" is one character everywhere but in the two search titles.
constexpr std::string_view goldenMenus = R"(File
  New Project -> app.new-project [<Control>n]
  Open… -> app.open [<Control>o]
  Open Recent
    No Recent Projects (disabled)
  Rename Project… -> app.rename-project (disabled)
  ---
  Search... -> win.open-quickly [<Control>f]
  Search in Board... -> win.open-quickly [<Shift><Control>f]
  ---
  Save -> app.save [<Control>s]
  Save As… -> app.save-as [<Shift><Control>s]
  ---
  Start App Recording… -> app.toggle-recording [<Shift><Control>r] (disabled)
  ---
  Close -> window.close [<Control>w]
  Quit -> app.quit [<Control>q]
Edit
  Undo -> canvas.undo [<Control>z]
  Redo -> canvas.redo [<Shift><Control>z]
  ---
  Cut -> canvas.cut [<Control>x]
  Copy -> canvas.copy [<Control>c]
  Paste -> canvas.paste [<Control>v]
View
  Projects Sidebar -> win.toggle-projects-sidebar [<Control>1]
  Focus Mode -> win.toggle-focus-mode [<Control>2]
  Right Sidebar -> win.toggle-right-sidebar [<Control>3]
Window
  Guided Setup -> app.guided-setup (disabled)
  Set Up Agents… -> app.set-up-agents
Help
  Check for Updates… -> app.check-for-updates (disabled)
)";

// Returns the first item whose title matches exactly, in menu order, or null. It looks only at the
// items directly in each section and does not descend into submenus, so a recent project cannot be
// found this way. The pointer refers into `menus` and is valid only while that vector lives
// unchanged.
const AppMenuItem* findItem(const std::vector<AppMenu>& menus, std::string_view title)
{
    for (const AppMenu& menu : menus) {
        for (const AppMenuSection& section : menu.sections) {
            for (const AppMenuItem& item : section) {
                if (item.title == title)
                    return &item;
            }
        }
    }
    return nullptr;
}

// Needs menus that contain an "Open Recent" item, since the result of the lookup is used directly.
// Disabled entries get the same suffix as in the golden dump, so an empty list reads as one title,
// "No Recent Projects (disabled)". The titles are copies and outlive the menus.
std::vector<std::string> recentTitles(const std::vector<AppMenu>& menus)
{
    std::vector<std::string> titles;
    for (const AppMenuItem& entry : findItem(menus, "Open Recent")->submenu)
        titles.push_back(entry.title + (entry.isEnabled ? "" : " (disabled)"));
    return titles;
}

// Runs a real project controller with its files in a scratch folder and its work on a private
// loop. Tests start the controller, change something, run the pending work and then read the
// menus.
class AppMenusTest : public ::testing::Test {
protected:
    // The services hold pointers to fixture members, and the lambdas capture the fixture itself,
    // so the controller must be gone before the fixture is. The tests ensure this by keeping it in
    // a local variable.
    std::unique_ptr<ProjectController> start()
    {
        ProjectControllerServices services;
        services.defaults = &defaults;
        services.taskScheduler = &pump.scheduler();
        services.canvas = CanvasViewModelServices { .clock = &pump.clock(),
            .mainExecutor = &pump.executor(),
            .notificationCenter = &center,
            .folderWatchFactory = [this] { return std::make_unique<FakeFolderWatch>(watch); } };
        services.defaultProjectsRoot = [this] { return scratch.path() / "data" / "Tolvin"; };
        // Answers the choice of a welcome folder at once with a fixed path, creating the folder
        // first so that the controller gets one that exists.
        services.welcomeProjectSelection = [this] {
            const fs::path folder = scratch.path() / "data" / "Tolvin" / "Welcome";
            fs::create_directories(folder);
            return folder;
        };
        return std::make_unique<ProjectController>(std::move(services));
    }

    // Creates the project folder under "boards", apart from the data folder the controller uses as
    // its own root. Asking for the same name again is harmless, because create_directories accepts
    // a folder that is already there.
    fs::path folder(const std::string& name) const
    {
        const fs::path path = scratch.path() / "boards" / name;
        fs::create_directories(path);
        return path;
    }

    // Must stay the first member: the paths below are built from it, and as the first it is
    // destroyed last, after everything that uses those paths.
    tolvin::testing::TestFolder scratch { "tolvin-menus" };
    // The three XDG variables are set before the pump, the settings and any controller exist, so
    // code that looks them up finds the scratch folder and not the user's own directories.
    tolvin::testing::ScopedEnvironmentVariable dataHome { "XDG_DATA_HOME", (scratch.path() / "data").string() };
    tolvin::testing::ScopedEnvironmentVariable configHome { "XDG_CONFIG_HOME", (scratch.path() / "config").string() };
    tolvin::testing::ScopedEnvironmentVariable cacheHome { "XDG_CACHE_HOME", (scratch.path() / "cache").string() };
    MainLoopPump pump;
    NotificationCenter center { pump.executor() };
    FakeWatchControl watch;
    // Lies under the folder that XDG_CONFIG_HOME names above, so both ways of reaching the
    // settings meet in one place.
    UserDefaults defaults { scratch.path() / "config" / "Tolvin" / "settings.json" };
};

// The browser inbox over a folder of the scratch area; previews fail at once, offline.
class WelcomeDefaultsTest : public AppMenusTest {
protected:
    // Builds the store on the first call and returns the same one afterwards. Previews are
    // replaced by a fetch that returns no result at once, and image links pass validation
    // unchanged, so nothing waits for a network.
    BrowserInboxStore& inbox()
    {
        if (!m_inbox) {
            BrowserInboxPreviewBuilder::Services previews;
            previews.makePreviewService = [](const LinkPreviewService::Config&) -> LinkCardServices::PreviewFetch {
                // The last two parameters are `auto`, so the lambda fits the fetch signature
                // without naming types it does not use.
                return [](const std::string&, const std::optional<BrowserIngestionPayload>&, auto, auto) -> std::optional<LinkPreview> { return std::nullopt; };
            };
            previews.validateImages = [](const std::vector<Url>& urls) { return urls; };
            m_inbox = std::make_unique<BrowserInboxStore>(std::make_shared<BrowserInboxDiskStore>(scratch.path() / "inbox"),
                BrowserInboxPreviewBuilder(previews), BrowserInboxStore::Services { .scheduler = &pump.scheduler() });
        }
        return *m_inbox;
    }

    // Runs the loop until the inbox has been restored and no item has a preview task left. The
    // items are examined only once the restore is done, because an inbox still loading could look
    // idle. The first call also creates the inbox.
    void settle()
    {
        pump.runUntil([&] {
            return inbox().restoreTask().isDone()
                && std::ranges::none_of(inbox().items.get(), [&](const auto& item) { return inbox().hasPreviewTask(item.id); });
        });
    }

    // Looks for the folder "Welcome to Tolvin", which is not the "Welcome" folder the fixture
    // hands out as the project selection. An entry for that one does not count.
    bool recentsHoldWelcome(const ProjectController& controller) const
    {
        const fs::path welcome = scratch.path() / "data" / "Tolvin" / "Welcome to Tolvin";
        return std::ranges::any_of(controller.recentProjects.get(), [&](const auto& item) { return item.path == welcome.string(); });
    }

    // As a member of the derived class it is destroyed before the base members, so the scheduler
    // and the scratch folder outlive the store.
    std::unique_ptr<BrowserInboxStore> m_inbox;
};

} // namespace

TEST_F(WelcomeDefaultsTest, WelcomeDefaultsOnce)
{
    auto controller = start();
    pump.runPending();
    ASSERT_TRUE(controller->open(ProjectController::OpenRequest { .projectURL = folder("Alpha") }));
    // Empties the list after opening Alpha, so that a welcome entry found later can only come from
    // the delivery.
    controller->recentProjects = RecentProjectList {};
    // Lets the restore finish before the delivery, so the count of one below is the sample alone.
    settle();
    // A fixed time is passed in, which lets the capture date be compared exactly.
    const Date now = Date(std::chrono::seconds(1'800'000'000));

    WelcomeDefaults::deliverIfNeeded(defaults, *controller, inbox(), now);
    settle();
    EXPECT_TRUE(recentsHoldWelcome(*controller));
    // Fatal because the next line reads the first item.
    ASSERT_EQ(inbox().items.get().size(), 1u);
    const BrowserIngestionPayload& sample = inbox().items.get()[0].payload;
    EXPECT_EQ(sample.title, "Follow Tolvin on X");
    EXPECT_EQ(sample.sourceApplication, "tolvin-welcome");
    EXPECT_EQ(sample.url, WelcomeDefaults::sampleURL);
    EXPECT_EQ(sample.capturedAt, now);
    // The sample leaves these optional fields unset.
    EXPECT_FALSE(sample.html || sample.mode || sample.requestId || sample.selection);
    // The key is spelled out here, so changing its name in the code fails this test. With a new
    // name, settings already marked as delivered would no longer be recognised.
    EXPECT_TRUE(defaults.boolValue("didDeliverWelcomeDefaults_v0_0_40"));

    // Both items gone again: the flag keeps them from coming back, in this run and the next.
    controller->recentProjects = RecentProjectList {};
    inbox().discardAll();
    WelcomeDefaults::deliverIfNeeded(defaults, *controller, inbox(), now);
    // A second settings object over the same file stands for the next run: it can only know the
    // flag if that was written to disk.
    UserDefaults reread(defaults.file());
    WelcomeDefaults::deliverIfNeeded(reread, *controller, inbox(), now);
    settle();
    EXPECT_FALSE(recentsHoldWelcome(*controller));
    EXPECT_TRUE(inbox().items.get().empty());

    // A fresh settings file receives them again.
    UserDefaults fresh(scratch.path() / "config" / "other" / "settings.json");
    // Controller and inbox are the same as before and only the settings differ, which shows that
    // the flag alone decides about a new delivery.
    WelcomeDefaults::deliverIfNeeded(fresh, *controller, inbox(), now);
    settle();
    EXPECT_TRUE(recentsHoldWelcome(*controller));
    EXPECT_EQ(inbox().items.get().size(), 1u);
}

TEST(AppMenuBar, DumpOfTheDefaultStateMatchesTheGolden)
{
    const auto menus = AppMenuBar::menus(AppMenuState {});
    // The whole text is compared, so order, separators, indentation, accelerators and disabled
    // marks all count. The default state has no recent projects, hence the placeholder line.
    EXPECT_EQ(AppMenuBar::dump(menus), goldenMenus);
}

TEST(AppMenuBar, EnabledRulesFollowTheState)
{
    AppMenuState state;
    // Each of the items checked below is disabled in the golden dump, so finding it enabled shows
    // the effect of the state set here.
    state.hasCurrentRecentProject = true;
    state.isUpdaterAvailable = true;
    state.isGuidedSetupEnabled = true;
    // The state supplies the item's title, so the item has to be looked up under this text and no
    // longer under "Start App Recording…".
    state.recordingTitle = "Stop App Recording";
    state.canToggleRecording = true;
    state.recentProjects = { RecentProjectItem { .id = "/b/One", .path = "/b/One", .displayName = "One" },
        RecentProjectItem { .id = "/b/Two", .path = "/b/Two", .displayName = "Two" } };
    const auto menus = AppMenuBar::menus(state);

    for (const char* title : { "Rename Project…", "Check for Updates…", "Guided Setup", "Stop App Recording" }) {
        SCOPED_TRACE(title);
        // Fatal because the next line dereferences the result.
        ASSERT_NE(findItem(menus, title), nullptr);
        EXPECT_TRUE(findItem(menus, title)->isEnabled);
    }
    const auto& recents = findItem(menus, "Open Recent")->submenu;
    // Two entries for two projects also means that the placeholder is gone. The check guards the
    // index used below.
    ASSERT_EQ(recents.size(), 2u);
    EXPECT_EQ(recents[1].title, "Two");
    EXPECT_EQ(recents[1].action, "app.open-recent");
    // The title comes from the display name, while the target carries the path. The action name
    // itself says nothing about which project is meant.
    EXPECT_EQ(recents[1].target, "/b/Two");

    // Each plain action once, with its state; the open-recent entries and the canvas's
    // own actions are not the menu's to set.
    const auto states = AppMenuBar::actionStates(AppMenuBar::menus(AppMenuState {}));
    // Keeps three outcomes apart: enabled, disabled and not listed. An empty optional does not
    // equal false, so a dropped action cannot pass for a disabled one.
    const auto stateOf = [&](std::string_view action) -> std::optional<bool> {
        for (const auto& [name, enabled] : states) {
            if (name == action)
                return enabled;
        }
        return std::nullopt;
    };
    EXPECT_EQ(stateOf("app.rename-project"), false);
    EXPECT_EQ(stateOf("app.check-for-updates"), false);
    EXPECT_EQ(stateOf("app.set-up-agents"), true);
    EXPECT_EQ(stateOf("win.open-quickly"), true);
    EXPECT_EQ(stateOf("canvas.undo"), std::nullopt);
    EXPECT_EQ(stateOf("app.open-recent"), std::nullopt);
    // "Search..." and "Search in Board..." share this action, so listing one entry per item would
    // give 2.
    EXPECT_EQ(std::count_if(states.begin(), states.end(), [](const auto& s) { return s.first == "win.open-quickly"; }), 1);
}

TEST_F(AppMenusTest, OpenRecentAndRenameFollowOpeningSavingAsAndRenaming)
{
    auto controller = start();
    pump.runPending();
    // No update feed: the update check stays off.
    AppMenuModel model(*controller, false, pump.executor());
    int rebuilds = 0;
    // Connected after the model is built, so only later changes are counted.
    Connection counted = model.menusChanged.connect([&] { ++rebuilds; });
    EXPECT_FALSE(findItem(model.menus(), "Check for Updates…")->isEnabled);

    ASSERT_TRUE(controller->open(ProjectController::OpenRequest { .projectURL = folder("Alpha") }));
    // The model works on the pump's executor, so the loop is run before its menus are read.
    pump.runPending();
    // At least one is enough: how many signals a single open raises is not part of what is tested.
    EXPECT_GE(rebuilds, 1);
    auto titles = recentTitles(model.menus());
    ASSERT_FALSE(titles.empty());
    EXPECT_NE(std::find(titles.begin(), titles.end(), "Alpha"), titles.end());
    EXPECT_TRUE(findItem(model.menus(), "Rename Project…")->isEnabled);

    const fs::path copy = scratch.path() / "boards" / "Beta";
    // Unlike Alpha, the Beta folder is not created beforehand; only its parent exists, made by the
    // earlier call to folder().
    ASSERT_TRUE(controller->saveProjectCopy(copy, true, true));
    pump.runPending();
    titles = recentTitles(model.menus());
    EXPECT_NE(std::find(titles.begin(), titles.end(), "Beta"), titles.end());

    // After the copy was saved, the current project is Beta and not Alpha, so this rename must
    // remove "Beta" from the menu and put "Gamma" there.
    ASSERT_TRUE(controller->renameRecentProject(*controller->currentRecentProjectItem(), "Gamma"));
    pump.runPending();
    titles = recentTitles(model.menus());
    EXPECT_EQ(std::find(titles.begin(), titles.end(), "Beta"), titles.end());
    EXPECT_NE(std::find(titles.begin(), titles.end(), "Gamma"), titles.end());
    EXPECT_TRUE(findItem(model.menus(), "Rename Project…")->isEnabled);
    // Compares the full lists, so the model has to match the controller's order as well as its
    // entries.
    EXPECT_EQ(model.state().recentProjects, controller->recentProjectsSorted());
}

TEST_F(AppMenusTest, RenameIsOffWhileTheOpenProjectIsNotARecentOne)
{
    auto controller = start();
    pump.runPending();
    ASSERT_TRUE(controller->open(ProjectController::OpenRequest { .projectURL = folder("Alpha") }));
    pump.runPending();
    // The list emptied from outside (another window's settings, say): nothing to rename.
    controller->recentProjects = RecentProjectList {};
    // Built after the list was emptied, so the model must read the right state on construction. No
    // change signal and no further run of the loop helps it here.
    AppMenuModel model(*controller, true, pump.executor());
    EXPECT_EQ(recentTitles(model.menus()), std::vector<std::string> { "No Recent Projects (disabled)" });
    // Alpha is still open, yet the item is off: the rule depends on an entry in the recent list,
    // not on an open project.
    EXPECT_FALSE(findItem(model.menus(), "Rename Project…")->isEnabled);
    // The second constructor argument is true here and false in the test above, and it alone
    // switches this item on.
    EXPECT_TRUE(findItem(model.menus(), "Check for Updates…")->isEnabled);
}
