// The application in this process on the test display: launch, the main window, quitting.
#include "Shell/RunningApplication.hpp"
#include "Model/Services/ChromeNativeHost/ChromeNativeHostInstallerError.hpp"
#include "UI/App/DesktopApplication.hpp"
#include "UI/Kit/LightAppearance.hpp"
#include "UI/Kit/WidgetCapture.hpp"
#include "UI/Recording/WindowRecordingSession.hpp"
#include "support/ScopedEnvironmentVariable.hpp"

#include "Platform/MainExecutor.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <cstdlib>
#include <future>
#include <mutex>

using namespace tolvin;
using namespace tolvin::desktop;
using tolvin::desktop::testing::RunningApplication;
namespace fs = std::filesystem;

namespace {

// Drives the whole application object inside the test process and checks launch, window state,
// recording, quitting, shutdown and background installs. Each test builds a RunningApplication,
// opens a copy of the sample board and waits for a drawn window, then acts on the application and
// reads results from widgets, view models, the scratch settings and the board file. Nothing runs
// the GTK main loop on its own here, so work that finishes later only advances while a wait spins
// it. Answers to alerts and save panels must be scripted before the action that raises them.
constexpr auto generousWait = std::chrono::seconds(60);

// Spins the main loop on the calling thread until the condition holds or the bound passes, so a
// failed wait shows up as a false result. Sleeping instead would stall the very callbacks being
// waited for.
bool runUntil(const std::function<bool()>& isDone)
{
    return MainExecutor::instance().runUntil(isDone, generousWait);
}

// Gives the path for a capture and makes its folder first, so callers can write straight to the
// result.
fs::path artifact(const std::string& name)
{
    const char* folder = std::getenv("TOLVIN_TEST_ARTIFACTS_DIR");
    // The environment variable wins only when it is set and not empty. The null check has to come
    // before the dereference, since getenv returns null for an unset variable.
    const fs::path base = folder && *folder ? fs::path(folder) : fs::path(TOLVIN_DESKTOP_TEST_ARTIFACTS);
    fs::create_directories(base);
    return base / name;
}

} // namespace

TEST(ShellWindow, LaunchShowsTheBoardInAMaximisedTitledWindowWithItsCanvasAndEmptySidebars)
{
    RunningApplication app("Launch");
    // The folder name carries an extension on purpose: "Roadmap.board" must give the window title
    // "Roadmap", while projectURL keeps the full path.
    const fs::path board = app.scratch.board("Roadmap.board");
    app.open(board);
    MainWindow& window = app.drawnWindow();

    EXPECT_TRUE(window.is_maximized());
    EXPECT_TRUE(runUntil([&] { return window.get_title() == "Roadmap"; })) << "the folder's name without its extension, not "
                                                                            << window.get_title();
    EXPECT_EQ(app.application->projectController()->viewModel().projectURL(), board);
    EXPECT_EQ(app.events->count(DesktopApplication::launchEvent), 1u);
    // Stops the test here if nothing was recorded, because front() on an empty list is undefined.
    ASSERT_FALSE(app.events->events.empty());
    EXPECT_EQ(app.events->events.front().name, "app_launched") << "the first event of the run";
    EXPECT_EQ(app.events->events.front().properties, (AnalyticsProperties { { "platform", "linux" } }));

    AppShellView& shell = window.shell();
    ASSERT_NE(app.application->canvasWorkspace(), nullptr);
    EXPECT_EQ(shell.canvasWorkspace(), app.application->canvasWorkspace()) << "the board's canvas fills the middle column";
    EXPECT_TRUE(shell.canvasWorkspaceHost().get_mapped());
    EXPECT_FALSE(shell.leftSidebarHost().get_visible()) << "a board without preferences opens with both columns closed";
    EXPECT_FALSE(shell.rightSidebarHost().get_visible());
    EXPECT_EQ(shell.rightSidebarToggle().get_tooltip_text(), "Right Sidebar");
    EXPECT_FALSE(shell.navigationButton().get_visible());
    // Asking for the drawn window again waits for two more frame ticks, so the picture is taken
    // after a fresh paint.
    WidgetCapture::writePNG(app.drawnWindow(), artifact("shell-empty.png"));

    // The toggles open the hosts at their sizes and write the wish into the board.
    shell.rightSidebarToggle().activate();
    shell.leftSidebarToggle().activate();
    // Both hosts must be mapped before their widths are read below; a host that is not yet shown
    // has no useful width.
    ASSERT_TRUE(runUntil([&] { return shell.rightSidebarHost().get_mapped() && shell.leftSidebarHost().get_mapped(); }));
    MainWindow& opened = app.drawnWindow();
    EXPECT_EQ(shell.rightSidebarToggle().get_tooltip_text(), "Hide Right Sidebar");
    EXPECT_GE(shell.leftSidebarHost().get_width(), AppShellModel::leftColumnMinimumWidth);
    EXPECT_LE(shell.leftSidebarHost().get_width(), AppShellModel::leftColumnMaximumWidth);
    // The tolerance of 2 allows for small layout differences around the default width; the left
    // column is checked against its limits instead.
    EXPECT_NEAR(shell.rightSidebarHost().get_width(), CanvasViewModel::defaultChatSidebarWidth, 2);
    EXPECT_EQ(app.application->projectController()->viewModel().chatSidebarOpenPreference(), true);
    WidgetCapture::writePNG(opened, artifact("shell-sidebars.png"));

    // Opening a folder inside it titles the window after the folder.
    CanvasViewModel& model = app.application->projectController()->viewModel();
    // This id belongs to a folder in the sample board, the one titled "Ideas". Setting it on the
    // model is all the test does: title, button and tooltip have to follow by observation. A
    // change to the sample's ids or titles breaks this step.
    model.currentFolderId = *Uuid::fromString("7F1C2A4E-0B1D-4E5A-9C3B-1A2B3C4D5E04");
    ASSERT_TRUE(runUntil([&] { return window.get_title() == "Ideas"; }));
    EXPECT_TRUE(shell.navigationButton().get_visible());
    EXPECT_EQ(shell.navigationButton().get_tooltip_text(), "Go Up One Level");
}

TEST(ShellWindow, ClosingTheWindowSavesTheBoardAndQuits)
{
    RunningApplication app("Close");
    const fs::path board = app.scratch.board("board");
    app.open(board);
    MainWindow& window = app.drawnWindow();
    // An edit made just before closing, so the file can only show "Grid" if the style reached the
    // disk by the time it is read below.
    app.application->projectController()->viewModel().setBackgroundStyle(CanvasBackgroundStyle::grid);

    window.close();
    // There is no wait between close() and this check: the save and the quit have to be complete
    // when close() returns.
    EXPECT_TRUE(app.application->hasQuit());
    EXPECT_THAT(tolvin::desktop::testing::boardFileText(board), ::testing::HasSubstr("\"backgroundStyle\" : \"Grid\""));
    EXPECT_EQ(app.scratch.defaults().string("lastProjectPath"), board.string());
    EXPECT_TRUE(app.alerts->presented().empty());
}

// Reads the raw bytes; binary mode and the stream buffer iterator keep whitespace and line ends as
// they are. A file that cannot be opened gives an empty string rather than an error.
std::string fileText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), {} };
}

// "Start App Recording…" records the main window, its menu item following the recording;
// the stop saves where the dialog says, with the chosen format's extension. Quitting in
// the middle of a second recording leaves a complete movie.
TEST(ShellWindow, TheRecordingCommandRecordsTheMainWindowAndQuittingCompletesTheMovie)
{
    RunningApplication app("Recording");
    app.open(app.scratch.board("board"));
    app.drawnWindow();
    ApplicationScreenRecording* recording = app.application->screenRecording();
    ASSERT_TRUE(recording);
    ScreenRecordingController& controller = recording->controller();
    const AppMenuModel& menus = app.application->menuActions()->model();
    EXPECT_EQ(menus.state().recordingTitle, "Start App Recording…");
    EXPECT_TRUE(menus.state().canToggleRecording);
    EXPECT_EQ(app.application->get_accels_for_action("app.toggle-recording"), std::vector<Glib::ustring> { "<Shift><Control>r" });

    // Starts a recording through the same action the menu uses and hands back its session once a
    // frame is captured, or null if no window recording session came up. It is used twice, so it
    // relies on the controller being idle and on no alert having been presented before.
    const auto recordSomeFrames = [&] {
        app.application->activate_action("toggle-recording");
        // An alert also ends the wait, so a start that is refused fails quickly with its message
        // instead of using up the whole bound.
        EXPECT_TRUE(runUntil([&] { return controller.isRecording() || !app.alerts->presented().empty(); }));
        auto* session = dynamic_cast<WindowRecordingSession*>(controller.session());
        // The cast on the null return gives both return statements the same type, which the
        // lambda's deduced return type requires.
        if (!session)
            return static_cast<WindowRecordingSession*>(nullptr);
        // A still window gives its first frame only.
        EXPECT_TRUE(runUntil([&] { return session->framesCaptured() >= 1; }));
        return session;
    };
    WindowRecordingSession* session = recordSomeFrames();
    ASSERT_TRUE(session) << app.alerts->presented().front().messageText;
    EXPECT_EQ(menus.state().recordingTitle, "Stop App Recording");
    EXPECT_TRUE(menus.state().canToggleRecording);
    // Copied while the session is running, because the path is needed again after the stop to see
    // that the temporary file has gone.
    const fs::path movie = session->outputURL();
    EXPECT_EQ(movie.parent_path(), ScreenRecordingSupport::temporaryRecordingFolder());

    const fs::path saved = app.scratch.root() / "recordings" / "Board Tour.mp4";
    fs::create_directories(saved.parent_path());
    // The answer names "Board Tour.mov" but picks the format "mp4", so the movie is expected at
    // "Board Tour.mp4". It is queued before the toggle below, which stops the recording and opens
    // the save panel.
    app.alerts->scriptSave(SavePanelAnswer { saved.parent_path() / "Board Tour.mov", false, "mp4" });
    app.application->activate_action("toggle-recording");
    ASSERT_TRUE(runUntil([&] { return !controller.isRecording(); }));
    EXPECT_TRUE(app.alerts->presented().empty()) << app.alerts->presented().front().messageText;
    ASSERT_EQ(app.alerts->presentedSavePanels().size(), 1u);
    EXPECT_EQ(app.alerts->presentedSavePanels()[0].title, "Save App Recording");
    // An MP4 file starts with a four-byte box size followed by the box type, so bytes 4 to 7 read
    // "ftyp".
    EXPECT_EQ(fileText(saved).substr(4, 4), "ftyp");
    // The finished movie is moved rather than copied: nothing stays behind in the temporary
    // folder.
    EXPECT_FALSE(fs::exists(movie));
    EXPECT_EQ(menus.state().recordingTitle, "Start App Recording…");

    session = recordSomeFrames();
    ASSERT_TRUE(session);
    // Kept as a copy, since the session pointer must not be relied on once the application quits.
    const fs::path unfinished = session->outputURL();
    // No save panel is scripted for this recording. The file is read at its temporary path right
    // after the call, so the movie has to be finished before requestQuit() returns.
    app.application->requestQuit();
    ASSERT_TRUE(app.application->hasQuit());
    const std::string bytes = fileText(unfinished);
    EXPECT_EQ(bytes.substr(4, 4), "ftyp");
    EXPECT_NE(bytes.find("moov"), std::string::npos) << "the movie's index was written: it plays";
}

// What a desktop session sends when it ends: the edit still waiting for its autosave is
// written, nobody is asked, and the application quits.
TEST(ShellWindow, SIGTERMWritesTheBoardAndQuits)
{
    RunningApplication app("Terminate");
    const fs::path board = app.scratch.board("board");
    app.open(board);
    app.drawnWindow();
    app.application->projectController()->viewModel().setBackgroundStyle(CanvasBackgroundStyle::grid);

    // The signal goes to the test process itself. Its default action would end the whole test run,
    // so this depends on the application having installed its own handling by now.
    ASSERT_EQ(std::raise(SIGTERM), 0);
    // Unlike closing the window, quitting is waited for here, which gives the main loop the chance
    // to act on the signal.
    ASSERT_TRUE(runUntil([&] { return app.application->hasQuit(); }));
    EXPECT_THAT(tolvin::desktop::testing::boardFileText(board), ::testing::HasSubstr("\"backgroundStyle\" : \"Grid\""));
    EXPECT_TRUE(app.alerts->presented().empty());
}

// GTK holds the application object from start-up to shutdown. Whatever the application
// runs must end by then: a board left behind goes on autosaving, and its controller, an
// observer of the process-wide notification centre, writes into settings it only borrowed.
TEST(ShellWindow, ShutdownEndsTheBoardAndTheWindowAndFreesTheApplication)
{
    gpointer object = nullptr;
    {
        // The inner scope makes the fixture's destructor run before the last check. It calls
        // shutDown() again, which does nothing the second time, and then drops its reference to
        // the application.
        RunningApplication app("Shutdown");
        app.open(app.scratch.board("board"));
        app.drawnWindow();
        object = app.application->gobj();
        // GObject sets this variable to null when the object goes away, so the test can observe
        // the end of the object without holding a reference that would keep it alive.
        g_object_add_weak_pointer(G_OBJECT(object), &object);

        app.shutDown();
        EXPECT_EQ(app.application->projectController(), nullptr);
        EXPECT_EQ(app.application->shellModel(), nullptr);
        EXPECT_EQ(app.application->mainWindow(), nullptr);
        EXPECT_EQ(app.application->canvasWorkspace(), nullptr);
        EXPECT_NE(object, nullptr) << "this test still holds it";
    }
    EXPECT_EQ(object, nullptr) << "the application outlived its last reference";
    // Reached with a live object only when the check above failed. The weak pointer refers to a
    // local variable, so it must be removed before the function returns, or a later release would
    // write into a dead stack frame.
    if (object)
        g_object_remove_weak_pointer(G_OBJECT(object), &object);
}

TEST(ShellWindow, ASaveThatFailsAtQuitAsksBeforeQuittingAnyway)
{
    RunningApplication app("Ask");
    const fs::path board = app.scratch.board("board");
    app.open(board);
    MainWindow& window = app.drawnWindow();
    app.application->projectController()->viewModel().setBackgroundStyle(CanvasBackgroundStyle::grid);
    // The folder is gone: the save has nowhere to go, and nothing makes the folder again.
    fs::remove_all(board);

    // The second button is "Cancel" in the order checked below. The answer has to be queued before
    // close(), which leads to the question.
    app.alerts->script(ModalResponse::secondButton());
    window.close();
    // Waits for the answer to be worked through as well as for the alert: isQuitting() must fall
    // back to false before a new quit can be tried.
    ASSERT_TRUE(runUntil([&] { return app.alerts->presented().size() == 1 && !app.application->isQuitting(); }));
    EXPECT_FALSE(app.application->hasQuit()) << "Cancel keeps the application";
    const Alert& alert = app.alerts->presented().front();
    EXPECT_EQ(alert.buttons, (std::vector<std::string> { "Quit anyway", "Cancel" }));
    EXPECT_EQ(alert.messageText, "“board” could not be saved.");

    app.alerts->script(ModalResponse::firstButton());
    // The second attempt goes through the quit action instead of the window. The board still
    // cannot be saved, so the question comes again, and this time "Quit anyway" lets it end; hence
    // two alerts in total.
    app.application->activate_action("quit");
    ASSERT_TRUE(runUntil([&] { return app.application->hasQuit(); }));
    EXPECT_EQ(app.alerts->presented().size(), 2u);
    EXPECT_FALSE(fs::exists(board));
}

namespace {

// Log lines from any thread, without their time stamps.
class SharedLog {
public:
    // Returns a copy made under the lock, so callers can search or print it while other threads go
    // on appending.
    std::vector<std::string> lines() const
    {
        const std::lock_guard lock(m_mutex);
        return m_lines;
    }
    // Searches the snapshot from lines() and takes no lock of its own: the mutex is not recursive,
    // so holding it across that call would deadlock.
    bool contains(const std::string& text) const
    {
        const auto all = lines();
        return std::any_of(all.begin(), all.end(), [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }

private:
    tolvin::testing::ScopedEnvironmentVariable m_level { "TOLVIN_LOG", "debug" };
    mutable std::mutex m_mutex;
    std::vector<std::string> m_lines;
    // Declared last so that it is built after the mutex and the list its callback uses, and
    // destroyed before them. Moving it up would let a log line reach members that are not there.
    ScopedLogSink m_sink { [this](std::string_view line) {
        const std::lock_guard lock(m_mutex);
        // Cuts up to the first " [", so "12:00:01 [a:b] info x" is kept as "[a:b] info x". Without
        // a match, npos + 1 wraps to 0 and the whole line stays.
        m_lines.emplace_back(line.substr(line.find(" [") + 1));
    } };
};

} // namespace

TEST(ShellWindow, LaunchStartsTheInstallsInOrderWithoutWaitingForThem)
{
    // The log, the mutex and the list are declared before the application, so they outlive the
    // jobs that write to them by reference.
    SharedLog log;
    std::mutex mutex;
    std::vector<std::string> ran;
    auto record = [&](const char* job) {
        const std::lock_guard lock(mutex);
        ran.push_back(job);
    };
    // Copies the list under the lock, as the jobs append from a worker while the test reads.
    auto ranJobs = [&] {
        const std::lock_guard lock(mutex);
        return ran;
    };
    std::promise<void> release;
    // A shared future can be copied, which a plain one cannot. The job that captures it is copied
    // along with the jobs on their way into the application.
    std::shared_future<void> released = release.get_future().share();
    LaunchBackgroundJobs jobs {
        .preparePythonRuntime =
            [&, released] {
                record("python");
                // Holds the first install open until the test releases it, which makes it visible
                // whether the launch or the later installs wait for it.
                released.wait();
            },
        .installBundledSkills =
            [&] {
                record("skills");
                // One result with no change marked, which is where "skills=1 changed=0" in the
                // expected log line comes from.
                return BundledSkillInstallReport { .sourceRootPath = "/skills", .results = { { "tolvin-decide" } } };
            },
        .repairChromeNativeHost =
            [&]() -> ChromeNativeHostInstallReport {
                record("chrome");
                // Fails on purpose: the error has to end up as a log line and must not escape from
                // the worker.
                throw ChromeNativeHostInstallerError::bundledHostUnavailable();
            },
    };
    // The installs end before the application does.
    struct Release {
        std::promise<void>& promise;
        ~Release()
        {
            try {
                // On the normal path the promise was already fulfilled further down, and setting
                // it twice throws. The exception is swallowed because it must not leave a
                // destructor; on an early exit this call is what frees the blocked job.
                promise.set_value();
            } catch (const std::future_error&) {
            }
        }
    };
    // Locals are destroyed in reverse order, so the optional lets the application be declared
    // before the releaser but started after it. The promise is then fulfilled before the
    // application is torn down, even when an assertion leaves early.
    std::optional<RunningApplication> app;
    Release releaseAtEnd { release };
    app.emplace("Installs", jobs);
    app->open(app->scratch.board("board"));
    app->drawnWindow();
    // The window is up while the first install has not ended (it may not have begun).
    ASSERT_TRUE(runUntil([&] { return !ranJobs().empty(); }));
    // Only the first job has run while it is blocked, which shows that the installs follow one
    // another instead of running side by side.
    EXPECT_THAT(ranJobs(), ::testing::ElementsAre("python"));

    release.set_value();
    // The skills' line comes through the main loop, the host's from the worker.
    ASSERT_TRUE(runUntil([&] {
        return log.contains("[com.merisandu.TolvinDesktop:startup] info bundled_skill_install_complete source=/skills skills=1 changed=0")
            && log.contains("[com.merisandu.TolvinDesktop:ChromeNativeHostInstaller] error chrome_native_host_install_failed "
                            "error=\"Bundled Chrome native host is unavailable in the app resources.\"");
    })) << ::testing::PrintToString(log.lines());
    // All three ran, in order. The skills had to wait for the release.
    EXPECT_THAT(ranJobs(), ::testing::ElementsAre("python", "skills", "chrome"));

    // No app-info.json names an update feed: the service is there, inert, and the command disabled.
    EXPECT_TRUE(log.contains("[com.tolvin.desktop:AppUpdateService] info app_updates_disabled reason=feed_url_or_public_key_missing"));
    EXPECT_FALSE(app->application->isUpdaterAvailable());
    auto checkForUpdates = std::dynamic_pointer_cast<Gio::SimpleAction>(app->application->lookup_action("check-for-updates"));
    ASSERT_TRUE(checkForUpdates);
    EXPECT_FALSE(checkForUpdates->get_enabled());
    // Calls the method directly, past the disabled action, to show that a request without a
    // configured feed is only logged.
    app->application->checkForUpdates();
    EXPECT_TRUE(log.contains("error app_update_check_requested_while_unconfigured"));

    // The menu bar: its five menus, the window's own commands, enabled states from the model.
    const auto menubar = app->application->get_menubar();
    ASSERT_TRUE(menubar);
    EXPECT_EQ(menubar->get_n_items(), 5);
    // These are looked up on the window, not the application, as they are the window's own
    // actions.
    for (const char* action : { "toggle-projects-sidebar", "toggle-focus-mode", "toggle-right-sidebar" })
        EXPECT_TRUE(app->application->mainWindow()->lookup_action(action)) << action;
    // The card search: one for the run, given to the board and to the screen; Ctrl+F and
    // Shift+Ctrl+F both toggle it.
    EXPECT_EQ(app->application->get_accels_for_action("win.open-quickly"), (std::vector<Glib::ustring> { "<Control>f", "<Shift><Control>f" }));
    CanvasScreenModel* screen = app->application->canvasWorkspace()->screen();
    ASSERT_TRUE(screen);
    // Compares addresses: the board's weak reference and the screen must lead to the same search
    // object, or the shortcut would toggle one and the board feed another.
    EXPECT_EQ(app->application->projectController()->viewModel().openQuicklyViewModel.lock().get(), &screen->openQuickly());
    EXPECT_TRUE(app->application->projectController()->viewModel().hooks.indexCardsForOpenQuickly);
    app->application->mainWindow()->activate_action("win.open-quickly");
    EXPECT_TRUE(screen->openQuickly().isVisible());
    app->application->mainWindow()->activate_action("win.open-quickly");
    EXPECT_FALSE(screen->openQuickly().isVisible());
    auto rename = std::dynamic_pointer_cast<Gio::SimpleAction>(app->application->lookup_action("rename-project"));
    ASSERT_TRUE(rename);
    // Checked against the model instead of a fixed value, so the test holds whether or not the
    // board counts as a recent project.
    EXPECT_EQ(rename->get_enabled(), app->application->projectController()->currentRecentProjectItem().has_value());
    EXPECT_EQ(app->application->get_accels_for_action("app.save-as"), std::vector<Glib::ustring> { "<Shift><Control>s" });
}

TEST(ShellWindow, TheWindowStaysLightAndTakesTheOnboardingChrome)
{
    RunningApplication app("Chrome");
    app.open(app.scratch.board("board"));
    MainWindow& window = app.drawnWindow();
    const auto settings = window.get_settings();
    EXPECT_TRUE(LightAppearance::isForced(settings));
    EXPECT_TRUE(LightAppearance::isForced(Gtk::Settings::get_default()));

    // The desktop (or anyone) asking for dark is undone at once.
    settings->property_gtk_application_prefer_dark_theme() = true;
    // Read back without spinning the main loop, so the override has to be undone within the
    // property change itself. The theme name below is held to the same rule.
    EXPECT_FALSE(settings->property_gtk_application_prefer_dark_theme().get_value());
    settings->property_gtk_theme_name() = "Adwaita-dark";
    EXPECT_EQ(settings->property_gtk_theme_name().get_value(), "Adwaita");

    AppShellView& shell = window.shell();
    EXPECT_TRUE(shell.headerBar().get_show_title_buttons());
    EXPECT_TRUE(shell.leftSidebarToggle().get_visible());

    // Here only the second flag is set, the one for preparing the tour. That alone must hide the
    // title buttons and both toggles, and clearing both flags at the end must bring them back.
    app.application->setOnboardingLifecycleState(false, true);
    EXPECT_TRUE(app.application->onboardingIsActive()) << "preparing the tour counts as onboarding";
    EXPECT_FALSE(shell.headerBar().get_show_title_buttons());
    EXPECT_FALSE(shell.leftSidebarToggle().get_visible());
    EXPECT_FALSE(shell.rightSidebarToggle().get_visible());
    // Onboarding holds the window maximised, and leaving that is no choice of the user's.
    window.unmaximize();
    EXPECT_TRUE(runUntil([&] { return window.is_maximized(); }));
    EXPECT_FALSE(app.scratch.defaults().boolValue("hasUserResizedAppWindow"));

    app.application->setOnboardingLifecycleState(false, false);
    EXPECT_TRUE(shell.headerBar().get_show_title_buttons());
    EXPECT_TRUE(shell.leftSidebarToggle().get_visible());
    EXPECT_TRUE(shell.rightSidebarToggle().get_visible());
}
