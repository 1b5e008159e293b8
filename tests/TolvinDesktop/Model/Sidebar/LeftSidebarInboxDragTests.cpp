// An inbox row's presses and drags: click versus drag at 4 points, what a drag carries,
// and its image.

#include "Model/Kit/KeyTable.hpp"
#include "Model/Utilities/DragTypes.hpp"
#include "Model/ViewModels/Sidebar/BrowserInboxRowDrag.hpp"

#include <gtest/gtest.h>

#include <array>
#include <unordered_set>
#include <vector>

namespace tolvin::desktop {
namespace {

// Four rows share one selection model, as in a list, and two logs record the ids passed to the
// start and end callbacks. The callbacks write to the fixture's own members.
class LeftSidebarInboxDrag : public ::testing::Test {
protected:
    // The row of item `index`, configured as the list would.
    BrowserInboxRowDrag& row(size_t index, bool dragEnabled = true)
    {
        // Each call configures the row again. After a press the tests go on with rows[index] or a
        // kept reference, so that no configuration comes between the press and its drag or
        // release.
        auto& row = rows[index];
        // The ordered ids give the sequence of the list, which decides the order of a drag's ids
        // and the span of a shift press.
        row.configure({ .itemID = ids[index], .rowTitle = "Row " + std::to_string(index), .orderedItemIDs = { ids.begin(), ids.end() },
            .selectionModel = &selection, .dragEnabled = dragEnabled,
            .onDragStarted = [this](const auto& dragged) { started.push_back(dragged); },
            .onDragEnded = [this](const auto& dragged) { ended.push_back(dragged); } });
        return row;
    }
    std::unordered_set<Uuid> set(std::initializer_list<size_t> indices) const
    {
        std::unordered_set<Uuid> result;
        for (size_t index : indices)
            result.insert(ids[index]);
        return result;
    }

    // Random ids have no order of their own, so an expected order can only come from the positions
    // in the list.
    const std::array<Uuid, 4> ids { Uuid::random(), Uuid::random(), Uuid::random(), Uuid::random() };
    BrowserInboxSelectionModel selection;
    std::array<BrowserInboxRowDrag, 4> rows;
    std::vector<std::vector<Uuid>> started;
    std::vector<std::vector<Uuid>> ended;
};

TEST_F(LeftSidebarInboxDrag, AMovementUnderFourPointsIsAClick)
{
    selection.selectOnly(ids[0]);
    selection.toggleSelection(ids[2]);
    auto& pressed = row(2);
    pressed.press({ 10, 10 }, 0);
    EXPECT_EQ(selection.selectedIDs.get(), set({ 0, 2 })) << "a plain press on a selected row waits for the release";
    // The distance is a straight line: 2.5 both ways gives the square root of 12.5, about 3.54,
    // which is under 4. Adding the two would give 5 and start a drag.
    EXPECT_EQ(pressed.drag({ 12.5, 12.5 }), std::nullopt) << "3.5 points away";
    // No drag came of the press, so the release completes the click and reduces the selection to
    // this row.
    pressed.release();
    EXPECT_EQ(selection.selectedIDs.get(), set({ 2 }));
    EXPECT_TRUE(started.empty());

    row(1).press({ 0, 0 }, 0);
    EXPECT_EQ(selection.selectedIDs.get(), set({ 1 })) << "an unselected row is selected on the press";
    rows[1].release();
    EXPECT_EQ(selection.selectedIDs.get(), set({ 1 }));
}

TEST_F(LeftSidebarInboxDrag, ADragCarriesTheSelectionOrThePressedRow)
{
    selection.selectOnly(ids[3]);
    selection.toggleSelection(ids[1]);
    auto& dragged = row(3);
    dragged.press({ 10, 10 }, 0);
    // Exactly 4 points already count as a drag.
    const auto start = dragged.drag({ 10, 14 });
    ASSERT_TRUE(start);
    // The ids follow the list, not the order of selection: row 3 was selected first and is the one
    // pressed, yet row 1 leads.
    EXPECT_EQ(start->ids, (std::vector<Uuid> { ids[1], ids[3] }));
    EXPECT_EQ(BrowserInboxDragPayloadCodec::ids(start->payload), start->ids);
    // Several items show their count; a single one, further down, shows its row title.
    EXPECT_EQ(start->preview, (BrowserInboxRowDrag::Preview { { 128, 34 }, "2 inbox items" }));
    EXPECT_EQ(started, (std::vector<std::vector<Uuid>> { start->ids }));
    EXPECT_FALSE(dragged.drag({ 40, 40 })) << "one drag at a time";
    dragged.release();
    EXPECT_EQ(selection.selectedIDs.get(), set({ 1, 3 })) << "a drag leaves the selection as it was";
    // Only this call ends the drag. It reports the same ids as the start, and until then further
    // movement starts no second drag.
    dragged.dragEnded();
    EXPECT_EQ(ended, started) << "a cancelled drag ends the same way";
    EXPECT_FALSE(dragged.isDragging());

    // Ctrl off a row of the selection, then a drag: that row alone, the rest stays selected.
    row(1).press({ 0, 0 }, ModifierFlags::command);
    // The press took row 1 out of the selection {1, 3}, so the drag can't go by the selection and
    // carries the pressed row.
    const auto single = rows[1].drag({ 0, 5 });
    ASSERT_TRUE(single);
    EXPECT_EQ(single->ids, std::vector<Uuid> { ids[1] });
    EXPECT_EQ(single->preview, (BrowserInboxRowDrag::Preview { { 176, 34 }, "Row 1" }));
    EXPECT_EQ(selection.selectedIDs.get(), set({ 3 }));

    // Shift changes the selection on the press; the drag carries the span.
    row(0).press({ 0, 0 }, ModifierFlags::shift);
    // The span runs from row 1, the last one pressed, to row 0 and replaces the selected row 3.
    EXPECT_EQ(selection.selectedIDs.get(), set({ 0, 1 }));
    EXPECT_EQ(rows[0].drag({ 4, 0 })->ids, (std::vector<Uuid> { ids[0], ids[1] }));
}

TEST_F(LeftSidebarInboxDrag, AnItemBeingPlacedIsSelectedButNeverDragged)
{
    auto& placing = row(0, false);
    placing.press({ 0, 0 }, 0);
    EXPECT_EQ(selection.selectedIDs.get(), set({ 0 }));
    EXPECT_FALSE(placing.drag({ 50, 50 }));
    // Ending without a drag under way must not reach the callback.
    placing.dragEnded();
    EXPECT_TRUE(ended.empty()) << "no drag of this row has ended";
}

} // namespace
} // namespace tolvin::desktop
