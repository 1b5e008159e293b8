// The recording controller's sequences against fake windows, permission, session, stop
// control, save dialog and exporter, on a private main loop with scripted alerts; the save
// dialog's panel and answers.
#include "Model/Services/ScreenRecording/ScreenRecordingController.hpp"
#include "Model/Services/ScreenRecording/ScreenRecordingSaveDialog.hpp"

#include "support/TestFolder.hpp"
#include "support/desktop/MainLoopPump.hpp"
#include "support/desktop/ScriptedModalRunner.hpp"

#include <gtest/gtest.h>

#include <fstream>

using namespace tolvin;
using namespace tolvin::desktop;
using namespace tolvin::desktop::testing;
namespace fs = std::filesystem;
using Code = ScreenRecordingError::Code;

namespace {

// The scale of 2 makes the expected video size differ from the frame size, so a recording set up
// in window units instead of pixels fails the size check.
const CaptureScreen display { .name = "display", .width = 1920, .height = 1080, .backingScaleFactor = 2 };

// Number 7 is also the default entry in both of FakeAccess's window lists; changing one without
// the other leaves nothing to record.
RecordingAppWindow mainWindow()
{
    return { .windowNumber = 7, .frameWidth = 1440, .frameHeight = 900, .screen = display };
}

class FakeWindows final : public ScreenRecordingWindows {
public:
    RecordingWindowState current() const override { return state; }
    // The key window, the main window and the list hold separate copies of one window. A test that
    // makes it unrecordable has to change all three, or the controller can still find a usable
    // copy.
    RecordingWindowState state { .keyWindow = mainWindow(), .mainWindow = mainWindow(), .windows = { mainWindow() } };
};

// Stands in for the system's capture permission. The calls with outside effects, such as opening
// settings or relaunching, just raise counters, so the test process carries on after them.
class FakeAccess final : public ScreenCaptureAccess {
public:
    bool preflight() override { return granted; }
    void request() override
    {
        ++requests;
        // The request overwrites the permission with the scripted outcome. With grantOnRequest
        // left false, asking changes nothing for a test that began without permission.
        granted = grantOnRequest;
    }
    Task<std::optional<std::vector<ShareableWindow>>> currentProcessWindows() override { co_return ownWindows; }
    Task<std::vector<ShareableWindow>> allShareableWindows() override
    {
        // Counted before the permission check, so a refused fetch is counted too.
        ++contentFetches;
        if (!granted)
            throw std::runtime_error("The user declined capture.");
        co_return allWindows;
    }
    void openSettings() override { ++settingsOpened; }
    void relaunchApplication() override { ++relaunches; }

    bool granted = true;
    bool grantOnRequest = false;
    // No value at all means the process could not list its own windows, which sends the controller
    // on to the permission check and allShareableWindows(). With a value that contains the window,
    // that path is not taken.
    std::optional<std::vector<ShareableWindow>> ownWindows = std::vector<ShareableWindow> { { 7 } };
    std::vector<ShareableWindow> allWindows { { 7 } };
    int requests = 0, contentFetches = 0, settingsOpened = 0, relaunches = 0;
};

// Script and log for the sessions, kept outside them because the controller owns the session
// objects. Tests can set a failure after a session was made and read the counts after it is gone.
struct SessionScript {
    std::optional<ScreenRecordingError> startFailure;
    std::optional<ScreenRecordingError> stopFailure;
    std::vector<ScreenRecordingSessionConfiguration> made;
    int stops = 0;
    std::vector<std::chrono::milliseconds> quitLimits;
};

class FakeSession final : public ScreenRecordingSession {
public:
    FakeSession(ScreenRecordingSessionConfiguration configuration, SessionScript& script)
        : m_configuration(std::move(configuration))
        , m_script(script)
    {
    }
    const fs::path& outputURL() const override { return m_configuration.outputURL; }
    Task<void> start() override
    {
        // The file is written before the scripted failure is thrown, so a failed start leaves a
        // movie behind for the controller to remove. The temporary stream closes at the end of the
        // statement, which puts the bytes on disk by then.
        std::ofstream(m_configuration.outputURL) << "movie";
        if (m_script.startFailure)
            throw *m_script.startFailure;
        co_return;
    }
    Task<void> stop() override
    {
        // Counted before the failure, so a stop that throws still shows up as a stop.
        ++m_script.stops;
        if (m_script.stopFailure)
            throw *m_script.stopFailure;
        co_return;
    }
    // Notes the limit and leaves the movie alone, so a test can tell whether the controller itself
    // deletes the file when quitting.
    void stopNow(std::chrono::milliseconds limit) override { m_script.quitLimits.push_back(limit); }

private:
    ScreenRecordingSessionConfiguration m_configuration;
    // A reference to the fixture's script, which has to outlive the session.
    SessionScript& m_script;
};

// What the stop control was told, held by the fixture because the controller owns the overlay
// object and keeps it between recordings. Setting windowID to no value plays a control that never
// got a window on screen.
struct OverlayLog {
    bool shown = false;
    bool stopping = false;
    int hides = 0;
    std::optional<std::uint32_t> windowID = 42;
    std::function<void()> stopAction;
};

class FakeOverlay final : public ScreenRecordingStopOverlay {
public:
    explicit FakeOverlay(OverlayLog& log)
        : m_log(log)
    {
    }
    void show(const CaptureScreen&, std::function<void()> stopAction) override
    {
        m_log.shown = true;
        // Keeps the action so a test can press the stop control by calling it. hide() leaves it in
        // place.
        m_log.stopAction = std::move(stopAction);
    }
    // Gives a number just while the control is shown, so asking before show() looks like a missing
    // window.
    std::optional<std::uint32_t> windowID() const override { return m_log.shown ? m_log.windowID : std::nullopt; }
    void setStopping(bool stopping) override { m_log.stopping = stopping; }
    void hide() override
    {
        m_log.shown = false;
        // Clears the stopping look as well, so the kept control does not carry it into the next
        // recording.
        m_log.stopping = false;
        ++m_log.hides;
    }

private:
    OverlayLog& m_log;
};

// Answers the save question with a preset choice; no value, the default, is a cancelled dialog.
// Tests set the choice before they stop the recording, because it is read when the question is
// asked.
class FakeSavePanel final : public ScreenRecordingSavePanelPresenter {
public:
    Task<std::optional<ScreenRecordingSaveChoice>> presentSavePanel(std::string baseName, std::optional<RecordingAppWindow>) override
    {
        suggested.push_back(baseName);
        // Runs while the question counts as open, before the answer is given, which lets a test
        // look at the controller in the middle of saving.
        if (onPresent)
            onPresent();
        co_return choice;
    }
    std::optional<ScreenRecordingSaveChoice> choice;
    std::vector<std::string> suggested;
    std::function<void()> onPresent;
};

// Plays the export by moving the file, so after a success the temporary movie is gone and the
// destination exists. A scripted failure is thrown before the move and leaves the movie where it
// was.
class FakeExporter final : public ScreenRecordingFileExporter {
public:
    Task<void> persistTemporaryRecording(fs::path from, fs::path to, ScreenRecordingOutputFormat format) override
    {
        // Borrows the save choice type as a pair of destination and format; the source path is not
        // recorded.
        calls.push_back({ to, format });
        if (failure)
            throw *failure;
        fs::rename(from, to);
        co_return;
    }
    std::optional<ScreenRecordingError> failure;
    std::vector<ScreenRecordingSaveChoice> calls;
};

// Wires one controller to the fakes above. The services are plain pointers and lambdas into this
// fixture, so tests change the fakes in place and the controller sees the change at its next call.
class ScreenRecordingControllerTest : public ::testing::Test {
public:
    ScreenRecordingControllerTest()
    {
        controller = std::make_unique<ScreenRecordingController>(ScreenRecordingController::Services {
            .scheduler = &pump.scheduler(),
            .modalRunner = &dialogs,
            .windows = &windows,
            .access = &access,
            .makeSession =
                [this](ScreenRecordingSessionConfiguration configuration) {
                    // Copied into the log before the move on the next line; in the other order the
                    // log would hold a moved-from configuration.
                    sessions.made.push_back(configuration);
                    return std::make_unique<FakeSession>(std::move(configuration), sessions);
                },
            .makeOverlay =
                [this] {
                    ++overlaysMade;
                    return std::make_unique<FakeOverlay>(overlay);
                },
            .savePanel = &savePanel,
            .exporter = &exporter,
            .now = [this] { return now; },
            .temporaryURL = [this] { return folder.path() / ("movie-" + std::to_string(++movies) + ".mov"); } });
        // Records the title at every change notification, with a suffix while the menu item is
        // disabled, so a test can compare the whole run of states and not just the last one.
        controller->setChangeHandler([this] { titles.push_back(controller->menuItemTitle() + (controller->canToggleRecording() ? "" : " (disabled)")); });
    }

    // Choosing the menu item starts the work and the pump then carries it through, including
    // alerts and the save question. Answers therefore have to be scripted before this call.
    void toggle()
    {
        controller->handleMenuAction();
        pump.runPending();
    }
    // Needs at least one made session, since back() on an empty list is undefined. The path stays
    // readable after the file was moved or removed.
    fs::path temporaryMovie() const { return sessions.made.back().outputURL; }

    tolvin::testing::TestFolder folder { "tolvin-recording" };
    MainLoopPump pump;
    ScriptedModalRunner dialogs;
    FakeWindows windows;
    FakeAccess access;
    SessionScript sessions;
    OverlayLog overlay;
    FakeSavePanel savePanel;
    FakeExporter exporter;
    int overlaysMade = 0;
    // Raised before use, so the movies are named movie-1.mov, movie-2.mov and so on, and two
    // recordings in one test do not share a file.
    int movies = 0;
    // A fixed time, so the suggested file name can be computed again in the test and compared
    // exactly.
    std::chrono::system_clock::time_point now = std::chrono::system_clock::from_time_t(1709647629);
    std::vector<std::string> titles;
    // Declared last so that it is destroyed first, while the pump, the fakes and the log its
    // overlay refers to are still alive.
    std::unique_ptr<ScreenRecordingController> controller;
};

TEST_F(ScreenRecordingControllerTest, RecordsAndSavesThroughTheMenuStates)
{
    EXPECT_EQ(controller->menuItemTitle(), "Start App Recording…");
    EXPECT_TRUE(controller->canToggleRecording());
    // The stop control is not made until a recording needs it.
    EXPECT_EQ(overlaysMade, 0);

    toggle();
    ASSERT_TRUE(controller->isRecording());
    EXPECT_TRUE(overlay.shown);
    ASSERT_EQ(sessions.made.size(), 1u);
    EXPECT_EQ(sessions.made[0].window, ShareableWindow { 7 });
    // The frame of 1440 by 900 times the display's scale of 2 gives 2880 by 1800.
    EXPECT_EQ(sessions.made[0].videoSize, (VideoPixelSize { 2880, 1800 }));
    EXPECT_EQ(access.contentFetches, 0) << "our own window needs no permission check";

    const fs::path destination = folder.path() / "Demo.mp4";
    savePanel.choice = ScreenRecordingSaveChoice { destination, ScreenRecordingOutputFormat::mp4 };
    toggle();
    EXPECT_FALSE(controller->isRecording());
    EXPECT_EQ(sessions.stops, 1);
    ASSERT_EQ(savePanel.suggested.size(), 1u);
    EXPECT_EQ(savePanel.suggested[0], ScreenRecordingSupport::defaultRecordingBaseName(now));
    ASSERT_EQ(exporter.calls.size(), 1u);
    EXPECT_EQ(exporter.calls[0], (ScreenRecordingSaveChoice { destination, ScreenRecordingOutputFormat::mp4 }));
    EXPECT_TRUE(fs::exists(destination));
    EXPECT_FALSE(overlay.shown);
    EXPECT_TRUE(dialogs.presented().empty());
    // The order of the in-between states is pinned as well: "Stop App Recording" appears disabled
    // before the start has finished, and enabled once more between "Stopping" and "Start".
    // Changing when the controller updates its state or notifies breaks this list.
    EXPECT_EQ(titles, (std::vector<std::string> { "Starting App Recording… (disabled)", "Stop App Recording (disabled)",
                          "Stop App Recording", "Stopping App Recording… (disabled)", "Stop App Recording", "Start App Recording…" }));
}

// The key window 9 is a panel and the main window 8 is minimised, so the choice falls through to
// window 11 in the list.
TEST_F(ScreenRecordingControllerTest, PicksTheFirstRecordableWindow)
{
    RecordingAppWindow inspector = mainWindow();
    inspector.windowNumber = 9;
    inspector.isPanel = true;
    RecordingAppWindow hidden = mainWindow();
    hidden.windowNumber = 8;
    hidden.isMiniaturized = true;
    RecordingAppWindow other = mainWindow();
    other.windowNumber = 11;
    windows.state = { .keyWindow = inspector, .mainWindow = hidden, .windows = { inspector, hidden, other } };
    // Window 7 can be shared but is not among the app's windows, so taking the first shareable
    // entry instead of matching numbers would give the wrong answer.
    access.ownWindows = std::vector<ShareableWindow> { { 7 }, { 11 } };
    toggle();
    ASSERT_EQ(sessions.made.size(), 1u);
    EXPECT_EQ(sessions.made[0].window, ShareableWindow { 11 });
}

// Runs the failures through one controller in turn, which also shows that a failed start leaves it
// able to start again.
TEST_F(ScreenRecordingControllerTest, StartFailures)
{
    const struct {
        const char* name;
        std::function<void(ScreenRecordingControllerTest&)> arrange;
        std::string message;
        // Tells whether the failure comes after the session was made. That holds for the writer
        // case alone; the other five stop earlier, so no movie file exists to clean up.
        bool sessionMade;
    } cases[] = {
        { "minimised", [](auto& t) { t.windows.state.keyWindow->isMiniaturized = true; t.windows.state.mainWindow->isMiniaturized = true; t.windows.state.windows[0].isMiniaturized = true; },
            "Tolvin could not find an active app window to record.", false },
        { "transparent", [](auto& t) { t.windows.state = { .windows = { RecordingAppWindow { .windowNumber = 7, .alphaValue = 0 } } }; },
            "Tolvin could not find an active app window to record.", false },
        { "not shareable", [](auto& t) { t.access.ownWindows = std::nullopt; t.access.allWindows = {}; },
            "Tolvin could not find an active app window to record.", false },
        { "no display", [](auto& t) { for (auto* w : { &*t.windows.state.keyWindow, &*t.windows.state.mainWindow, &t.windows.state.windows[0] }) w->screen = std::nullopt; },
            "The app could not determine which display to record.", false },
        { "overlay unmapped", [](auto& t) { t.overlay.windowID = std::nullopt; }, "The stop control could not be shown.", false },
        { "writer", [](auto& t) { t.sessions.startFailure = ScreenRecordingError(Code::writerSetupFailed); },
            "The recording file could not be prepared.", true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScreenRecordingControllerTest& t = *this;
        // Assigned in place, because the controller points at this very object. The same goes for
        // the overlay log below, which the kept stop control refers to.
        t.windows = FakeWindows {};
        t.access.ownWindows = std::vector<ShareableWindow> { { 7 } };
        t.access.allWindows = { { 7 } };
        t.overlay = OverlayLog {};
        t.sessions.startFailure.reset();
        t.sessions.made.clear();
        // The runner gathers alerts over all the cases, so each case checks for one more than
        // before.
        const size_t alertsBefore = dialogs.presented().size();
        c.arrange(t);
        dialogs.script(ModalResponse::firstButton());
        toggle();
        EXPECT_FALSE(controller->isRecording());
        EXPECT_FALSE(controller->isStarting());
        EXPECT_EQ(controller->menuItemTitle(), "Start App Recording…");
        ASSERT_EQ(dialogs.presented().size(), alertsBefore + 1);
        EXPECT_EQ(dialogs.presented().back().messageText, c.message);
        EXPECT_EQ(dialogs.presented().back().buttons, std::vector<std::string> { "OK" });
        EXPECT_FALSE(overlay.shown);
        EXPECT_EQ(sessions.made.size(), c.sessionMade ? 1u : 0u);
        if (c.sessionMade) {
            EXPECT_FALSE(fs::exists(temporaryMovie())) << "the temporary movie of a failed start is removed";
        }
    }
    EXPECT_EQ(overlaysMade, 1) << "the stop control is made once and kept";
}

// Two attempts without permission. The first asks the system and offers the settings; the second
// offers a relaunch in place of a new request. Both go on to a second alert, so each attempt needs
// two scripted answers, in the order the alerts appear.
TEST_F(ScreenRecordingControllerTest, PermissionAlertsFirstAndLater)
{
    access.ownWindows = std::nullopt;
    access.granted = false;
    dialogs.script(ModalResponse::firstButton()); // Open Settings
    dialogs.script(ModalResponse::firstButton()); // OK
    toggle();
    EXPECT_EQ(access.requests, 1);
    EXPECT_EQ(access.settingsOpened, 1);
    ASSERT_EQ(dialogs.presented().size(), 2u);
    EXPECT_EQ(dialogs.presented()[0].messageText, "Screen Recording Permission Needed");
    EXPECT_EQ(dialogs.presented()[0].buttons, (std::vector<std::string> { "Open Settings", "Cancel" }));
    EXPECT_EQ(dialogs.presented()[1].messageText, "Screen Recording permission is required.");
    EXPECT_EQ(dialogs.presented()[1].informativeText, "Allow Tolvin in System Settings > Privacy & Security > Screen Recording, then try again.");

    dialogs.script(ModalResponse::firstButton()); // Relaunch Tolvin
    dialogs.script(ModalResponse::firstButton());
    // The fake relaunch returns, so this attempt runs on to its closing alert and the total
    // becomes four.
    toggle();
    EXPECT_EQ(access.requests, 1) << "the request is made once a run";
    EXPECT_EQ(access.relaunches, 1);
    ASSERT_EQ(dialogs.presented().size(), 4u);
    EXPECT_EQ(dialogs.presented()[2].messageText, "Finish Enabling Screen Recording");
    EXPECT_EQ(dialogs.presented()[2].buttons, (std::vector<std::string> { "Relaunch Tolvin", "Open Settings", "Cancel" }));
    EXPECT_FALSE(controller->isRecording());
}

// The permission check fails first, the request then grants access, and the full list supplies
// window 7, so recording begins without an alert or a second attempt.
TEST_F(ScreenRecordingControllerTest, GrantedAfterTheRequestRecords)
{
    access.ownWindows = std::nullopt;
    access.granted = false;
    access.grantOnRequest = true;
    toggle();
    EXPECT_TRUE(controller->isRecording());
    EXPECT_EQ(access.requests, 1);
    EXPECT_TRUE(dialogs.presented().empty());
}

TEST_F(ScreenRecordingControllerTest, SecondStartAndDoubleStopDoNothing)
{
    // Not toggle(), which would run the pump and finish the first start before the second one is
    // made.
    controller->handleMenuAction();
    pump.scheduler().start(controller->startRecording());
    pump.runPending();
    EXPECT_EQ(sessions.made.size(), 1u);

    savePanel.choice = std::nullopt;
    overlay.stopAction();
    // Pressed again before the pump runs, so the second press meets a stop that has not finished.
    overlay.stopAction();
    pump.runPending();
    EXPECT_EQ(sessions.stops, 1);
    EXPECT_FALSE(controller->isRecording());
}

TEST_F(ScreenRecordingControllerTest, CancelledSaveRemovesTheMovie)
{
    toggle();
    const fs::path movie = temporaryMovie();
    ASSERT_TRUE(fs::exists(movie));
    // The save panel has no preset choice, so this stop ends in a cancelled save.
    toggle();
    EXPECT_FALSE(fs::exists(movie));
    EXPECT_TRUE(dialogs.presented().empty());
    EXPECT_EQ(controller->menuItemTitle(), "Start App Recording…");
}

TEST_F(ScreenRecordingControllerTest, NoFramesSkipsTheDialog)
{
    toggle();
    // Set after the start has succeeded, so the failure hits the stop. The session did write a
    // file, which makes the check for its removal meaningful.
    sessions.stopFailure = ScreenRecordingError(Code::captureDidNotProduceFrames);
    dialogs.script(ModalResponse::firstButton());
    toggle();
    EXPECT_TRUE(savePanel.suggested.empty());
    EXPECT_FALSE(fs::exists(temporaryMovie()));
    ASSERT_EQ(dialogs.presented().size(), 1u);
    EXPECT_EQ(dialogs.presented()[0].messageText, "No video frames were captured.");
    EXPECT_EQ(dialogs.presented()[0].informativeText, "Try recording again after the Tolvin window is fully visible.");
    EXPECT_FALSE(overlay.shown);
    EXPECT_FALSE(controller->isRecording());
}

// A recording that could not be exported must not be lost: the movie stays and the alert gives its
// path below the error.
TEST_F(ScreenRecordingControllerTest, FailedExportKeepsTheMovieAndNamesIt)
{
    toggle();
    const fs::path movie = temporaryMovie();
    savePanel.choice = ScreenRecordingSaveChoice { folder.path() / "Demo.mp4", ScreenRecordingOutputFormat::mp4 };
    exporter.failure = ScreenRecordingError::exportFailed("The movie could not be converted.");
    dialogs.script(ModalResponse::firstButton());
    toggle();
    EXPECT_TRUE(fs::exists(movie));
    ASSERT_EQ(dialogs.presented().size(), 1u);
    EXPECT_EQ(dialogs.presented()[0].messageText,
        "The movie could not be converted.\n\nThe original QuickTime movie was preserved at:\n" + movie.string());
    EXPECT_EQ(dialogs.presented()[0].informativeText, "Try saving as a QuickTime movie (.mov) if exporting to MPEG-4 fails.");

    // When the movie is gone as well, the error is shown as it is.
    toggle();
    // Removed while the second recording runs; the fake session writes at the start and not again,
    // so the file stays gone. The choice set earlier still applies, so the exporter is reached and
    // its failure has no preserved movie to name.
    fs::remove(temporaryMovie());
    exporter.failure = ScreenRecordingError(Code::saveCancelled);
    dialogs.script(ModalResponse::firstButton());
    toggle();
    ASSERT_EQ(dialogs.presented().size(), 2u);
    EXPECT_EQ(dialogs.presented()[1].messageText, "Saving the recording was cancelled.");
    EXPECT_EQ(dialogs.presented()[1].informativeText, "");
}

TEST_F(ScreenRecordingControllerTest, OverlayStaysInItsStoppingLookWhileSaving)
{
    toggle();
    bool stoppingWhileAsked = false;
    // Checked from inside the save question, since the control is hidden again by the time
    // toggle() returns.
    savePanel.onPresent = [&] { stoppingWhileAsked = overlay.shown && overlay.stopping && !controller->canToggleRecording(); };
    toggle();
    EXPECT_TRUE(stoppingWhileAsked);
    EXPECT_FALSE(overlay.shown);
}

TEST_F(ScreenRecordingControllerTest, QuittingFinishesARunningRecordingWithinTheLimitAndAsksNothing)
{
    controller->finishForQuit(std::chrono::seconds(5));
    EXPECT_TRUE(sessions.quitLimits.empty()) << "nothing is recording";

    toggle();
    ASSERT_TRUE(controller->isRecording());
    // The pump is not run after this call, so the checks below hold only if the recording is
    // finished before it returns.
    controller->finishForQuit(std::chrono::seconds(5));
    EXPECT_EQ(sessions.quitLimits, (std::vector<std::chrono::milliseconds> { std::chrono::seconds(5) }));
    EXPECT_FALSE(overlay.shown);
    EXPECT_TRUE(fs::exists(temporaryMovie())) << "the finished movie stays where it was written";
    EXPECT_TRUE(savePanel.suggested.empty());
    EXPECT_TRUE(dialogs.presented().empty());
}

// Carries the dialog's answer out of the coroutine. Both arguments are references and must stay
// alive until the task has finished, so the caller pumps the loop before it reads the result.
Task<void> askWhereToSave(ScreenRecordingSaveDialog& dialog, std::optional<ScreenRecordingSaveChoice>& result)
{
    auto answer = co_await dialog.presentSavePanel("Tolvin Recording 2024-03-05 14.07.09", std::nullopt);
    result = std::move(answer);
}

TEST(ScreenRecordingSaveDialog, OffersMPEG4FirstAndTakesTheExtensionOfTheChosenFormat)
{
    MainLoopPump pump;
    ScriptedModalRunner dialogs;
    ScreenRecordingSaveDialog dialog(dialogs);
    struct Case {
        std::optional<SavePanelAnswer> answer;
        std::optional<ScreenRecordingSaveChoice> expected;
    };
    const fs::path folder = "/home/user/Videos";
    // The chosen format decides the extension, not the typed name. "Clip.MOV" with mp4 becomes
    // "Clip.mp4", so a known extension is replaced whatever its case, while "Demo.final" with mov
    // becomes "Demo.final.mov", because an unknown ending belongs to the name.
    const std::vector<Case> cases {
        { SavePanelAnswer { folder / "Tolvin Recording 2024-03-05 14.07.09.mp4", false, "mp4" },
            ScreenRecordingSaveChoice { folder / "Tolvin Recording 2024-03-05 14.07.09.mp4", ScreenRecordingOutputFormat::mp4 } },
        { SavePanelAnswer { folder / "Clip.MOV", false, "mp4" }, ScreenRecordingSaveChoice { folder / "Clip.mp4", ScreenRecordingOutputFormat::mp4 } },
        { SavePanelAnswer { folder / "Demo.mp4", false, "mov" }, ScreenRecordingSaveChoice { folder / "Demo.mov", ScreenRecordingOutputFormat::mov } },
        { SavePanelAnswer { folder / "Demo.final", false, "mov" }, ScreenRecordingSaveChoice { folder / "Demo.final.mov", ScreenRecordingOutputFormat::mov } },
        { std::nullopt, std::nullopt },
    };
    for (const Case& entry : cases) {
        dialogs.scriptSave(entry.answer);
        // Starts out holding a value, so the cancelled case passes only if the dialog really
        // answers with none.
        std::optional<ScreenRecordingSaveChoice> result = ScreenRecordingSaveChoice {};
        pump.scheduler().start(askWhereToSave(dialog, result));
        pump.runPending();
        EXPECT_EQ(result, entry.expected) << (entry.answer ? entry.answer->url.string() : "cancelled");
    }

    // Each presentation starts over with MPEG-4, whatever was chosen before.
    ASSERT_EQ(dialogs.presentedSavePanels().size(), cases.size());
    for (const SavePanel& panel : dialogs.presentedSavePanels()) {
        EXPECT_EQ(panel.title, "Save App Recording");
        EXPECT_EQ(panel.message, "Choose where to save the recording.");
        EXPECT_EQ(panel.prompt, "Save");
        // The dots in the time belong to the name: ".mp4" is added after "14.07.09" and does not
        // replace ".09".
        EXPECT_EQ(panel.proposedName, "Tolvin Recording 2024-03-05 14.07.09.mp4");
        EXPECT_EQ(panel.allowedContentTypes, std::vector<std::string> { "video/mp4" });
        ASSERT_TRUE(panel.choice);
        EXPECT_EQ(panel.choice->label, "Format:");
        // One dialog object serves all the cases, and the two mov answers come before the
        // cancelled one, so a remembered format would show up here.
        EXPECT_EQ(panel.choice->selected, "mp4");
        EXPECT_EQ(panel.choice->options, (std::vector<std::pair<std::string, std::string>> {
                                             { "mp4", "MPEG-4 (.mp4)" }, { "mov", "QuickTime Movie (.mov)" } }));
    }
}

} // namespace
