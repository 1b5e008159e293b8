// The project controller without a display: start-up, open requests from outside,
// switching boards and the settings it keeps.
#include "Model/Kit/CanvasNotifications.hpp"
#include "Model/Services/ProjectController/ProjectController.hpp"
#include "Model/Shell/AppShellModel.hpp"
#include "Model/Shell/MainWindowSizing.hpp"
#include "Shell/ShellTestSupport.hpp"
#include "support/desktop/RecordingAnalyticsClient.hpp"
#include "support/desktop/ScriptedModalRunner.hpp"

#include "Canvas/TolvinCardDeepLink.hpp"
#include "Platform/MainExecutor.hpp"
#include "Platform/SerialExecutor.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace tolvin;
using namespace tolvin::desktop;
using tolvin::desktop::testing::RecordingClient;
using tolvin::desktop::testing::ScopedClient;
using tolvin::desktop::testing::ScriptedModalRunner;
using tolvin::desktop::testing::ShellScratch;
namespace fs = std::filesystem;

namespace {

// The longest a wait may last before the test fails. A wait ends as soon as its condition holds,
// so a large value costs nothing when all goes well.
constexpr auto generousWait = std::chrono::seconds(60);

// A controller over a scratch home, with scripted alerts and recorded events.
struct ControllerHarness {
    // The order of the members counts: the events exist before the client that is installed with
    // them, and the worker before the scheduler that uses it.
    ShellScratch scratch;
    std::shared_ptr<RecordingClient> events = std::make_shared<RecordingClient>();
    ScopedClient installed { events };
    ScriptedModalRunner alerts;
    SerialExecutor worker;
    TaskScheduler scheduler { MainExecutor::instance(), worker };
    // Read by start(), so a test sets it before that call. When false, the board is already loaded
    // once start() returns.
    bool loadsInBackground = false;

    // Each call makes a new controller over the same settings, which is how the tests play a
    // second launch. The controller is handed plain pointers to members of the harness, so it must
    // be destroyed before the harness.
    std::unique_ptr<ProjectController> start(std::optional<fs::path> defaultProjectURL = std::nullopt)
    {
        ProjectControllerServices services;
        services.defaults = &scratch.defaults();
        services.modalRunner = &alerts;
        services.taskScheduler = &scheduler;
        services.welcomeProjectSelection = scratch.welcomeSelection();
        services.loadsInBackground = loadsInBackground;
        return std::make_unique<ProjectController>(std::move(services), std::move(defaultProjectURL));
    }

    // Looks from the newest event back, because events pile up over all the controllers of one
    // harness. Gives nothing if no event of that name was recorded.
    std::optional<AnalyticsProperties> lastProperties(std::string_view name) const
    {
        for (auto event = events->events.rbegin(); event != events->events.rend(); ++event) {
            if (event->name == name)
                return event->properties;
        }
        return std::nullopt;
    }
};

Url deepLink(const fs::path& folder, std::optional<Uuid> card = std::nullopt, std::optional<double> zoom = std::nullopt)
{
    return TolvinCardDeepLink::url(Url::fromFilePath(folder), card, zoom);
}

// These identifiers have to match the cards in the sample board that the scratch home writes, or
// the lookups below find nothing.
const Uuid welcomeCard = *Uuid::fromString("7F1C2A4E-0B1D-4E5A-9C3B-1A2B3C4D5E01");
// The sample's "Ideas" folder and the note inside it.
const Uuid ideasFolder = *Uuid::fromString("7F1C2A4E-0B1D-4E5A-9C3B-1A2B3C4D5E04");
const Uuid ideasNote = *Uuid::fromString("7F1C2A4E-0B1D-4E5A-9C3B-1A2B3C4D5E05");

} // namespace

TEST(ShellStartup, WindowSizeFlagsDecideWhetherTheWindowOpensMaximised)
{
    // An empty optional means that the key is absent, which is not the same as a stored false.
    struct Case {
        const char* name;
        std::optional<bool> userResized;
        std::optional<bool> legacy;
        bool maximise;
        std::optional<bool> userResizedAfter;
    };
    // Only a legacy true is carried over, and only where the newer key is absent. Legacy true
    // alone gives userResized true and no maximising; legacy false leaves the key absent, so the
    // window is maximised; a stored false stays false against a legacy true.
    const Case cases[] = {
        { "fresh installation", std::nullopt, std::nullopt, true, std::nullopt },
        { "legacy flag migrates", std::nullopt, true, false, true },
        { "legacy false is nothing", std::nullopt, false, true, std::nullopt },
        { "explicit false wins over legacy", false, true, true, false },
        { "user resized", true, std::nullopt, false, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShellScratch scratch;
        UserDefaults& defaults = scratch.defaults();
        // Tests whether the case has a value, not whether it is true, so a false is written to the
        // settings as well.
        if (c.userResized)
            defaults.set(MainWindowSizing::hasUserResizedAppWindowKey, AnyCodableValue(*c.userResized));
        if (c.legacy)
            defaults.set(MainWindowSizing::legacyInitialWindowSizeKey, AnyCodableValue(*c.legacy));
        // Has to run before the question below, which would otherwise not see a choice kept under
        // the legacy key.
        MainWindowSizing::migrateLegacyInitialWindowSizeFlagIfNeeded(defaults);
        EXPECT_EQ(MainWindowSizing::shouldApplyInitialWindowSize(defaults), c.maximise);
        const auto stored = defaults.object(MainWindowSizing::hasUserResizedAppWindowKey);
        // Reads the key again to tell "still absent" from "stored as false", which both lead to a
        // maximised window.
        EXPECT_EQ(stored ? stored->boolValue() : std::nullopt, c.userResizedAfter);
        if (c.legacy) {
            EXPECT_TRUE(defaults.object(MainWindowSizing::legacyInitialWindowSizeKey)) << "the legacy key stays";
        }
    }
}

TEST(ShellStartup, FirstStartOpensTheWelcomeBoardAndTheSecondRestoresIt)
{
    ControllerHarness harness;
    {
        // The block ends the first controller, so the second one knows the project only from the
        // settings.
        const auto controller = harness.start();
        EXPECT_EQ(controller->viewModel().projectURL(), harness.scratch.welcomeFolder());
        EXPECT_EQ(harness.scratch.defaults().string("lastProjectPath"), harness.scratch.welcomeFolder().string());
        EXPECT_FALSE(harness.scratch.defaults().object("lastProjectBookmark")) << "recorded without a bookmark";
        ASSERT_EQ(controller->recentProjects.get().size(), 1u);
        EXPECT_EQ(controller->recentProjects.get()[0].path, harness.scratch.welcomeFolder().string());
        EXPECT_EQ(harness.lastProperties("project_created"), (AnalyticsProperties { { "template", "welcome_project" } }));
        // No folder is held active while the project is recorded without a bookmark. The second
        // start, which stores one, does hold it.
        EXPECT_FALSE(controller->activeSecurityScopedURL());
    }
    {
        const auto controller = harness.start();
        EXPECT_EQ(controller->viewModel().projectURL(), harness.scratch.welcomeFolder());
        // The second start counts as opening a project, not as creating one, although the folder
        // is the same.
        EXPECT_EQ(harness.lastProperties("project_opened"), (AnalyticsProperties { { "source", "last_project_restore" } }));
        EXPECT_TRUE(harness.scratch.defaults().data("lastProjectBookmark")) << "a restored project gets its bookmark";
        EXPECT_EQ(controller->activeSecurityScopedURL(), harness.scratch.welcomeFolder());
        EXPECT_EQ(controller->recentProjects.get().size(), 1u) << "a restore adds no recent entry";
    }
}

TEST(ShellStartup, LastProjectKeysAndTheGivenDefaultBoard)
{
    ControllerHarness harness;
    UserDefaults& defaults = harness.scratch.defaults();
    const fs::path board = harness.scratch.board("restored");
    const fs::path other = harness.scratch.board("other");

    // A bookmark that is no path falls back to the stored path.
    defaults.setData("lastProjectBookmark", { 0x62, 0x6f, 0x6f, 0x6b });
    defaults.set("lastProjectPath", AnyCodableValue(board.string()));
    // Each of these two controllers lives only to the end of its statement, so the second starts
    // from the settings the first one left.
    EXPECT_EQ(harness.start()->viewModel().projectURL(), board);
    EXPECT_EQ(harness.start()->viewModel().cards().size(), 5u) << "the board loaded";

    // A bookmark naming a folder that is gone is no last project, whatever the path says.
    defaults.setData("lastProjectBookmark", ProjectBookmarks::bookmarkData(harness.scratch.root() / "gone"));
    // This path leads to a real board. If the dead bookmark fell back to it, "other" would open
    // instead of the default board given to start().
    defaults.set("lastProjectPath", AnyCodableValue(other.string()));
    {
        const auto controller = harness.start(board);
        EXPECT_EQ(controller->viewModel().projectURL(), board) << "the given default board";
        EXPECT_EQ(harness.lastProperties("project_created"), (AnalyticsProperties { { "template", "provided_default" } }));
    }

    // Entries of folders that are gone are pruned; the rest stay behind the new first one.
    RecentProjectList stored;
    // The newest entry goes to the front, so the stored list reads other, missing before the
    // start.
    RecentProjects::add(stored, harness.scratch.root() / "missing", {});
    RecentProjects::add(stored, other, {});
    RecentProjects::store(defaults, stored);
    // With both keys gone there is no project to restore, so the welcome board opens and goes in
    // front. The list turns from other, missing into welcome, other.
    defaults.remove("lastProjectBookmark");
    defaults.remove("lastProjectPath");
    const auto controller = harness.start();
    std::vector<std::string> paths;
    for (const auto& item : controller->recentProjects.get())
        paths.push_back(item.path);
    EXPECT_THAT(paths, ::testing::ElementsAre(harness.scratch.welcomeFolder().string(), other.string()));
    std::vector<std::string> storedPaths;
    // Reads the settings again, since pruning only the published list would bring the missing
    // folder back at the next launch.
    for (const auto& item : RecentProjects::load(defaults))
        storedPaths.push_back(item.path);
    EXPECT_EQ(storedPaths, paths) << "stored as published";
}

TEST(ShellOpen, OutsideRequestsOpenOnlyBoardsAndRecentProjects)
{
    ControllerHarness harness;
    const auto controller = harness.start();
    const fs::path board = harness.scratch.board("board");
    const fs::path plain = harness.scratch.plainFolder("plain");
    using Outcome = ProjectController::SystemOpenOutcome;

    // A folder without a board is refused with a message and nothing is made in it.
    EXPECT_EQ(controller->handleSystemOpenRequest(deepLink(plain)), Outcome::refused);
    // A folder that does not exist and an address that is no file are refused like the plain
    // folder, so each of the three requests has its own alert.
    EXPECT_EQ(controller->handleSystemOpenRequest(Url::fromFilePath(harness.scratch.root() / "nowhere")), Outcome::refused);
    EXPECT_EQ(controller->handleSystemOpenRequest(*Url::parse("https://example.com/board")), Outcome::refused);
    // The outcome is returned at once but the alerts arrive through the main loop, so it has to
    // turn before they can be counted.
    ASSERT_TRUE(MainExecutor::instance().runUntil([&] { return harness.alerts.presented().size() == 3; }, generousWait));
    EXPECT_EQ(harness.alerts.presented()[0].messageText, "“plain” is not a Tolvin board.");
    EXPECT_FALSE(fs::exists(plain / ".tolvin"));
    EXPECT_FALSE(fs::exists(harness.scratch.root() / "nowhere"));
    EXPECT_EQ(controller->viewModel().projectURL(), harness.scratch.welcomeFolder());

    // An invalid deep link is ignored without a word.
    EXPECT_EQ(controller->handleSystemOpenRequest(*Url::parse("tolvin://elsewhere?project=file:///tmp")), Outcome::ignored);

    // A board opens, by a deep link whose scheme and host are in capitals too, and
    // reveals its card.
    Url link = deepLink(board, welcomeCard);
    // Keeps the query of the proper link and changes only the case of what stands before it, so
    // scheme and host must be compared without regard to case.
    Url shouting = *Url::parse("TOLVIN://OPEN?" + *link.percentEncodedQuery());
    EXPECT_EQ(controller->handleSystemOpenRequest(shouting), Outcome::opened);
    EXPECT_EQ(controller->viewModel().projectURL(), board);
    EXPECT_EQ(controller->viewModel().selectedCardIds(), std::set<Uuid> { welcomeCard });
    // The extension is empty because the folder is called "board", without a dot. The card is
    // reported with its identifier in capitals.
    EXPECT_EQ(harness.lastProperties("project_opened"),
        (AnalyticsProperties { { "project_name", "board" }, { "project_extension", "" }, { "deep_link_card_id", welcomeCard.uppercaseString() } }));
    EXPECT_EQ(harness.scratch.defaults().string("lastProjectPath"), board.string());
    EXPECT_EQ(controller->recentProjects.get().front().path, board.string());

    // A recent project opens even without a board file (its first save makes one).
    const fs::path emptied = harness.scratch.board("emptied");
    // Opening it once puts it among the recent projects. Its board file is then removed and
    // another board opened, so only the recent entry can speak for it.
    ASSERT_TRUE(controller->open(Url::fromFilePath(emptied)));
    fs::remove_all(emptied / ".tolvin");
    ASSERT_TRUE(controller->open(Url::fromFilePath(board)));
    // The path "emptied/links/.." has to be reduced to "emptied" to match the recent entry; the
    // folder has no board file that would let it in otherwise.
    EXPECT_EQ(controller->handleSystemOpenRequest(Url::fromFilePath(emptied / "links" / "..")), Outcome::opened);
    EXPECT_EQ(controller->viewModel().projectURL(), emptied) << "dot segments are taken away";
    // Still the three alerts from the refusals: neither the ignored link nor the opened boards
    // added one.
    EXPECT_EQ(harness.alerts.presented().size(), 3u);
}

TEST(ShellOpen, SwitchingBoardsWritesTheBoardLeftAndAFailedOpenKeepsIt)
{
    ControllerHarness harness;
    const fs::path first = harness.scratch.board("first");
    const fs::path second = harness.scratch.board("second");
    const auto controller = harness.start(first);
    // The same view model serves one board after another, so this reference stays good across the
    // switches below.
    CanvasViewModel& board = controller->viewModel();
    ASSERT_EQ(board.projectURL(), first);

    // Changed in memory only. The switch has to write it to the first board before the second
    // takes its place.
    board.setBackgroundStyle(CanvasBackgroundStyle::grid);
    ASSERT_TRUE(controller->open(Url::fromFilePath(second)));
    EXPECT_THAT(tolvin::desktop::testing::boardFileText(first), ::testing::HasSubstr("\"backgroundStyle\" : \"Grid\"")) << "saved before the switch";
    EXPECT_EQ(board.backgroundStyle(), CanvasBackgroundStyle::dots) << "the second board's own background";

    // A folder that cannot be read leaves the open board as it is, bound to its folder.
    board.setBackgroundStyle(CanvasBackgroundStyle::plain);
    // The open fails after the background was changed, so the checks below show that neither the
    // change nor the folder it belongs to is lost.
    EXPECT_FALSE(controller->open(Url::fromFilePath(harness.scratch.root() / "gone")));
    EXPECT_EQ(board.projectURL(), second);
    EXPECT_EQ(harness.lastProperties("project_open_failed"), (AnalyticsProperties { { "project_extension", "" } }));
    EXPECT_EQ(harness.scratch.defaults().string("lastProjectPath"), second.string());
    // Saving after the failed open must reach the second board's file. Had the model already been
    // bound to the missing folder, the save would have gone there.
    EXPECT_TRUE(board.saveProject(true));
    EXPECT_THAT(tolvin::desktop::testing::boardFileText(second), ::testing::HasSubstr("\"backgroundStyle\" : \"Plain\""));
    EXPECT_THAT(tolvin::desktop::testing::boardFileText(second), ::testing::HasSubstr("\"relativePath\" : \"welcome.md\"")) << "its cards stay bound to their files";
    EXPECT_FALSE(fs::exists(harness.scratch.root() / "gone"));
}

TEST(ShellOpen, BoardsReadOnAWorkerArriveOnTheMainLoopAndQuittingBeforeWritesNothing)
{
    ControllerHarness harness;
    // Has to be set before the first start(), which passes it on to the controller.
    harness.loadsInBackground = true;
    const fs::path first = harness.scratch.board("first");
    const fs::path second = harness.scratch.board("second");
    const fs::path firstBoardFile = first / ".tolvin" / "workspace.json";
    // Taken before any controller exists, so any write during the interrupted start would show.
    const auto written = fs::last_write_time(firstBoardFile);
    {
        // The main loop does not turn: the board read is never handed over.
        const auto controller = harness.start(first);
        EXPECT_TRUE(controller->viewModel().isBoardLoading.get());
        EXPECT_TRUE(controller->viewModel().cards().empty());
        // Succeeds although the board never arrived, so quitting is not held up. The model is
        // still empty here, and writing it would replace the first board's cards with nothing.
        EXPECT_TRUE(controller->flushCurrentProjectForTermination());
        EXPECT_FALSE(controller->viewModel().isBoardLoading.get());
    }
    EXPECT_EQ(fs::last_write_time(firstBoardFile), written) << "nothing written";

    // Started without a default board: the first one comes back from the settings, so its path was
    // recorded even though its loading was cut short.
    const auto controller = harness.start();
    CanvasViewModel& board = controller->viewModel();
    ASSERT_TRUE(MainExecutor::instance().runUntil([&] { return !board.isBoardLoading.get(); }, generousWait));
    EXPECT_EQ(board.projectURL(), first);
    EXPECT_NE(board.card(welcomeCard), nullptr);
    EXPECT_EQ(harness.lastProperties("project_opened"), (AnalyticsProperties { { "source", "last_project_restore" } }));

    board.setBackgroundStyle(CanvasBackgroundStyle::grid);
    ASSERT_TRUE(controller->open(Url::fromFilePath(second)));
    // The board that is left is written before open() returns, although the new one is still being
    // read.
    EXPECT_THAT(tolvin::desktop::testing::boardFileText(first), ::testing::HasSubstr("\"backgroundStyle\" : \"Grid\"")) << "saved before the switch";
    EXPECT_TRUE(board.isBoardLoading.get());
    // Saving is refused while a board is on its way, because the model does not yet hold what
    // belongs in the second board's file.
    EXPECT_FALSE(board.saveProject(true));
    ASSERT_TRUE(MainExecutor::instance().runUntil([&] { return !board.isBoardLoading.get(); }, generousWait));
    EXPECT_EQ(board.projectURL(), second);
    EXPECT_EQ(board.backgroundStyle(), CanvasBackgroundStyle::dots) << "the second board's own background";
    EXPECT_EQ(harness.scratch.defaults().string("lastProjectPath"), second.string());
}

TEST(ShellOpen, ADeepLinkOpensTheCardsFolderAtItsZoomAndScrollsToIt)
{
    ControllerHarness harness;
    const fs::path board = harness.scratch.board("board");
    const auto controller = harness.start();
    CanvasViewModel& model = controller->viewModel();
    std::vector<Point> scrolls;
    // Declared after the list it appends to, so that the observer's handle is destroyed before the
    // list.
    const auto observer = NotificationCenter::defaultCenter().addObserver(CanvasNotifications::scrollToPoint, nullptr,
        [&](const Notification& note) { scrolls.push_back(*note.userInfo.get<Point>(CanvasNotifications::Key::point)); });

    // The note lies inside a folder, so showing it means entering that folder as well as selecting
    // the card.
    ASSERT_TRUE(controller->open(deepLink(board, ideasNote, 1.5)));
    const CanvasCard* note = model.card(ideasNote);
    ASSERT_NE(note, nullptr);
    // Worked out while the card pointer is fresh and kept as a value, since the open at the end of
    // the test loads the board again.
    const Point center = CanvasViewModel::centerForCard(*note);
    EXPECT_EQ(model.currentFolderId.get(), ideasFolder);
    EXPECT_EQ(model.selectedCardIds(), std::set<Uuid> { ideasNote });
    const std::string key = CanvasViewModel::folderKey(ideasFolder);
    // The zoom and the centre are kept per folder, so they are looked up under the key of the
    // "Ideas" folder and not of the top level.
    EXPECT_EQ(model.zoomLevelsByFolder[key], 1.5);
    EXPECT_EQ(model.viewportCentersByFolder[key], center);
    EXPECT_EQ(model.savedViewportCenter, center) << "the folder's centre is the one to show";
    EXPECT_EQ(model.consumePendingViewportCenterOverride(), center);
    // The scroll request is posted later, through the main loop, so it may not have come yet when
    // open() returns.
    ASSERT_TRUE(MainExecutor::instance().runUntil([&] { return !scrolls.empty(); }, generousWait));
    EXPECT_EQ(scrolls.front(), center);

    // A card that is not there still opens the board.
    EXPECT_TRUE(controller->open(deepLink(board, Uuid::random(), 1.5)));
    EXPECT_EQ(model.projectURL(), board);
}

TEST(ShellOpen, ABoardSavedWithTheChatSidebarOpenShowsAHiddenChatAndThePanelOpensAFolder)
{
    ControllerHarness harness;
    const fs::path board = harness.scratch.board("board");
    const fs::path boardFile = board / ".tolvin" / "workspace.json";
    std::string text = FileSystem::readFile(boardFile);
    // The 12 characters replaced are exactly the quoted key, the colon, the space and the brace.
    // The new text ends in a comma, so the object needs at least one member after it. If the
    // sample were spaced differently, find would give npos and replace would throw.
    text.replace(text.find("\"uiState\": {"), 12, "\"uiState\": { \"chatSidebarOpen\": true,");
    FileSystem::writeFileAtomically(boardFile, text);
    const auto controller = harness.start();
    CanvasViewModel& model = controller->viewModel();

    // The answer has to be in place before the panel is asked for, as there is nobody to choose a
    // folder.
    harness.alerts.scriptFolder(board);
    controller->openPanel();
    // The chosen folder comes back through the main loop, so the board is not open yet when
    // openPanel() returns.
    ASSERT_TRUE(MainExecutor::instance().runUntil([&] { return model.projectURL() == board; }, generousWait));
    EXPECT_EQ(harness.alerts.presentedPanels(), std::vector<OpenPanel> { OpenPanel { .prompt = "Open" } });

    // The board has no chat: a hidden one is made behind the sidebar, with no undo step.
    const auto chat = model.activeChatCardId.get();
    ASSERT_TRUE(chat);
    ASSERT_NE(model.card(*chat), nullptr);
    EXPECT_TRUE(model.card(*chat)->card.isInvisibleChat());
    EXPECT_FALSE(model.canUndo.get());
    EXPECT_TRUE(model.chatSidebarRevealRequestID.get());
    // The hidden chat is the active one but is not selected, so nothing on the canvas appears
    // picked.
    EXPECT_TRUE(model.selectedCardIds().empty());
}

TEST(ShellOpen, SaveBlockedAlertCountsTheConflictingCards)
{
    // One card takes the singular "card has" and more take "cards have", so both forms are
    // checked.
    EXPECT_EQ(ProjectController::projectSaveBlockedAlert(1).informativeText,
        "1 card has both unsaved local edits and newer on-disk changes. Resolve those card conflicts before saving this board.");
    EXPECT_THAT(ProjectController::projectSaveBlockedAlert(3).informativeText, ::testing::StartsWith("3 cards have both"));
}

TEST(ShellBookmarks, GrantedFoldersCoverTheirOwnTreeOnly)
{
    ShellScratch scratch;
    UserDefaults& defaults = scratch.defaults();
    const fs::path x = scratch.root() / "x";
    fs::create_directories(x / "work" / "board");
    // "wor" is the beginning of the name "work" but not a folder above it. A comparison of plain
    // text would take one for the other.
    fs::create_directories(x / "wor");
    fs::create_symlink(x, scratch.root() / "link");
    auto grant = [&](const fs::path& folder) { ProjectBookmarks::storeFolderBookmark(defaults, folder.string(), ProjectBookmarks::bookmarkData(folder)); };

    grant(x);
    grant(x / "work");
    // Both x and x/work contain the board; the deeper of the two is chosen.
    EXPECT_EQ(ProjectBookmarks::resolveFolderBookmark(defaults, x / "work" / "board"), x / "work") << "the nearest granted folder";
    // As written, the path lies under "link", which was never granted. It matches only once the
    // link is followed to x.
    EXPECT_EQ(ProjectBookmarks::resolveFolderBookmark(defaults, scratch.root() / "link" / "work"), x / "work") << "compared with links resolved";

    // A second scratch home has settings of its own, so the grants above do not count here, while
    // the folders on disk can still be used.
    ShellScratch other;
    ProjectBookmarks::storeFolderBookmark(other.defaults(), (x / "wor").string(), ProjectBookmarks::bookmarkData(x / "wor"));
    ProjectBookmarks::storeFolderBookmark(other.defaults(), "/", ProjectBookmarks::bookmarkData("/"));
    // Neither grant applies: "wor" is not a parent of "work", and a grant for the root does not
    // extend to what is below it.
    EXPECT_EQ(ProjectBookmarks::resolveFolderBookmark(other.defaults(), x / "work" / "board"), std::nullopt);
    // The root still answers for itself, so it is the reach of its grant that is limited and not
    // the grant that is dropped.
    EXPECT_EQ(ProjectBookmarks::resolveFolderBookmark(other.defaults(), "/"), fs::path("/"));
    // A value of the wrong kind under the key reads as an empty table instead of an error.
    other.defaults().set("projectFolderBookmarks", AnyCodableValue("not a table"));
    EXPECT_TRUE(ProjectBookmarks::loadFolderBookmarks(other.defaults()).empty());
}

TEST(ShellModel, SidebarWishesFollowTheBoardAndTheTogglesWriteThemBack)
{
    ControllerHarness harness;
    const auto controller = harness.start(harness.scratch.board("board"));
    CanvasViewModel& board = controller->viewModel();
    // Listens on the shared notification centre, which is how the toggle posted further down
    // reaches it.
    AppShellModel shell(board, NotificationCenter::defaultCenter());

    // Before the wishes are read, the split view cannot open a column.
    shell.setRightInspectorPresented(true);
    EXPECT_FALSE(shell.isRightSidebarOpen.get());
    // The wish is set on the board before appear(), which is the step that takes it over. The
    // right column has no wish, so it stays closed.
    board.setLeftSidebarOpenPreference(true);
    shell.appear();
    EXPECT_TRUE(shell.isLeftSidebarVisible());
    EXPECT_FALSE(shell.isRightSidebarVisible());

    // Posting acts at once, so the column can be checked without turning the main loop. The toggle
    // also stores the wish on the board.
    NotificationCenter::defaultCenter().post(CanvasNotifications::appShellToggleRightSidebar);
    EXPECT_TRUE(shell.isRightSidebarVisible());
    EXPECT_EQ(board.chatSidebarOpenPreference(), true);
    EXPECT_EQ(shell.rightSidebarToggleLabel(), "Hide Right Sidebar");
    shell.toggleLeftSidebar();
    EXPECT_EQ(board.leftSidebarOpenPreference(), false);

    // The left column was just closed and the right one is open. With the gate up, the toggle
    // leaves the left closed and the right one no longer counts as visible.
    shell.isAgentSetupGatePresented = true;
    shell.toggleLeftSidebar();
    EXPECT_FALSE(shell.isLeftSidebarOpen.get()) << "no column changes while the gate is up";
    EXPECT_FALSE(shell.isRightSidebarVisible());
    shell.isAgentSetupGatePresented = false;

    EXPECT_EQ(shell.windowTitle(), "board");
    shell.isOnboardingPhaseActive = true;
    // A single blank and not an empty string, so the board's name is not shown during the tour.
    EXPECT_EQ(shell.windowTitle(), " ");
    shell.isOnboardingPhaseActive = false;

    // A drag of the right column reaches the board once, when it rests.
    shell.scheduleRightColumnWidth(500);
    // Replaces the 500 that is still waiting. The board receives one width in the end, and 700 is
    // brought down to rightColumnMaximumWidth.
    shell.scheduleRightColumnWidth(700);
    EXPECT_TRUE(shell.hasPendingRightColumnWidth());
    // The width is handed over by the main loop after a pause, so the board's value can be checked
    // only once nothing is pending.
    ASSERT_TRUE(MainExecutor::instance().runUntil([&] { return !shell.hasPendingRightColumnWidth(); }, generousWait));
    EXPECT_EQ(board.chatSidebarWidth(), AppShellModel::rightColumnMaximumWidth);
}
