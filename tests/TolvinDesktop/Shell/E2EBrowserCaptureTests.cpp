// A page capture queued by scripts/enqueue-capture, as a browser host queues it, reaching
// the application in this process opened on a copy of the twelve-card board.
#include "Gtk/CanvasGtkSupport.hpp"
#include "Shell/RunningApplication.hpp"

#include "UI/Kit/WidgetCapture.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace tolvin::desktop::testing {
namespace {

namespace fs = std::filesystem;

int enqueueCapture(const std::string& arguments)
{
    const std::string command = std::string("TOLVIN_BUILD_DIR='") + TOLVIN_BUILD_DIR + "' '" + TOLVIN_SOURCE_DIR
        + "/scripts/enqueue-capture' " + arguments + " > /dev/null";
    return std::system(command.c_str());
}

class E2EOpenBoardCapture : public ::testing::Test {
protected:
    CanvasViewModel& model() { return app.application->projectController()->viewModel(); }
    CanvasScrollView& scrollView() { return app.application->canvasWorkspace()->scrollView(); }

    void openBoard()
    {
        copyTwelveCardBoard(board);
        app.open(board);
        app.drawnWindow();
        ASSERT_TRUE(runMainLoopUntil([&] { return model().cards().size() == 12 && !model().projectId.get().empty(); }));
    }

    RunningApplication app { std::string("E2E") + ::testing::UnitTest::GetInstance()->current_test_info()->name() };
    fs::path board = app.scratch.root() / "twelve-cards";
};

TEST_F(E2EOpenBoardCapture, AQueuedSelectionBecomesACardOnTheBoardShown)
{
    openBoard();
    ASSERT_EQ(enqueueCapture("--board " + model().projectId.get() + " --url https://example.com/quotes --mode selection"
                  + " --selection 'A line worth keeping'"),
        0);
    ASSERT_TRUE(runMainLoopUntil([&] { return model().cards().size() == 13; }));
    const CanvasCard& added = *model().cards().back();
    EXPECT_EQ(added.card.kind, CardKind::richText);
    EXPECT_EQ(added.card.richText(), "A line worth keeping");
    EXPECT_EQ(model().selectedCardIds(), std::set<Uuid> { added.id });
    ASSERT_TRUE(runMainLoopUntil([&] {
        const CardLayer* layer = scrollView().documentController().snapshotLayers().layers().layer(added.id);
        return layer && layer->contents;
    }));
    ASSERT_TRUE(waitForFrame(scrollView()));
    WidgetCapture::writePNG(scrollView(), canvasArtifact("capture.png"));
}

// The application here runs without a chat column, so no agent could take the task: the
// page is saved and its card selected, and nothing is asked (the question itself is shown
// by BrowserInboxDisplay on a handler that could start one).
TEST_F(E2EOpenBoardCapture, ATaskCaptureWithoutAChatSavesThePageAndStartsNothing)
{
    openBoard();
    const fs::path page = app.scratch.root() / "page.html";
    std::ofstream(page) << "<html><body><p>Quarterly numbers</p></body></html>";
    ASSERT_EQ(enqueueCapture("--board " + model().projectId.get() + " --url https://example.com/report --title Report"
                  + " --task 'Summarise the numbers' --html-file '" + page.string() + "'"),
        0);
    ASSERT_TRUE(runMainLoopUntil([&] { return model().cards().size() == 13 && !model().selectedCardIds().empty(); }));
    const CanvasCard& added = *model().cards().back();
    EXPECT_EQ(added.card.kind, CardKind::link);
    EXPECT_EQ(added.card.title, "Report");
    EXPECT_EQ(model().selectedCardIds(), std::set<Uuid> { added.id });
    ASSERT_NE(app.alerts, nullptr);
    EXPECT_TRUE(app.alerts->presented().empty());
}

} // namespace
} // namespace tolvin::desktop::testing
