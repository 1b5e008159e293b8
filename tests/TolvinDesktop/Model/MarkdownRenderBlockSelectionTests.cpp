// The block-selection engine: selecting, ranges, hit tests with their margin, frame
// updates, drag selection and clearing by scope.
#include "Model/ViewModels/BlockSelection/BlockSelectionGestures.hpp"
#include "Model/ViewModels/BlockSelection/BlockSelectionManager.hpp"

#include "support/desktop/MainLoopPump.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

namespace tolvin::desktop {
namespace {

using testing::MainLoopPump;
using Manager = BlockSelectionManager<int64_t>;
using Ids = std::unordered_set<int64_t>;

constexpr int64_t a = 1;
constexpr int64_t b = 2;
constexpr int64_t c = 3;

// Three blocks 100 points wide, 20 high, 6 points apart: a at y 0, b at 26, c at 52.
class MarkdownRenderBlockSelection : public ::testing::Test {
protected:
    explicit MarkdownRenderBlockSelection(BlockSelectionConfiguration configuration = BlockSelectionConfiguration::chat())
        : manager(configuration, center)
    {
        manager.orderedIds = { a, b, c };
        manager.updateFrames({ { a, { 0, 0, 100, 20 } }, { b, { 0, 26, 100, 20 } }, { c, { 0, 52, 100, 20 } } });
    }

    Ids selected() const { return manager.selectionMode.get().selectedIds(); }

    MainLoopPump pump;
    NotificationCenter center { pump.executor() };
    Manager manager;
};

TEST_F(MarkdownRenderBlockSelection, SelectsTogglesAndRanges)
{
    manager.select(b, true);
    EXPECT_EQ(selected(), (Ids { b }));
    manager.select(b, true);
    EXPECT_TRUE(manager.selectionMode.get().isNone());
    manager.select(a, false);
    manager.select(c, true);
    EXPECT_EQ(selected(), (Ids { a, c }));
    EXPECT_EQ(manager.selectedIdsOrdered(), (std::vector<int64_t> { a, c }));

    manager.selectRange(c, a);
    EXPECT_EQ(selected(), (Ids { a, b, c }));
    manager.selectRange(b, b);
    EXPECT_EQ(selected(), (Ids { b }));
    manager.selectRange(99, c);
    EXPECT_EQ(selected(), (Ids { c }));

    // A selected block that leaves the order is no longer reported.
    manager.selectRange(a, c);
    manager.orderedIds = { a, c };
    EXPECT_EQ(manager.selectedIdsOrdered(), (std::vector<int64_t> { a, c }));
    EXPECT_TRUE(manager.isSelected(b));
}

TEST_F(MarkdownRenderBlockSelection, EveryAssignmentOfTheSelectionNotifies)
{
    int changes = 0;
    const Connection connection = manager.objectWillChange.connect([&] { ++changes; });
    manager.select(a, false);
    manager.select(a, false);
    manager.hoveredBlockId = b;
    EXPECT_EQ(changes, 3);
    manager.updateFrames({});
    EXPECT_EQ(changes, 3);
}

class MarkdownRenderBlockSelectionSingle : public MarkdownRenderBlockSelection {
protected:
    MarkdownRenderBlockSelectionSingle()
        : MarkdownRenderBlockSelection({ .allowsMultipleSelection = false, .allowsRangeSelection = false })
    {
    }
};

TEST_F(MarkdownRenderBlockSelectionSingle, WithoutMultipleOrRangeSelectionOneBlockIsSelected)
{
    manager.select(a, false);
    manager.select(b, true);
    EXPECT_EQ(selected(), (Ids { b }));
    manager.selectRange(a, c);
    EXPECT_EQ(selected(), (Ids { c }));
}

TEST_F(MarkdownRenderBlockSelection, HitTestsTakeExactFramesFirstThenTheMargin)
{
    const struct {
        Point point;
        std::optional<int64_t> expected;
    } cases[] = {
        { { 50, 10 }, a },
        { { 0, 0 }, a },
        // Between a and b, 3 points from each: the margin gives the earlier block.
        { { 50, 23 }, a },
        // On a's bottom edge: outside a, so the exact pass finds nothing and the margin finds a.
        { { 50, 20 }, a },
        // On b's right edge and within the margin only.
        { { 100, 30 }, b },
        { { 103.9, 30 }, b },
        { { 104, 30 }, std::nullopt },
        { { 50, 76 }, std::nullopt },
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(manager.blockId(testCase.point), testCase.expected) << testCase.point.x << ", " << testCase.point.y;

    EXPECT_EQ(manager.squaredDistanceToClosestBlock({ 50, 23 }), 9);
    EXPECT_EQ(manager.squaredDistanceToClosestBlock({ 103, 76 }), 9 + 16);
    EXPECT_EQ(manager.squaredDistanceToClosestBlock({ 50, 10 }), 0);

    // Without an order every frame is still tested.
    manager.orderedIds.clear();
    EXPECT_EQ(manager.blockId({ 50, 60 }), c);
    Manager empty(BlockSelectionConfiguration::chat(), center);
    EXPECT_EQ(empty.squaredDistanceToClosestBlock({ 0, 0 }), std::nullopt);
}

TEST_F(MarkdownRenderBlockSelection, FramesWithinHalfAPointAreKept)
{
    const Rect stored = manager.blockFrames().at(a);
    const auto moved = [&](double dy) {
        return std::vector<BlockFrameInfo<int64_t>> { { a, { 0, dy, 100, 20 } }, { b, { 0, 26, 100, 20 } }, { c, { 0, 52, 100, 20 } } };
    };
    manager.updateFrames(moved(0.5));
    EXPECT_EQ(manager.blockFrames().at(a), stored);
    manager.updateFrames(moved(0.6));
    EXPECT_EQ(manager.blockFrames().at(a).minY(), 0.6);

    // One frame fewer replaces them; of two entries for one id the later wins.
    manager.updateFrames({ { a, { 0, 0, 10, 10 } }, { a, { 0, 0, 50, 50 } } });
    EXPECT_EQ(manager.blockFrames().size(), 1u);
    EXPECT_EQ(manager.blockFrames().at(a).width(), 50);
}

TEST_F(MarkdownRenderBlockSelection, DraggingSelectsFromTheStartBlockOnceItIsLeft)
{
    EXPECT_FALSE(manager.updateDrag({ 50, 60 }));
    manager.beginDrag(a);
    EXPECT_FALSE(manager.updateDrag({ 50, 10 }));
    EXPECT_TRUE(manager.selectionMode.get().isNone());
    EXPECT_TRUE(manager.updateDrag({ 50, 60 }));
    EXPECT_EQ(selected(), (Ids { a, b, c }));
    // Far from every block: still ranging, selection unchanged.
    EXPECT_TRUE(manager.updateDrag({ 500, 500 }));
    EXPECT_EQ(selected(), (Ids { a, b, c }));
    EXPECT_TRUE(manager.updateDrag({ 50, 10 }));
    EXPECT_EQ(selected(), (Ids { a }));
    EXPECT_TRUE(manager.endDrag());
    EXPECT_EQ(manager.dragStartId(), std::nullopt);
    EXPECT_FALSE(manager.endDrag());
}

TEST_F(MarkdownRenderBlockSelection, ClearAllClearsTheManagersOfItsScope)
{
    const auto post = [&](std::optional<UserInfo> userInfo) {
        manager.select(a, false);
        manager.beginDrag(a);
        manager.hoveredBlockId = b;
        center.post(BlockSelectionClearCoordinator::clearAll, nullptr, userInfo.value_or(UserInfo {}));
        return manager.selectionMode.get().hasBlockSelection();
    };
    EXPECT_TRUE(post(UserInfo { { "scope", std::string("debug") } }));
    EXPECT_EQ(manager.dragStartId(), a);
    EXPECT_FALSE(post(UserInfo { { "scope", std::string("chat") } }));
    EXPECT_EQ(manager.dragStartId(), std::nullopt);
    EXPECT_FALSE(post(std::nullopt));
    // A scope that is not a string clears like none.
    EXPECT_FALSE(post(UserInfo { { "scope", int64_t(3) } }));
    EXPECT_EQ(manager.hoveredBlockId.get(), b);

    // A released manager no longer observes.
    { Manager released(BlockSelectionConfiguration::chat(), center); }
    center.post(BlockSelectionClearCoordinator::clearAll);
}

TEST(MarkdownRenderBlockSelectionClear, ASuppressedClickDoesNotClearOnce)
{
    // The flag is the process's: start from no pending suppression.
    BlockSelectionClearCoordinator::shouldClearNow();
    EXPECT_TRUE(BlockSelectionClearCoordinator::shouldClearNow());
    BlockSelectionClearCoordinator::suppressOnce();
    EXPECT_FALSE(BlockSelectionClearCoordinator::shouldClearNow());
    EXPECT_TRUE(BlockSelectionClearCoordinator::shouldClearNow());

    EXPECT_EQ(blockSelectionScope("canvas"), BlockSelectionScope::canvas);
    EXPECT_EQ(blockSelectionScope("Chat"), std::nullopt);
    EXPECT_EQ(rawValue(BlockSelectionScope::debug), "debug");
}

TEST_F(MarkdownRenderBlockSelection, ClicksShiftClicksAndDoubleClicksSelectBlocks)
{
    BlockSelectionGestures<int64_t> gestures(manager);
    BlockSelectionClearCoordinator::shouldClearNow();
    const auto click = [&](Point point, int clicks = 1, uint32_t modifiers = 0) {
        gestures.onPress(point, clicks, modifiers);
        gestures.onRelease();
    };
    click({ 10, 30 });
    EXPECT_EQ(selected(), (Ids { b }));
    EXPECT_FALSE(BlockSelectionClearCoordinator::shouldClearNow());
    EXPECT_TRUE(BlockSelectionClearCoordinator::shouldClearNow());

    click({ 10, 60 }, 1, ModifierFlags::shift);
    EXPECT_EQ(selected(), (Ids { b, c }));
    // A press on a selected block keeps the whole selection.
    click({ 10, 60 });
    EXPECT_EQ(selected(), (Ids { b, c }));
    // Empty space clears, but the anchor stays for the next Shift-click.
    click({ 10, 200 });
    EXPECT_TRUE(manager.selectionMode.get().isNone());
    click({ 10, 5 }, 1, ModifierFlags::shift);
    EXPECT_EQ(selected(), (Ids { a, b, c }));
    // Ctrl-click is a plain click: on a selected block it keeps the selection. A double
    // click selects without tracking.
    click({ 10, 30 }, 1, ModifierFlags::command);
    EXPECT_EQ(selected(), (Ids { a, b, c }));
    gestures.onPress({ 10, 5 }, 2, 0);
    EXPECT_EQ(selected(), (Ids { a }));
    EXPECT_FALSE(gestures.isTracking());

    // A link under a single click is opened instead.
    gestures.openLinkAt = [](Point point) { return point.x < 5; };
    click({ 2, 60 });
    EXPECT_EQ(selected(), (Ids { a }));
}

TEST_F(MarkdownRenderBlockSelection, DragsSelectRangesOrStartOutwardDragsPastTheThreshold)
{
    BlockSelectionGestures<int64_t> gestures(manager);
    int outward = 0;
    gestures.onStartExternalDrag = [&](Point) { return ++outward > 0; };

    // From a into c selects the range; far below keeps it; back on a selects a alone.
    gestures.onPress({ 10, 5 }, 1, 0);
    gestures.onDrag({ 10, 15 });
    EXPECT_EQ(selected(), (Ids { a }));
    gestures.onDrag({ 10, 60 });
    EXPECT_EQ(selected(), (Ids { a, b, c }));
    gestures.onDrag({ 10, 300 });
    EXPECT_EQ(selected(), (Ids { a, b, c }));
    gestures.onRelease();
    EXPECT_FALSE(manager.dragStartId());
    EXPECT_EQ(outward, 0);

    // On a selected block: 5 points of travel do nothing, 6 start an outward drag once.
    gestures.onPress({ 10, 30 }, 1, 0);
    gestures.onDrag({ 13, 34 });
    EXPECT_EQ(outward, 0);
    gestures.onDrag({ 10, 36 });
    EXPECT_EQ(outward, 1);
    EXPECT_TRUE(gestures.hasStartedExternalDrag());
    gestures.onDrag({ 10, 60 });
    EXPECT_EQ(outward, 1);
    gestures.onRelease();
    EXPECT_EQ(selected(), (Ids { a, b, c }));

    // An unselected block never drags out.
    manager.select(a, false);
    gestures.onPress({ 10, 30 }, 1, 0);
    gestures.onDrag({ 10, 45 });
    EXPECT_EQ(outward, 1);
    gestures.onRelease();
}

TEST_F(MarkdownRenderBlockSelection, KeysAndTheContextMenuCopyOrClear)
{
    BlockSelectionGestures<int64_t> gestures(manager);
    int copies = 0;
    gestures.onCopy = [&] { ++copies; };
    EXPECT_FALSE(gestures.onKey(KeyCode::c, ModifierFlags::command));
    EXPECT_FALSE(gestures.onContextMenu({ 10, 200 }));

    EXPECT_TRUE(gestures.onContextMenu({ 10, 30 }));
    EXPECT_EQ(selected(), (Ids { b }));
    EXPECT_TRUE(gestures.onKey(KeyCode::c, ModifierFlags::command));
    EXPECT_TRUE(gestures.onKey(KeyCode::c, ModifierFlags::command | ModifierFlags::shift));
    EXPECT_FALSE(gestures.onKey(KeyCode::c, ModifierFlags::command | ModifierFlags::option));
    EXPECT_FALSE(gestures.onKey(KeyCode::c, 0));
    EXPECT_EQ(copies, 2);
    EXPECT_TRUE(gestures.onKey(KeyCode::escape, 0));
    EXPECT_TRUE(manager.selectionMode.get().isNone());
}

} // namespace
} // namespace tolvin::desktop
