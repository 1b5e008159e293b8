// The canvas chrome and the search panel on a display, hosted in a test overlay as the
// canvas screen hosts them: the quick-add menu opening "Link" after the pointer rests on
// it (real X input from xdotool), its second panel at (166, 0) taking the click; the chips'
// size; the pickers' panels floating above their triggers; the blur header letting a
// click through to the card beneath; the search panel's five states and its keys typed by
// xdotool: "red", Down and Return open the second card and hide the panel. Pictures in the
// test artefacts (chrome-*.png, open-quickly-*.png).
#include "CanvasGtkSupport.hpp"

#include "Model/Kit/TaskScheduler.hpp"
#include "Model/ViewModels/OpenQuickly/OpenQuicklyViewModel.hpp"
#include "UI/Views/Components/BackgroundStylePicker.hpp"
#include "UI/Views/Components/CanvasChromeChip.hpp"
#include "UI/Views/Components/CanvasQuickAddMenu.hpp"
#include "UI/Views/Components/ProgressiveBlurHeader.hpp"
#include "UI/Views/Components/ZoomControlPicker.hpp"
#include "UI/Views/OpenQuickly/OpenQuicklyView.hpp"
#include "support/LoopbackServer.hpp"
#include "support/TestFolder.hpp"
#include "support/desktop/CanvasHarnessWindow.hpp"

#include "Platform/FileSystem.hpp"
#include "Platform/SerialExecutor.hpp"

#include <gtest/gtest.h>

#include <future>

namespace tolvin::desktop::testing {
namespace {

// Runs one xdotool command line through the shell and is true only for exit status 0. The call
// blocks, and the main loop doesn't turn meanwhile, so GTK handles the sent input only afterwards:
// callers wait for the effect with runMainLoopUntil. `timeout` ends a `search --sync` that would
// otherwise wait forever for a window that never appears.
bool xdotool(const std::string& arguments) { return std::system(("timeout 60 xdotool " + arguments).c_str()) == 0; }

// Cuts the fractions off, since xdotool gets whole pixels: (166.7, 20.2) becomes "166 20". Points
// at a widget's centre leave enough room for the lost part.
std::string xy(Point p) { return std::to_string(int(p.x)) + " " + std::to_string(int(p.y)); }

// `widget`'s frame in `target`'s coordinates.
Rect boundsIn(Gtk::Widget& widget, Gtk::Widget& target)
{
    // GTK can relate the two frames only when both widgets hang in one tree; otherwise the call
    // returns false and the expectation fails.
    graphene_rect_t bounds;
    EXPECT_TRUE(gtk_widget_compute_bounds(widget.gobj(), target.gobj(), &bounds));
    return Rect(bounds.origin.x, bounds.origin.y, bounds.size.width, bounds.size.height);
}

// The point to hand to `picks` when `target` is the root of the pick.
Point centreIn(Gtk::Widget& widget, Gtk::Widget& target)
{
    const Rect bounds = boundsIn(widget, target);
    return { bounds.midX(), bounds.midY() };
}

// Whether a click at `point` of `root` reaches `widget` (or something inside it).
bool picks(Gtk::Widget& root, Point point, Gtk::Widget& widget)
{
    // GTK returns the deepest widget at the point, often a label or image inside a button, so the
    // walk climbs the parents until it meets `widget`. A point that hits nothing gives null and
    // ends as false.
    for (Gtk::Widget* picked = root.pick(point.x, point.y); picked; picked = picked->get_parent()) {
        if (picked == &widget)
            return true;
    }
    return false;
}

// A mapped widget can still be waiting for its first allocation, with width 0. Tests wait for this
// before they read frames or aim the pointer.
bool isLaidOut(Gtk::Widget& widget)
{
    return widget.get_mapped() && widget.get_width() > 0;
}

// Waits until `widget`'s window has drawn a frame after this call.
bool waitForDraw(Gtk::Widget& widget)
{
    // Tick callbacks run in a frame's update phase, ahead of its painting. The first tick
    // therefore proves nothing yet; by the second, the frame of the first has been through
    // painting.
    int ticks = 0;
    widget.queue_draw();
    // Returning false on the second tick unregisters the callback, so after a successful wait `id`
    // no longer names anything.
    const guint id = widget.add_tick_callback([&ticks](const Glib::RefPtr<Gdk::FrameClock>&) {
        ++ticks;
        return ticks < 2;
    });
    const bool drawn = runMainLoopUntil([&] { return ticks >= 2; });
    // After a timeout the callback is still registered and refers to the local `ticks`, so it has
    // to go before this function returns.
    if (!drawn)
        widget.remove_tick_callback(id);
    return drawn;
}

// A window whose content is an overlay over a white board, as the canvas screen is. The
// overlay's children are the test's, declared after the window, so they go first.
class ChromeWindow {
public:
    // Presents the window at once, but mapping and layout need turns of the main loop. Tests add
    // their widgets and then wait with isLaidOut.
    ChromeWindow(const std::string& title, int width, int height)
    {
        m_backdrop.setFill({ 1, 1, 1, 1 });
        // The backdrop has no content to give it a size; expanding makes it fill the window, and
        // the overlay's children are aligned against that area.
        m_backdrop.set_hexpand(true);
        m_backdrop.set_vexpand(true);
        overlay.set_child(m_backdrop);
        window.set_title(title);
        window.set_default_size(width, height);
        window.set_child(overlay);
        window.present();
    }
    ~ChromeWindow()
    {
        // Takes the overlay out while window and overlay both still exist. The members then go in
        // reverse order: backdrop, overlay, window.
        window.unset_child();
        window.hide();
    }

    // The caller keeps ownership: the overlay is handed a reference to a widget that lives in the
    // test.
    void add(Gtk::Widget& child) { overlay.add_overlay(child); }
    // `widget`'s point in the window, for xdotool.
    Point inWindow(Gtk::Widget& widget, Point point)
    {
        // Goes through the window widget itself rather than the overlay, because `mousemove
        // --window` counts from the window's own corner.
        graphene_point_t from = GRAPHENE_POINT_INIT(float(point.x), float(point.y));
        graphene_point_t to;
        EXPECT_TRUE(gtk_widget_compute_point(widget.gobj(), GTK_WIDGET(window.gobj()), &from, &to));
        return { to.x, to.y };
    }
    // Halves the widget's current size, so it is meaningful only once the widget is laid out;
    // before that it would give the widget's corner.
    Point centreInWindow(Gtk::Widget& widget) { return inWindow(widget, { widget.get_width() / 2.0, widget.get_height() / 2.0 }); }

    Gtk::Window window;
    Gtk::Overlay overlay;

private:
    ChromeSurfaceBox m_backdrop;
};

// Follows one whole pass through the menu: expand by click, open the second panel by hover alone,
// choose by click, then expand again from code. Each step waits for the state the next one aims
// at, since a row has no position to point to until its panel is laid out.
TEST(CanvasScreenDisplay, QuickAddOpensLinkAfterARestAndItsSecondPanelTakesTheClick)
{
    ChromeWindow host("chrome-quick-add", 700, 500);
    // Both lists record every callback, so the test can tell one call from two as well as check
    // the values.
    std::vector<CanvasQuickAddAction> chosen;
    std::vector<bool> expandedChanges;
    CanvasQuickAddMenu menu(CanvasQuickAddMenuConfiguration::defaultConfiguration(),
        [&](const CanvasQuickAddAction& action) { chosen.push_back(action); });
    menu.onExpandedChange = [&](bool isExpanded) { expandedChanges.push_back(isExpanded); };
    menu.set_halign(Gtk::Align::START);
    // Held at the bottom of the window, the menu has the room above its trigger that it expands
    // into.
    menu.set_valign(Gtk::Align::END);
    menu.set_margin_start(16);
    menu.set_margin_bottom(16);
    host.add(menu);
    ASSERT_TRUE(runMainLoopUntil([&] { return isLaidOut(menu.trigger()); }));
    EXPECT_EQ(menu.triggerChevron(), "chevron.up");
    EXPECT_EQ(menu.trigger().get_tooltip_text(), "Add");
    // The shared start of each command: find the window by title, focus it, and move the pointer
    // in its coordinates. `%1` is xdotool's name for the first window found. The title must match
    // the one given to ChromeWindow, and each command appends its own point after the trailing
    // space.
    const std::string window = "search --sync --name 'chrome-quick-add' windowfocus --sync mousemove --window %1 ";

    // The trigger expands the menu upwards; the pointer resting on "Link" opens its panel.
    ASSERT_TRUE(xdotool(window + xy(host.centreInWindow(menu.trigger())) + " click 1"));
    ASSERT_TRUE(runMainLoopUntil([&] { return menu.isExpanded() && isLaidOut(menu.topLevelPanel()); }));
    EXPECT_EQ(menu.triggerChevron(), "chevron.down");
    EXPECT_EQ(menu.dividerCount(), 7);
    // y grows downwards, so a panel above the trigger has its lower edge at a smaller y than the
    // trigger's upper edge.
    EXPECT_LT(boundsIn(menu.topLevelPanel(), host.overlay).maxY(), boundsIn(menu.trigger(), host.overlay).minY());
    ChromeButtonBox& link = *menu.topLevelRow("submenu-link");
    // Moves the pointer and doesn't click: the panel that opens next can only come from the
    // pointer resting on the row.
    ASSERT_TRUE(xdotool(window + xy(host.centreInWindow(link))));
    Gtk::Widget& second = *menu.submenuPanel("submenu-link");
    // The controller's state and the panel's layout are awaited together, because the frames read
    // below need a panel that has been given its size.
    ASSERT_TRUE(runMainLoopUntil([&] { return menu.controller().activeSubmenuID() && isLaidOut(second); }));
    EXPECT_EQ(menu.controller().hoveredTopLevelEntryID(), std::optional<std::string>("submenu-link"));

    // Measured from the top-level panel, so the result doesn't depend on where the menu stands in
    // the window.
    const Rect placed = boundsIn(second, menu.topLevelPanel());
    EXPECT_NEAR(placed.minX(), 166, 0.5);
    EXPECT_NEAR(placed.minY(), 0, 0.5);
    EXPECT_EQ(boundsIn(second, host.overlay).width(), 160);
    // The menu stays at most 160 wide while its second panel starts at 166, so the whole second
    // panel lies outside the menu's own bounds. That is why the pick just below matters.
    EXPECT_LE(menu.get_width(), 160) << "the second panel does not widen the menu";
    ChromeButtonBox& withExtension = *menu.submenuRow(CanvasQuickAddActionID::linkWithExtension);
    EXPECT_TRUE(picks(host.overlay, centreIn(withExtension, host.overlay), withExtension)) << "outside the menu's bounds, still clickable";
    ASSERT_TRUE(waitForDraw(host.overlay));
    WidgetCapture::writePNG(host.overlay, canvasArtifact("chrome-quick-add-link.png"));

    // A click on the second panel's row chooses its action once and collapses the menu.
    ASSERT_TRUE(xdotool(window + xy(host.centreInWindow(withExtension)) + " click 1"));
    ASSERT_TRUE(runMainLoopUntil([&] { return !chosen.empty(); }));
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0], (CanvasQuickAddAction { CanvasQuickAddActionID::linkWithExtension, "With Extension", "safari" }));
    EXPECT_FALSE(menu.isExpanded());
    // One entry for the expansion and one for the collapse: choosing a row reports the change a
    // single time.
    EXPECT_EQ(expandedChanges, (std::vector<bool> { true, false }));
    EXPECT_FALSE(menu.controller().activeSubmenuID());
    EXPECT_FALSE(menu.topLevelPanel().get_visible());
    EXPECT_FALSE(second.get_visible());

    // Expanded again from the host: no highlight, no second panel.
    menu.setExpanded(true);
    EXPECT_FALSE(menu.controller().hoveredTopLevelEntryID());
    EXPECT_FALSE(menu.controller().activeSubmenuID());
}

// Works the widgets through their own click and hover calls, without a real pointer. Only `picks`
// checks that a click at that place would arrive.
TEST(CanvasScreenDisplay, ChipsAndPickersOfTheBottomRow)
{
    ChromeWindow host("chrome-pickers", 700, 500);
    Gtk::Box row(Gtk::Orientation::HORIZONTAL, 8);
    row.set_halign(Gtk::Align::END);
    row.set_valign(Gtk::Align::END);
    row.set_margin_end(16);
    row.set_margin_bottom(16);
    int actionPresses = 0;
    CanvasActionMenuButton action(false, [&] { ++actionPresses; });
    CanvasAgentGuideStatusIndicator guide;
    CanvasShareStatusIndicator share;
    std::vector<CanvasBackgroundStyle> styles;
    BackgroundStylePicker background(CanvasBackgroundStyle::grid, [&](CanvasBackgroundStyle style) { styles.push_back(style); });
    std::vector<std::string> zooms;
    // 1.5625 is 156.25 percent, shown as "156%"; 0.512, set further down, is 51.2 percent, shown
    // as "51%". The four callbacks each leave their own word, so a row wired to the wrong action
    // shows up in `zooms`.
    ZoomControlPicker zoom(1.5625, { [&] { zooms.push_back("in"); }, [&] { zooms.push_back("out"); }, [&] { zooms.push_back("actual"); },
                                       [&] { zooms.push_back("focus"); } });
    for (Gtk::Widget* chip : std::initializer_list<Gtk::Widget*> { &action, &guide, &share, &background, &zoom })
        row.append(*chip);
    host.add(row);
    ASSERT_TRUE(runMainLoopUntil([&] { return isLaidOut(zoom.trigger()); }));

    for (CanvasChromeChip* chip : std::initializer_list<CanvasChromeChip*> { &action, &guide, &share }) {
        EXPECT_EQ(chip->get_width(), 34) << chip->symbolName();
        EXPECT_EQ(chip->get_height(), 30) << chip->symbolName();
    }
    EXPECT_EQ(action.get_tooltip_text(), "Open Action Menu");
    EXPECT_EQ(guide.get_tooltip_text(), "Board Agent Guide Active");
    EXPECT_EQ(share.get_tooltip_text(), "Shared to Web");
    action.click();
    EXPECT_EQ(actionPresses, 1);
    // The press above only calls the callback and leaves the colour alone; it is setActive that
    // changes the symbol to the primary colour.
    EXPECT_EQ(action.symbolColor(), CanvasChromeStyle::secondaryLabel);
    action.setActive(true);
    EXPECT_EQ(action.symbolColor(), CanvasChromeStyle::primaryLabel);

    EXPECT_EQ(zoom.zoomText(), "156%");
    zoom.setZoomLevel(0.512);
    EXPECT_EQ(zoom.zoomText(), "51%");
    EXPECT_EQ(zoom.trigger().get_tooltip_text(), "Zoom");

    // The zoom panel floats 4 points above its trigger, trailing edges aligned.
    zoom.trigger().click();
    ASSERT_TRUE(runMainLoopUntil([&] { return isLaidOut(zoom.optionsPanel()); }));
    const Rect trigger = boundsIn(zoom.trigger(), host.overlay);
    const Rect panel = boundsIn(zoom.optionsPanel(), host.overlay);
    EXPECT_NEAR(panel.maxX(), trigger.maxX(), 0.5);
    // With a trigger whose top is at y 454, the panel's bottom edge has to be at 450, give or take
    // half a point.
    EXPECT_NEAR(panel.maxY(), trigger.minY() - 4, 0.5);
    EXPECT_GE(panel.width(), 190);
    ASSERT_EQ(zoom.rows().size(), 4u);
    // Four rows have three gaps between them, hence three dividers; the background panel further
    // down has three rows and two.
    EXPECT_EQ(zoom.dividerCount(), 3);
    ChromeButtonBox& zoomIn = *zoom.rows()[0];
    EXPECT_TRUE(picks(host.overlay, centreIn(zoomIn, host.overlay), zoomIn));
    ASSERT_TRUE(waitForDraw(host.overlay));
    WidgetCapture::writePNG(host.overlay, canvasArtifact("chrome-zoom-picker.png"));
    zoomIn.click();
    // The list holds "in" alone, so the click ran the first row's action and no other, and it
    // closed the panel as well.
    EXPECT_EQ(zooms, (std::vector<std::string> { "in" }));
    EXPECT_FALSE(zoom.isExpanded());

    // The background panel: the selected row stays highlighted beside the hovered one.
    const Rect rowFrame = boundsIn(row, host.overlay);
    background.trigger().click();
    ASSERT_TRUE(runMainLoopUntil([&] { return isLaidOut(background.optionsPanel()); }));
    EXPECT_EQ(boundsIn(row, host.overlay), rowFrame) << "the open panel moves nothing";
    EXPECT_EQ(background.optionsPanel().get_width(), 160);
    ASSERT_EQ(background.rows().size(), 3u);
    EXPECT_EQ(background.dividerCount(), 2);
    // Stands in for the pointer entering the second row. Row 0 is the selected grid style and row
    // 1 is dots, so both are highlighted at once while plain is not.
    background.rows()[1]->onHover(true);
    EXPECT_TRUE(background.isHighlighted(CanvasBackgroundStyle::grid));
    EXPECT_TRUE(background.isHighlighted(CanvasBackgroundStyle::dots));
    EXPECT_FALSE(background.isHighlighted(CanvasBackgroundStyle::plain));
    ASSERT_TRUE(waitForDraw(host.overlay));
    WidgetCapture::writePNG(host.overlay, canvasArtifact("chrome-background-picker.png"));
    background.rows()[0]->click();
    EXPECT_EQ(styles, (std::vector<CanvasBackgroundStyle> { CanvasBackgroundStyle::grid })) << "the selected style is chosen again";
    EXPECT_FALSE(background.isExpanded());
    // The hover set above is never ended by the test, so it is the collapse that has to clear it;
    // otherwise the next opening would start with dots highlighted.
    EXPECT_FALSE(background.hoveredStyle());

    // The chips are declared after the row and so are destroyed before it. Taking them out here,
    // while all of them exist, leaves the row without children by then.
    for (Gtk::Widget* chip : std::initializer_list<Gtk::Widget*> { &action, &guide, &share, &background, &zoom })
        row.remove(*chip);
}

// Reads the panel straight after each click, before the main loop turns, to catch the start of a
// fade, and then lets the loop run to see its end.
TEST(CanvasScreenDisplay, PanelsFadeInAndOutWhileAnimationsAreOn)
{
    ChromeWindow host("chrome-fade", 500, 400);
    ZoomControlPicker zoom(1.0, {});
    zoom.set_halign(Gtk::Align::END);
    zoom.set_valign(Gtk::Align::END);
    host.add(zoom);
    ASSERT_TRUE(runMainLoopUntil([&] { return isLaidOut(zoom.trigger()); }));
    GtkSettings* settings = gtk_widget_get_settings(GTK_WIDGET(zoom.gobj()));
    // The setting is shared by the display, so its value is kept and put back at the end. Between
    // the change and the restore there are only EXPECT checks: an ASSERT that failed there would
    // return early and leave animations on for later tests.
    gboolean animations = FALSE;
    g_object_get(settings, "gtk-enable-animations", &animations, nullptr);
    g_object_set(settings, "gtk-enable-animations", TRUE, nullptr);

    Gtk::Widget& panel = zoom.optionsPanel();
    zoom.trigger().click();
    EXPECT_TRUE(panel.get_visible());
    // No frame has passed since the click, so the panel is visible but not yet opaque. With
    // animations off it would have no fade to show here.
    EXPECT_LT(panel.get_opacity(), 1.0) << "it fades in";
    EXPECT_TRUE(runMainLoopUntil([&] { return panel.get_opacity() == 1.0; }));
    zoom.trigger().click();
    EXPECT_TRUE(panel.get_visible()) << "it fades out";
    EXPECT_FALSE(panel.get_can_target()) << "a fading panel takes no clicks";
    EXPECT_TRUE(runMainLoopUntil([&] { return !panel.get_visible(); }));
    // Once hidden, the panel is clickable and opaque again, so the values of the fade-out don't
    // linger in a panel that is shown later.
    EXPECT_TRUE(panel.get_can_target());
    EXPECT_EQ(panel.get_opacity(), 1.0);
    g_object_set(settings, "gtk-enable-animations", animations, nullptr);
}

// A real canvas on a copied board, held in an overlay so that tests can lay widgets over it. Tests
// call laidOut before they read any position.
class CanvasOnScreen {
public:
    explicit CanvasOnScreen(const std::string& title)
    {
        copyTwelveCardBoard(m_board);
        // Built in the body, not in the member list: `harness` is declared first, while the board
        // path it needs is declared last and doesn't exist until all the members are initialised.
        harness = std::make_unique<CanvasHarnessWindow>(m_board, 1200, 800);
        harness->window().set_title(title);
        // The pane moves into an overlay, as the canvas screen holds it.
        harness->window().unset_child();
        // A GTK widget has one parent at a time, so the pane has to leave the window before the
        // overlay can take it.
        overlay.set_child(harness->pane());
        harness->window().set_child(overlay);
    }
    // The overlay's children are the test's, declared after the screen, so they go first.
    ~CanvasOnScreen()
    {
        // Undoes the constructor's nesting from the outside in: the window lets go of the overlay,
        // then the overlay of the pane, which belongs to the harness and outlives the overlay.
        harness->window().unset_child();
        overlay.unset_child();
    }

    void add(Gtk::Widget& child) { overlay.add_overlay(child); }
    void remove(Gtk::Widget& child) { overlay.remove_overlay(child); }
    // The order counts: the board is loaded, then the viewport gets an area, then a frame is
    // drawn. The first step to fail ends the chain with false.
    bool laidOut()
    {
        return harness->loaded() && runMainLoopUntil([&] { return harness->scrollView().scrollModel().viewport().hasVisibleArea(); })
            && waitForFrame(harness->scrollView());
    }
    Point inWindow(Gtk::Widget& widget, Point point)
    {
        graphene_point_t from = GRAPHENE_POINT_INIT(float(point.x), float(point.y));
        graphene_point_t to;
        EXPECT_TRUE(gtk_widget_compute_point(widget.gobj(), GTK_WIDGET(harness->window().gobj()), &from, &to));
        return { to.x, to.y };
    }

    std::unique_ptr<CanvasHarnessWindow> harness;
    Gtk::Overlay overlay;

private:
    tolvin::testing::TestFolder m_folder;
    std::filesystem::path m_board = m_folder.path() / "board";
};

// Checks the header in three ways: GTK's pick passes through it, the captured pixels show where it
// changes the canvas, and a real click selects the card below.
TEST(CanvasScreenDisplay, AClickOnTheBlurHeaderReachesTheCardBeneath)
{
    CanvasOnScreen screen("chrome-blur-header");
    ASSERT_TRUE(screen.laidOut());
    CanvasScrollView& view = screen.harness->scrollView();
    CanvasViewModel& model = screen.harness->model();
    // The highest card on screen; the header reaches 30 points into it.
    std::optional<Uuid> topmost;
    // Unused until `topmost` is set: the test for `!topmost` lets the first fitting card in
    // without comparing against this null rectangle.
    Rect topRect = Rect::null();
    for (const auto& card : model.visibleCards()) {
        const Rect rect = viewRectOfCard(view, card->id);
        // Takes the card with the smallest top edge among those that start inside the view. Cards
        // cut off at the top are passed over, because the click aims 15 points below the card's
        // top edge; very narrow ones are too.
        if (!rect.isNull() && rect.minY() >= 0 && rect.width() > 40 && (!topmost || rect.minY() < topRect.minY())) {
            topmost = card->id;
            topRect = rect;
        }
    }
    ASSERT_TRUE(topmost);
    model.setSelectedCardIds({});
    // With a card top at 100 the header is at least 130 tall, so the click at 115 falls on both
    // the header and the card. A card higher up than that may leave the default height in force.
    ProgressiveBlurHeader header(std::max(ProgressiveBlurHeader::defaultHeight, topRect.minY() + 30));
    header.setBackdrop(screen.harness->pane());
    screen.add(header);
    ASSERT_TRUE(runMainLoopUntil([&] { return isLaidOut(header); }));
    ASSERT_TRUE(waitForFrame(view));

    Point target;
    // The card's rectangle is in the canvas view's coordinates, while the pick starts from the
    // overlay, so the point is converted first.
    ASSERT_TRUE(view.translate_coordinates(screen.overlay, topRect.midX(), topRect.minY() + 15, target.x, target.y));
    EXPECT_LT(target.y, header.get_height()) << "the point lies under the header";
    EXPECT_FALSE(picks(screen.overlay, target, header));
    EXPECT_TRUE(picks(screen.overlay, target, view));
    WidgetCapture::writePNG(screen.overlay, canvasArtifact("chrome-blur-header.png"));

    // Near the header's top edge the canvas is washed and blurred (its dots lose their
    // contrast); at its bottom edge it is what the canvas alone shows.
    const CapturedPixels covered = CapturedPixels::of(screen.overlay);
    // The canvas alone: the pane washes its own top edge with a header of its own.
    const CapturedPixels bare = CapturedPixels::of(screen.harness->scrollView());
    // The two captures may differ in width; a column is compared only if both have it.
    const int width = std::min(covered.width, bare.width);
    // The contrast of one pixel row: its lightest red value less its darkest. A plain row gives 0,
    // and a row crossed by dots gives more.
    const auto spread = [width](const CapturedPixels& pixels, int y) {
        double lightest = 0;
        double darkest = 1;
        for (int x = 0; x < width; ++x) {
            lightest = std::max(lightest, pixels.at(x, y).red);
            darkest = std::min(darkest, pixels.at(x, y).red);
        }
        return lightest - darkest;
    };
    // Looks for the row with the most contrast in the top quarter of the default height, because a
    // row that runs between the dots would have nothing to lose to the blur.
    int textured = 0;
    for (int y = 0; y < int(ProgressiveBlurHeader::defaultHeight) / 4; ++y) {
        if (spread(bare, y) > spread(bare, textured))
            textured = y;
    }
    // Keeps the next check meaningful: on a row that was flat to begin with, half of the contrast
    // would be next to nothing.
    ASSERT_GT(spread(bare, textured), 0.02) << "the canvas's dots lie under the header's top";
    EXPECT_LT(spread(covered, textured), spread(bare, textured) / 2);
    // Rows count from 0, so a header 130 tall has its last row at 129.
    const int bottom = header.get_height() - 1;
    // Keeps the largest difference in the row, not the average, so a single changed column is
    // enough to fail.
    double bottomChange = 0;
    for (int x = 0; x < width; ++x)
        bottomChange = std::max(bottomChange, std::abs(covered.at(x, bottom).red - bare.at(x, bottom).red));
    EXPECT_LE(bottomChange, 0.03) << "the bottom edge leaves the canvas as it is";

    // The pick used overlay coordinates, while xdotool needs the point counted from the window's
    // corner.
    const Point inWindow = screen.inWindow(screen.overlay, target);
    ASSERT_TRUE(xdotool("search --sync --name 'chrome-blur-header' windowfocus --sync mousemove --window %1 " + xy(inWindow) + " click 1"));
    ASSERT_TRUE(runMainLoopUntil([&] { return model.selectedCardIds() == std::set<Uuid> { *topmost }; }));
}

// Covers the search rows in two parts: three rows in a live panel, for the order of events after a
// click, and then single rows built by hand that are never placed in a window, for their badge,
// texts and thumbnail.
TEST(CanvasScreenDisplay, ResultRowsBadgesThumbnailsAndTheClickOrder)
{
    ChromeWindow host("open-quickly-rows", 800, 600);
    // Declared before the scheduler that refers to it, so it is destroyed after it.
    SerialExecutor worker;
    TaskScheduler scheduler { MainExecutor::instance(), worker };
    // The factory gives an empty pointer, so this model has no semantic provider.
    OpenQuicklyViewModel search(scheduler, [] { return std::shared_ptr<SemanticSearchProvider>(); });
    CanvasCardList cards;
    for (const char* title : { "Red one", "Red two", "Red three" })
        cards.push_back(makeSharedCard(CanvasCard(CardData::create(CardKind::richText, title, { .richText = "" }), {})));
    search.indexCards(cards, "test", false);
    std::vector<std::string> calls;
    auto recorded = search.changed.connect([&] {
        // `changed` can fire more than once while the search is hidden; repeats in a row are
        // folded into one "hide", which leaves the order of events readable.
        if (!search.isVisible() && (calls.empty() || calls.back() != "hide"))
            calls.push_back("hide");
    });
    search.show();
    OpenQuicklyView panel(search, [&](const Uuid& id) { calls.push_back(id.uppercaseString()); });
    host.add(panel);
    search.setSearchText("red");
    ASSERT_TRUE(runMainLoopUntil([&] { return panel.rows().size() == 3 && isLaidOut(*panel.rows()[2]); }));

    // A click on the third row: its highlight is asked for, its card opened, the panel hidden.
    SearchResultRow& third = *panel.rows()[2];
    // Copied before the click, because the click hides the search that the row belongs to.
    const std::string thirdId = third.resultId().uppercaseString();
    third.click();
    // Compared straight after the click with no turn of the loop in between: opening and hiding
    // both happen inside it, in this order, and only the highlight arrives later.
    EXPECT_EQ(calls, (std::vector<std::string> { thirdId, "hide" }));
    ASSERT_TRUE(runMainLoopUntil([&] { return search.selectedIndex() == 2; })) << "the highlight lands on the next turn";
    EXPECT_EQ(panel.shownTexts().size(), 3u);

    // Rows without a subtitle or domain show the title alone; badges and thumbnails.
    SearchResultItem result;
    result.title = "Alone";
    // 0.456 is 45.6 percent and is rounded to "46%", not cut off.
    result.score = 0.456F;
    SearchResultRow alone(result, false);
    EXPECT_EQ(alone.badgeText(), "46%");
    EXPECT_FALSE(alone.showsSubtitle());
    EXPECT_FALSE(alone.showsDomain());
    EXPECT_EQ(alone.thumbnail().phase(), SearchResultThumbnail::Phase::placeholder);
    // A score that is not a number must still give a readable badge: "0%".
    result.score = std::nanf("");
    result.domain = "example.com";
    result.subtitle = "More";
    result.imageURL = Url::fromFilePath(std::filesystem::path(TOLVIN_FIXTURES_DIR) / "Desktop" / "Render" / "badge-pdf.png").string();
    SearchResultRow pictured(result, true);
    EXPECT_EQ(pictured.badgeText(), "0%");
    EXPECT_TRUE(pictured.showsSubtitle());
    EXPECT_TRUE(pictured.showsDomain());
    // The picture file isn't shown at once: right after construction the row is still loading, and
    // it needs turns of the main loop to finish.
    EXPECT_EQ(pictured.thumbnail().phase(), SearchResultThumbnail::Phase::loading);
    // A file that doesn't exist must end in the placeholder and not stay in the loading phase.
    result.imageURL = Url::fromFilePath(std::filesystem::path(TOLVIN_FIXTURES_DIR) / "no-such-picture.png").string();
    SearchResultRow broken(result, false);
    result.imageURL = "smb://server/share/picture.png";
    SearchResultRow elsewhere(result, false);
    EXPECT_EQ(elsewhere.thumbnail().phase(), SearchResultThumbnail::Phase::placeholder) << "only web addresses and files are read";
    ASSERT_TRUE(runMainLoopUntil([&] {
        return pictured.thumbnail().phase() == SearchResultThumbnail::Phase::loaded
            && broken.thumbnail().phase() == SearchResultThumbnail::Phase::placeholder;
    }));

    // A web image comes through the core's HTTP client on the scheduler's worker.
    const std::string png = FileSystem::readFile(std::filesystem::path(TOLVIN_FIXTURES_DIR) / "Desktop" / "Render" / "badge-pdf.png");
    tolvin::testing::LoopbackServer site([&](httplib::Server& routes) {
        routes.Get("/thumb.png", [&](const httplib::Request&, httplib::Response& response) { response.set_content(png, "image/png"); });
    });
    result.imageURL = site.url("/thumb.png");
    // The same address is given to both rows, and only this one gets a scheduler, so the
    // difference in phase comes from the scheduler alone.
    SearchResultRow web(result, false, &scheduler);
    SearchResultRow unfetched(result, false);
    EXPECT_EQ(unfetched.thumbnail().phase(), SearchResultThumbnail::Phase::placeholder) << "no scheduler, no fetch";
    EXPECT_TRUE(runMainLoopUntil([&] { return web.thumbnail().phase() == SearchResultThumbnail::Phase::loaded; }));
}

// Loads after the test lets it, reporting half way, then fails.
class GatedProvider final : public SemanticSearchProvider {
public:
    // Has to stand before `released`, which takes its future from it; members are initialised in
    // the order they are declared.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();

    void loadModel(const Progress& progress, std::stop_token) override
    {
        progress(0.5);
        // Holds the load at 50 percent for as long as the test needs to look at it. The load must
        // run off the main thread, since the main thread is what releases it: waiting there would
        // hang the test.
        released.wait();
        // The panel shows this text after its own words: "Failed to load search model: weights
        // missing".
        throw std::runtime_error("weights missing");
    }
    void indexNodes(const std::vector<std::shared_ptr<Node>>&) override { }
    void removeNodes(const std::set<Uuid>&) override { }
    // No semantic matches at all, so the results of this test come from the keyword search.
    std::vector<Match> searchSimilar(std::string_view, int, float) override { return {}; }
    std::vector<float> similarityScores(std::string_view, const std::vector<std::string>&) override { return {}; }
};

// Walks one panel through empty, loading, error, no results and results, with real keys, then
// closes it by Return and a second one by Escape. The steps build on each other: each starts from
// the query and the state the one before it left.
TEST(CanvasScreenDisplay, TheSearchPanelsStatesAndKeys)
{
    CanvasOnScreen screen("open-quickly");
    ASSERT_TRUE(screen.laidOut());
    CanvasViewModel& board = screen.harness->model();
    // Both headings contain "Red" and neither card contains "zzz", which gives the later queries
    // two results and none.
    board.addRichTextCard("# Red car\n\nParked outside.", std::nullopt, Point { 200, 200 }, false, false, RichTextSizingMode::fixed,
        std::nullopt, std::nullopt, std::nullopt);
    board.addRichTextCard("# Red bike\n\nIn the shed.", std::nullopt, Point { 800, 200 }, false, false, RichTextSizingMode::fixed,
        std::nullopt, std::nullopt, std::nullopt);
    board.setSelectedCardIds({});

    SerialExecutor worker;
    TaskScheduler scheduler { MainExecutor::instance(), worker };
    auto provider = std::make_shared<GatedProvider>();
    OpenQuicklyViewModel search(scheduler, [provider]() -> std::shared_ptr<SemanticSearchProvider> { return provider; });
    search.indexCards(board.cards(), "test", false);

    // The host's part: a panel while the model is visible, taken down on a later turn.
    std::vector<Uuid> opened;
    std::unique_ptr<OpenQuicklyView> panel;
    // Makes a new view each time over the same model. Opening a card selects it on the board,
    // which is how the test sees the effect of Return outside the panel.
    const auto showPanel = [&] {
        panel = std::make_unique<OpenQuicklyView>(search, [&](const Uuid& id) {
            opened.push_back(id);
            board.setSelectedCardIds({ id });
        });
        panel->set_margin_top(80);
        screen.add(*panel);
    };
    auto hidden = search.changed.connect([&] {
        // Nothing to take down while the search is visible, or when no panel exists.
        if (search.isVisible() || !panel)
            return;
        // The change can come from a handler of the panel itself, such as its Return key;
        // destroying the panel there would pull the widget out from under its running code. The
        // idle turn comes after that handler has returned.
        Glib::signal_idle().connect_once([&] {
            // Several changes may have queued several idle calls. The first takes the panel down
            // and the others find it gone.
            if (panel) {
                screen.remove(*panel);
                panel.reset();
            }
        });
    });
    const auto capture = [&](const std::string& name) {
        // A failed ASSERT here leaves only this lambda: the test is marked as failed and goes on.
        ASSERT_TRUE(waitForFrame(screen.harness->scrollView()));
        WidgetCapture::writePNG(screen.overlay, canvasArtifact("open-quickly-" + name + ".png"));
    };
    // Waits for the content and the layout together, so shownTexts and the capture that follow see
    // the finished state.
    const auto shows = [&](OpenQuicklyPanelContent content) {
        return runMainLoopUntil([&] { return panel && panel->shownContent() == content && isLaidOut(*panel); });
    };

    search.show();
    showPanel();
    ASSERT_TRUE(shows(OpenQuicklyPanelContent::emptyState));
    EXPECT_EQ(panel->shownTexts(), (std::vector<std::string> { "Type to search cards", "Search cards by keyword" }));
    ASSERT_TRUE(runMainLoopUntil([&] { return panel->searchField().has_focus(); })) << "the caret is in the field without a click";
    capture("empty");

    // Loading, with its percentage, wins; the failed load is shown word for word.
    scheduler.start(search.ensureModelLoaded());
    ASSERT_TRUE(runMainLoopUntil([&] { return search.modelLoadProgress() == 0.5; }));
    ASSERT_TRUE(shows(OpenQuicklyPanelContent::loading));
    EXPECT_EQ(panel->shownTexts(), (std::vector<std::string> { "Loading search model...", "50%" }));
    capture("loading");
    provider->release.set_value();
    ASSERT_TRUE(shows(OpenQuicklyPanelContent::error));
    EXPECT_EQ(panel->shownTexts(), (std::vector<std::string> { "Search unavailable", "Failed to load search model: weights missing" }));
    capture("error");

    // Opening again clears the error; typing reaches the model through the field.
    search.show();
    ASSERT_TRUE(shows(OpenQuicklyPanelContent::emptyState));
    // Unlike the pointer commands this one names no window for the keys: they go to whatever has
    // the keyboard, so the text arrives only if the search field has the focus.
    const std::string keys = "search --sync --name 'open-quickly' windowfocus --sync ";
    ASSERT_TRUE(xdotool(keys + "type --delay 20 zzz"));
    ASSERT_TRUE(shows(OpenQuicklyPanelContent::noResults));
    EXPECT_EQ(panel->shownAccessory(), OpenQuicklySearchAccessory::clearButton);
    capture("no-results");
    // Return without results is taken and does nothing: the panel stays, the typing goes on.
    ASSERT_TRUE(xdotool(keys + "key Return"));
    // The extra letter is the proof: "zzzx" can come about only if Return neither closed the panel
    // nor moved the focus nor replaced the text.
    ASSERT_TRUE(xdotool(keys + "type x"));
    ASSERT_TRUE(runMainLoopUntil([&] { return search.searchText() == "zzzx"; }));
    EXPECT_TRUE(search.isVisible());
    EXPECT_TRUE(opened.empty());
    panel->clearButton().click();
    EXPECT_EQ(panel->searchField().get_text(), "");
    ASSERT_TRUE(shows(OpenQuicklyPanelContent::emptyState));

    ASSERT_TRUE(xdotool(keys + "type --delay 20 red"));
    // The model's results and the panel's rows are both awaited, since the rows are read by index
    // right below.
    ASSERT_TRUE(runMainLoopUntil([&] { return search.results().size() == 2 && panel->rows().size() == 2; }));
    ASSERT_TRUE(shows(OpenQuicklyPanelContent::results));
    EXPECT_TRUE(panel->rows()[0]->isSelected());
    EXPECT_EQ(panel->rows()[0]->badgeText(), "100%");
    capture("results");

    // Down highlights the second card; Return opens it and hides the panel.
    const Uuid second = search.results()[1].id;
    ASSERT_TRUE(xdotool(keys + "key Down"));
    ASSERT_TRUE(runMainLoopUntil([&] { return search.selectedIndex() == 1; }));
    EXPECT_EQ(panel->searchField().get_text(), "red") << "the arrow never reaches the field";
    ASSERT_TRUE(xdotool(keys + "key Return"));
    // The panel becomes null only in the idle call, so this waits for the whole takedown and not
    // just for the model to hide.
    ASSERT_TRUE(runMainLoopUntil([&] { return !panel; }));
    EXPECT_EQ(opened, std::vector<Uuid> { second });
    EXPECT_FALSE(search.isVisible());
    EXPECT_EQ(board.selectedCardIds(), std::set<Uuid> { second });

    // Escape hides it whatever the query. (With cards selected, the window's shortcut
    // monitor takes Escape first, to clear the selection, whatever has the keyboard.)
    board.setSelectedCardIds({});
    // The first panel was destroyed after Return, so model and view are both brought up again, and
    // the focus has to reach the new field by itself once more.
    search.show();
    showPanel();
    ASSERT_TRUE(runMainLoopUntil([&] { return panel && panel->searchField().has_focus(); }));
    ASSERT_TRUE(xdotool(keys + "type --delay 20 red"));
    ASSERT_TRUE(runMainLoopUntil([&] { return search.searchText() == "red"; }));
    ASSERT_TRUE(xdotool(keys + "key Escape"));
    ASSERT_TRUE(runMainLoopUntil([&] { return !panel; }));
    EXPECT_FALSE(search.isVisible());
    // Still the one card opened by Return: Escape closes the panel without opening the highlighted
    // result.
    EXPECT_EQ(opened.size(), 1u);
}

} // namespace
} // namespace tolvin::desktop::testing
