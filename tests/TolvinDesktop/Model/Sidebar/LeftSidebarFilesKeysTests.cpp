// The files sidebar's selection, arrow keys, filter view and messages, on a temporary
// project folder.

#include "Model/Kit/CanvasNotifications.hpp"
#include "Model/Kit/KeyTable.hpp"
#include "Model/ViewModels/Sidebar/FilesTreeState.hpp"

#include "support/TestFolder.hpp"
#include "support/desktop/MainLoopPump.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace tolvin::desktop {
namespace {

namespace fs = std::filesystem;
using testing::MainLoopPump;
using tolvin::testing::TestFolder;
using Paths = std::vector<std::string>;
using PathSet = std::set<std::string>;
constexpr auto handled = TolvinKeyPressResult::handled;
constexpr auto ignored = TolvinKeyPressResult::ignored;

// Members are built in the order they are declared, so the pump comes first: the notification
// center takes its executor, the model takes its scheduler, and the state needs both of those. The
// constructor body runs after that, which is why it can already show the folder. Settings live in
// a folder of their own, so a settings file can't turn up among the project's rows.
class LeftSidebarFilesKeys : public ::testing::Test {
protected:
    LeftSidebarFilesKeys()
    {
        project.write("Board.tolvin/docs/guide/intro.md", "i");
        project.write("Board.tolvin/docs/readme.md", "r");
        project.write("Board.tolvin/notes.txt", "n");
        // A folder with nothing in it, for the case where right opens a folder and then finds no
        // child to select.
        fs::create_directories(folder() / "empty");
        // The board is known by its address: notifications posted with the same address as sender
        // concern this state. The tests never use the value of the int.
        state.show(folder(), &board);
        // Without the focus the arrow keys are ignored, and the key tests would see no movement.
        state.treeFocused = true;
    }

    fs::path folder() const { return project.path() / "Board.tolvin"; }

    // Paths are relative to the project folder, so the project row itself is "". The order of the
    // rows is kept, which lets a comparison check the sorting as well.
    Paths rows() const
    {
        Paths paths;
        for (const auto& node : state.orderedVisibleNodes())
            paths.push_back(node.relativePath);
        return paths;
    }
    // Keeps two cases apart: nullopt means that no scroll was requested, while "" requests the
    // project row.
    std::optional<std::string> scrolledTo() const
    {
        const auto& request = state.pendingKeyboardScrollRequest.get();
        return request ? std::optional(request->path) : std::nullopt;
    }
    // Setting the text only gets a scan under way; the rows follow once the worker has run and its
    // result is delivered. Tests that look at the time in between call setFilterText themselves.
    void filter(std::string text)
    {
        state.setFilterText(std::move(text));
        pump.runWorkersAndPending();
    }

    MainLoopPump pump;
    TestFolder home { "tolvin-sidebar-home" };
    TestFolder project { "tolvin-sidebar-project" };
    UserDefaults defaults { home.path() / "settings.json" };
    NotificationCenter notifications { pump.executor() };
    FilesystemSidebarModel model { defaults, pump.scheduler() };
    FilesTreeState state { model, notifications };
    int board = 0;
};

TEST_F(LeftSidebarFilesKeys, RowsStartWithTheProjectFolder)
{
    // The folder is "Board.tolvin"; the row shows the name without the extension.
    EXPECT_EQ(state.rootNode().name, "Board");
    EXPECT_TRUE(state.rootNode().isDirectory);
    // Only the project row starts open, so docs shows without its children. Folders come before
    // files, hence "empty" ahead of "notes.txt".
    EXPECT_EQ(rows(), (Paths { "", "docs", "empty", "notes.txt" }));
    EXPECT_EQ(state.treeMessage(), std::nullopt);
    // The parent is what stands before the last slash. A path without a slash lies directly in the
    // project, whose path is "".
    EXPECT_EQ(FilesTreeState::parentRelativePath("docs/guide/intro.md"), "docs/guide");
    EXPECT_EQ(FilesTreeState::parentRelativePath("docs"), "");
}

TEST_F(LeftSidebarFilesKeys, UpAndDown)
{
    EXPECT_EQ(state.moveKeyboardSelection(+1), handled);
    EXPECT_EQ(state.selectedPaths.get(), PathSet { "" }) << "down with nothing selected reaches the project row";
    EXPECT_EQ(scrolledTo(), "");
    // Kept for two comparisons: an up press that can't move must leave this request as it is, and
    // the later moves at the other end of the list must replace it.
    const auto request = state.pendingKeyboardScrollRequest.get();
    EXPECT_EQ(state.moveKeyboardSelection(-1), handled);
    EXPECT_EQ(state.pendingKeyboardScrollRequest.get(), request) << "up on the first row changes nothing";

    // With the selection gone there is no row to start from, so the direction decides where the
    // next press lands.
    state.clearSelection();
    EXPECT_EQ(state.moveKeyboardSelection(-1), handled);
    EXPECT_EQ(state.selectedPaths.get(), PathSet { "notes.txt" }) << "up with nothing selected reaches the last row";
    EXPECT_EQ(state.moveKeyboardSelection(-1), handled);
    EXPECT_EQ(state.selectedPaths.get(), PathSet { "empty" });
    EXPECT_EQ(scrolledTo(), "empty");
    EXPECT_NE(state.pendingKeyboardScrollRequest.get(), request);
}

TEST_F(LeftSidebarFilesKeys, ShiftExtendsFromTheAnchor)
{
    constexpr uint32_t shift = ModifierFlags::shift;
    // The state reads its rows from this same model, so a folder opened here shows in the state at
    // once.
    model.expand("docs");
    ASSERT_EQ(rows(), (Paths { "", "docs", "docs/guide", "docs/readme.md", "empty", "notes.txt" }));

    state.moveKeyboardSelection(+1, shift);
    EXPECT_EQ(state.selectedPaths.get(), PathSet { "" }) << "with nothing selected shift-down is a plain down";

    // This row becomes the anchor. It has index 2, so two shift-downs move the active end to index
    // 3 and then 4, and the selection is the span from 2 to 4. The anchor stays put meanwhile.
    state.selectOnly("docs/guide");
    state.moveKeyboardSelection(+1, shift);
    state.moveKeyboardSelection(+1, shift);
    EXPECT_EQ(state.selectedPaths.get(), (PathSet { "docs/guide", "docs/readme.md", "empty" }));
    EXPECT_EQ(state.selectionAnchorPath, "docs/guide");
    EXPECT_EQ(state.activeSelectionPath, "empty");
    // Only the active end moves back, from "empty" to "docs/readme.md", so the span shrinks by one
    // row instead of growing upwards.
    state.moveKeyboardSelection(-1, shift);
    EXPECT_EQ(state.selectedPaths.get(), (PathSet { "docs/guide", "docs/readme.md" }));
    // A plain move starts from the active end, not from the anchor: "docs/readme.md" to "empty",
    // then to "notes.txt". It also replaces the span with the one row reached and makes that row
    // the new anchor.
    state.moveKeyboardSelection(+1);
    state.moveKeyboardSelection(+1);
    EXPECT_EQ(state.selectedPaths.get(), PathSet { "notes.txt" });
    EXPECT_EQ(state.selectionAnchorPath, "notes.txt");
}

TEST_F(LeftSidebarFilesKeys, LeftAndRight)
{
    // One key press with what must hold after it: the result, the single selected path and the
    // complete list of rows.
    struct Step {
        enum { left, right } key;
        TolvinKeyPressResult result;
        const char* selectedAfter;
        Paths rowsAfter;
    };
    const Paths closed { "", "docs", "empty", "notes.txt" };
    const Paths docsOpen { "", "docs", "docs/guide", "docs/readme.md", "empty", "notes.txt" };
    const Paths guideOpen { "", "docs", "docs/guide", "docs/guide/intro.md", "docs/readme.md", "empty", "notes.txt" };
    // The steps run on one state, each starting where the one before ended, so a step can't be
    // moved or removed without checking those after it. They open the tree from docs down to the
    // file, then close it back up to the project row.
    const Step steps[] = {
        { Step::right, handled, "docs", docsOpen }, // opening keeps the selection
        { Step::right, handled, "docs/guide", docsOpen }, // then selects the first child
        { Step::right, handled, "docs/guide", guideOpen },
        { Step::right, handled, "docs/guide/intro.md", guideOpen },
        { Step::right, ignored, "docs/guide/intro.md", guideOpen }, // a file
        { Step::left, handled, "docs/guide", guideOpen }, // a file selects its folder
        { Step::left, handled, "docs/guide", docsOpen }, // an open folder closes in place
        { Step::left, handled, "docs", docsOpen },
        { Step::left, handled, "docs", closed },
        { Step::left, handled, "", closed },
        { Step::left, handled, "", Paths { "" } }, // the open project row closes like any folder
        { Step::left, handled, "", Paths { "" } }, // and then has nothing to do
        { Step::right, handled, "", closed },
    };
    state.selectOnly("docs");
    for (const auto& step : steps) {
        // The label is the expected selection, which several steps share. To find a failing step,
        // look at the expected result and rows as well.
        SCOPED_TRACE(step.selectedAfter);
        const auto result = step.key == Step::left ? state.collapseKeyboardSelection() : state.expandKeyboardSelection();
        EXPECT_EQ(result, step.result);
        EXPECT_EQ(state.selectedPaths.get(), PathSet { step.selectedAfter });
        EXPECT_EQ(rows(), step.rowsAfter);
    }

    // An open folder without children: right is handled and changes nothing.
    state.selectOnly("empty");
    // The first press opens the folder, which leaves the rows as they were; the second finds it
    // open but has no child to move to.
    EXPECT_EQ(state.expandKeyboardSelection(), handled);
    EXPECT_EQ(state.expandKeyboardSelection(), handled);
    EXPECT_EQ(state.selectedPaths.get(), PathSet { "empty" });
}

TEST_F(LeftSidebarFilesKeys, KeysAreIgnoredWhileAnotherFieldHasThem)
{
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*prepare)(FilesTreeState&);
    };
    const Case cases[] = {
        { "tree not focused", [](FilesTreeState& s) { s.treeFocused = false; } },
        { "filter field focused", [](FilesTreeState& s) { s.filterFieldFocused = true; } },
        { "rename field focused", [](FilesTreeState& s) { s.renameFieldFocused = true; } },
        { "renaming", [](FilesTreeState& s) { s.editingPath = "docs"; } },
        { "new item pending", [](FilesTreeState& s) { s.pendingNewItem = FilesTreeState::NewItemRequest { "", false }; } },
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // Each case gets its own state, so a flag set by one can't be what makes the next one
        // ignore the keys. The model is shared.
        FilesTreeState other(model, notifications);
        other.show(folder(), &board);
        other.treeFocused = true;
        // With a row selected, each of the three keys would have something to work on; the ignored
        // results therefore come from the prepared condition.
        other.selectOnly("docs");
        test.prepare(other);
        EXPECT_EQ(other.moveKeyboardSelection(+1), ignored);
        EXPECT_EQ(other.collapseKeyboardSelection(), ignored);
        EXPECT_EQ(other.expandKeyboardSelection(), ignored);
        EXPECT_EQ(other.selectedPaths.get(), PathSet { "docs" });
    }
}

TEST_F(LeftSidebarFilesKeys, ClosingAFolderDropsItsHiddenRowsFromTheSelection)
{
    model.expand("docs");
    state.selectOnly("notes.txt");
    // Selects the span from "notes.txt" up to "docs/readme.md", with "empty" between them.
    state.extendSelection("docs/readme.md");
    // Both ends are put on the row that is about to be hidden, so closing docs has to find a new
    // place for each of them.
    state.activeSelectionPath = "docs/readme.md";
    state.selectionAnchorPath = "docs/readme.md";
    // Row 1 is docs, since row 0 is the project. Closing it hides "docs/readme.md", and both ends
    // move to "empty", the first row that is still selected.
    state.toggleDisplayExpansion(state.orderedVisibleNodes()[1]);
    EXPECT_EQ(state.selectedPaths.get(), (PathSet { "empty", "notes.txt" }));
    EXPECT_EQ(state.activeSelectionPath, "empty");
    EXPECT_EQ(state.selectionAnchorPath, "empty");
}

TEST_F(LeftSidebarFilesKeys, FilterViewOpensEveryMatchingFolderUntilCollapsed)
{
    // Called directly and not through filter(), because the hint and the activity sign are only
    // there until the scan's result arrives.
    state.setFilterText("intro");
    EXPECT_EQ(state.treeMessage(), FilesTreeState::filteringHint);
    EXPECT_TRUE(state.showsFilterActivity());
    pump.runWorkersAndPending();
    // The one match brings the folders above it along, and they show open although the model has
    // docs closed.
    EXPECT_EQ(rows(), (Paths { "", "docs", "docs/guide", "docs/guide/intro.md" }));
    EXPECT_TRUE(state.showsClearFilterButton());

    state.selectOnly("docs/guide/intro.md");
    // The first press goes from the file to its folder, the second closes that folder.
    EXPECT_EQ(state.collapseKeyboardSelection(), handled);
    EXPECT_EQ(state.collapseKeyboardSelection(), handled);
    EXPECT_EQ(rows(), (Paths { "", "docs", "docs/guide" }));
    // Closing a folder in the filter view is noted here and not in the model, so the normal tree
    // returns unchanged when the filter ends.
    EXPECT_EQ(state.filterCollapsedPaths, PathSet { "docs/guide" });
    EXPECT_TRUE(model.expanded.get().contains("") && !model.expanded.get().contains("docs")) << "the tree's own expansion stays";
    // The way back: the first press takes the folder out of the collapsed set, the second selects
    // its child.
    EXPECT_EQ(state.expandKeyboardSelection(), handled);
    EXPECT_EQ(state.expandKeyboardSelection(), handled);
    EXPECT_EQ(state.selectedPaths.get(), PathSet { "docs/guide/intro.md" });

    state.toggleDisplayExpansion(state.orderedVisibleNodes()[1]);
    EXPECT_EQ(rows(), (Paths { "", "docs" }));
    // The new text matches the same file through its path, "docs/guide/intro.md", so the rows
    // differ from those before only because docs is open again.
    filter("guide");
    EXPECT_TRUE(state.filterCollapsedPaths.empty()) << "a new text opens every folder again";
    EXPECT_EQ(rows(), (Paths { "", "docs", "docs/guide", "docs/guide/intro.md" }));

    filter("nothing like it");
    EXPECT_EQ(state.treeMessage(), FilesTreeState::noFilterMatchesHint);
    EXPECT_EQ(state.selectedPaths.get(), PathSet {}) << "rows that went leave the selection";
    state.toggleDisplayExpansion(state.rootNode());
    EXPECT_EQ(state.treeMessage(), FilesTreeState::noFilterMatchesHint) << "the root has nothing to collapse";

    // Blank text counts as no filter, so the normal tree is back. The field still holds the
    // spaces, though, and that keeps the clear button.
    filter("   ");
    EXPECT_FALSE(state.isFilterActive());
    EXPECT_TRUE(state.showsClearFilterButton());
    EXPECT_EQ(rows(), (Paths { "", "docs", "empty", "notes.txt" }));
    // Escape goes by the text in the field, not by whether a filter is active: the first press
    // clears the three spaces, the second finds nothing to clear and is ignored.
    EXPECT_EQ(state.escapeInFilterField(), handled);
    EXPECT_EQ(state.filterText(), "");
    EXPECT_EQ(state.escapeInFilterField(), ignored);
}

TEST_F(LeftSidebarFilesKeys, MessagesForAnEmptyFolder)
{
    TestFolder empty;
    state.show(empty.path(), &board);
    EXPECT_EQ(rows(), Paths { "" });
    EXPECT_EQ(state.treeMessage(), FilesTreeState::emptyTreeHint);
    // While a new item is pending the hint gives way, although the folder is still empty.
    state.pendingNewItem = FilesTreeState::NewItemRequest { "", true };
    EXPECT_EQ(state.treeMessage(), std::nullopt);
    state.pendingNewItem.reset();
    state.toggleDisplayExpansion(state.rootNode());
    EXPECT_EQ(state.treeMessage(), std::nullopt) << "a closed project row shows no message";
}

TEST_F(LeftSidebarFilesKeys, ThisBoardsSavesReloadTheTreeAndAnotherBoardEmptiesTheFilter)
{
    model.expand("docs");
    state.selectOnly("docs/readme.md");
    // The disk changes first, without a notification, so the checks below show which post makes
    // the tree read it again.
    fs::remove(folder() / "docs" / "readme.md");
    project.write("Board.tolvin/added.md", "a");

    int otherBoard = 0;
    // The sender is the other board, so the rows stay those of the old listing, with the removed
    // "docs/readme.md" still among them.
    notifications.post(CanvasNotifications::projectSaved, &otherBoard);
    EXPECT_EQ(rows(), (Paths { "", "docs", "docs/guide", "docs/readme.md", "empty", "notes.txt" }));
    notifications.post(CanvasNotifications::projectFilesystemExternallyChanged, &board);
    // After the reload docs is still open, the new file has its sorted place before "notes.txt",
    // and the removed file is gone from rows and selection alike.
    EXPECT_EQ(rows(), (Paths { "", "docs", "docs/guide", "empty", "added.md", "notes.txt" }));
    EXPECT_TRUE(state.selectedPaths.get().empty());

    // Text, collapsed folders and selection are all filled here, so that the switch to another
    // board has something to empty in each.
    filter("intro");
    state.filterCollapsedPaths.insert("docs");
    state.selectOnly("docs");
    TestFolder other;
    state.show(other.path(), &otherBoard);
    EXPECT_EQ(state.filterText(), "");
    EXPECT_FALSE(state.isFilterActive());
    EXPECT_TRUE(state.filterCollapsedPaths.empty());
    EXPECT_TRUE(state.selectedPaths.get().empty());
    EXPECT_EQ(model.rootURL(), other.path());
}

} // namespace
} // namespace tolvin::desktop
