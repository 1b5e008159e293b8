// The canvas's right-click menu on a display: a secondary click from xdotool on a card
// opens its popover (menu.png), and "Share" > "Publish to Web..." chosen through the
// popover's actions publishes to a loopback share service, shows "Publish Complete" and
// leaves the link on the clipboard.
#include "CanvasGtkSupport.hpp"

#include "Model/Services/Sharing/PublicShareService.hpp"
#include "Model/ViewModels/ContextMenus/CanvasContextMenus.hpp"
#include "Model/ViewModels/ContextMenus/CanvasShareCommands.hpp"
#include "Platform/SerialExecutor.hpp"
#include "TolvinDesktop/Model/Sharing/SharingTestSupport.hpp"
#include "UI/Kit/GtkModalRunner.hpp"
#include "support/TestFolder.hpp"
#include "support/desktop/CanvasHarnessWindow.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

namespace tolvin::desktop::testing {
namespace {

bool xdotool(const std::string& arguments) { return std::system(("xdotool " + arguments).c_str()) == 0; }

// Searches depth first, the widget itself included, and needs the whole text to match, not a part
// of it.
bool hasLabel(Gtk::Widget& widget, const std::string& text)
{
    if (auto* label = dynamic_cast<Gtk::Label*>(&widget); label && label->get_text().raw() == text)
        return true;
    for (Gtk::Widget* child = widget.get_first_child(); child; child = child->get_next_sibling())
        if (hasLabel(*child, text))
            return true;
    return false;
}

class ContextMenusDisplay : public ::testing::Test {
protected:
    ContextMenusDisplay()
    {
        // The board is copied into the folder before the harness opens it.
        copyTwelveCardBoard(board);
        harness = std::make_unique<CanvasHarnessWindow>(board);
    }

    bool laidOut()
    {
        // The order counts: the board is loaded, then the viewport has an area, then a frame has
        // passed. Card rectangles are read only after this.
        return harness->loaded() && runMainLoopUntil([&] { return harness->scrollView().scrollModel().viewport().hasVisibleArea(); })
            && waitForFrame(harness->scrollView());
    }

    // A card that can be published, fully in view.
    const CanvasCard* publishableCard()
    {
        CanvasViewModel& model = harness->model();
        for (const auto& card : model.visibleCards()) {
            const Rect inView = viewRectOfCard(harness->scrollView(), card->id);
            // The card's top left corner must be in view and both sides longer than 40, so the
            // point 20 in from that corner, which the test clicks, lies on the card. Chats,
            // folders and cards with a reason against sharing are passed over.
            if (card->card.kind != CardKind::chat && !card->card.isFolder() && !CanvasContextMenus::shareExportDisabledReason(*card, model.cards())
                && inView.minX() > 0 && inView.minY() > 0 && inView.width() > 40 && inView.height() > 40)
                return card.get();
        }
        return nullptr;
    }

    // Declared first and so destroyed last: the harness goes before the folder that its board lies
    // in.
    tolvin::testing::TestFolder folder;
    std::filesystem::path board = folder.path() / "board";
    std::unique_ptr<CanvasHarnessWindow> harness;
};

TEST_F(ContextMenusDisplay, ASecondaryClickOnACardOpensItsMenuAndPublishing)
{
    harness->window().set_title("context-menus");
    ASSERT_TRUE(laidOut());
    const CanvasCard* target = publishableCard();
    ASSERT_NE(target, nullptr);
    const Uuid id = target->id;
    const Rect inView = viewRectOfCard(harness->scrollView(), id);
    graphene_point_t from = GRAPHENE_POINT_INIT(float(inView.minX() + 20), float(inView.minY() + 20));
    graphene_point_t to;
    // Turns the point from the scroll view's coordinates into the window's, which xdotool's
    // --window option expects.
    ASSERT_TRUE(gtk_widget_compute_point(GTK_WIDGET(harness->scrollView().gobj()), GTK_WIDGET(harness->window().gobj()), &from, &to));

    CanvasContextMenuController& menus = harness->scrollView().contextMenu();
    ASSERT_TRUE(xdotool("search --sync --name 'context-menus' windowfocus --sync mousemove --window %1 " + std::to_string(int(to.x)) + " "
        + std::to_string(int(to.y)) + " click 3"));
    ASSERT_TRUE(runMainLoopUntil([&] { return menus.menu() && menus.menu()->popover().get_mapped() && menus.menu()->popover().get_width() > 0; }));
    // The secondary click also selects: the card under the pointer is now the whole selection.
    EXPECT_EQ(harness->model().selectedCardIds(), std::set<Uuid> { id });
    bool drawn = false;
    // Waits for a frame of the mapped popover before it is captured. Returning false removes the
    // callback after its first run.
    menus.menu()->popover().add_tick_callback([&drawn](const Glib::RefPtr<Gdk::FrameClock>&) {
        drawn = true;
        return false;
    });
    ASSERT_TRUE(runMainLoopUntil([&] { return drawn; }));
    WidgetCapture::writePNG(menus.menu()->popover(), canvasArtifact("menu.png"));
    EXPECT_TRUE(hasLabel(menus.menu()->popover(), "Remove"));

    // Publishing through the menu's own action.
    ShareClientHarness service;
    SerialExecutor worker;
    TaskScheduler scheduler(MainExecutor::instance(), worker);
    GtkModalRunner runner(&harness->window());
    CanvasShareCommands share(harness->model(), runner, scheduler,
        { .makeShareService =
                [&service](PublicShareService::ApproveFiles approve) {
                    // The shared pointer has an empty owner and merely points at the harness's
                    // client, so releasing it deletes nothing. The local service must therefore
                    // outlive the share service.
                    return std::make_shared<PublicShareService>(std::shared_ptr<const ShareServiceClient>(std::shared_ptr<void>(), &service.client), std::move(approve));
                } });
    menus.setShareCommands(&share);

    // Builds the entries again for the card's position to find where "Share" stands; the open menu
    // is then addressed by that index, so both must list the same entries in the same order.
    const MenuSpec spec = *CanvasContextMenus(harness->model()).menuForRightClick(target->position);
    size_t shareIndex = 0;
    while (shareIndex < spec.entries.size() && spec.entries[shareIndex].title != "Share")
        ++shareIndex;
    ASSERT_LT(shareIndex, spec.entries.size());
    const std::string action = menus.menu()->actionNameFor({ shareIndex, 0 });
    ASSERT_FALSE(action.empty());
    // The action group wants the bare name, so all up to the first dot is cut off. With no dot,
    // npos + 1 wraps to 0 and the whole name is used.
    menus.menu()->actions()->activate_action(action.substr(action.find('.') + 1));

    ASSERT_TRUE(runMainLoopUntil([&] { return runner.currentDialog() && runner.currentDialog()->get_mapped(); }));
    EXPECT_TRUE(hasLabel(*runner.currentDialog(), "Publish Complete"));
    ASSERT_EQ(service.server.requests("/api/share/create").size(), 1u);

    std::optional<std::string> clipboard;
    // Here board is the clipboard and hides the fixture's path of that name.
    auto board = harness->window().get_clipboard();
    board->read_text_async([&](Glib::RefPtr<Gio::AsyncResult>& result) { clipboard = board->read_text_finish(result); });
    ASSERT_TRUE(runMainLoopUntil([&] { return clipboard.has_value(); }));
    EXPECT_EQ(*clipboard, "https://tolvin.example/s/share-1");

    const auto buttons = runner.currentButtons();
    ASSERT_EQ(buttons.size(), 2u);
    buttons[1]->activate();
    // Besides the dialog closing, no task may still be running when the local service, worker and
    // scheduler are destroyed.
    ASSERT_TRUE(runMainLoopUntil([&] { return runner.currentDialog() == nullptr && scheduler.runningTaskCount() == 0; }));
    // The menu controller lives on in the harness, so it must drop its pointer to the local
    // commands.
    menus.setShareCommands(nullptr);
}

} // namespace
} // namespace tolvin::desktop::testing
