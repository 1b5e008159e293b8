#include "UI/Kit/GtkModalRunner.hpp"
#include "UI/Kit/WidgetCapture.hpp"

#include "Model/Kit/TaskScheduler.hpp"

#include "Platform/MainExecutor.hpp"
#include "Platform/SerialExecutor.hpp"

#include <gtest/gtest.h>
#include <gtkmm.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace tolvin;
using namespace tolvin::desktop;
namespace fs = std::filesystem;

namespace {

// Review pictures go to TOLVIN_TEST_ARTIFACTS_DIR when set, else to the build's folder.
fs::path artifact(const std::string& name)
{
    const char* folder = std::getenv("TOLVIN_TEST_ARTIFACTS_DIR");
    const fs::path base = folder && *folder ? fs::path(folder) : fs::path(TOLVIN_DESKTOP_TEST_ARTIFACTS);
    fs::create_directories(base);
    return base / name;
}

// Bounds every wait for the display; a healthy run needs a fraction of it.
constexpr auto generousWait = std::chrono::seconds(60);

bool runUntil(const std::function<bool()>& isDone)
{
    return MainExecutor::instance().runUntil(isDone, generousWait);
}

Task<void> askToSave(ModalRunner& runner, std::optional<ModalResponse>& answer)
{
    Alert alert {
        .style = Alert::Style::informational,
        .messageText = "Install the Chrome extension?",
        .informativeText = "It sends pages from Chrome straight to your boards.",
        .buttons = { "Install Chrome Extension", "Not now" },
    };
    const ModalResponse response = co_await runner.run(std::move(alert));
    answer = response;
}

} // namespace

TEST(GtkModalRunner, AnswersADialogThroughTheTaskAndWritesAPictureOfIt)
{
    SerialExecutor worker;
    TaskScheduler scheduler(MainExecutor::instance(), worker);
    GtkModalRunner runner;
    std::optional<ModalResponse> answer;
    scheduler.start(askToSave(runner, answer));

    ASSERT_TRUE(runUntil([&] {
        Gtk::Window* dialog = runner.currentDialog();
        return dialog && dialog->get_mapped() && dialog->get_width() > 0;
    }));
    Gtk::Window& dialog = *runner.currentDialog();
    // Let the first frame be drawn before the capture.
    bool drawn = false;
    dialog.add_tick_callback([&drawn](const Glib::RefPtr<Gdk::FrameClock>&) {
        drawn = true;
        return false;
    });
    ASSERT_TRUE(runUntil([&] { return drawn; }));

    const fs::path picture = artifact("modal-runner-alert.png");
    WidgetCapture::writePNG(dialog, picture);
    const auto texture = Gdk::Texture::create_from_filename(picture.string());
    EXPECT_EQ(texture->get_width(), dialog.get_width());
    EXPECT_EQ(texture->get_height(), dialog.get_height());
    EXPECT_GT(fs::file_size(picture), 1000u) << "a picture with text and buttons, not an empty one";

    const auto buttons = runner.currentButtons();
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0]->get_label(), "Install Chrome Extension");
    EXPECT_TRUE(buttons[0]->has_css_class("suggested-action"));
    EXPECT_FALSE(answer) << "the task waits for the user";

    buttons[0]->activate();
    ASSERT_TRUE(runUntil([&] { return answer.has_value(); }));
    EXPECT_EQ(*answer, ModalResponse::firstButton());
    EXPECT_EQ(runner.currentDialog(), nullptr);
    EXPECT_EQ(scheduler.runningTaskCount(), 0u);
}

TEST(GtkModalRunner, ClosingTheWindowAnswersCancel)
{
    SerialExecutor worker;
    TaskScheduler scheduler(MainExecutor::instance(), worker);
    GtkModalRunner runner;

    std::optional<ModalResponse> closed;
    scheduler.start(askToSave(runner, closed));
    ASSERT_TRUE(runUntil([&] { return runner.currentDialog() && runner.currentDialog()->get_mapped(); }));
    runner.currentDialog()->close();
    ASSERT_TRUE(runUntil([&] { return closed.has_value(); }));
    EXPECT_EQ(*closed, ModalResponse::cancel());
}
