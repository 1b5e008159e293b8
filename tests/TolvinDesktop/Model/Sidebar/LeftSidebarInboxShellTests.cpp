// The shell's inbox actions on a real inbox store and board: two-phase placing, skipping
// items already being placed, discarding, and a drag of inbox rows.

#include "Model/Shell/BrowserInboxShellActions.hpp"

#include "Model/Kit/CanvasNotifications.hpp"
#include "TolvinDesktop/Model/BrowserInbox/BrowserInboxTestSupport.hpp"

#include <gtest/gtest.h>

namespace tolvin::desktop {
namespace {

// Starts each test with three captured links whose previews are finished, on a real store and
// board. Sending to another project is replaced by a function that records what it was handed and
// returns the ids in projectAccepts.
class LeftSidebarInboxShell : public testing::BrowserInboxBoardTest {
protected:
    LeftSidebarInboxShell()
    {
        for (const char* url : { "https://a.example/", "https://b.example/", "https://c.example/" })
            store().enqueue(testing::capture(url));
        finishPreviews();
    }

    // Reads the store anew on each call and keeps its order, so once an item is placed ids()[0] is
    // the next one.
    std::vector<Uuid> ids() const
    {
        std::vector<Uuid> result;
        for (const auto& item : m_store->items.get())
            result.push_back(item.id);
        return result;
    }
    // The id must still be in the store, as the record is used without a check.
    BrowserInboxPreviewState state(const Uuid& id) const { return m_store->record(id)->previewState; }

    AppShellModel shell { model, center, &pump.executor() };
    std::vector<std::vector<BrowserInboxItemRecord>> sentToProject;
    // Empty unless a test fills it, which plays a project that took nothing.
    std::set<Uuid> projectAccepts;
    // Declared last, since its initialiser takes shell and its function uses the two members
    // above.
    BrowserInboxShellActions actions { shell, model, store(), center, [this](const auto& items, const RecentProjectItem&) {
                                          sentToProject.push_back(items);
                                          return projectAccepts;
                                      } };
};

TEST_F(LeftSidebarInboxShell, AnItemIsPlacedOnceEvenWhenAddedTwice)
{
    ASSERT_EQ(ids().size(), 3u);
    const Uuid first = ids()[0];
    const size_t cards = model.cards().size();
    actions.addInboxItemToCanvas(first);
    // The first call already took the item out of the store, so this one finds nothing to place.
    actions.addInboxItemToCanvas(first);
    EXPECT_EQ(model.cards().size(), cards + 1);
    EXPECT_FALSE(store().record(first));

    // An item already being placed (a drop on the canvas, say) is not placed again.
    const Uuid second = ids()[0];
    ASSERT_TRUE(store().beginMaterialization(second));
    actions.addInboxItemToCanvas(second);
    EXPECT_EQ(model.cards().size(), cards + 1);
    EXPECT_EQ(state(second), BrowserInboxPreviewState::materializing);

    // An id the store no longer holds is skipped.
    actions.addInboxItemToCanvas(Uuid::random());
    actions.addInboxItemsToCanvas({ Uuid::random() });
    EXPECT_EQ(model.cards().size(), cards + 1);
}

TEST_F(LeftSidebarInboxShell, SeveralItemsStartInTheInboxsOrderAndSkipThoseBeingPlaced)
{
    const auto all = ids();
    ASSERT_TRUE(store().beginMaterialization(all[1]));
    // Asked for as 2, 0, 1: item 1 is already being placed and is skipped, and the others come
    // back as 0, 2.
    const auto started = actions.beginMaterialization({ all[2], all[0], all[1] });
    ASSERT_EQ(started.size(), 2u);
    EXPECT_EQ(started[0].id, all[0]);
    EXPECT_EQ(started[1].id, all[2]);
    EXPECT_EQ(state(all[0]), BrowserInboxPreviewState::materializing);

    // The second argument names the items that were really placed. Item 0 leaves the store, and
    // item 2, started but not placed, becomes ready again.
    actions.finishMaterialization(started, { all[0] });
    EXPECT_FALSE(store().record(all[0])) << "placed: out of the inbox";
    EXPECT_EQ(state(all[2]), BrowserInboxPreviewState::ready) << "not placed: its state back";
}

TEST_F(LeftSidebarInboxShell, AnotherProjectThatFailsGivesEveryItemBack)
{
    const auto all = ids();
    // Both items go out in one call, and as projectAccepts is empty neither of them leaves the
    // inbox.
    actions.addInboxItemsToProject(RecentProjectItem { .id = "/elsewhere", .path = "/elsewhere" }, { all[0], all[2] });
    ASSERT_EQ(sentToProject.size(), 1u);
    EXPECT_EQ(sentToProject[0].size(), 2u);
    EXPECT_EQ(ids(), all);
    EXPECT_EQ(state(all[0]), BrowserInboxPreviewState::ready);

    // The open board's own folder is the canvas.
    const size_t cards = model.cards().size();
    // Id and path are those of the open board, so the items become cards here and the number of
    // recorded calls stays at one.
    actions.addInboxItemsToProject(RecentProjectItem { .id = project.path().native(), .path = project.path().native() }, { all[0], all[2] });
    EXPECT_EQ(sentToProject.size(), 1u);
    EXPECT_EQ(model.cards().size(), cards + 2);
    EXPECT_EQ(ids(), std::vector<Uuid> { all[1] });
}

TEST_F(LeftSidebarInboxShell, DiscardingEveryItemIsOneDiscardAll)
{
    auto all = ids();
    actions.discardInboxItems({ all[0], all[1] });
    EXPECT_EQ(analytics->count("browser_inbox_item_discarded"), 2u);
    EXPECT_EQ(ids(), std::vector<Uuid> { all[2] });
    // The one id left, named twice, still covers the whole inbox, so this counts as one discard of
    // all and adds no single discards.
    actions.discardInboxItems({ all[2], all[2] });
    EXPECT_EQ(analytics->count("browser_inbox_items_discarded_all"), 1u);
    EXPECT_EQ(analytics->count("browser_inbox_item_discarded"), 2u);
    EXPECT_TRUE(ids().empty());
    // An empty request on an empty inbox leaves nothing out either, yet it must not count as a
    // discard of all.
    actions.discardInboxItems({});
    EXPECT_EQ(analytics->count("browser_inbox_items_discarded_all"), 1u);
}

TEST_F(LeftSidebarInboxShell, ADragLeavesFocusModeAndItsEndShowsTheInbox)
{
    int reclaims = 0;
    const auto token = center.addObserver(CanvasNotifications::canvasReclaimFocus, nullptr, [&](const Notification&) { ++reclaims; });
    actions.handleInboxDragEnded({});
    EXPECT_EQ(reclaims, 0) << "no drag began";
    // A start without rows is no drag, so the flag stays off and focus mode would not be left for
    // it.
    actions.handleInboxDragStarted({});
    EXPECT_FALSE(actions.isInboxDragActive());

    model.toggleFocusMode();
    ASSERT_TRUE(model.isFocusMode.get());
    actions.handleInboxDragStarted(ids());
    EXPECT_TRUE(actions.isInboxDragActive());
    EXPECT_FALSE(model.isFocusMode.get());
    EXPECT_TRUE(shell.isLeftSidebarOpen.get());
    // Ending the drag switches the sidebar to the inbox and asks the canvas once to take focus
    // back.
    actions.handleInboxDragEnded(ids());
    EXPECT_EQ(shell.sidebarMode.get(), SidebarMode::inbox);
    EXPECT_EQ(reclaims, 1);
}

} // namespace
} // namespace tolvin::desktop
