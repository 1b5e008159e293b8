// The inbox list's multi-selection: plain, Ctrl and Shift presses, drag contents and
// pruning to the items that exist.

#include "Model/Kit/KeyTable.hpp"
#include "Model/ViewModels/Sidebar/BrowserInboxSelectionModel.hpp"

#include <gtest/gtest.h>

#include <array>
#include <unordered_set>
#include <vector>

namespace tolvin::desktop {
namespace {

// Five random ids serve as the list, and the tests name rows by their index in it. GoogleTest
// builds a new fixture object for each test, so no selection carries over in model.
class LeftSidebarInboxSelection : public ::testing::Test {
protected:
    // Turns row indices into ids to compare with selectedIDs, which is a set, so their order does
    // not matter. Each index must be below five, as the array access is unchecked.
    std::unordered_set<Uuid> rows(std::initializer_list<size_t> indices) const
    {
        std::unordered_set<Uuid> set;
        for (size_t index : indices)
            set.insert(ids[index]);
        return set;
    }

    const std::array<Uuid, 5> ids { Uuid::random(), Uuid::random(), Uuid::random(), Uuid::random(), Uuid::random() };
    BrowserInboxSelectionModel model;
};

TEST_F(LeftSidebarInboxSelection, PressesByModifier)
{
    constexpr uint32_t shift = ModifierFlags::shift;
    constexpr uint32_t command = ModifierFlags::command;
    struct Press {
        size_t row;
        uint32_t modifiers;
    };
    // The anchor is the row from which the next Shift press would span; nullopt means that none is
    // left.
    struct Case {
        const char* name;
        std::vector<Press> presses;
        std::unordered_set<size_t> selected;
        std::optional<size_t> anchor;
    };
    // Shift leaves the anchor alone: after a plain press on 3, Shift on 0 gives 0 to 3, then Shift
    // on 4 gives 3 to 4. Ctrl moves the anchor even to a row it has just deselected, as long as
    // another row stays selected.
    const Case cases[] = {
        { "plain press selects the row alone", { { 1, 0 }, { 3, 0 } }, { 3 }, 3 },
        { "shift without an anchor selects the row and anchors it", { { 2, shift } }, { 2 }, 2 },
        { "a second shift spans from the anchor", { { 2, shift }, { 4, shift } }, { 2, 3, 4 }, 2 },
        { "shift spans replace, from the same anchor", { { 3, 0 }, { 0, shift }, { 4, shift } }, { 3, 4 }, 3 },
        { "command adds and moves the anchor", { { 1, 0 }, { 3, command } }, { 1, 3 }, 3 },
        { "command off a row moves the anchor there", { { 1, 0 }, { 3, command }, { 1, command } }, { 3 }, 1 },
        { "command off the only row clears the anchor", { { 1, 0 }, { 1, command } }, {}, std::nullopt },
        { "shift wins over command", { { 0, 0 }, { 2, shift | command } }, { 0, 1, 2 }, 0 },
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // Each case gets its own model, so that no anchor carries over from the case before.
        BrowserInboxSelectionModel selection;
        for (const auto& press : test.presses)
            selection.handlePrimaryClick(ids[press.row], press.modifiers, ids);
        std::unordered_set<Uuid> expected;
        for (size_t row : test.selected)
            expected.insert(ids[row]);
        EXPECT_EQ(selection.selectedIDs.get(), expected);
        EXPECT_EQ(selection.anchorID(), test.anchor ? std::optional(ids[*test.anchor]) : std::nullopt);
    }
}

TEST_F(LeftSidebarInboxSelection, RangeToAnIdOutsideTheListSelectsItAlone)
{
    model.selectOnly(ids[0]);
    const std::vector<Uuid> shown { ids[1], ids[2] };
    // Row 0 is the anchor but is not in the shown list, so nothing can be spanned: the target is
    // selected alone and becomes the new anchor.
    model.selectRange(ids[2], shown);
    EXPECT_EQ(model.selectedIDs.get(), rows({ 2 })) << "the anchor is not shown";
    EXPECT_EQ(model.anchorID(), ids[2]);
    model.selectRange(ids[4], shown);
    EXPECT_EQ(model.selectedIDs.get(), rows({ 4 }));
}

TEST_F(LeftSidebarInboxSelection, DragCarriesTheSelectionInListOrderOrThePressedRowAlone)
{
    model.selectOnly(ids[3]);
    model.toggleSelection(ids[0]);
    model.toggleSelection(ids[2]);
    // The rows were selected as 3, 0, 2 and come back as 0, 2, 3. The next press is on row 1,
    // outside the selection, so that row goes alone.
    EXPECT_EQ(model.orderedSelection(ids, ids[2]), (std::vector<Uuid> { ids[0], ids[2], ids[3] }));
    EXPECT_EQ(model.orderedSelection(ids, ids[1]), (std::vector<Uuid> { ids[1] }));
    const std::vector<Uuid> shown { ids[3], ids[1] };
    // The pressed row 0 is selected, so the whole selection is meant, and of 0, 2 and 3 only 3 is
    // still listed.
    EXPECT_EQ(model.orderedSelection(shown, ids[0]), (std::vector<Uuid> { ids[3] })) << "ids no longer listed are left out";
    EXPECT_TRUE(model.orderedSelection(shown, ids[4]).empty());
}

TEST_F(LeftSidebarInboxSelection, SyncForgetsItemsThatWentAndMovesTheAnchor)
{
    int changes = 0;
    const auto connection = model.selectedIDs.publisher.connect([&](const auto&) { ++changes; });
    model.selectOnly(ids[1]);
    model.toggleSelection(ids[3]);
    // Drops the changes counted while the selection was set up.
    changes = 0;

    model.syncAvailableIDs(ids);
    EXPECT_EQ(changes, 0) << "nothing removed, nothing published";

    const std::vector<Uuid> left { ids[0], ids[1], ids[2] };
    // Row 3 became the anchor when it was toggled on, and now it leaves the list. Removing it from
    // the selection publishes once.
    model.syncAvailableIDs(left);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(model.selectedIDs.get(), rows({ 1 }));
    EXPECT_EQ(model.anchorID(), ids[1]) << "the anchor went; a remaining selected item takes its place";

    model.syncAvailableIDs(std::vector<Uuid> { ids[0] });
    EXPECT_TRUE(model.selectedIDs.get().empty());
    EXPECT_EQ(model.anchorID(), std::nullopt);
}

} // namespace
} // namespace tolvin::desktop
