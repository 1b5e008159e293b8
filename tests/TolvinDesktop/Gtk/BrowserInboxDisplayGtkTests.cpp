// A capture queued by scripts/enqueue-capture, as a browser host queues it, reaching the
// board shown on a display.
#include "CanvasGtkSupport.hpp"

#include "Model/Services/BrowserInbox/BrowserIngestionController.hpp"
#include "Platform/SerialExecutor.hpp"
#include "support/TestFolder.hpp"
#include "support/desktop/CanvasHarnessWindow.hpp"
#include "support/desktop/ScriptedModalRunner.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace tolvin::desktop::testing {
namespace {

namespace fs = std::filesystem;

// Runs scripts/enqueue-capture with the arguments; its exit status.
int enqueueCapture(const std::string& arguments)
{
    // Both paths are quoted for the shell, but the arguments are inserted as they are: callers
    // quote values that contain spaces themselves. Only standard output is discarded, so the
    // script's errors still show.
    const std::string command = std::string("TOLVIN_BUILD_DIR='") + TOLVIN_BUILD_DIR + "' '" + TOLVIN_SOURCE_DIR
        + "/scripts/enqueue-capture' " + arguments + " > /dev/null";
    return std::system(command.c_str());
}

// Each test gets its own copy of the board and its own inbox under one temporary folder, so
// captures never carry over between tests.
class BrowserInboxDisplay : public ::testing::Test {
protected:
    BrowserInboxDisplay()
    {
        copyTwelveCardBoard(folder.path() / "board");
    }

    // The controller gets the addresses of the fixture's scheduler and modal runner. Tests hold it
    // in a local declared after the harness, so it goes before the model it feeds.
    std::unique_ptr<BrowserIngestionController> controllerFor(CanvasViewModel& model, BrowserIngestionController::BrowserTaskHandler handler)
    {
        return std::make_unique<BrowserIngestionController>(model, store, model.projectId.get(), BrowserIngestionController::ViewportCenterProvider {},
            std::move(handler), bridge::AppGroupBridge::open(),
            BrowserIngestionController::Services { .scheduler = &scheduler, .modalRunner = &modal });
    }

    // The order matters: the store is built from the folder's path and the scheduler's address, so
    // both come before it.
    tolvin::testing::TestFolder folder;
    SerialExecutor worker;
    TaskScheduler scheduler { MainExecutor::instance(), worker };
    ScriptedModalRunner modal;
    BrowserInboxStore store { std::make_shared<BrowserInboxDiskStore>(folder.path() / "inbox"), BrowserInboxPreviewBuilder(),
        BrowserInboxStore::Services { .scheduler = &scheduler } };
};

// A task that finishes without doing anything, for a handler that must return one.
Task<void> noTask()
{
    co_return;
}

TEST_F(BrowserInboxDisplay, AQueuedSelectionBecomesACardOnTheBoard)
{
    CanvasHarnessWindow harness(folder.path() / "board");
    ASSERT_TRUE(harness.loaded());
    ASSERT_EQ(harness.model().cards().size(), 12u);
    // No task handler is given, since a plain selection starts no task.
    const auto controller = controllerFor(harness.model(), {});
    ASSERT_EQ(enqueueCapture("--board " + harness.model().projectId.get()
                  + " --url https://example.com/quotes --mode selection --selection 'A line worth keeping'"),
        0);
    // The script runs as a separate process and has ended by now; the card appears only once the
    // main loop lets the controller take in the capture.
    ASSERT_TRUE(runMainLoopUntil([&] { return harness.model().cards().size() == 13; }));
    const CanvasCard& added = *harness.model().cards().back();
    EXPECT_EQ(added.card.kind, CardKind::richText);
    EXPECT_EQ(added.card.richText(), "A line worth keeping");
    // The model has the card before the view does, so the picture waits for the card's layer and
    // then for a frame.
    ASSERT_TRUE(runMainLoopUntil([&] { return harness.document().snapshotLayers().layers().layer(added.id) != nullptr; }));
    ASSERT_TRUE(waitForFrame(harness.scrollView()));
    WidgetCapture::writePNG(harness.scrollView(), canvasArtifact("capture-pane.png"));
}

TEST_F(BrowserInboxDisplay, ATaskCaptureAsksBeforeItStarts)
{
    CanvasHarnessWindow harness(folder.path() / "board");
    ASSERT_TRUE(harness.loaded());
    int started = 0;
    // Counts starts, so the test can tell a task that was held back from one that ran.
    const auto controller = controllerFor(harness.model(), [&started](std::string, Uuid, fs::path) {
        ++started;
        return noTask();
    });
    const fs::path page = folder.path() / "page.html";
    // The temporary stream closes at the end of this statement, so the page is fully written
    // before the script reads it.
    std::ofstream(page) << "<html><body><p>Quarterly numbers</p></body></html>";
    ASSERT_EQ(enqueueCapture("--board " + harness.model().projectId.get() + " --url https://example.com/report --title Report"
                  + " --task 'Summarise the numbers' --html-file '" + page.string() + "'"),
        0);
    ASSERT_TRUE(runMainLoopUntil([&] { return modal.isShowing(); }));
    // The captured page is already a card while the question is open; only the task waits for the
    // answer.
    EXPECT_EQ(harness.model().cards().size(), 13u);
    EXPECT_NE(modal.presented().back().informativeText.find("Summarise the numbers"), std::string::npos);
    EXPECT_NE(modal.presented().back().informativeText.find("example.com"), std::string::npos);
    EXPECT_EQ(started, 0);
    // The second button declines: the handler is not called, and the card stays on the board.
    modal.answer(ModalResponse::secondButton());
    ASSERT_TRUE(runMainLoopUntil([&] { return !modal.isShowing(); }));
    EXPECT_EQ(started, 0);
    EXPECT_EQ(harness.model().cards().size(), 13u);
}

} // namespace
} // namespace tolvin::desktop::testing
