// The card toolbar controls, the palette, the row controls, the drag handle and
// interactive zones on a display, with a picture of each control state.
#include "ToolbarKitGtkSupport.hpp"

#include "Model/Components/CardToolbarMetrics.hpp"
#include "Model/Kit/SymbolTable.hpp"
#include "Render/Controls/RowControlPainter.hpp"
#include "UI/Kit/SymbolIcons.hpp"
#include "UI/Views/Components/CardToolbarButton.hpp"
#include "UI/Views/Components/CardToolbarColorPaletteButton.hpp"
#include "UI/Views/Components/CardToolbarDivider.hpp"
#include "UI/Views/Components/CardToolbarDropdown.hpp"
#include "UI/Views/Components/CardToolbarToggleButton.hpp"
#include "UI/Views/Components/DragHandle.hpp"
#include "UI/Views/Components/InteractiveZoneHost.hpp"
#include "UI/Views/Components/RowControlViews.hpp"

#include "support/desktop/FinalizeWatch.hpp"

#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace tolvin::desktop::testing {
namespace {

// The colour of the pixel at (x, y) of a captured picture, unpremultiplied.
Rgba pixelAt(const CapturedPixels& pixels, int x, int y)
{
    // Rows are packed without padding, four bytes to a pixel: at width 10, the pixel (3, 2) is
    // number 23 and starts at byte 92. Nothing checks the range, so callers must pass a point
    // inside the picture.
    const unsigned char* pixel = &pixels.bytes[(size_t(y) * size_t(pixels.width) + size_t(x)) * 4];
    const double alpha = pixel[3] / 255.0;
    // A fully transparent pixel has no colour to recover, and dividing by its alpha would be a
    // division by zero.
    if (alpha == 0)
        return { 0, 0, 0, 0 };
    // The bytes lie in the order blue, green, red, alpha, with the colours already multiplied by
    // alpha. A red byte of 51 under an alpha byte of 51 gives 0.2 / 0.2, which is full red.
    return { pixel[2] / 255.0 / alpha, pixel[1] / 255.0 / alpha, pixel[0] / 255.0 / alpha, alpha };
}

// The tolerance leaves room for 8-bit rounding, which unpremultiplying magnifies at low alpha. At
// 0.12 the alpha byte is about 31, so half a step of rounding is already 0.5 / 31, about 0.016.
bool isNear(const Rgba& actual, const Rgba& expected, double tolerance = 0.02)
{
    return std::abs(actual.red - expected.red) <= tolerance && std::abs(actual.green - expected.green) <= tolerance
        && std::abs(actual.blue - expected.blue) <= tolerance && std::abs(actual.alpha - expected.alpha) <= tolerance;
}

// The largest channel difference between a widget's picture and what `paint` draws on a
// transparent picture of the same size; -1 when the sizes differ.
int differenceFromPainter(Gtk::Widget& widget, const std::function<void(cairo_t*)>& paint)
{
    // The captured picture sets the size of the painted one, so both have the same rows and
    // columns to compare.
    const CapturedPixels live = CapturedPixels::of(widget);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, live.width, live.height);
    cairo_t* cr = cairo_create(surface);
    paint(cr);
    cairo_destroy(cr);
    // Cairo may still hold drawing back, so the surface is flushed before its bytes are read
    // directly.
    cairo_surface_flush(surface);
    const unsigned char* painted = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    int maximum = 0;
    for (int y = 0; y < live.height; ++y) {
        // Compares each byte of the row, so the four channels count alike and both sides stay
        // premultiplied. The two offsets differ because cairo's rows advance by its stride, which
        // may be longer than width * 4, while the captured rows are packed.
        for (int x = 0; x < live.width * 4; ++x)
            maximum = std::max(maximum, std::abs(int(live.bytes[size_t(y) * size_t(live.width) * 4 + size_t(x)]) - int(painted[y * stride + x])));
    }
    // The painted bytes belong to the surface, so it is released only after the comparison.
    cairo_surface_destroy(surface);
    return maximum;
}

TEST(ToolbarKitWidgets, ButtonsAndTogglesRunTheirActionsAndShowTheirStates)
{
    int clicks = 0;
    CardToolbarButton reload("arrow.clockwise", "Reload", [&] { ++clicks; });
    bool isEditing = false;
    CardToolbarToggleButton edit("character", "Edit", isEditing, {});
    // Replaces the empty action given at construction, so that activating the control flips the
    // local state.
    edit.update("character", "Edit", isEditing, [&] { isEditing = !isEditing; });
    CardToolbarDivider divider;
    Gtk::Box toolbar(Gtk::Orientation::HORIZONTAL, 0);
    toolbar.append(reload);
    toolbar.append(divider);
    toolbar.append(edit);
    WidgetWindow window(toolbar);
    ASSERT_TRUE(window.waitUntilShown(edit));

    EXPECT_GE(reload.get_height(), 42);
    EXPECT_EQ(divider.get_width(), 1);
    EXPECT_EQ(divider.get_height(), 18);
    WidgetCapture::writePNG(reload, canvasArtifact("toolbar-button.png"));
    const CapturedPixels plain = CapturedPixels::of(reload);
    // Two pixels in from the left edge at half height lies beside the icon, where a button
    // background would show if one were drawn.
    EXPECT_EQ(pixelAt(plain, 2, reload.get_height() / 2).alpha, 0) << "no chrome at rest";

    reload.activate();
    EXPECT_EQ(clicks, 1);

    // The toolbar flips its state and passes it back in; the control shows it.
    edit.activate();
    ASSERT_TRUE(isEditing);
    edit.update("character.cursor.ibeam", "Edit", isEditing, [&] { isEditing = !isEditing; });
    ASSERT_TRUE(window.waitForFrame());
    WidgetCapture::writePNG(edit, canvasArtifact("toolbar-toggle-active.png"));
    const CapturedPixels active = CapturedPixels::of(edit);
    const Rgba activeFill = CardToolbarMetrics::selectionRingColor.withAlpha(0.12);
    EXPECT_TRUE(isNear(pixelAt(active, 3, edit.get_height() / 2), activeFill)) << "the selection colour at 0.12 behind it";
    EXPECT_EQ(edit.icon(), "character.cursor.ibeam");
}

TEST(ToolbarKitWidgets, TheDropDownMenuChecksTheSelectedValueAndReportsAChoice)
{
    std::vector<std::string> chosen;
    // Two options share the value "600". Checks are decided by value and not by position, so both
    // are expected to be checked.
    CardToolbarDropdown dropdown("Weight", "600", { { "400", "Regular" }, { "600", "Semibold" }, { "600", "Semibold (again)" } }, "600",
        [&](const std::string& value) { chosen.push_back(value); });
    WidgetWindow window(dropdown);
    ASSERT_TRUE(window.waitUntilShown(dropdown));
    WidgetCapture::writePNG(dropdown, canvasArtifact("toolbar-dropdown.png"));
    const int narrowWidth = dropdown.get_width();

    dropdown.activate();
    ASSERT_TRUE(dropdown.menu());
    ASSERT_TRUE(runMainLoopUntil([&] { return dropdown.menu()->get_mapped(); }));
    const std::vector<std::pair<std::string, bool>> twoChecked { { "Regular", false }, { "Semibold", true }, { "Semibold (again)", true } };
    EXPECT_EQ(dropdown.menuItems(), twoChecked);
    ASSERT_TRUE(window.waitForFrame());
    WidgetCapture::writePNG(*dropdown.menu(), canvasArtifact("toolbar-dropdown-menu.png"));

    // A refresh while the menu is open updates it in place.
    dropdown.update("Weight", "700", { { "400", "Regular" }, { "700", "Bold" } }, "900", [&](const std::string& value) { chosen.push_back(value); });
    // The selected value passed in was "900", which neither new option has, so no item is checked.
    // The shown value "700" is a separate argument and does not decide the check.
    ASSERT_TRUE(dropdown.menu() && dropdown.menu()->get_visible());
    const std::vector<std::pair<std::string, bool>> noneChecked { { "Regular", false }, { "Bold", false } };
    EXPECT_EQ(dropdown.menuItems(), noneChecked);

    // Chosen from the keyboard: the item has the focus as the menu closes.
    const tolvin::testing::FinalizeWatch menu(dropdown.menu()->gobj());
    dropdown.menu()->child_focus(Gtk::DirectionType::TAB_FORWARD);
    dropdown.chooseMenuItem(1);
    // Item 1 is labelled "Bold" and its value is "700": the callback receives the value, not the
    // label.
    EXPECT_EQ(chosen, std::vector<std::string> { "700" });
    ASSERT_TRUE(runMainLoopUntil([&] { return !dropdown.menu(); })) << "the menu goes once closed";
    // An empty menu() only shows that the control dropped its pointer. The watch, placed while the
    // menu was alive, shows that the GTK object itself was freed.
    EXPECT_TRUE(runMainLoopUntil([&] { return menu.isFinalized(); })) << "and nothing keeps it";

    // No options: an empty menu. A long value widens the control rather than truncating.
    dropdown.update("Fit", std::string(40, 'W'), {}, "", {});
    dropdown.showMenu(4, 4);
    EXPECT_TRUE(dropdown.menuItems().empty());
    // Forty wide letters must add more than 200 to the width measured at the start. The new size
    // comes with a later layout pass, so it is waited for.
    ASSERT_TRUE(runMainLoopUntil([&] { return dropdown.get_width() > narrowWidth + 200; }));
}

TEST(ToolbarKitWidgets, ThePaletteRingsTheCurrentColourAndStaysOpenAcrossARefresh)
{
    std::vector<std::string> chosen;
    // Written in lower case on purpose of the match: the palette reports colours in upper case,
    // such as "#3B82F6", and the ring must still find Red.
    std::string stored = "#ef4444";
    CardToolbarColorPaletteButton button("Text", stored, {});
    // The callback asks the button about itself, so it is set after construction, once the button
    // exists.
    button.update("Text", stored, [&](const std::string& color) {
        EXPECT_TRUE(button.isPaletteShown()) << "the choice is reported before the popover closes";
        chosen.push_back(color);
    });
    WidgetWindow window(button, 480, 360);
    ASSERT_TRUE(window.waitUntilShown(button));
    WidgetCapture::writePNG(button, canvasArtifact("toolbar-palette-button.png"));

    button.activate();
    ASSERT_TRUE(button.isPaletteShown());
    ASSERT_TRUE(button.palette());
    // Being mapped is not enough: the cells must also have been given a size before they are
    // looked at or captured.
    ASSERT_TRUE(runMainLoopUntil([&] { return button.palette()->get_mapped() && button.cells().size() == 36 && button.cells()[0]->get_width() > 0; }));
    // Gathers the name of each ringed entry instead of stopping at the first, so a ring too many
    // fails the comparison as well. Cells and palette entries share their index.
    const auto current = [&] {
        std::vector<std::string> names;
        for (size_t index = 0; index < button.cells().size(); ++index) {
            if (button.isCurrentColor(CardToolbarColorPalette::entries()[index].colorString))
                names.emplace_back(CardToolbarColorPalette::entries()[index].name);
        }
        return names;
    };
    EXPECT_EQ(current(), std::vector<std::string> { "Red" });
    EXPECT_EQ(button.cells()[12]->get_tooltip_text().raw(), "Red");
    ASSERT_TRUE(window.waitForFrame());
    WidgetCapture::writePNG(*button.palette(), canvasArtifact("toolbar-palette-open.png"));
    int contentWidth = 0;
    int unused = 0;
    // The -1 asks for the width without a height limit, and the first result is the minimum width.
    // For twelve columns that is 12 * 22 + 11 * 3 + 2 * 8 = 264 + 33 + 16 = 313.
    button.palette()->get_child()->measure(Gtk::Orientation::HORIZONTAL, -1, contentWidth, unused, unused, unused);
    EXPECT_EQ(contentWidth, 313) << "12 columns of 22 with 3 between, padded 8";

    // The toolbar stores another colour while the popover is open: the ring moves.
    button.update("Text", "rgba(0, 0, 0, 0)", {});
    EXPECT_TRUE(button.palette()->get_visible());
    // The stored value is transparent, but its red, green and blue are those of black, so None and
    // Black are ringed together.
    EXPECT_EQ(current(), (std::vector<std::string> { "None", "Black" }));

    // The update before this one passed an empty action, so the action is set again before a cell
    // is chosen.
    button.update("Text", "rgba(0, 0, 0, 0)", [&](const std::string& color) { chosen.push_back(color); });
    button.chooseCell(17);
    EXPECT_EQ(chosen, std::vector<std::string> { "#3B82F6" });
    // The button counts the palette as closed at once, while the popover widget becomes invisible
    // only after the main loop has run. Hence the separate wait.
    EXPECT_FALSE(button.isPaletteShown());
    ASSERT_TRUE(runMainLoopUntil([&] { return !button.palette()->get_visible(); }));
}

TEST(ToolbarKitWidgets, RowControlsDrawAsTheCardPainterDoesAndReportClicks)
{
    std::vector<int> ratings;
    int toggles = 0;
    TodoCheckbox checked(true, [&] { ++toggles; });
    TodoCheckbox unchecked(false, {});
    RatingView stars(3, [&](int rating) { ratings.push_back(rating); });
    ExpandArrow collapsed(false, [&] { ++toggles; });
    ExpandArrow expanded(true, {});
    DropIndicatorLine line;
    // Only the width is requested; the -1 leaves the height to the line itself, which is expected
    // to be 2.
    line.set_size_request(160, -1);
    Gtk::Box row(Gtk::Orientation::VERTICAL, 8);
    for (Gtk::Widget* control : std::initializer_list<Gtk::Widget*> { &checked, &unchecked, &stars, &collapsed, &expanded, &line })
        row.append(*control);
    WidgetWindow window(row, 480, 400);
    ASSERT_TRUE(window.waitUntilShown(line));

    EXPECT_EQ(checked.get_width(), 22);
    // Five stars of 18 with gaps of 2 between them: 5 * 18 + 4 * 2 = 98. Star 3 covers 40 to 58
    // and star 5 covers 80 to 98, which gives the click positions used below.
    EXPECT_EQ(stars.get_width(), 98);
    EXPECT_EQ(stars.get_height(), 18);
    EXPECT_EQ(collapsed.get_width(), 22);
    EXPECT_EQ(line.get_height(), 2);
    EXPECT_EQ(line.get_width(), 160);

    // Counted in steps of 255 for a single channel: the live control and the shared painter may
    // differ by rounding, not by shape or colour.
    const int tolerance = 2;
    EXPECT_LE(differenceFromPainter(checked, [](cairo_t* cr) {
        RowControlPainter::drawTodoCheckbox(cr, 22, true, TodoCheckboxStyle::rowCheckedColor);
    }), tolerance);
    EXPECT_LE(differenceFromPainter(unchecked, [](cairo_t* cr) {
        RowControlPainter::drawTodoCheckbox(cr, 22, false, TodoCheckboxStyle::rowCheckedColor);
    }), tolerance);
    EXPECT_LE(differenceFromPainter(expanded, [](cairo_t* cr) { RowControlPainter::drawExpandArrow(cr, true); }), tolerance);
    EXPECT_LE(differenceFromPainter(line, [](cairo_t* cr) { RowControlPainter::drawDropIndicatorLine(cr, 160); }), tolerance);
    WidgetCapture::writePNG(checked, canvasArtifact("row-checkbox-checked.png"));
    WidgetCapture::writePNG(unchecked, canvasArtifact("row-checkbox-unchecked.png"));
    WidgetCapture::writePNG(collapsed, canvasArtifact("row-arrow-collapsed.png"));
    WidgetCapture::writePNG(expanded, canvasArtifact("row-arrow-expanded.png"));
    WidgetCapture::writePNG(line, canvasArtifact("row-drop-line.png"));

    // No star, some stars and all stars filled. The frame after each update is needed, or the
    // picture could still show the previous rating.
    for (const int rating : { 0, 3, 5 }) {
        stars.update(rating, [&](int value) { ratings.push_back(value); });
        ASSERT_TRUE(window.waitForFrame());
        EXPECT_LE(differenceFromPainter(stars, [rating](cairo_t* cr) {
            RowControlPainter::drawRatingStars(cr, rating, 18, RatingStars::rowFilledColor, RatingStars::rowEmptyColor);
        }), tolerance) << rating;
        WidgetCapture::writePNG(stars, canvasArtifact("row-stars-" + std::to_string(rating) + ".png"));
    }

    // Clicks: star 3 of 3 clears, star 5 sets 5; the gaps take nothing; a control
    // without an action lets clicks through.
    stars.update(3, [&](int value) { ratings.push_back(value); });
    const Rect starsBounds = window.boundsOf(stars);
    // pick takes window coordinates, so the star's own position is added to the control's origin.
    // click further down takes coordinates inside the control.
    EXPECT_EQ(window.pick(starsBounds.minX() + 49, starsBounds.midY()), &stars);
    EXPECT_NE(window.pick(starsBounds.minX() + 19, starsBounds.midY()), &stars) << "the gap between stars 1 and 2";
    stars.click(49, 9);
    stars.click(90, 9);
    // The rating is 3, so clicking star 3 (x = 49) reports 0, and star 5 (x = 90) reports 5.
    EXPECT_EQ(ratings, (std::vector<int> { 0, 5 }));
    const Rect arrowBounds = window.boundsOf(collapsed);
    EXPECT_EQ(window.pick(arrowBounds.minX() + 1, arrowBounds.minY() + 1), &collapsed) << "the whole square, beside the glyph";
    const Rect uncheckedBounds = window.boundsOf(unchecked);
    EXPECT_NE(window.pick(uncheckedBounds.midX(), uncheckedBounds.midY()), &unchecked);
    checked.click(11, 11);
    collapsed.click(1, 1);
    // The checked box and the collapsed arrow share this counter, one click each.
    EXPECT_EQ(toggles, 2);
}

TEST(ToolbarKitWidgets, TheHandleTakesThePointerSixPointsPastItsGlyph)
{
    int taps = 0;
    DragHandle handle([&] { ++taps; });
    Gtk::Label neighbour("Label");
    Gtk::Box row(Gtk::Orientation::HORIZONTAL, 0);
    // Leaves room inside the row for the part of the handle that reaches 6 past its left and upper
    // edges.
    row.set_margin(12);
    row.append(handle);
    row.append(neighbour);
    WidgetWindow window(row);
    ASSERT_TRUE(window.waitUntilShown(handle));

    EXPECT_EQ(handle.get_width(), 14) << "the glyph and 8 points after it";
    EXPECT_EQ(handle.get_height(), 10);
    const Rect bounds = window.boundsOf(handle);
    EXPECT_EQ(window.pick(bounds.minX() - 6, bounds.minY() - 6), &handle);
    EXPECT_EQ(window.pick(bounds.minX() - 6, bounds.maxY() + 5.5), &handle);
    // To the right the reach is counted from the glyph: 6 of glyph and 6 beyond it make 12, so
    // 11.5 hits and 12.5 misses, although the handle is 14 wide.
    EXPECT_EQ(window.pick(bounds.minX() + 11.5, bounds.midY()), &handle);
    EXPECT_NE(window.pick(bounds.minX() - 6.5, bounds.midY()), &handle);
    EXPECT_NE(window.pick(bounds.minX() + 12.5, bounds.midY()), &handle);
    EXPECT_NE(window.pick(bounds.midX(), bounds.maxY() + 6.5), &handle);

    // Hovered, the background is drawn outside the handle's own rectangle.
    auto* motion = static_cast<GtkEventController*>(nullptr);
    // The list and each item taken from it come with a reference of their own, released below. The
    // motion controller stays valid after that because the handle still owns it.
    GListModel* controllers = gtk_widget_observe_controllers(handle.gobj());
    for (guint index = 0; index < g_list_model_get_n_items(controllers); ++index) {
        auto* controller = static_cast<GtkEventController*>(g_list_model_get_item(controllers, index));
        if (GTK_IS_EVENT_CONTROLLER_MOTION(controller))
            motion = controller;
        g_object_unref(controller);
    }
    g_object_unref(controllers);
    ASSERT_TRUE(motion);
    // Emits the signal directly, so the case needs no real pointer. The coordinates must be
    // written as doubles: the call takes variable arguments and does not convert integers.
    g_signal_emit_by_name(motion, "enter", 0.0, 0.0);
    EXPECT_TRUE(handle.isHovering());
    ASSERT_TRUE(window.waitForFrame());
    Gtk::Box& frame = window.frame();
    const CapturedPixels hovered = CapturedPixels::of(frame);
    const Rect frameBounds = window.boundsOf(frame);
    // Turns window coordinates into positions in the frame's picture. The handle starts 12 into
    // the frame, so the sample is at x = 8, which is 4 before the glyph and inside its reach of 6.
    const Rgba outside = pixelAt(hovered, int(bounds.minX() - frameBounds.minX() - 4), int(bounds.midY() - frameBounds.minY()));
    EXPECT_GT(outside.alpha, 0.05) << "the hover background reaches before the glyph";
    WidgetCapture::writePNG(frame, canvasArtifact("row-drag-handle-hovered.png"));

    g_signal_emit_by_name(motion, "leave");
    EXPECT_FALSE(handle.isHovering());
    DragHandle withoutAction;
    EXPECT_FALSE(withoutAction.isHovering());
}

TEST(ToolbarKitWidgets, ZonesReportTheirFramesInTheCardAndTheLastWithAnIdWins)
{
    InteractiveZoneList registry;
    const auto registerZone = [&](const Rect& frame, const std::string& actionId) {
        std::erase_if(registry, [&](const InteractiveZoneInfo& zone) { return zone.actionId == actionId; });
        registry.push_back({ frame, actionId });
    };
    TodoCheckbox first(false, {});
    RatingView stars(2, {});
    TodoCheckbox second(true, {});
    Gtk::Box content(Gtk::Orientation::VERTICAL, 10);
    content.set_margin(12);
    content.append(first);
    content.append(stars);
    content.append(second);
    markInteractiveZone(first, "todo-A");
    markInteractiveZone(stars, "rating-B");
    markInteractiveZone(second, "todo-A");
    InteractiveZoneHost card;
    card.setChild(content);
    WidgetWindow window(card);
    ASSERT_TRUE(window.waitUntilShown(second));
    EXPECT_EQ(card.zones().size(), 3u) << "gathered without a host callback";
    EXPECT_TRUE(registry.empty());

    card.setRegisterZone(registerZone);
    // Setting the callback reports the zones already gathered at once, without another frame.
    // Three reports leave two entries.
    ASSERT_EQ(registry.size(), 2u);
    // Frames are relative to the card: a margin of 12, the first checkbox of 22 and spacing of 10
    // put the stars at 44. Their height of 18 and another 10 put the last checkbox at 72.
    EXPECT_EQ(registry[0], (InteractiveZoneInfo { { 12, 44, 98, 18 }, "rating-B" }));
    EXPECT_EQ(registry[1], (InteractiveZoneInfo { { 12, 72, 22, 22 }, "todo-A" })) << "the later control in view order";

    // Moving a control reports its new frame.
    stars.set_margin_start(30);
    ASSERT_TRUE(runMainLoopUntil([&] {
        // The margin of 30 is added to the content's 12, so the stars now start at 42.
        return std::any_of(registry.begin(), registry.end(), [](const auto& zone) { return zone.actionId == "rating-B" && zone.frame.minX() == 42; });
    }));
    // The new frame replaces the old entry with that id instead of adding a third.
    EXPECT_EQ(registry.size(), 2u);
}

TEST(ToolbarKitWidgets, OurOwnSymbolsArePartOfTheIconTheme)
{
    Gtk::Image image;
    SymbolIcons::show(image, "chevron.up.chevron.down", 16);
    const auto theme = Gtk::IconTheme::get_for_display(Gdk::Display::get_default());
    // Goes through the whole symbol table, so an entry whose icon is absent from the theme fails
    // here under its own name.
    for (const auto& symbol : SymbolTable::all())
        EXPECT_TRUE(theme->has_icon(std::string(symbol.iconName))) << symbol.name;
    // The symbol's dots become hyphens, between the prefix "tolvin-" and the suffix "-symbolic".
    EXPECT_EQ(image.get_icon_name().raw(), "tolvin-chevron-up-chevron-down-symbolic");
}

} // namespace
} // namespace tolvin::desktop::testing
