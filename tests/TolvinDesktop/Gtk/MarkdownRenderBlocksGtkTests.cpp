// Selectable blocks on a display: the container reports its blocks' frames, turns its
// handlers into selection, copy, a menu, outward drags, link opening and sideways
// scrolling; the markdown block view hosted in it; the block wrapper's tints and their
// fades on a fake clock; the editable table block.
#include "UI/Views/Markdown/BlockSelectableMarkdownView.hpp"
#include "UI/Views/Markdown/BlockSelectionContainerView.hpp"
#include "UI/Views/Markdown/MarkdownEditableTableBlockView.hpp"
#include "UI/Views/Markdown/MarkdownRenderView.hpp"

#include "CanvasGtkSupport.hpp"
#include "ToolbarKitGtkSupport.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace tolvin::desktop {
namespace {

using testing::WidgetWindow;

// Stands in for the desktop: addresses are written down in order and nothing is opened, so a test
// can check exactly what would have been launched.
class RecordingLauncher final : public DesktopLauncher {
public:
    void launch(const Url& url) override { launched.push_back(url.string()); }
    void showItems(const std::vector<std::filesystem::path>&) override { }

    std::vector<std::string> launched;
};

// The size request is a minimum, with the width left open. A block comes out at the given height
// only as long as the label's text needs no more than that.
std::unique_ptr<Gtk::Widget> fixedBlock(int height)
{
    auto block = std::make_unique<Gtk::Label>("block");
    block->set_size_request(-1, height);
    return block;
}

// The container works on the manager, so the manager is declared first and outlives it. The window
// comes after both and is destroyed while the container it shows still exists. Tests call the
// container's handlers directly, with points in its own coordinates, and read the outcome from the
// manager.
class MarkdownRenderBlockContainer : public ::testing::Test {
protected:
    MarkdownRenderBlockContainer()
        : manager(BlockSelectionConfiguration::chat())
        , container(manager)
    {
        // This is the width of 300 that the expected block frames below carry.
        container.set_size_request(300, -1);
        container.onCopy = [this] { ++copies; };
    }

    // Shows the container only once it has its blocks, then waits for the layout, since frames are
    // read straight afterwards. The assertion returns from this helper alone, so a test goes on
    // after a failure here.
    void showBlocks(std::vector<BlockSelectionContainerView<int64_t>::Block> blocks)
    {
        container.setBlocks(std::move(blocks));
        window = std::make_unique<WidgetWindow>(container);
        ASSERT_TRUE(window->waitUntilShown(container));
    }

    void showThreeBlocks()
    {
        std::vector<BlockSelectionContainerView<int64_t>::Block> blocks;
        // Each block takes 20 points of content plus 8 more. Of those 8, 2 above and 2 below count
        // as part of its frame and 4 are left under it, so blocks start 28 points apart.
        for (int64_t id = 0; id < 3; ++id)
            blocks.push_back({ id, fixedBlock(20), 8, 2 });
        showBlocks(std::move(blocks));
    }

    // Pairs each press with its release, so no press is left open for the next step. Tests about
    // dragging call the two halves themselves.
    void click(Point point, int clicks = 1, Gdk::ModifierType state = Gdk::ModifierType(0))
    {
        container.primaryPressed(point, clicks, state);
        container.primaryReleased();
    }

    // Copied into an ordered set so that a comparison does not depend on the order in which the
    // blocks were selected.
    std::set<int64_t> selected() const
    {
        const auto& ids = manager.selectionMode.get().selectedIds();
        return { ids.begin(), ids.end() };
    }

    BlockSelectionManager<int64_t> manager;
    BlockSelectionContainerView<int64_t> container;
    std::unique_ptr<WidgetWindow> window;
    int copies = 0;
};

TEST_F(MarkdownRenderBlockContainer, ReportsEachBlocksFrameWithoutTheGapBelowIt)
{
    showThreeBlocks();
    EXPECT_EQ(manager.orderedIds, (std::vector<int64_t> { 0, 1, 2 }));
    // The count is asserted first because looking up a missing id with at would throw.
    ASSERT_EQ(manager.blockFrames().size(), 3u);
    // 20 points of content and 2 of padding above and below; 4 points between blocks.
    EXPECT_EQ(manager.blockFrames().at(0), (Rect { 0, 0, 300, 24 }));
    EXPECT_EQ(manager.blockFrames().at(1), (Rect { 0, 28, 300, 24 }));
    EXPECT_EQ(manager.blockFrames().at(2), (Rect { 0, 56, 300, 24 }));
    // Three steps of 28 make 84, so the 4 points under the last block are counted as well.
    EXPECT_EQ(container.get_height(), 84);
    // A height of 26 falls in the gap between 24 and 28, outside every reported frame, yet it
    // still belongs to the block above.
    EXPECT_EQ(manager.blockId({ 10, 26 }), 0);
    EXPECT_TRUE(BlockContainerSupport::isInsideBlockContainer(&container.wrapper(2)->content()));
    EXPECT_FALSE(BlockContainerSupport::isInsideBlockContainer(container.get_parent()));
}

TEST_F(MarkdownRenderBlockContainer, ClicksKeysAndTheMenuSelectAndCopyBlocks)
{
    showThreeBlocks();
    BlockSelectionClearCoordinator::shouldClearNow();
    // A height of 30 lies in block 1, which spans 28 to 52, and the 60 used below lies in block 2,
    // which spans 56 to 80.
    click({ 10, 30 });
    EXPECT_EQ(selected(), (std::set<int64_t> { 1 }));
    EXPECT_TRUE(container.wrapper(1)->isSelected());
    EXPECT_FALSE(container.wrapper(0)->isSelected());
    EXPECT_TRUE(container.copyAction()->get_enabled());
    EXPECT_FALSE(BlockSelectionClearCoordinator::shouldClearNow());
    click({ 10, 60 }, 1, Gdk::ModifierType::SHIFT_MASK);
    EXPECT_EQ(selected(), (std::set<int64_t> { 1, 2 }));

    // Ctrl+C and Ctrl+Shift+C copy, Ctrl+Alt+C does not; Escape clears.
    EXPECT_TRUE(container.keyPressed(GDK_KEY_c, Gdk::ModifierType::CONTROL_MASK));
    // With Shift held the key arrives as a capital C, so both key values have to be recognised.
    EXPECT_TRUE(container.keyPressed(GDK_KEY_C, Gdk::ModifierType::CONTROL_MASK | Gdk::ModifierType::SHIFT_MASK));
    EXPECT_FALSE(container.keyPressed(GDK_KEY_c, Gdk::ModifierType::CONTROL_MASK | Gdk::ModifierType::ALT_MASK));
    EXPECT_EQ(copies, 2);
    EXPECT_TRUE(container.keyPressed(GDK_KEY_Escape, Gdk::ModifierType(0)));
    EXPECT_TRUE(selected().empty());
    EXPECT_FALSE(container.copyAction()->get_enabled());
    // With nothing selected the key is not taken, which leaves it free for another handler.
    EXPECT_FALSE(container.keyPressed(GDK_KEY_c, Gdk::ModifierType::CONTROL_MASK));

    // The menu on an unselected block selects it and offers "Copy", which copies; on
    // empty space with nothing selected there is no block menu.
    EXPECT_FALSE(container.secondaryPressed({ 10, 200 }));
    // The refused press at 200 was below all 84 points of blocks. This one, at height 5, falls in
    // block 0.
    ASSERT_TRUE(container.secondaryPressed({ 10, 5 }));
    EXPECT_EQ(selected(), (std::set<int64_t> { 0 }));
    ASSERT_TRUE(container.selectionMenu());
    const auto model = container.selectionMenu()->get_menu_model();
    // The entries sit inside a section, so the label is reached in two steps: the section linked
    // from the menu's first item, then the first item of that section.
    const auto section = model->get_item_link(0, Gio::MenuModel::Link::SECTION);
    ASSERT_TRUE(section);
    const auto label = section->get_item_attribute(0, Gio::MenuModel::Attribute::LABEL, Glib::VARIANT_TYPE_STRING);
    EXPECT_EQ(Glib::VariantBase::cast_dynamic<Glib::Variant<Glib::ustring>>(label).get(), "Copy");
    // Activating by name goes through the container's action group, so this also covers the group
    // and action names. The count rises from 2 to 3, which shows that the refused keys added
    // nothing.
    container.activate_action("blocks.copy");
    EXPECT_EQ(copies, 3);
}

TEST_F(MarkdownRenderBlockContainer, AnOutwardDragStartsOnlyFromASelectedBlockPastTheThreshold)
{
    showThreeBlocks();
    int provided = 0;
    // Counting the calls shows whether the content is built for a refused drag as well.
    container.dragProvider = [&] {
        ++provided;
        return Gdk::ContentProvider::create("text/plain;charset=utf-8", Glib::Bytes::create("x", 1));
    };
    // A press on an unselected block selects it and never drags out.
    container.primaryPressed({ 10, 5 }, 1, Gdk::ModifierType(0));
    // The move of 20 points is far past the threshold. What rules the drag out is that the block
    // was not yet selected when the press began.
    EXPECT_FALSE(container.prepareOutwardDrag({ 10, 25 }));
    container.primaryReleased();

    container.primaryPressed({ 10, 5 }, 1, Gdk::ModifierType(0));
    // The same block is selected by now, so only the distance decides: from 10 to 15 is 5 points
    // and too short, from 10 to 16 is 6 and enough.
    EXPECT_FALSE(container.prepareOutwardDrag({ 15, 5 }));
    EXPECT_TRUE(container.prepareOutwardDrag({ 16, 5 }));
    container.primaryReleased();
    // One call for three attempts: the two refused ones never asked for content.
    EXPECT_EQ(provided, 1);
    EXPECT_EQ(selected(), (std::set<int64_t> { 0 }));
    ASSERT_TRUE(BlockContainerSupport::dragIcon());
    EXPECT_EQ(BlockContainerSupport::dragIcon()->get_intrinsic_width(), 140);
}

TEST_F(MarkdownRenderBlockContainer, ASingleClickOnALinkOpensItThroughTheDesktopOpener)
{
    RecordingLauncher launcher;
    DesktopOpener opener(launcher, nullptr, nullptr);
    auto view = std::make_unique<MarkdownRenderView>();
    view->applyRenderState(MarkdownRenderState::forMarkdown("[docs](example.com/a) and [ftp](ftp://files.example/x) end", 1, std::nullopt,
        Rgba { 0.2, 0.2, 0.2, 1 }, Rgba { 0, 0, 0, 0 }, true, MarkdownRenderContext::chat));
    view->setDesktopOpener(&opener);
    // The reference is taken before the pointer is moved into the block. The widget itself stays
    // where it is, so the reference holds while the container keeps the block.
    MarkdownRenderView& shown = *view;
    std::vector<BlockSelectionContainerView<int64_t>::Block> blocks;
    // With no gap and no padding, the view's coordinates match the container's. A point found with
    // linkAt can therefore be handed to click unchanged.
    blocks.push_back({ 0, std::move(view), 0, 0 });
    showBlocks(std::move(blocks));

    // The first link's characters, and the second's, along the first line.
    const double y = 8;
    std::optional<double> web;
    std::optional<double> ftp;
    // Steps along the line one point at a time and stops at the first point of the second link.
    // The web position is overwritten on each hit, so it ends on the last point found on the first
    // link.
    for (double x = 0; x < 300 && !ftp; x += 1) {
        if (const auto url = shown.linkAt({ x, y }))
            (url->scheme() == "https" ? web : ftp) = x;
    }
    ASSERT_TRUE(web && ftp);

    // The Markdown gives this address without a scheme, and it is expected to be opened as https.
    click({ *web, y });
    EXPECT_EQ(launcher.launched, (std::vector<std::string> { "https://example.com/a" }));
    EXPECT_TRUE(selected().empty());
    // An address the opener would ask about is refused without someone to ask, and the
    // click selects the block instead.
    click({ *ftp, y });
    EXPECT_EQ(launcher.launched.size(), 1u);
    EXPECT_EQ(selected(), (std::set<int64_t> { 0 }));
}

TEST_F(MarkdownRenderBlockContainer, SidewaysScrollsGoToANestedScrollableView)
{
    auto scrolled = std::make_unique<Gtk::ScrolledWindow>();
    scrolled->set_policy(Gtk::PolicyType::AUTOMATIC, Gtk::PolicyType::NEVER);
    auto wide = Gtk::make_managed<Gtk::Label>("wide");
    wide->set_size_request(1000, 30);
    scrolled->set_child(*wide);
    // Taken before the pointer moves into the block list, so the table's adjustment can still be
    // reached afterwards.
    Gtk::ScrolledWindow& table = *scrolled;
    std::vector<BlockSelectionContainerView<int64_t>::Block> blocks;
    blocks.push_back({ 0, fixedBlock(20), 0, 0 });
    blocks.push_back({ 1, std::move(scrolled), 0, 0 });
    showBlocks(std::move(blocks));
    const auto adjustment = table.get_hadjustment();
    // A precondition for the rest: the 1000-point label has to overflow the 300-point container,
    // or there would be nothing to scroll.
    ASSERT_GT(adjustment->get_upper(), adjustment->get_page_size());

    // The cases pin down the limits. Without the last argument the sideways part must reach half
    // of the vertical one: 2 against 4 passes and 1.9 does not. With it, a purely vertical 3
    // counts as sideways, but 0.05 is too small to count.
    EXPECT_TRUE(BlockContainerSupport::hasHorizontalScrollIntent(0, 3, true));
    EXPECT_TRUE(BlockContainerSupport::hasHorizontalScrollIntent(2, 4, false));
    EXPECT_FALSE(BlockContainerSupport::hasHorizontalScrollIntent(1.9, 4, false));
    EXPECT_FALSE(BlockContainerSupport::hasHorizontalScrollIntent(0.05, 0, true));

    // Over the table: a vertical scroll goes on, a sideways one and Shift with the wheel
    // scroll the table. Over the plain block nothing is taken.
    container.pointerMoved({ 20, 40 });
    EXPECT_FALSE(container.scrolled(0, 10, Gdk::ModifierType(0), false));
    // The scroll call carries no position, so its target comes from the last pointerMoved. A
    // height of 40 is over the table, which starts at 20, and a height of 5 is over the plain
    // block.
    EXPECT_TRUE(container.scrolled(30, 0, Gdk::ModifierType(0), false));
    EXPECT_EQ(adjustment->get_value(), 30);
    // With Shift the vertical 10 is applied sideways, taking the table from 30 to 40.
    EXPECT_TRUE(container.scrolled(0, 10, Gdk::ModifierType::SHIFT_MASK, false));
    EXPECT_EQ(adjustment->get_value(), 40);
    container.pointerMoved({ 20, 5 });
    EXPECT_FALSE(container.scrolled(30, 0, Gdk::ModifierType(0), false));

    // A touchpad gesture that began over the table keeps scrolling it while it drifts
    // vertically, until it ends.
    container.pointerMoved({ 20, 40 });
    // The table becomes the gesture's target because the pointer is over it now, so pointerMoved
    // has to come first.
    container.scrollGestureBegan();
    EXPECT_TRUE(container.scrolled(10, 0, Gdk::ModifierType(0), false));
    container.pointerMoved({ 20, 5 });
    // The event is taken although the pointer has left the table, but its vertical 10 is not
    // turned sideways. The value stays at the 50 reached by the previous scroll.
    EXPECT_TRUE(container.scrolled(0, 10, Gdk::ModifierType(0), false));
    EXPECT_EQ(adjustment->get_value(), 50);
    container.scrollGestureEnded();
    // Once the gesture has ended, the pointer's place over the plain block counts again and the
    // scroll is let through.
    EXPECT_FALSE(container.scrolled(0, 10, Gdk::ModifierType(0), false));
}

// The middle of a block's reported frame.
Point middleOf(BlockSelectionManager<int64_t>& manager, int64_t id)
{
    // The lookup throws for a block without a reported frame, so the container has to be laid out
    // before this is used.
    const Rect frame = manager.blockFrames().at(id);
    return { frame.minX() + frame.width() / 2, frame.minY() + frame.height() / 2 };
}

Point moved(Point point, double dx, double dy)
{
    return { point.x + dx, point.y + dy };
}

TEST(MarkdownRenderBlockView, TheMarkdownBlocksAreSelectedCopiedAndDraggedThroughTheirContainer)
{
    BlockSelectableMarkdownView view("First paragraph\n\n- one\n- two\n\nLast", {});
    view.set_size_request(320, -1);
    WidgetWindow window(view);
    ASSERT_TRUE(window.waitUntilShown(view));
    auto* container = view.container();
    ASSERT_NE(container, nullptr);
    auto& manager = view.selectionManager();
    // Each list item is a block of its own: the first paragraph is 0, the items are 1 and 2, and
    // the last paragraph is 3.
    ASSERT_EQ(manager.orderedIds, (std::vector<int64_t> { 0, 1, 2, 3 }));
    ASSERT_EQ(view.renderViews().size(), 4u);
    // 12 points at the sides in the chat scope, 6 above and below the text.
    EXPECT_EQ(&container->wrapper(1)->content(), view.renderViews()[1]);
    EXPECT_EQ(view.renderViews()[1]->get_margin_start(), 12);
    EXPECT_EQ(view.renderViews()[1]->get_margin_top(), 6);
    EXPECT_FALSE(view.renderViews()[1]->appliedRenderState()->isSelectable) << "chat blocks select whole";

    // A click and a Shift-click select the list; Ctrl+C puts it on the clipboard.
    container->primaryPressed(middleOf(manager, 1), 1, Gdk::ModifierType(0));
    container->primaryReleased();
    container->primaryPressed(middleOf(manager, 2), 1, Gdk::ModifierType::SHIFT_MASK);
    container->primaryReleased();
    EXPECT_TRUE(container->wrapper(2)->isSelected());
    ASSERT_TRUE(view.selectionContent());
    // Neighbouring items are joined by a single line break, so they stay one tight list and are
    // not split by a blank line.
    EXPECT_EQ(view.selectionContent()->markdownText(), "- one\n- two");
    const auto clipboard = view.get_clipboard();
    // Plain text is put on the clipboard first, so the custom format found afterwards can only
    // come from this copy. The same is done before the menu's copy, where the first copy would
    // otherwise satisfy the check.
    clipboard->set_text("older");
    ASSERT_TRUE(container->keyPressed(GDK_KEY_c, Gdk::ModifierType::CONTROL_MASK));
    EXPECT_TRUE(clipboard->get_formats()->contain_mime_type("com.tolvin.llm-markdown"));

    // The menu on another block selects it alone, and its "Copy" copies it.
    clipboard->set_text("older");
    ASSERT_TRUE(container->secondaryPressed(middleOf(manager, 3)));
    EXPECT_EQ(view.selectionContent()->markdownText(), "Last");
    container->activate_action("blocks.copy");
    EXPECT_TRUE(clipboard->get_formats()->contain_mime_type("com.tolvin.llm-markdown"));

    // A press on the selected block moved 6 points drags it out.
    container->primaryPressed(middleOf(manager, 3), 1, Gdk::ModifierType(0));
    // The menu has already selected block 3, so this press begins on a selected block, which a
    // drag outwards requires.
    const auto provider = container->prepareOutwardDrag(moved(middleOf(manager, 3), 6, 0));
    container->primaryReleased();
    ASSERT_TRUE(provider);
    EXPECT_TRUE(provider->ref_formats()->contain_mime_type("com.tolvin.llm-markdown"));
}

TEST(MarkdownRenderBlockView, DraggingOutCanBeTurnedOffAndABlankTextHasNoBlocks)
{
    BlockSelectionConfiguration configuration = BlockSelectionConfiguration::chat();
    // Only this setting differs from the chat configuration, so the refused drag below can be put
    // down to it.
    configuration.allowsDragToExternal = false;
    BlockSelectableMarkdownView view("# Title\n\nBody text", {}, configuration);
    view.set_size_request(320, -1);
    WidgetWindow window(view);
    ASSERT_TRUE(window.waitUntilShown(view));
    auto& manager = view.selectionManager();
    auto* container = view.container();
    // The first click selects the block, so the second press begins on a selected one. Together
    // with a move of 10 points, past the 6 that are enough elsewhere, this meets the other
    // conditions for a drag.
    container->primaryPressed(middleOf(manager, 0), 1, Gdk::ModifierType(0));
    container->primaryReleased();
    container->primaryPressed(middleOf(manager, 0), 1, Gdk::ModifierType(0));
    EXPECT_FALSE(container->prepareOutwardDrag(moved(middleOf(manager, 0), 10, 0)));
    container->primaryReleased();
    EXPECT_EQ(view.selectionContent()->markdownText(), "# Title") << "the press keeps its block selected";

    // Text of nothing but white space gets no container. One render view is still made and placed
    // directly in the view, so code that uses container() has to allow for null.
    BlockSelectableMarkdownView blank(" \n\t", {});
    EXPECT_EQ(blank.container(), nullptr);
    ASSERT_EQ(blank.renderViews().size(), 1u);
    EXPECT_EQ(blank.renderViews()[0]->get_parent(), &blank);
    EXPECT_FALSE(BlockContainerSupport::isInsideBlockContainer(blank.renderViews()[0]));
}

TEST(MarkdownRenderBlockWrapper, TintsFadeAndTheHoverFlashHoldsThenFades)
{
    using std::chrono::milliseconds;
    // The wrapper reads its time from this clock, so it is declared first. Time moves only through
    // advance, which lets the opacities be checked at exact moments without a window.
    FakeClock clock;
    SelectableBlockWrapper wrapper(fixedBlock(20), "7", 0, 0, clock);
    EXPECT_EQ(wrapper.selectedBackgroundOpacity(), 0);

    // The flash fades in over 0.1 s, holds to 0.2 s, then fades out over a second.
    wrapper.pointerEntered();
    EXPECT_EQ(wrapper.hoverOverlayOpacity(), 0);
    clock.advance(milliseconds(50));
    // Half of the 0.1 s fade gives half of the full 0.05.
    EXPECT_NEAR(wrapper.hoverOverlayOpacity(), 0.025, 1e-9);
    clock.advance(milliseconds(50));
    EXPECT_NEAR(wrapper.hoverOverlayOpacity(), 0.05, 1e-9);
    clock.advance(milliseconds(150));
    // At 250 ms the flash is 50 ms into its one-second fade out. An even fade would show 0.0475,
    // and the loose bounds leave room for an easing curve.
    const double fading = wrapper.hoverOverlayOpacity();
    EXPECT_GT(fading, 0.04);
    EXPECT_LT(fading, 0.05);
    // Entering again restarts it from what shows, with its hold.
    wrapper.pointerLeft();
    // No time passes between leaving and entering, so the equal value shows that leaving does not
    // cut the flash short and that entering does not jump back to 0.
    wrapper.pointerEntered();
    EXPECT_NEAR(wrapper.hoverOverlayOpacity(), fading, 1e-9);
    // At 190 ms the flash has faded back up and is still within its hold. Another 1010 ms make
    // 1200, which is 200 up to the end of the hold plus the full second of fading out.
    clock.advance(milliseconds(190));
    EXPECT_NEAR(wrapper.hoverOverlayOpacity(), 0.05, 1e-9);
    clock.advance(milliseconds(1010));
    EXPECT_EQ(wrapper.hoverOverlayOpacity(), 0);

    // Selecting fades the steady tint in over 0.1 s; a selected block never flashes.
    wrapper.setSelected(true);
    EXPECT_EQ(wrapper.selectedBackgroundOpacity(), 0);
    clock.advance(milliseconds(50));
    // Half-way through the fade the tint is at half of its full 0.12.
    EXPECT_NEAR(wrapper.selectedBackgroundOpacity(), 0.06, 1e-9);
    wrapper.pointerEntered();
    EXPECT_EQ(wrapper.hoverOverlayOpacity(), 0);
    clock.advance(milliseconds(50));
    // Compared exactly and not within a tolerance: a finished fade has to rest on its target
    // value.
    EXPECT_EQ(wrapper.selectedBackgroundOpacity(), 0.12);
    // Cleared half-way into the fade, it fades out from there.
    wrapper.setSelected(false);
    clock.advance(milliseconds(50));
    // After 50 ms of fading out the tint is down from 0.12 to 0.06, and selecting again starts
    // from there. A further 100 ms brings it back to full.
    wrapper.setSelected(true);
    EXPECT_NEAR(wrapper.selectedBackgroundOpacity(), 0.06, 1e-9);
    clock.advance(milliseconds(100));
    EXPECT_EQ(wrapper.selectedBackgroundOpacity(), 0.12);
}

TEST(MarkdownRenderBlockWrapper, TheDebugChromeShowsWhileHoveredByThePointerOrTheStack)
{
    SelectableBlockWrapper wrapper(fixedBlock(20), "7", 0, 0);
    wrapper.pointerEntered();
    EXPECT_FALSE(wrapper.showsDebugBadge());
    // The pointer entered before the chrome was turned on, and the badge appears without a second
    // entry, so the hover state is kept even while no badge is shown.
    wrapper.setShowsDebugChrome(true);
    EXPECT_TRUE(wrapper.showsDebugBadge());
    wrapper.pointerLeft();
    EXPECT_FALSE(wrapper.showsDebugBadge());
    // The pointer has left by now, so this hover alone brings the badge back. Either source is
    // enough, provided the chrome is on.
    wrapper.setHovered(true);
    EXPECT_TRUE(wrapper.showsDebugBadge());
}

// Columns and rows are stored as given, without being evened out, so a test can pass a table whose
// rows do not match its header. Theme and typography are fixed.
MarkdownTableOverlayModel tableModel(std::vector<std::string> columns, std::vector<std::vector<std::string>> rows)
{
    MarkdownTableOverlayModel table;
    table.columns = std::move(columns);
    table.rows = std::move(rows);
    table.theme = MarkdownTableTheme::build(Rgba { 1, 1, 1, 1 }, Rgba { 0.2, 0.2, 0.2, 1 });
    table.typography = MarkdownTableMetrics::typography(TextFont::system(14), 1, true);
    return table;
}

TEST(MarkdownRenderEditableTableBlock, ControlsAndTypedCellsCommitOnALaterTurn)
{
    // The handler runs after the view is gone too (a last edit commits when it leaves the
    // screen), so what it records outlives the test.
    const auto recorded = std::make_shared<std::vector<std::pair<std::vector<std::string>, MarkdownEditableTable::Rows>>>();
    auto& commits = *recorded;
    MarkdownEditableTableBlockView view(tableModel({ "A" }, { { "1" } }), true,
        [recorded](const std::vector<std::string>& columns, const MarkdownEditableTable::Rows& rows) { recorded->emplace_back(columns, rows); });
    view.set_size_request(300, -1);
    WidgetWindow window(view);
    ASSERT_TRUE(window.waitUntilShown(view));
    auto controls = view.controls();
    ASSERT_EQ(controls.size(), 4u);
    EXPECT_EQ(dynamic_cast<Gtk::Label*>(controls[2]->get_child())->get_text(), "+ Col");
    // With a single column the fourth control is disabled. It becomes available once "+ Col" has
    // added a second column further down.
    EXPECT_FALSE(controls[3]->get_sensitive());
    EXPECT_TRUE(controls[1]->get_sensitive());

    // Typing writes through at once and commits only when the edit ends.
    ASSERT_TRUE(view.grid().isCellEditable(0, 0));
    auto* header = dynamic_cast<Gtk::Entry*>(view.grid().cell(0, 0));
    header->set_text("Name");
    EXPECT_EQ(view.table().header(0), "Name");
    // Turns the loop without blocking so that a commit already queued would get its chance to run.
    // Checking straight away would pass even with one pending.
    for (int turn = 0; turn < 50; ++turn)
        g_main_context_iteration(nullptr, false);
    EXPECT_TRUE(commits.empty());
    // Activating the entry ends the edit as pressing Enter would. The commit comes on a later
    // turn, so the test waits for it and does not read the list at once.
    g_signal_emit_by_name(header->gobj(), "activate");
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return commits.size() == 1; }));
    EXPECT_EQ(commits[0].first, (std::vector<std::string> { "Name" }));
    // Ending an edit with nothing typed since commits nothing.
    g_signal_emit_by_name(header->gobj(), "activate");
    for (int turn = 0; turn < 50; ++turn)
        g_main_context_iteration(nullptr, false);
    EXPECT_EQ(commits.size(), 1u);

    g_signal_emit_by_name(controls[2]->gobj(), "clicked");
    EXPECT_EQ(view.grid().cellText(0, 1), "Column 2");
    // The controls are asked for again, so the check does not rely on the buttons from the earlier
    // list still being the ones in use.
    EXPECT_TRUE(view.controls()[3]->get_sensitive());
    ASSERT_TRUE(testing::runMainLoopUntil([&] { return commits.size() == 2; }));
    EXPECT_EQ(commits[1].first, (std::vector<std::string> { "Name", "Column 2" }));
    // The existing row is filled up with an empty cell, so rows and header in a commit have the
    // same length.
    EXPECT_EQ(commits[1].second, (MarkdownEditableTable::Rows { { "1", "" } }));
}

TEST(MarkdownRenderEditableTableBlock, AReadOnlyBlockHasNoControlsAndNoEditableCells)
{
    // The table has no columns but a row of two cells. The grid falls back to one column titled
    // "Column", with the header as row 0 and the data from row 1. The second value gets no cell,
    // so the grid's width does not follow the longest row.
    MarkdownEditableTableBlockView view(tableModel({}, { { "a", "b" } }), false);
    EXPECT_TRUE(view.controls().empty());
    EXPECT_EQ(view.grid().cellText(0, 0), "Column");
    EXPECT_EQ(view.grid().cellText(1, 0), "a");
    EXPECT_EQ(view.grid().cell(1, 1), nullptr);
    EXPECT_FALSE(view.grid().isCellEditable(1, 0));
}

} // namespace
} // namespace tolvin::desktop
