/*
 * Drives GtkModalRunner on a real display while the tests play the user's part. Each dialog test
 * starts a task that awaits the runner, turns the main loop until the dialog is mapped, acts on
 * its widgets, and turns the loop again until the task has stored its answer. Answers land in
 * optionals owned by the test, so an empty one means that the task is still waiting. The file
 * panels are worked through GTK's own chooser calls, and because the chooser loads and selects in
 * later turns of the loop, its state is polled before a panel is accepted.
 */
#include "UI/Kit/GtkModalRunner.hpp"
#include "UI/Kit/WidgetCapture.hpp"

#include "Model/Kit/TaskScheduler.hpp"

#include "Platform/MainExecutor.hpp"
#include "Platform/SerialExecutor.hpp"

#include <gtest/gtest.h>
#include <gtkmm.h>

#include <algorithm>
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
    // A variable that is set but empty counts as unset; otherwise the pictures would land in the
    // current directory.
    const fs::path base = folder && *folder ? fs::path(folder) : fs::path(TOLVIN_DESKTOP_TEST_ARTIFACTS);
    fs::create_directories(base);
    return base / name;
}

// Bounds every wait for the display; a healthy run needs a fraction of it.
constexpr auto generousWait = std::chrono::seconds(60);

bool runUntil(const std::function<bool()>& isDone)
{
    // Turns the main loop on this thread, so GTK events and waiting tasks go on meanwhile. Callers
    // assert the result before they touch what they waited for, such as a dialog pointer that is
    // null until then.
    return MainExecutor::instance().runUntil(isDone, generousWait);
}

// The coroutine keeps references to both arguments, not copies, so the runner and the answer must
// outlive the task.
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
        // The width is checked too because the picture is compared with the dialog's size later,
        // which needs a finished layout.
        return dialog && dialog->get_mapped() && dialog->get_width() > 0;
    }));
    Gtk::Window& dialog = *runner.currentDialog();
    // Let the first frame be drawn before the capture.
    bool drawn = false;
    dialog.add_tick_callback([&drawn](const Glib::RefPtr<Gdk::FrameClock>&) {
        drawn = true;
        // Returning false removes the callback after its first call.
        return false;
    });
    ASSERT_TRUE(runUntil([&] { return drawn; }));

    const fs::path picture = artifact("modal-runner-alert.png");
    WidgetCapture::writePNG(dialog, picture);
    // Reading the file back shows that it decodes. An empty picture would pass the two size checks
    // as well, hence the check on the bytes after them.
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
    // The answer comes back through the main loop, so it is awaited here, not read straight after
    // the activation.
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
    // Asks the window to close as its close button does. The alert has no button for cancelling,
    // yet the answer is cancel().
    runner.currentDialog()->close();
    ASSERT_TRUE(runUntil([&] { return closed.has_value(); }));
    EXPECT_EQ(*closed, ModalResponse::cancel());
}

namespace {

// The file dialog on screen: GTK's own, since outside a sandbox no portal is asked. Absent
// when none was mapped in time.
GtkWidget* shownFileDialog()
{
    GtkWidget* found = nullptr;
    // The result is not needed: after a timeout found is still null, and the callers assert on
    // that.
    runUntil([&] {
        GListModel* windows = gtk_window_get_toplevels();
        for (guint index = 0; index < g_list_model_get_n_items(windows) && !found; ++index) {
            GtkWidget* window = GTK_WIDGET(g_list_model_get_item(windows, index));
            if (GTK_IS_FILE_CHOOSER_DIALOG(window) && gtk_widget_get_mapped(window))
                found = window;
            // The list hands out a new reference for each item. GTK keeps its own for an open
            // window, so the pointer returned is borrowed and holds only while the dialog is open.
            g_object_unref(window);
        }
        return found != nullptr;
    });
    return found;
}

// The dialog's default button, as Return in its name field presses it.
void accept(GtkWidget* dialog)
{
    gtk_widget_activate_default(dialog);
}

std::string dialogTitle(GtkWidget* dialog)
{
    const char* title = gtk_window_get_title(GTK_WINDOW(dialog));
    // A window without a title gives null, from which a std::string must not be built.
    return title ? title : "";
}

Glib::RefPtr<Gio::File> fileAt(const fs::path& path)
{
    return Gio::File::create_for_path(path.string());
}

// The files the chooser has selected now, as paths.
std::vector<fs::path> selected(GtkWidget* dialog)
{
    GListModel* files = gtk_file_chooser_get_files(GTK_FILE_CHOOSER(dialog));
    // The chooser returns a list that the caller owns, and wrap takes over that reference, so no
    // unref follows.
    std::vector<fs::path> paths = GtkModalRunner::localPaths(Glib::wrap(files));
    return paths;
}

// The first widget of type `type` at or below `widget`.
GtkWidget* descendantOfType(GtkWidget* widget, GType type)
{
    // Subclasses of the type match too. The search goes depth first: everything below one child is
    // tried before its next sibling.
    if (G_TYPE_CHECK_INSTANCE_TYPE(widget, type))
        return widget;
    for (GtkWidget* child = gtk_widget_get_first_child(widget); child; child = gtk_widget_get_next_sibling(child)) {
        if (GtkWidget* found = descendantOfType(child, type))
            return found;
    }
    return nullptr;
}

// Runs a task and stores its result where the test can poll for it. The task is taken by value, so
// this coroutine's frame owns it, while the answer is only referenced and must outlive the run.
template<typename T>
Task<void> keep(Task<T> task, std::optional<T>& answer)
{
    T value = co_await std::move(task);
    // When T is itself an optional, this wraps it: a cancelled panel's empty value leaves the
    // outer optional set and the inner one empty. So the outer tells that the panel has finished,
    // the inner whether it gave anything.
    answer = std::move(value);
}

class GtkModalRunnerFiles : public ::testing::Test {
protected:
    fs::path folder() const { return m_folder; }

    void SetUp() override
    {
        // mkdtemp replaces the X's in place, so the pattern has to be a writable string, and it is
        // copied to m_folder only after the call.
        std::string pattern = (fs::temp_directory_path() / "tolvin-chooser.XXXXXX").string();
        ASSERT_TRUE(mkdtemp(pattern.data()));
        m_folder = pattern;
    }
    void TearDown() override { fs::remove_all(m_folder); }

    // Declared before the scheduler, which takes it by reference: members are built in this order
    // and destroyed in reverse, so the worker outlives the scheduler.
    SerialExecutor worker;
    TaskScheduler scheduler { MainExecutor::instance(), worker };
    GtkModalRunner runner;

private:
    fs::path m_folder;
};

} // namespace

// GIO's own file types (GLocalFile) have no wrapper class of their own: the chooser's list
// is read through the GFile interface, in order, with names in any script, and files that
// have no local path left out.
TEST(GtkModalRunner, LocalPathsReadEveryLocalFileOfAChooserList)
{
    GListStore* store = g_list_store_new(G_TYPE_FILE);
    const std::vector<std::string> names { "/tmp/Überblick – 日本.png", "/tmp/plain", "/tmp/a b/c" };
    for (const std::string& name : names) {
        GFile* file = g_file_new_for_path(name.c_str());
        g_list_store_append(store, file);
        // The store took its own reference on append; this one is released so that the list alone
        // owns the file.
        g_object_unref(file);
    }
    GFile* remote = g_file_new_for_uri("tolvin-test-nowhere://host/file");
    // Goes between the first and second names, so a reader that stopped at the first file without
    // a path would return one entry, not three.
    g_list_store_insert(store, 1, remote);
    g_object_unref(remote);
    // Takes over the only reference to the store, which is therefore not released by hand.
    const auto files = Glib::wrap(G_LIST_MODEL(store));
    EXPECT_EQ(GtkModalRunner::localPaths(files), (std::vector<fs::path> { names[0], names[1], names[2] }));
    EXPECT_TRUE(GtkModalRunner::localPaths({}).empty());
}

// A save panel opens with its proposed name, check box and list choice, and answers the
// name the dialog holds (not ASCII here), in the folder it shows, with the check box and
// the option the user left; cancelling answers none.
TEST_F(GtkModalRunnerFiles, SavePanelAnswersTheNameTheCheckBoxAndTheChoice)
{
    std::optional<std::optional<SavePanelAnswer>> answer;
    scheduler.start(keep(runner.chooseSaveDestination(SavePanel { .prompt = "Export",
                             .proposedName = "Board.png",
                             .directory = folder(),
                             .checkBoxTitle = std::string("Embed external local links"),
                             .checkBoxState = true,
                             .choice = SavePanelChoice { "Format:", { { "png", "PNG" }, { "pdf", "PDF" }, { "svg", "SVG" } }, "pdf" } }),
        answer));
    GtkWidget* dialog = shownFileDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialogTitle(dialog), "Export") << "a panel without a title is named after its button";
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    char* proposed = gtk_file_chooser_get_current_name(chooser);
    EXPECT_STREQ(proposed, "Board.png");
    g_free(proposed);
    // The chooser gives a check box's state as the text "true" or "false". The ids used here have
    // to match those under which the runner adds its extra controls.
    EXPECT_STREQ(gtk_file_chooser_get_choice(chooser, "check-box"), "true");
    EXPECT_STREQ(gtk_file_chooser_get_choice(chooser, "choice"), "pdf") << "the list opens on the panel's choice";
    const std::string name = "Überblick – 日本語 ✓.pdf";
    gtk_file_chooser_set_current_name(chooser, name.c_str());
    gtk_file_chooser_set_choice(chooser, "check-box", "false");
    // The user's pick in the list.
    GtkWidget* formats = descendantOfType(dialog, GTK_TYPE_DROP_DOWN);
    ASSERT_TRUE(formats);
    // Positions count from zero through PNG, PDF and SVG, so 2 is SVG, away from the "pdf" the
    // panel opened with.
    gtk_drop_down_set_selected(GTK_DROP_DOWN(formats), 2);
    accept(dialog);
    ASSERT_TRUE(runUntil([&] { return answer.has_value(); }));
    ASSERT_TRUE(answer->has_value());
    // The name still ends in .pdf although SVG was picked: the typed name comes back unchanged,
    // and the choice is reported apart from it.
    EXPECT_EQ((*answer)->url, folder() / name);
    EXPECT_FALSE((*answer)->checkBoxState);
    EXPECT_EQ((*answer)->choice, "svg");

    std::optional<std::optional<SavePanelAnswer>> cancelled;
    scheduler.start(keep(runner.chooseSaveDestination(SavePanel { .title = "New Project", .proposedName = "Plans", .directory = folder() }), cancelled));
    dialog = shownFileDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialogTitle(dialog), "New Project");
    gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
    ASSERT_TRUE(runUntil([&] { return cancelled.has_value(); }));
    // The outer optional is set, since the task has finished; the inner one is empty, since
    // nothing was chosen.
    EXPECT_FALSE(cancelled->has_value());
    EXPECT_EQ(scheduler.runningTaskCount(), 0u);
}

// A files panel answers every file selected; a folder panel the folder chosen.
TEST_F(GtkModalRunnerFiles, FilesPanelAnswersEverySelectedFileAndFolderPanelTheFolder)
{
    const std::vector<fs::path> files { folder() / "Ähre.png", folder() / "zebra.png" };
    for (const fs::path& file : files)
        std::ofstream(file) << "picture";
    std::optional<std::vector<fs::path>> chosen;
    scheduler.start(keep(runner.chooseFiles(OpenFilesPanel { .allowsMultipleSelection = true }), chosen));
    GtkWidget* dialog = shownFileDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialogTitle(dialog), "Open");
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    EXPECT_TRUE(gtk_file_chooser_get_select_multiple(chooser));
    ASSERT_TRUE(gtk_file_chooser_set_current_folder(chooser, fileAt(folder())->gobj(), nullptr));
    // Both rows selected in the dialog's list, as a user does with Ctrl+A.
    GtkWidget* list = descendantOfType(dialog, GTK_TYPE_TREE_VIEW);
    ASSERT_TRUE(list);
    ASSERT_TRUE(runUntil([&] {
        GFile* shown = gtk_file_chooser_get_current_folder(chooser);
        // The folder comes with a reference of its own, which wrap takes over. The null check must
        // come first, as there may be no current folder yet.
        const bool there = shown && Glib::wrap(shown)->get_path() == folder().string();
        GtkTreeModel* rows = gtk_tree_view_get_model(GTK_TREE_VIEW(list));
        // The folder loads after the call that sets it, so the list may have no model or too few
        // rows at first. Selecting before both files are there would leave one out.
        return there && rows && gtk_tree_model_iter_n_children(rows, nullptr) == 2;
    }));
    gtk_tree_selection_select_all(gtk_tree_view_get_selection(GTK_TREE_VIEW(list)));
    ASSERT_TRUE(runUntil([&] { return selected(dialog).size() == 2; }));
    accept(dialog);
    ASSERT_TRUE(runUntil([&] { return chosen.has_value(); }));
    ASSERT_TRUE(chosen.has_value());
    std::vector<fs::path> expected = files;
    // The order of the selected files is not part of what is checked, so both lists are sorted
    // before they are compared.
    std::ranges::sort(*chosen);
    std::ranges::sort(expected);
    EXPECT_EQ(*chosen, expected);

    std::optional<std::optional<fs::path>> folderAnswer;
    // Made only now: a third entry in the folder would have kept the wait for exactly two rows
    // above from ending.
    fs::create_directories(folder() / "Board – Ö");
    scheduler.start(keep(runner.chooseFolder(OpenPanel {}), folderAnswer));
    dialog = shownFileDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialogTitle(dialog), "Open");
    ASSERT_TRUE(gtk_file_chooser_set_file(GTK_FILE_CHOOSER(dialog), fileAt(folder() / "Board – Ö")->gobj(), nullptr));
    // The selection also follows later; accepting before it shows this folder could answer a
    // different one.
    ASSERT_TRUE(runUntil([&] { return selected(dialog) == std::vector<fs::path> { folder() / "Board – Ö" }; }));
    accept(dialog);
    ASSERT_TRUE(runUntil([&] { return folderAnswer.has_value(); }));
    EXPECT_EQ(*folderAnswer, std::optional(folder() / "Board – Ö"));
}
