// The text card's editor on a display: the card body in its three presentations, the
// floating toolbar and the background palette (pictures in the test artefacts), and the
// editor page in the real engine: it posts "ready", round-trips markdown, runs commands,
// refuses navigation, and an edit typed in it reaches the card and the board file.
#include "CanvasGtkSupport.hpp"
#include "ToolbarKitGtkSupport.hpp"

#include "Model/Markdown/MarkdownWebEditorDocument.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/MainExecutor.hpp"
#include "UI/Kit/WidgetCapture.hpp"
#include "UI/Views/TextCard/RichTextBackgroundPaletteView.hpp"
#include "UI/Views/TextCard/RichTextCardView.hpp"
#include "UI/Views/TextCard/RichTextFloatingToolbar.hpp"

#include "WebKitPageViewFactory.hpp"

#include "support/TestFolder.hpp"

#include <gtest/gtest.h>
#include <gtkmm.h>

namespace tolvin::desktop::testing {
namespace {

// Leaving the background out gives an opaque light blue, the colour that the palette case later
// expects to find ringed at cell 5. Passing std::nullopt gives a card with no stored background.
// Each call draws a new random id, so two cards made here are never the same card to the code
// under test.
CardData textCard(std::string markdown, std::optional<CodableColor> background = CodableColor { 0xC2 / 255.0, 0xD8 / 255.0, 0xEE / 255.0, 1 })
{
    RichTextCardContent text;
    text.markdown = std::move(markdown);
    text.backgroundColor = background;
    return CardData(Uuid::random(), "Note", true, std::nullopt, text);
}

// A window showing the widgets under test beside the web layer's parking host (so pages
// get frames).
class TextCardWidgets : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each case's window takes the parking host; the last one gave it back.
        GtkWidget* parking = WebKitPageViewFactory::shared().parking();
        // gtk_box_append only takes a widget that has no parent. The parking host is shared by the
        // cases, so one still attached to an earlier window has to stop the case here.
        ASSERT_FALSE(gtk_widget_get_parent(parking));
        gtk_box_append(window.frame().gobj(), parking);
    }

    // Runs before the fixture's members are destroyed, so the shared host leaves the frame while
    // the window still exists and the next SetUp finds it without a parent.
    void TearDown() override { gtk_box_remove(window.frame().gobj(), WebKitPageViewFactory::shared().parking()); }

    bool shown(Gtk::Widget& widget) { return window.waitUntilShown(widget); }
    bool frame() { return window.waitForFrame(); }

    // Makes the page's asynchronous answer synchronous by running the main loop until the callback
    // has filled the result. Failures come back as text, "(no answer)" or "(error) ...", so a
    // comparison in a test fails with the cause in its message.
    std::string evaluate(const std::shared_ptr<PageView>& page, const std::string& script)
    {
        std::optional<PageView::ScriptResult> result;
        page->evaluateJavaScript(script, [&](PageView::ScriptResult value) { result = std::move(value); });
        if (!runMainLoopUntil([&] { return result.has_value(); }))
            return "(no answer)";
        const auto* value = std::get_if<AnyCodableValue>(&*result);
        if (!value)
            return "(error) " + std::string(std::get<WebError>(*result).what());
        // A script's string comes back as it is, without quotes. Other values are serialized, so a
        // length of zero is compared with the text "0".
        return value->stringValue() ? *value->stringValue() : value->serialized();
    }

    // Declared before the window, whose constructor appends it to its frame. Members are destroyed
    // in reverse order, so the window lets go of the stage before the stage itself goes.
    Gtk::Box stage { Gtk::Orientation::VERTICAL, 16 };
    WidgetWindow window { stage, 900, 700 };
};

TEST_F(TextCardWidgets, CardShowsItsThreePresentations)
{
    CardData card = textCard("# Plan\n\nSome **bold** text and a <u>kept</u> word.");
    // The markdown is not an empty string: it holds a blank-line marker and line breaks. The card
    // must still count as empty and show its placeholder.
    CardData empty = textCard("<!--tolvin:blank-line:v1-->\n\n", std::nullopt);
    // The card is handed over as a getter and a setter on the local variable, so the variable is
    // declared first and outlives the view that refers to it.
    RichTextCardView readOnly(WebKitPageViewFactory::shared(), MainExecutor::instance(),
        { .card = { [&] { return card; }, [&](const CardData& next) { card = next; } }, .frameSize = Size { 300, 160 } });
    RichTextCardView placeholder(WebKitPageViewFactory::shared(), MainExecutor::instance(),
        { .card = { [&] { return empty; }, [&](const CardData& next) { empty = next; } }, .frameSize = Size { 300, 60 } });
    stage.append(readOnly);
    stage.append(placeholder);
    ASSERT_TRUE(shown(readOnly) && shown(placeholder));

    EXPECT_EQ(readOnly.get_width(), 300);
    EXPECT_EQ(readOnly.get_height(), 160);
    EXPECT_TRUE(readOnly.renderView().get_visible());
    EXPECT_FALSE(readOnly.placeholder().get_visible());
    // No page is opened for a card that is only read: the editor host appears with
    // setEditable(true) below.
    EXPECT_FALSE(readOnly.editorHost());
    EXPECT_TRUE(placeholder.placeholder().get_visible());
    EXPECT_EQ(placeholder.placeholder().get_text(), "Type something...");
    EXPECT_FALSE(placeholder.renderView().get_visible());
    WidgetCapture::writePNG(readOnly, canvasArtifact("text_card_read_only.png"));
    WidgetCapture::writePNG(placeholder, canvasArtifact("text_card_empty.png"));

    // Editing: the page opens, the rendering stays until the page shows its content.
    readOnly.setEditable(true);
    // The host has to exist as soon as setEditable returns, before the main loop has run. Its page
    // is still loading then, which is why the rendering is expected to remain visible.
    ASSERT_TRUE(readOnly.editorHost());
    EXPECT_TRUE(readOnly.renderView().get_visible());
    // While it covers the loading page the rendering is only a picture: with can-target off, GTK
    // passes the pointer to what lies beneath it.
    EXPECT_FALSE(readOnly.renderView().get_can_target());
    ASSERT_TRUE(runMainLoopUntil([&] { return readOnly.model().isEditorDisplayReady(); }));
    ASSERT_TRUE(frame());
    EXPECT_FALSE(readOnly.renderView().get_visible());
    EXPECT_EQ(readOnly.editorContainer().get_opacity(), 1);
    // The page draws asynchronously: give it a few frames before the picture.
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(frame());
    WidgetCapture::writePNG(readOnly, canvasArtifact("text_card_editing.png"));
    // The views are locals and the box belongs to the fixture, so they are taken out before they
    // are destroyed at the end of the case.
    stage.remove(readOnly);
    stage.remove(placeholder);
}

TEST_F(TextCardWidgets, EditorPageRoundTripsRunsCommandsAndStaysWhereItWasLoaded)
{
    CardData card = textCard("Hello **there**");
    std::vector<bool> editing;
    RichTextCardView view(WebKitPageViewFactory::shared(), MainExecutor::instance(),
        { .card = { [&] { return card; }, [&](const CardData& next) { card = next; } },
            .isEditable = true,
            .frameSize = Size { 360, 200 },
            .onEditingChange = [&](bool isEditing) { editing.push_back(isEditing); } });
    stage.append(view);
    ASSERT_TRUE(shown(view));
    ASSERT_TRUE(runMainLoopUntil([&] { return view.model().isEditorDisplayReady(); }));
    const auto page = view.editorHost()->pageView();
    auto& controller = *view.model().editorController();
    EXPECT_TRUE(controller.isWebEditorReady());

    EXPECT_EQ(evaluate(page, "window.TolvinMarkdownEditor.getMarkdown()"), "Hello **there**");
    // The underline and the coloured span have no plain markdown form and stay as HTML inside the
    // cells. The comparison is on the exact text, so the round trip may not reformat the table
    // either.
    const std::string table = "| A | B |\n| --- | --- |\n| <u>x</u> | <span data-tq-text-color=\"#FF0000\">y</span> |";
    // javaScriptLiteral turns the table, with its line breaks and quotes, into a valid script
    // string. The closing 'set' gives the script a plain string as its value, whatever setMarkdown
    // returns.
    evaluate(page, "window.TolvinMarkdownEditor.setMarkdown(" + MarkdownEditorController::javaScriptLiteral(table) + "); 'set'");
    EXPECT_EQ(evaluate(page, "window.TolvinMarkdownEditor.getMarkdown()"), table);
    EXPECT_EQ(evaluate(page, "document.querySelector('.ProseMirror table') ? 'table' : 'none'"), "table");

    // toggleBold through the controller changes the markdown, and the change reaches the card.
    controller.bindText("plain words");
    // The editor hears of a selection made from a script only through the page's
    // "selectionchange", which a busy machine can let pass before the editor takes the
    // focus: the selection is made again until the controller has heard of it.
    bool selected = false;
    // At most 20 attempts of up to 3 seconds each, so a page that never reports the selection
    // fails after about a minute. Clearing the ranges first makes a repeated attempt change the
    // selection again, even where the same words were already selected.
    for (int attempt = 0; attempt < 20 && !selected; ++attempt) {
        evaluate(page, "(function(){ const v = document.querySelector('.ProseMirror'); v.focus(); "
                       "const s = window.getSelection(); s.removeAllRanges(); s.selectAllChildren(v); return 'selected'; })()");
        selected = MainExecutor::instance().runUntil([&] { return controller.webHasSelectedTextRange(); }, std::chrono::seconds(3));
    }
    ASSERT_TRUE(selected);
    // The whole text is selected and carries no marks, so there is one possible result: "plain
    // words" becomes "**plain words**". Without the selection reported above, bold would have no
    // range to act on.
    controller.toggleBold();
    ASSERT_TRUE(runMainLoopUntil([&] { return card.richText() == "**plain words**"; })) << card.richText();

    // Raw HTML set into the page stays text.
    evaluate(page, "window.TolvinMarkdownEditor.setMarkdown('<img src=x onerror=\"document.title=1\">'); 'set'");
    // Markup that was parsed rather than kept as text would leave an img element in the editor, so
    // the count has to be 0.
    EXPECT_EQ(evaluate(page, "document.querySelectorAll('.ProseMirror img').length"), "0");

    // The page cannot be navigated away, by a script or a link.
    evaluate(page, "location.href = 'https://example.invalid/'; 'tried'");
    ASSERT_TRUE(frame());
    EXPECT_EQ(page->url(), std::string(MarkdownWebEditorDocument::baseURL));
    // A new document would have lost the editor's script object, so finding it shows that the
    // loaded page is still alive, beyond its address being unchanged.
    EXPECT_EQ(evaluate(page, "typeof window.TolvinMarkdownEditor"), "object");
    view.setEditable(false);
    stage.remove(view);
}

TEST_F(TextCardWidgets, AnEditTypedInThePageReachesTheCardAndTheBoardFile)
{
    tolvin::testing::TestFolder folder;
    const auto board = folder.path() / "board";
    copyTwelveCardBoard(board);
    CanvasViewModel model(std::make_unique<ProjectStore>(board));
    ASSERT_TRUE(model.loadProject());
    std::optional<Uuid> cardId;
    // The loop does not stop at the first match: with several rich text cards on the board the
    // last one is used.
    for (const auto& placed : model.cards()) {
        if (placed->card.payloadKind() == CardKind::richText)
            cardId = placed->id;
    }
    ASSERT_TRUE(cardId);
    // The binding reads and writes the card inside the model, so an edit made through the view is
    // what the save below writes. The copy is declared before the view, whose callbacks refer to
    // it.
    const auto binding = *model.binding(*cardId);
    std::unique_ptr<RichTextCardView> view;
    view = std::make_unique<RichTextCardView>(WebKitPageViewFactory::shared(), MainExecutor::instance(),
        RichTextCardViewInputs { .card = { binding.get, [&](const CardData& next) { binding.set(next); } }, .isEditable = true, .frameSize = Size { 360, 240 } });
    stage.append(*view);
    ASSERT_TRUE(shown(*view));
    ASSERT_TRUE(runMainLoopUntil([&] { return view->model().isEditorDisplayReady(); }));

    const auto page = view->editorHost()->pageView();
    // Collapsing the selection to its end puts the caret after the existing text, so the insertion
    // adds to it instead of replacing it. insertText goes through the browser's own editing path,
    // as typing does, where setMarkdown would bypass it.
    evaluate(page, "(function(){ const v = document.querySelector('.ProseMirror'); v.focus(); "
                   "const s = window.getSelection(); s.selectAllChildren(v); s.collapseToEnd(); "
                   "document.execCommand('insertText', false, ' typed-in-page'); return 'typed'; })()");
    ASSERT_TRUE(runMainLoopUntil([&] { return binding.get().richText().find("typed-in-page") != std::string::npos; }))
        << binding.get().richText();
    // Once edited as markdown the card must carry no RTF data, so there is no second copy of the
    // text that could disagree with it.
    EXPECT_FALSE(binding.get().richTextRTFData());

    ASSERT_TRUE(model.forceSaveProject());
    bool isSaved = false;
    // Searches every regular file under the board, so the case does not depend on which file holds
    // the card. The marker has only letters and hyphens, which ordinary text escaping leaves
    // whole.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(board)) {
        if (entry.is_regular_file() && FileSystem::readFile(entry.path()).find("typed-in-page") != std::string::npos)
            isSaved = true;
    }
    EXPECT_TRUE(isSaved);
    stage.remove(*view);
}

TEST_F(TextCardWidgets, ToolbarAndPaletteMeasureAndAct)
{
    // No page is attached to this controller, so the selection state that a page would report is
    // fed to it by hand further down.
    auto controller = std::make_shared<MarkdownEditorController>(MainExecutor::instance());
    CardData card = textCard("x");
    int toggles = 0;
    int dismissals = 0;
    std::vector<std::string> order;
    RichTextFloatingToolbar toolbar({ .controller = controller,
        .card = { [&] { return card; }, [&](const CardData& next) { card = next; } },
        .onToggleBackgroundPalette = [&] { ++toggles; },
        .onDismissBackgroundPalette = [&] {
            ++dismissals;
            order.push_back("dismiss");
        } });
    // Starts as a colour that no cell offers. When it is empty after cell 0 is chosen, the
    // callback must have run and passed "no colour".
    std::optional<CodableColor> chosen = CodableColor { 9, 9, 9, 9 };
    RichTextBackgroundPaletteView palette(card.richTextBackgroundColor(), [&](std::optional<CodableColor> color) { chosen = color; });
    stage.append(toolbar);
    stage.append(palette);
    ASSERT_TRUE(shown(toolbar) && shown(palette));

    EXPECT_EQ(toolbar.visibleControls().size(), 11u);
    EXPECT_EQ(toolbar.get_width(), 475);
    EXPECT_EQ(toolbar.get_height(), 48);
    EXPECT_EQ(toolbar.headingControl().title(), "Body");
    WidgetCapture::writePNG(toolbar, canvasArtifact("text_card_toolbar.png"));

    controller->handleWebSelectionState(RichTextHeadingOption::heading2, false, true);
    // The toolbar follows the controller through the main loop, so the twelfth control is waited
    // for. It takes the width from 475 to 520 and sits at index 10, just before the last control.
    ASSERT_TRUE(runMainLoopUntil([&] { return toolbar.visibleControls().size() == 12u; }));
    ASSERT_TRUE(frame());
    EXPECT_EQ(toolbar.get_width(), 520);
    EXPECT_EQ(toolbar.headingControl().title(), "H2");
    EXPECT_EQ(toolbar.visibleControls()[10], &toolbar.button("Delete Table"));
    WidgetCapture::writePNG(toolbar, canvasArtifact("text_card_toolbar_in_table.png"));

    const std::vector<std::pair<std::string, bool>> menu { { "H1", false }, { "H2", true }, { "H3", false }, { "Body", false } };
    EXPECT_EQ(toolbar.headingMenuItems(), menu);
    // Opening the heading menu dismisses the background palette, so the two are not open together.
    toolbar.headingControl().activate();
    EXPECT_EQ(dismissals, 1);
    ASSERT_TRUE(toolbar.headingMenu());
    toolbar.headingMenu()->popdown();
    toolbar.colorButton().activate();
    EXPECT_EQ(toggles, 1);
    // The count stays at 1 because the colour button toggles without dismissing. A dismissal sent
    // first could close an open palette, and the toggle would then open it again.
    EXPECT_EQ(dismissals, 1);
    EXPECT_EQ(toolbar.colorButton().color(), card.richTextBackgroundColor());
    EXPECT_EQ(toolbar.button("Bold").icon(), "bold");

    EXPECT_EQ(palette.get_width(), 168);
    EXPECT_EQ(palette.get_height(), 152);
    ASSERT_EQ(palette.cellCount(), 20u);
    EXPECT_TRUE(palette.isRinged(5));
    // Together the two positions fix a grid of five columns. Cell 4 ends the first row, four steps
    // of 32 to the right of cell 0 (128), and cell 5 starts the second row, 36 lower. The 20 cells
    // therefore make four rows.
    EXPECT_EQ(palette.cell(5).get_allocation().get_y(), palette.cell(0).get_allocation().get_y() + 36);
    EXPECT_EQ(palette.cell(4).get_allocation().get_x(), palette.cell(0).get_allocation().get_x() + 128);
    WidgetCapture::writePNG(palette, canvasArtifact("text_card_palette.png"));
    palette.chooseCell(0);
    EXPECT_FALSE(chosen);
    palette.chooseCell(1);
    EXPECT_EQ(chosen, (CodableColor { 1, 1, 1, 1 }));
    // The ring follows the colour passed to update: with none, it moves from cell 5 to cell 0, the
    // cell that stands for no background.
    palette.update(std::nullopt, nullptr);
    EXPECT_TRUE(palette.isRinged(0));
    EXPECT_FALSE(palette.isRinged(5));
    stage.remove(toolbar);
    stage.remove(palette);
}

} // namespace
} // namespace tolvin::desktop::testing
