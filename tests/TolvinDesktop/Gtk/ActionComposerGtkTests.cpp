// The action composer's text view and panel on screen: chips behind spans (one per display
// line), the ghost completion and accepting it, Return, the undo history across chip-only
// updates, and the panel's height and agent pill. Review pictures: action_composer_chips.png,
// action_composer_ghost.png.
#include "CanvasGtkSupport.hpp"

#include "Model/Kit/TaskScheduler.hpp"
#include "Model/Services/HTMLCard/HTMLCardRuntimeRegistry.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"
#include "Platform/SerialExecutor.hpp"
#include "UI/Views/ActionComposer/ActionInputPanel.hpp"

#include "WebKitPageViewFactory.hpp"
#include "support/TestFolder.hpp"

#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

namespace tolvin::desktop::testing {
namespace {

// Runs the main loop for about 150 ms, so that layout and drawing queued by the last change are
// done before a test measures or captures. The result is that of the wait, which callers check
// before they go on.
bool settle()
{
    bool done = false;
    Glib::signal_timeout().connect_once([&done] { done = true; }, 150);
    return runMainLoopUntil([&] { return done; });
}

// Borrows the child and shows it in a window of its own for the length of a test. Tests declare
// the child first, so this is destroyed before it and takes the child off screen while it still
// exists.
class ShownWidget {
public:
    ShownWidget(Gtk::Widget& child, int width)
    {
        window.set_default_size(width, 200);
        // Aligned to the start, the box takes its natural height rather than the window's 200, so
        // a height measured on the child is the one it asked for.
        box.set_valign(Gtk::Align::START);
        box.append(child);
        window.set_child(box);
        window.present();
        // EXPECT and not ASSERT: a fatal assertion returns from its function, which a constructor
        // does not allow.
        EXPECT_TRUE(runMainLoopUntil([&] { return child.get_mapped() && child.get_width() > 0; }));
        EXPECT_TRUE(settle());
    }
    ~ShownWidget()
    {
        // Members are destroyed in reverse order, the box before the window, so the box is
        // detached here first.
        window.unset_child();
        window.hide();
    }

    Gtk::Window window;
    Gtk::Box box { Gtk::Orientation::VERTICAL };
};

// An analysis whose one highlight is a local action over the range, given as start and length: {
// 7, 26 } covers offsets 7 up to 33.
ActionComposerAnalysis spanning(std::string text, TextRange range)
{
    ActionComposerAnalysis analysis = ActionComposerAnalysis::empty(std::move(text));
    analysis.highlights.push_back({ range, { ActionComposerHighlightKind::Local { "image:rotate-left" } } });
    return analysis;
}

// One view takes three presentations in turn: a span that wraps, a span that no longer fits the
// text, and a ghost completion. Each settle() comes before geometry or pixels are read, since both
// depend on a finished layout.
TEST(ActionExecWidgets, ChipsFollowTheLinesAndTheGhostTheCaret)
{
    ActionComposerEditorTextView view;
    view.set_size_request(170, -1);
    ShownWidget shown(view, 170);
    const std::string text = "please rotate the picture of the kitchen left";
    // "rotate the picture of the kitchen" wraps in 170 points.
    view.applyPresentation({ .text = text, .analysis = spanning(text, { 7, 26 }) });
    ASSERT_TRUE(settle());
    // The outer list has an entry for each highlight, the inner one a rectangle for each display
    // line that the highlight touches.
    const auto rectangles = view.actionChipRectangles();
    ASSERT_EQ(rectangles.size(), 1U);
    ASSERT_EQ(rectangles[0].size(), 2U) << "one chip per line";
    EXPECT_LT(rectangles[0][0].minY(), rectangles[0][1].minY());
    Gdk::Rectangle first;
    // Offset 7 is the "r" of "rotate", after the seven characters of "please ". The location is in
    // buffer coordinates, as the chip rectangles are, so the two compare directly.
    view.get_iter_location(view.get_buffer()->get_iter_at_offset(7), first);
    // The chip reaches 4 past the glyph on the left and 1.5 above it; a height 3 greater leaves
    // the same 1.5 below.
    EXPECT_DOUBLE_EQ(rectangles[0][0].minX(), first.get_x() - 4.0);
    EXPECT_DOUBLE_EQ(rectangles[0][0].minY(), first.get_y() - 1.5);
    EXPECT_DOUBLE_EQ(rectangles[0][0].size.height, first.get_height() + 3.0);
    WidgetCapture::writePNG(view, canvasArtifact("action_composer_chips.png"));

    // The chip's colour shows in its left outset, where no glyph is drawn.
    const auto pixels = CapturedPixels::of(view);
    int x = 0;
    int y = 0;
    // The capture is in widget coordinates, so the point is converted first. It lies 2 inside the
    // chip's left edge, which leaves 2 of the 4 outset before the first glyph.
    view.buffer_to_window_coords(Gtk::TextWindowType::WIDGET, int(rectangles[0][0].minX() + 2), int(rectangles[0][0].midY()), x, y);
    // The view has no background of its own: the pixel is the chip's colour, premultiplied.
    const Rgba chip = pixels.at(x, y);
    // Premultiplied channels carry the alpha: full blue reads 0.92, and red reads 184 / 255 *
    // 0.92, about 0.66.
    EXPECT_NEAR(chip.alpha, 0.92, 0.02);
    EXPECT_NEAR(chip.blue, 0.92, 0.02);
    EXPECT_NEAR(chip.red, 184.0 / 255 * 0.92, 0.02);

    // A span past the end of the text (an older analysis) draws nothing.
    view.applyPresentation({ .text = text, .analysis = spanning(text, { 40, 30 }) });
    // The text has 45 characters. The span starts inside it at 40 but would end at 70, and it is
    // dropped whole, not cut at the end.
    EXPECT_TRUE(view.actionChips().empty());

    view.applyPresentation({ .text = "rotate", .ghostCompletionSuffixProvider = [](const std::string&) { return std::string(" left by 90"); } });
    view.get_buffer()->place_cursor(view.get_buffer()->end());
    ASSERT_TRUE(settle());
    EXPECT_TRUE(view.hasActiveGhostCompletion());
    // Counts pixels with visible alpha in the top 24 rows, from x = 60 to 159, where the ghost is
    // drawn after the typed word. Only the difference between two counts matters, so the same
    // region serves both.
    const auto inked = [&] {
        const auto pixels = CapturedPixels::of(view);
        int count = 0;
        for (int y = 0; y < std::min(pixels.height, 24); ++y)
            for (int x = 60; x < std::min(pixels.width, 160); ++x)
                count += pixels.at(x, y).alpha > 0.05;
        return count;
    };
    const int withGhost = inked();
    WidgetCapture::writePNG(view, canvasArtifact("action_composer_ghost.png"));
    // The text stays the same and only the caret moves, so a lower count comes from the ghost
    // going away.
    view.get_buffer()->place_cursor(view.get_buffer()->get_iter_at_offset(2));
    ASSERT_TRUE(settle());
    EXPECT_FALSE(view.hasActiveGhostCompletion()) << "the caret left the end";
    EXPECT_GT(withGhost, inked() + 20);
}

// Drives the key handler directly. True means that the view used the key, false that the key is
// left to the text view's normal handling.
TEST(ActionExecWidgets, TabAcceptsReturnSubmitsAndChipsKeepTheUndo)
{
    ActionComposerEditorTextView view;
    ShownWidget shown(view, 300);
    std::vector<std::string> written;
    int submitted = 0;
    view.onTextChange = [&](const std::string& text) { written.push_back(text); };
    view.onReturn = [&] { ++submitted; };
    // Completes "res" and nothing else, so once "resize" is accepted there is no second suffix to
    // offer.
    const auto provider = [](const std::string& text) { return text == "res" ? std::string("ize") : std::string(); };

    view.applyPresentation({ .text = "res", .ghostCompletionSuffixProvider = provider });
    view.get_buffer()->place_cursor(view.get_buffer()->get_iter_at_offset(1));
    EXPECT_FALSE(view.handleKeyPress(GDK_KEY_Tab, {})) << "the caret is not at the end: Tab is the view's";
    view.get_buffer()->place_cursor(view.get_buffer()->end());
    EXPECT_TRUE(view.handleKeyPress(GDK_KEY_Tab, {}));
    EXPECT_EQ(view.text(), "resize");
    // A single entry: accepting the ghost reports the new text once, while the text set by
    // applyPresentation is not reported back as a change.
    EXPECT_EQ(written, (std::vector<std::string> { "resize" }));
    EXPECT_TRUE(view.get_buffer()->get_iter_at_mark(view.get_buffer()->get_insert()).is_end());
    EXPECT_FALSE(view.handleKeyPress(GDK_KEY_Right, {})) << "nothing left to accept";

    EXPECT_TRUE(view.handleKeyPress(GDK_KEY_Return, {}));
    EXPECT_EQ(submitted, 1);
    // Return went to onReturn alone; no line break was added to the text.
    EXPECT_EQ(view.text(), "resize");

    // The user types; a presentation that only changes chips keeps the undo, one that
    // replaces the text does not.
    view.get_buffer()->insert_interactive_at_cursor(" it", true);
    ASSERT_EQ(view.text(), "resize it");
    ASSERT_TRUE(view.get_buffer()->get_can_undo());
    // The text equals what the buffer already holds, which is what makes this a chip-only update.
    // With any other text the buffer would be replaced and the undo history lost, as the next
    // presentation shows.
    view.applyPresentation({ .text = "resize it", .analysis = spanning("resize it", { 0, 6 }), .ghostCompletionSuffixProvider = provider });
    EXPECT_TRUE(view.get_buffer()->get_can_undo());
    EXPECT_EQ(view.actionChips().size(), 1U);
    view.applyPresentation({ .text = "something else" });
    EXPECT_FALSE(view.get_buffer()->get_can_undo());
}

// The callbacks are set once and stay in place over later update() calls, which replace only what
// the panel presents.
TEST(ActionExecWidgets, ThePanelIsFortyEightHighAndShowsTheAgentPill)
{
    ActionInputPanel panel;
    ShownWidget shown(panel, 500);
    panel.update({ .panelWidth = 420 });
    ASSERT_TRUE(settle());
    // The panel's outline: its padding included.
    const auto outline = [&] {
        // Bounds are computed against the window because the widget's own width and height leave
        // its padding out.
        graphene_rect_t bounds;
        EXPECT_TRUE(gtk_widget_compute_bounds(GTK_WIDGET(panel.gobj()), GTK_WIDGET(shown.window.gobj()), &bounds));
        return Size { bounds.size.width, bounds.size.height };
    };
    EXPECT_EQ(outline(), (Size { 420, 48 }));
    EXPECT_TRUE(panel.isPlaceholderShown());
    EXPECT_EQ(panel.pillText(), "");

    int cleared = 0;
    panel.onClearDedicatedAgent = [&] { ++cleared; };
    panel.update({ .createDedicatedAgentHandle = "scout", .panelWidth = 420 });
    EXPECT_EQ(panel.pillText(), "Create @scout");
    int dismissed = 0;
    int submitted = 0;
    panel.onDismiss = [&] { ++dismissed; };
    panel.onSubmit = [&] { ++submitted; };
    EXPECT_TRUE(panel.handleKeyPress(GDK_KEY_Escape));
    EXPECT_TRUE(panel.handleKeyPress(GDK_KEY_Return));
    EXPECT_FALSE(panel.handleKeyPress(GDK_KEY_a));
    EXPECT_EQ(std::pair(dismissed, submitted), std::pair(1, 1));
    // With both given, the selected agent wins over the handle to create, and the pill shows its
    // display name, not "@ana".
    panel.update({ .selectedDedicatedAgent = DedicatedAgentDescriptor { .handle = "ana", .displayName = "Research", .accentID = "nope" },
        .createDedicatedAgentHandle = "scout",
        .panelWidth = 420 });
    EXPECT_EQ(panel.pillText(), "Research");
    panel.clearButton().activate();
    // activate() plays the button's press before it reports the click, so the callback comes
    // later. The settle after it gives a second, unwanted call time to show up.
    ASSERT_TRUE(runMainLoopUntil([&] { return cleared > 0; }));
    ASSERT_TRUE(settle());
    EXPECT_EQ(cleared, 1);

    // Text that wraps grows the editor and the panel with it.
    std::string longText;
    // Twelve times 46 characters, far more than one line holds at a panel width of 420.
    for (int n = 0; n < 12; ++n)
        longText += "make every card in this group a little larger ";
    panel.update({ .searchText = longText, .panelWidth = 420 });
    ASSERT_TRUE(settle());
    EXPECT_FALSE(panel.isPlaceholderShown());
    EXPECT_GT(panel.measuredEditorHeight(), 60);
    EXPECT_GE(outline().height, panel.measuredEditorHeight() + 20);
}

// Needs no window, as the suffix is worked out from the analysis and the text passed in. "res"
// with "ize" completes to "resize": "RESI" matches its start whatever the case and leaves "ze",
// while "resx" departs from it and gets nothing.
TEST(ActionExecWidgets, TheGhostPrefersTheHandleAndFollowsAnOlderAnalysis)
{
    ActionInputPanel panel;
    ActionComposerAnalysis analysis = ActionComposerAnalysis::empty("res");
    analysis.autocomplete = ActionComposerAutocomplete { "ize", std::nullopt };
    panel.update({ .analysis = analysis });
    EXPECT_EQ(panel.resolvedGhostCompletionSuffix("res"), "ize");
    EXPECT_EQ(panel.resolvedGhostCompletionSuffix("RESI"), "ze");
    EXPECT_EQ(panel.resolvedGhostCompletionSuffix("resx"), "");
    // Both sources have an answer for "res" here, and the agent handle's suffix is taken before
    // the analysis's.
    panel.update({ .analysis = analysis, .dedicatedAgentInlineAutocompleteSuffix = [](const std::string&) { return std::string("out"); } });
    EXPECT_EQ(panel.resolvedGhostCompletionSuffix("res"), "out");
}

// Runs a card's own script function through the model and waits for the state it sets to be stored
// on the card.
TEST(ActionExecWidgets, ALiveHTMLCardsFunctionUpdatesItsState)
{
    // The page waits in the parking host of a shown window, where it gets frames.
    Gtk::Window window;
    gtk_window_set_child(window.gobj(), WebKitPageViewFactory::shared().parking());
    window.set_default_size(200, 100);
    window.present();
    tolvin::testing::TestFolder project;
    SerialExecutor worker;
    TaskScheduler scheduler { MainExecutor::instance(), worker };
    // Declared before the model, which is given its address, so it is destroyed after it.
    HTMLCardRuntimeRegistry registry { { .pageViews = &WebKitPageViewFactory::shared(), .openExternally = [](const Url&) { } } };
    CanvasViewModel model { std::make_unique<ProjectStore>(project.path()), { .taskScheduler = &scheduler } };
    model.setHTMLCardRuntimeRegistry(&registry);

    // The function finishes only after a timer: the state is read once its promise settled.
    CardCreationParameters parameters;
    parameters.htmlDocument = "<p>zoom</p>";
    parameters.htmlJS = "window.TolvinPublicFunctions.zoomIn = async function (args) {\n"
                        "  await new Promise(function (resolve) { setTimeout(resolve, 30); });\n"
                        "  TolvinState.set({ zoom: args.level, note: args.note });\n"
                        "};";
    CardData card = CardData::create(CardKind::html, "Zoom", parameters);
    // The identifier and the script name differ on purpose: "zoomIn" is what the page defines.
    card.setHtmlPublicFunctions({ HTMLCardPublicFunction { .id = "Zoom_In", .name = "zoom in", .jsFunction = "zoomIn" } });
    const Uuid id = model.addCardData(card, Point { 100, 100 }, false, false);
    const CardAction zoom = CardAction::fromHTMLPublicFunction(card.htmlPublicFunctions().at(0));
    model.setSelectedCardIds({ id });
    model.executeActionInvocations(
        { { zoom, { { "level", 3, {} }, { "note", "a \"quoted\" </script> note", {} } } } }, true);
    ASSERT_TRUE(runMainLoopUntil([&] { return model.card(id)->card.htmlPersistedStateJSON().has_value(); }));
    // The number stays a number, and the quotes and the closing script tag inside the note arrive
    // unchanged as text.
    EXPECT_EQ(model.card(id)->card.htmlPersistedStateJSON(), R"({"zoom":3,"note":"a \"quoted\" </script> note"})");
    registry.removeRuntime(id);
    // The parking host belongs to the shared factory, so it is taken out before this window goes.
    gtk_window_set_child(window.gobj(), nullptr);
}

} // namespace
} // namespace tolvin::desktop::testing
