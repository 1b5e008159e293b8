// The project controller's dialogs on a display: the rename dialog (its field, the
// rename it makes) and a New Project refusal, each with a picture for review.
#include "Model/Services/ProjectController/ProjectController.hpp"
#include "UI/Kit/GtkModalRunner.hpp"
#include "UI/Kit/WidgetCapture.hpp"

#include "Platform/FileSystem.hpp"
#include "Platform/MainExecutor.hpp"
#include "Platform/SerialExecutor.hpp"
#include "support/TestFolder.hpp"

#include <gtest/gtest.h>
#include <gtkmm.h>

#include <cstdlib>
#include <filesystem>

using namespace tolvin;
using namespace tolvin::desktop;
namespace fs = std::filesystem;

namespace {

// The environment variable wins when it is set and not empty; otherwise the folder compiled into
// the test is used. The folder is created on demand, and one that exists already is fine.
fs::path artifact(const std::string& name)
{
    const char* folder = std::getenv("TOLVIN_TEST_ARTIFACTS_DIR");
    const fs::path base = folder && *folder ? fs::path(folder) : fs::path(TOLVIN_DESKTOP_TEST_ARTIFACTS);
    fs::create_directories(base);
    return base / name;
}

// Only an upper limit for slow displays: a wait ends as soon as its condition holds.
constexpr auto generousWait = std::chrono::seconds(60);

// Runs the main loop until the condition holds, and returns false when the time runs out first.
bool runUntil(const std::function<bool()>& isDone)
{
    return MainExecutor::instance().runUntil(isDone, generousWait);
}

class ProjectsDialogs : public ::testing::Test {
protected:
    // Opens `board` as if the user had picked it on the welcome screen. Settings and the default
    // projects root lie in the scratch folder, away from the user's own. The services point at
    // fixture members, so the controller must go before the fixture does.
    std::unique_ptr<ProjectController> start(const fs::path& board)
    {
        ProjectControllerServices services;
        services.defaults = &defaults;
        services.modalRunner = &runner;
        services.taskScheduler = &scheduler;
        services.defaultProjectsRoot = [this] { return scratch.path() / "data" / "Tolvin"; };
        // Captured by value, because the caller's path may be gone when the controller asks.
        services.welcomeProjectSelection = [board] { return board; };
        return std::make_unique<ProjectController>(std::move(services));
    }

    // The dialog on screen once it has drawn a frame, written as a picture.
    Gtk::Window& captureDialog(const std::string& name)
    {
        // Mapped is not enough: the width shows that the dialog has been given a size.
        EXPECT_TRUE(runUntil([&] {
            Gtk::Window* dialog = runner.currentDialog();
            return dialog && dialog->get_mapped() && dialog->get_width() > 0;
        }));
        Gtk::Window& dialog = *runner.currentDialog();
        bool drawn = false;
        // Runs on the next frame, and returning false removes it after that one call, so the
        // reference to `drawn` is not used again.
        dialog.add_tick_callback([&drawn](const Glib::RefPtr<Gdk::FrameClock>&) {
            drawn = true;
            return false;
        });
        EXPECT_TRUE(runUntil([&] { return drawn; }));
        const fs::path picture = artifact(name);
        WidgetCapture::writePNG(dialog, picture);
        EXPECT_GT(fs::file_size(picture), 1000u) << "a picture with text and buttons, not an empty one";
        return dialog;
    }

    tolvin::testing::TestFolder scratch { "tolvin-projects-gtk" };
    // Built from the scratch folder's path, so it has to come after `scratch`.
    UserDefaults defaults { scratch.path() / "config" / "settings.json" };
    SerialExecutor worker;
    TaskScheduler scheduler { MainExecutor::instance(), worker };
    GtkModalRunner runner;
};

} // namespace

TEST_F(ProjectsDialogs, RenameAsksForTheNameInAFieldAndRenamesTheFolder)
{
    const fs::path board = scratch.path() / "boards" / "Budget.final";
    fs::create_directories(board);
    auto controller = start(board);
    std::optional<bool> renamed;
    // The prompt is a task that finishes only when the dialog is answered, so it is started here
    // and its result arrives through the callback while the test works the dialog.
    scheduler.start(controller->promptRenameCurrentProject(), [&](bool result) { renamed = result; });

    Gtk::Window& dialog = captureDialog("rename.png");
    // An entry's focus sits on the text widget inside it.
    Gtk::Widget* focus = dialog.get_focus();
    auto* field = focus ? dynamic_cast<Gtk::Entry*>(focus->get_parent()) : nullptr;
    ASSERT_NE(field, nullptr) << "the name field has the focus";
    // The folder is "Budget.final", and the dialog leaves off what looks like an extension.
    EXPECT_EQ(field->get_text(), "Budget");
    EXPECT_EQ(field->get_placeholder_text(), "Budget");
    const auto buttons = runner.currentButtons();
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0]->get_label(), "Rename");
    EXPECT_EQ(buttons[1]->get_label(), "Cancel");

    // The typed name becomes the whole folder name: ".final" is not put back, so the result is
    // "Budget 2".
    field->set_text("Budget 2");
    buttons[0]->activate();
    ASSERT_TRUE(runUntil([&] { return renamed.has_value(); }));
    EXPECT_TRUE(*renamed);
    EXPECT_TRUE(fs::is_directory(scratch.path() / "boards" / "Budget 2"));
    EXPECT_FALSE(fs::exists(board));
    // The open project follows its folder to the new path.
    EXPECT_EQ(controller->viewModel().projectURL(), scratch.path() / "boards" / "Budget 2");
}

TEST_F(ProjectsDialogs, NewProjectIntoAFolderWithFilesIsRefusedWithAnAlert)
{
    const fs::path board = scratch.path() / "boards" / "Current";
    fs::create_directories(board);
    const fs::path used = scratch.path() / "boards" / "Used";
    fs::create_directories(used);
    FileSystem::writeFileAtomically(used / "notes.txt", "mine");
    auto controller = start(board);

    // The refusal is returned at once; the alert that explains it is still open and is captured
    // next.
    EXPECT_FALSE(controller->createProject(used));
    captureDialog("new_project.png");
    const auto buttons = runner.currentButtons();
    ASSERT_EQ(buttons.size(), 1u);
    EXPECT_EQ(buttons[0]->get_label(), "OK");
    EXPECT_FALSE(fs::exists(used / ".tolvin")) << "nothing is written into the folder";
    // Closes the alert, so the test does not end with a dialog still open.
    buttons[0]->activate();
    ASSERT_TRUE(runUntil([&] { return runner.currentDialog() == nullptr; }));
}
