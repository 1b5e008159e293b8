// What the canvas floats over an edited card, without a display: the table and image
// toolbars' values and callbacks on a real canvas model and document controller (a
// private main loop with a fake clock), the crop-mode resizes they start, and the local
// picture size the crop expansion reads; the text card's background palette: its place
// beside the toolbar, its size rules, its life with the toolbar and a pick, and its
// hiding while the zoom changes; the card shown full screen (its insets, its life with
// the board's full-screen card, a link opened in a new tab); the slider groups' controls
// (counters, chevrons, stepping, edit and mode changes, drags); the group frame's colours
// and title row.
#include "Model/Components/FullscreenCardOverlayLayout.hpp"
#include "Model/Components/GroupFrameLayout.hpp"
#include "Model/Components/GroupSliderControlsLayout.hpp"
#include "Model/Kit/CanvasNotifications.hpp"
#include "Model/Models/HSBColor.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"
#include "Model/ViewModels/Scrolling/CanvasScrollModel.hpp"
#include "Render/Media/PlatformMediaSizeProbe.hpp"
#include "Render/View/CanvasDocumentController.hpp"
#include "Render/View/CardToolbarContent.hpp"
#include "support/TestFolder.hpp"
#include "support/desktop/MainLoopPump.hpp"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tolvin::desktop {
namespace {

using testing::MainLoopPump;

// The shared canvas for the toolbar, palette, full-screen and slider tests. Cards are edited
// through the same callbacks and view methods the interface uses, and the results are read back
// from the model.
class OverlaysToolbar : public ::testing::Test {
protected:
    OverlaysToolbar()
    {
        scroll.setViewSize({ 1600, 1000 });
        scroll.scrollTo({ 0, 0 });
        scroll.setDocumentView(&view);
        view.setScrollView(&scroll);
        view.setViewModel(&model);
        view.setBackingScale(2.0);
    }

    // Puts a card at (100, 100) whatever was placed before, so cards overlap; tests that need
    // another position pass a frame to the view themselves. The size is set directly on the card.
    Uuid place(CardData data, Size size)
    {
        CanvasCard made(std::move(data), Point { 100, 100 }, std::nullopt);
        made.actualWidth = size.width;
        made.actualHeight = size.height;
        const Uuid id = made.id;
        CanvasCardList cards = model.cards();
        cards.push_back(makeSharedCard(std::move(made)));
        model.setCards(std::move(cards));
        // The model's change reaches the view in this order: the card list, the viewport pass,
        // then the work posted to the main loop.
        view.syncModelIfNeeded();
        view.onViewportChanged();
        pump.runPending();
        return id;
    }
    // Looks the card up anew at each call, because an edit may put another card object in the
    // list. The id must be on the board: the index is used without a check. Take a copy if the
    // card has to outlive a change of the list.
    const CanvasCard& stored(const Uuid& id) { return *model.cards()[*model.cardIndex(id)]; }
    Size size(const Uuid& id) { return { stored(id).actualWidth, stored(id).actualHeight }; }
    // The toolbar is on screen for the card, as editing it would put it there.
    uint64_t showToolbar(const Uuid& id)
    {
        view.ensureCardToolbar(stored(id));
        // The generation lets a test see whether the toolbar's content was built again after an
        // edit.
        return view.cardToolbar()->contentGeneration;
    }

    // One column and rows named r0, r1 and so on, so a test can tell which rows are left. The
    // colour list may be shorter than the rows.
    static CardData table(int64_t rows, std::vector<std::string> colors = {})
    {
        CardCreationParameters parameters;
        parameters.tableColumns = { "A" };
        for (int64_t row = 0; row < rows; ++row)
            parameters.tableRows.push_back({ "r" + std::to_string(row) });
        parameters.tableRowColors = std::move(colors);
        return CardData::create(CardKind::table, "Table", std::move(parameters));
    }
    // The crop is given in fractions of the picture, from 0 to 1; without one the whole picture is
    // shown. The default address is never opened by these tests, which pass their own size reader.
    static CardData image(std::optional<Rect> crop, std::string url = "file:///pictures/full.png")
    {
        CardCreationParameters parameters;
        parameters.imageURL = std::move(url);
        CardData card = CardData::create(CardKind::image, "Image", std::move(parameters));
        card.setImageCropRect(crop);
        return card;
    }

    // The pump is first for the same reason in this fixture: the members below are given its clock
    // and executor and must be destroyed before it.
    MainLoopPump pump;
    NotificationCenter center { pump.executor() };
    tolvin::testing::TestFolder folder;
    CanvasViewModel model { std::make_unique<ProjectStore>(folder.path()),
        { .clock = &pump.clock(), .mainExecutor = &pump.executor(), .notificationCenter = &center } };
    CanvasScrollModel scroll { pump.executor(), center };
    CanvasDocumentController view { { pump.clock(), pump.executor(), center } };
};

// The toolbar's values join two sources: rows, columns and colours from the card, and the
// selection from the board's map by card id.
TEST_F(OverlaysToolbar, TableValuesComeFromTheCardAndTheBoardSelection)
{
    const Uuid id = place(table(3, { "#ff0000" }), { 300, 200 });
    auto values = CardToolbarContent::table(model, view, stored(id));
    ASSERT_TRUE(values);
    EXPECT_EQ(values->selection, TableSelection {}) << "no entry: no selection";
    EXPECT_EQ(values->rowCount, 3);
    EXPECT_EQ(values->columnCount, 1);
    // One colour for three rows is passed on as stored; filling the list up is left to an edit.
    EXPECT_EQ(values->rowColors, std::vector<std::string> { "#ff0000" });

    const TableSelection rows { TableSelection::Rows { { 0, 2 } } };
    model.tableSelectionByCardId = std::map<Uuid, TableSelection> { { id, rows } };
    EXPECT_EQ(CardToolbarContent::table(model, view, stored(id))->selection, rows);

    const Uuid picture = place(image(std::nullopt), { 200, 150 });
    // Each kind of content is refused for a card of the other kind, so a caller must check for an
    // empty result.
    EXPECT_FALSE(CardToolbarContent::table(model, view, stored(picture)));
    EXPECT_FALSE(CardToolbarContent::image(model, view, stored(id), {}));
}

TEST_F(OverlaysToolbar, DeletingRowsGoesHighestFirstClearsTheSelectionAndRebuildsTheToolbar)
{
    const Uuid id = place(table(5), { 300, 200 });
    model.tableSelectionByCardId = std::map<Uuid, TableSelection> { { id, TableSelection { TableSelection::Rows { { 1, 3 } } } } };
    // The toolbar has to be up before the edit, or there would be no generation to compare with.
    const uint64_t before = showToolbar(id);
    const auto values = CardToolbarContent::table(model, view, stored(id));
    // Row 3 goes first, then row 1. The other way round, removing r1 would shift r4 to index 3,
    // and r4 would be deleted in place of r3.
    values->callbacks.onDeleteRows({ 1, 3 });
    EXPECT_EQ(stored(id).card.tableRows(), (std::vector<std::vector<std::string>> { { "r0" }, { "r2" }, { "r4" } }));
    // The entry is removed, not emptied: its row numbers no longer fit the shorter table.
    EXPECT_FALSE(model.tableSelectionByCardId.get().contains(id));
    EXPECT_GT(view.cardToolbar()->contentGeneration, before) << "the toolbar follows the changed card";
}

TEST_F(OverlaysToolbar, RowColoursGrowToOneARowAndTransparentStoresNothing)
{
    struct Case {
        const char* name;
        std::vector<std::string> stored;
        std::set<int64_t> rows;
        std::string color;
        std::vector<std::string> expected;
    };
    // In the first case an empty list grows to three entries, and "transparent" is stored as empty
    // text. In the second, row 1 is coloured, row 2 is filled with empty text, and row 7 of a
    // three-row table neither fails nor lengthens the list.
    const std::vector<Case> cases {
        { "transparent", {}, { 0 }, "transparent", { "", "", "" } },
        { "out of range ignored", { "#111111" }, { 1, 7 }, "#00ff00", { "#111111", "#00ff00", "" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Uuid id = place(table(3, c.stored), { 300, 200 });
        CardToolbarContent::table(model, view, stored(id))->callbacks.onSetRowColor(c.rows, c.color);
        EXPECT_EQ(stored(id).card.tableRowColors(), c.expected);
    }
}

TEST_F(OverlaysToolbar, AnEditForACardTheBoardNoLongerHoldsIsDropped)
{
    const Uuid id = place(table(2), { 300, 200 });
    // A copy, since a reference into the model's list could not be used once the list is emptied.
    const CanvasCard snapshot = stored(id);
    const auto values = CardToolbarContent::table(model, view, snapshot);
    model.setCards({});
    // The callbacks still exist after their card has gone. They must find nothing under its id and
    // return, and must not put the old card back.
    values->callbacks.onInsertRow(0);
    values->callbacks.onToggleRowHeaders();
    EXPECT_TRUE(model.cards().empty());
}

// Crop mode shows the whole picture, so entering it enlarges the card until the cropped part keeps
// its width. Leaving it cuts the card down to the crop again.
TEST_F(OverlaysToolbar, CropModeGrowsTheCardToThePictureAndShrinksItToTheCrop)
{
    std::vector<std::string> asked;
    std::optional<Size> picture = Size { 1600, 1200 };
    // Stands in for the file reader. It returns whatever size the current case has set and records
    // each address, so the test can also tell when no picture was read.
    const auto reader = [&](const Url& url) {
        asked.push_back(url.string());
        return picture;
    };
    struct Case {
        const char* name;
        Size card;
        std::optional<Rect> crop;
        std::optional<Size> picture;
        Size expanded;
    };
    // Half the picture fills 200, so all of it needs 200 / 0.5 = 400, and 400 × 1200 / 1600 = 300
    // high. Uncropped, 120 is widened to 300, and 300 × 500 / 1000 = 150. Without a usable picture
    // size, both sides are divided by the crop: 200 / 0.5 and 150 / 0.5. With neither, the card
    // keeps its size.
    const std::vector<Case> cases {
        { "left half of the picture", { 200, 150 }, Rect(0, 0, 0.5, 1), Size { 1600, 1200 }, { 400, 300 } },
        { "uncropped, widened to 300", { 120, 90 }, std::nullopt, Size { 1000, 500 }, { 300, 150 } },
        // No width: as unreadable, the crop alone decides (never an infinite height).
        { "zero width", { 200, 150 }, Rect(0, 0, 0.5, 0.5), Size { 0, 1200 }, { 400, 300 } },
        { "unreadable, crop", { 200, 150 }, Rect(0, 0, 0.5, 0.5), std::nullopt, { 400, 300 } },
        { "unreadable, no crop", { 200, 150 }, std::nullopt, std::nullopt, { 200, 150 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        model.setCards({});
        model.imageCropModeActive = false;
        // Switched on before each case, so that entering crop mode has a pencil mode to end.
        model.imagePencilModeActive = true;
        picture = c.picture;
        asked.clear();
        const Uuid id = place(image(c.crop), c.card);
        CardToolbarContent::image(model, view, stored(id), reader)->onToggleCropMode();
        EXPECT_TRUE(model.imageCropModeActive.get());
        EXPECT_FALSE(model.imagePencilModeActive.get());
        // One read per switch, with the card's own address.
        EXPECT_EQ(asked, std::vector<std::string> { "file:///pictures/full.png" });
        EXPECT_EQ(size(id), c.expanded);
    }

    // Ending crop mode: 0.2 × 0.1 of a 400 × 300 card is 80 × 30; raised to the 120-point
    // minimum at its aspect it is 320 × 120. Leaving reads no picture.
    model.setCards({});
    const Uuid id = place(image(Rect(0, 0, 0.2, 0.1)), { 400, 300 });
    // Set on the model directly, so that the toggle below is a way out and no enlarging has taken
    // place before it.
    model.imageCropModeActive = true;
    asked.clear();
    const auto content = CardToolbarContent::image(model, view, stored(id), reader);
    EXPECT_TRUE(content->isCropMode);
    content->onToggleCropMode();
    EXPECT_FALSE(model.imageCropModeActive.get());
    EXPECT_TRUE(asked.empty());
    // The sides need factors of 120 / 80 = 1.5 and 120 / 30 = 4. The larger one is used for both;
    // 1.5 would leave the height at 45.
    EXPECT_EQ(size(id), Size(320, 120));
}

// One content object is used for the whole series. Its callbacks work on the card as it is on the
// board at the time, so the edits add up although the content was made before the first one.
TEST_F(OverlaysToolbar, ImageCallbacksEditTheCardKeepTheModesExclusiveAndRebuild)
{
    const Uuid id = place(image(Rect(0, 0, 0.5, 0.5)), { 400, 300 });
    uint64_t generation = showToolbar(id);
    const auto content = CardToolbarContent::image(model, view, stored(id), {});
    // Compares with the generation of the previous call and then remembers the new one. Each check
    // thus covers just the steps since the last check, and calling it twice in a row without an
    // edit gives false.
    const auto rebuilt = [&] {
        const uint64_t now = view.cardToolbar()->contentGeneration;
        const bool grew = now > generation;
        generation = now;
        return grew;
    };
    content->onRotateLeft();
    // A left turn from 0 is stored as 270, not as −90.
    EXPECT_EQ(stored(id).card.imageRotation(), 270);
    EXPECT_TRUE(rebuilt());
    content->onSetAdjustment("exposure", 0.4);
    // A name that is no adjustment is ignored: the exposure set just before stays and the other
    // values remain 0.
    content->onSetAdjustment("gamma", 1);
    EXPECT_EQ(stored(id).card.imageAdjustments(), (ImageCardContent::Adjustments { 0, 0, 0.4, 0 }));
    EXPECT_TRUE(rebuilt());
    content->onSetPencilColor("#ff00ff");
    // The pencil colour belongs to the board, not to the card.
    EXPECT_EQ(model.imagePencilColor.get(), "#ff00ff");

    // Crop mode is on when the pencil is chosen. Left by its own toggle, it would shrink this card
    // to its crop, 200 × 150; switching to the pencil ends it without that.
    model.imageCropModeActive = true;
    content->onTogglePencilMode();
    EXPECT_TRUE(model.imagePencilModeActive.get());
    EXPECT_FALSE(model.imageCropModeActive.get());
    EXPECT_EQ(size(id), Size(400, 300)) << "pencil mode resizes nothing";
    EXPECT_TRUE(rebuilt());

    content->onResetCrop();
    EXPECT_FALSE(stored(id).card.imageCropRect());
    EXPECT_FALSE(model.imagePencilModeActive.get());
    // Dropping the crop shows the whole picture in the frame the card already has.
    EXPECT_EQ(size(id), Size(400, 300));
}

// Contents are made again and again for the same card, so anything that must last, such as the
// editor session and the open palette, is kept outside them.
TEST_F(OverlaysToolbar, TextAndHTMLToolbarsShareTheEditorAndTellThePageRuntime)
{
    const Uuid a = place(CardData::create(CardKind::richText, "A"), { 400, 300 });
    const Uuid b = place(CardData::create(CardKind::richText, "B"), { 400, 300 });
    const Uuid page = place(CardData::create(CardKind::html, "Page"), { 400, 300 });
    EXPECT_FALSE(CardToolbarContent::richText(model, view, stored(page)));

    auto first = CardToolbarContent::richText(model, view, stored(a));
    ASSERT_TRUE(first);
    // A second content for the same card must get the same controller, or the toolbar would steer
    // another session than the card's text.
    EXPECT_EQ(CardToolbarContent::richText(model, view, stored(a))->controller, first->controller) << "one session per card";
    EXPECT_FALSE(first->isBackgroundPalettePresented);
    showToolbar(a);
    first->onToggleBackgroundPalette();
    EXPECT_EQ(view.richTextBackgroundPaletteCardId(), a);
    EXPECT_TRUE(CardToolbarContent::richText(model, view, stored(a))->isBackgroundPalettePresented);
    auto other = CardToolbarContent::richText(model, view, stored(b));
    EXPECT_FALSE(other->isBackgroundPalettePresented);
    EXPECT_NE(other->controller, first->controller) << "another card, another session";
    first->onDismissBackgroundPalette();
    EXPECT_FALSE(view.richTextBackgroundPaletteCardId());
    // The binding writes the board's card.
    CardData edited = first->card.read();
    edited.setRichTextBackgroundColor(CodableColor { 0, 0, 1, 1 });
    first->card.write(edited);
    EXPECT_EQ(stored(a).card.richTextBackgroundColor(), (CodableColor { 0, 0, 1, 1 }));

    // Without a page runtime: editing off, nothing selected; Edit asks the card's view.
    const HTMLCardToolbarContent html = CardToolbarContent::html(model, nullptr, stored(b));
    EXPECT_EQ(html.cardId, b) << "any card it is given";
    EXPECT_FALSE(html.isTextEditEnabled);
    EXPECT_FALSE(html.selectedElementTag);
    EXPECT_FALSE(html.elementStyles);
    EXPECT_FALSE(html.inlineEditErrorMessage);
    std::vector<Uuid> toggled;
    auto token = center.addObserver(CanvasNotifications::htmlCardInlineTextEditToggleRequested, nullptr, [&](const Notification& note) {
        // The value is asked for by its type. An id posted as text would give null here and leave
        // the list empty.
        if (const Uuid* id = note.userInfo.get<Uuid>(CanvasNotifications::Key::cardId))
            toggled.push_back(*id);
    });
    html.onToggleTextEdit();
    // Without a page runtime these two have nothing to act on. They must neither fail nor post a
    // toggle request, which is why the list below holds the card just once.
    html.onReload();
    html.onStyleChange("fontSize", "18px");
    EXPECT_EQ(toggled, std::vector<Uuid> { b }) << "the id itself, not its text";
}

// The palette is placed from the toolbar and the toolbar from the card, so each case gives a card
// frame and checks the end of that chain.
TEST_F(OverlaysToolbar, ThePaletteSitsAboveTheToolbarOrBelowItAndInsideTheViewport)
{
    const Uuid id = place(CardData::create(CardKind::richText, "Text"), { 400, 300 });
    showToolbar(id);
    // The toolbar adds 12 to the fitted height. The expected positions below depend on this size,
    // so it is set before any frame is asked for.
    view.setCardToolbarFittingSize({ 300, 36 }); // measured 300 × 48
    const Size palette { 168, 136 };
    struct Case {
        const char* name;
        Rect card;
        Rect expected;
    };
    // Above: 450 − 168 = 282 across and 432 − 8 − 136 = 288 down. Below: 32 + 48 + 8 = 88, as
    // above would start at −112. The last two cases are held 8 inside the viewport: 1600 − 8 − 168
    // = 1424 at the right, and 8 at the left.
    const std::vector<Case> cases {
        // Toolbar (150, 432, 300, 48): the palette's right edge on the toolbar's, 8 above.
        { "above", Rect(100, 500, 400, 300), Rect(282, 288, 168, 136) },
        // Toolbar at y 32: above would leave the visible top, so 8 below it.
        { "below", Rect(100, 100, 400, 300), Rect(282, 88, 168, 136) },
        { "right edge", Rect(1400, 500, 400, 300), Rect(1424, 288, 168, 136) },
        { "left edge", Rect(-500, 500, 400, 300), Rect(8, 288, 168, 136) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(view.richTextBackgroundPaletteFrame(c.card, palette), c.expected);
    }

    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Before anything is measured, the default size is used. A side that is not a positive number
    // falls back to it too.
    EXPECT_EQ(view.measuredRichTextBackgroundPaletteSize(std::nullopt), Size(168, 136));
    EXPECT_EQ(view.measuredRichTextBackgroundPaletteSize(Size { 0, -4 }), Size(168, 136));
    // The two sides are treated apart: the width is not a number and becomes 168, and the height
    // of 100 is a valid one but is raised to 136.
    EXPECT_EQ(view.measuredRichTextBackgroundPaletteSize(Size { nan, 100 }), Size(168, 136)) << "never lower than 136";
    EXPECT_EQ(view.measuredRichTextBackgroundPaletteSize(Size { 200, 150 }), Size(200, 150));
    scroll.setViewSize({ 150, 1000 });
    // The viewport's limit goes before the usual width: 150 − 16 = 134, although that is less than
    // 168.
    EXPECT_EQ(view.measuredRichTextBackgroundPaletteSize(Size { 200, 150 }), Size(134, 150)) << "the viewport less 16";
    EXPECT_EQ(view.richTextBackgroundPaletteFrame(Rect(100, 500, 400, 300), Size { 134, 150 }).minX(), 8);
}

// There is one palette for the whole view. It is tied to a card id, so toggling closes it for the
// same card and moves it for another one.
TEST_F(OverlaysToolbar, ThePaletteOpensClosesMovesAndClosesWithAPickOrTheToolbar)
{
    const Uuid a = place(CardData::create(CardKind::richText, "A"), { 400, 300 });
    const Uuid b = place(CardData::create(CardKind::richText, "B"), { 400, 300 });
    showToolbar(a);
    view.toggleRichTextBackgroundPalette(stored(a));
    EXPECT_EQ(view.richTextBackgroundPaletteCardId(), a);
    view.toggleRichTextBackgroundPalette(stored(a));
    EXPECT_FALSE(view.richTextBackgroundPaletteCardId());
    view.toggleRichTextBackgroundPalette(stored(a));
    view.toggleRichTextBackgroundPalette(stored(b));
    EXPECT_EQ(view.richTextBackgroundPaletteCardId(), b) << "moved to the other card";

    // A pick stores the colour (none: no background) and closes the palette, also for
    // the colour already chosen.
    view.selectRichTextBackgroundColor(stored(b), CodableColor { 1, 0, 0, 1 });
    EXPECT_EQ(stored(b).card.richTextBackgroundColor(), (CodableColor { 1, 0, 0, 1 }));
    EXPECT_FALSE(view.richTextBackgroundPaletteCardId());
    // The pick has closed the palette, so it is opened again to show that choosing no colour
    // closes it as well.
    view.toggleRichTextBackgroundPalette(stored(b));
    view.selectRichTextBackgroundColor(stored(b), std::nullopt);
    EXPECT_FALSE(stored(b).card.richTextBackgroundColor());
    EXPECT_FALSE(view.richTextBackgroundPaletteCardId());

    // The toolbar going, or going to a card of another kind, takes the palette along.
    view.toggleRichTextBackgroundPalette(stored(b));
    // The palette hangs on the toolbar, so clearing the toolbar must not leave it behind without
    // an owner.
    view.clearCardToolbar(b);
    EXPECT_FALSE(view.richTextBackgroundPaletteCardId());
    view.toggleRichTextBackgroundPalette(stored(b));
    view.ensureCardToolbar(stored(place(table(2), { 300, 200 })));
    EXPECT_FALSE(view.richTextBackgroundPaletteCardId());
    const Uuid link = place(CardData::create(CardKind::link, "Link"), { 300, 200 });
    view.toggleRichTextBackgroundPalette(stored(b));
    // Asserted first, since the check after the next call would also pass if the palette had never
    // opened.
    ASSERT_EQ(view.richTextBackgroundPaletteCardId(), b);
    // Asking for the palette with a card of another kind closes the open one and does not leave it
    // on the text card.
    view.ensureRichTextBackgroundPalette(stored(link));
    EXPECT_FALSE(view.richTextBackgroundPaletteCardId()) << "only text cards have one";
}

TEST_F(OverlaysToolbar, ThePaletteHidesWhileTheZoomChanges)
{
    const Uuid id = place(CardData::create(CardKind::richText, "Text"), { 400, 300 });
    // The card must be the edited one, as clicks on the palette depend on it.
    model.editableCardId = id;
    view.toggleRichTextBackgroundPalette(stored(id));
    ASSERT_TRUE(view.richTextBackgroundPalette());
    EXPECT_FALSE(view.richTextBackgroundPalette()->hidden);
    EXPECT_TRUE(view.richTextBackgroundPaletteAcceptsHits());
    view.onZoomChanged();
    EXPECT_TRUE(view.richTextBackgroundPalette()->hidden);
    // Moves the fake clock on, so the end of the zoom change is reached without real waiting.
    pump.advance(std::chrono::milliseconds(500));
    ASSERT_TRUE(view.richTextBackgroundPalette());
    EXPECT_FALSE(view.richTextBackgroundPalette()->hidden) << "back once the zoom rests";
    model.editableCardId = std::nullopt;
    // Clicks are judged by the model's edited card at that moment, so the palette lets them
    // through before any update has removed it.
    EXPECT_FALSE(view.richTextBackgroundPaletteAcceptsHits()) << "clicks pass through while the card is not edited";
}

// The crop expansion may ask for a size while it handles a click, so this reader takes files and
// refuses other addresses.
TEST(OverlaysPictureSize, OnlyLocalPicturesAreRead)
{
    tolvin::testing::TestFolder folder;
    const auto path = folder.path() / "picture.png";
    // A picture of 40 × 30 is written here, so the expected size does not depend on a fixture. The
    // sides differ, which would show them swapped.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 40, 30);
    ASSERT_EQ(cairo_surface_write_to_png(surface, path.c_str()), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(surface);
    EXPECT_EQ(PlatformMediaSizeProbe::readLocalImageSize(Url::fromFilePath(path)), Size(40, 30));
    EXPECT_FALSE(PlatformMediaSizeProbe::readLocalImageSize(Url::fromFilePath(folder.path() / "missing.png")));
    // A web address gives no size, just as a missing file does.
    EXPECT_FALSE(PlatformMediaSizeProbe::readLocalImageSize(*Url::parse("http://127.0.0.1:9/picture.png")));
}

// MARK: Full-screen card

TEST(OverlaysFullscreenLayout, InsetsFollowTheViewportWithinTheirBoundsAndTheCardNeverGoesBelowOnePoint)
{
    struct Case {
        Size viewport;
        double horizontal, top, bottom;
        Size card;
    };
    // In the first case 108 is 7.5 % of 1440, and 72 and 85.5 are 8 % and 9.5 % of 900; the card
    // gets 1440 − 216 and 900 − 157.5. The small viewport is raised to the lower bounds 72, 68 and
    // 76, the large one cut to 112, 92 and 108. At 100 × 100 the insets exceed the space, so both
    // sides become 1.
    const Case cases[] = {
        { { 1440, 900 }, 108, 72, 85.5, { 1224, 742.5 } },
        { { 600, 400 }, 72, 68, 76, { 456, 256 } },
        { { 3000, 2000 }, 112, 92, 108, { 2776, 1800 } },
        { { 100, 100 }, 72, 68, 76, { 1, 1 } },
        { { 0, -50 }, 72, 68, 76, { 1, 1 } },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(::testing::Message() << test.viewport.width << " x " << test.viewport.height);
        const auto layout = FullscreenCardOverlayLayout::make(test.viewport);
        EXPECT_DOUBLE_EQ(layout.horizontalInset, test.horizontal);
        EXPECT_DOUBLE_EQ(layout.topInset, test.top);
        EXPECT_DOUBLE_EQ(layout.bottomInset, test.bottom);
        EXPECT_EQ(layout.contentSize, test.card);
    }
    // Centred: the margins above and below are the mean of the two insets.
    const auto wide = FullscreenCardOverlayLayout::make({ 1440, 900 });
    // The space left over is 900 − 742.5 = 157.5, and half of it is 78.75, so the card's top is
    // not at the top inset of 72.
    EXPECT_EQ(wide.contentFrame, Rect(108, 78.75, 1224, 742.5));
}

// Adds browser cards to the toolbar fixture, as that is the kind the full-screen overlay accepts.
class OverlaysFullscreen : public OverlaysToolbar {
protected:
    static CardData browser(std::string url = "https://example.com/")
    {
        CardData card = CardData::create(CardKind::browser, "Page");
        card.setBrowserURL(std::move(url));
        return card;
    }
};

TEST_F(OverlaysFullscreen, ABrowserCardFillsTheViewportUntilTheBoardLetsItGo)
{
    const Uuid page = place(browser(), { 400, 300 });
    // The helper needs its class name here: the new variable is already in scope in its own
    // initialiser and hides it.
    const Uuid table = place(OverlaysToolbar::table(2), { 300, 200 });
    int focusRequests = 0;
    const auto focus = view.fullscreenCardOverlayWantsFocus.connect([&] { ++focusRequests; });

    view.enterFullscreenCardMode(page);
    ASSERT_TRUE(view.fullscreenCardOverlay());
    // Copied, so the first view id can still be compared after the overlay has been updated.
    const auto shown = *view.fullscreenCardOverlay();
    EXPECT_EQ(shown.cardId, page);
    EXPECT_EQ(shown.viewportSize, (Size { 1600, 1000 }));
    EXPECT_EQ(shown.zPosition, 32000);
    EXPECT_FALSE(view.directLiveSurfaces().contains(page)) << "the overlay holds the card's only live view";
    EXPECT_TRUE(view.fullscreenCardOverlayAcceptsHits());
    EXPECT_EQ(focusRequests, 0) << "the keyboard goes to the overlay on the next turn";
    pump.runPending();
    EXPECT_EQ(focusRequests, 1);

    // Resizing and scrolling keep it over the whole viewport, in the same view.
    scroll.setViewSize({ 1200, 800 });
    scroll.scrollTo({ 300, 200 });
    view.onViewportChanged();
    EXPECT_EQ(view.fullscreenCardOverlay()->viewportSize, (Size { 1200, 800 }));
    EXPECT_EQ(view.fullscreenCardOverlay()->viewId, shown.viewId);

    // Once the board has let it go, clicks pass through until the next update removes it.
    model.fullscreenCardId = std::nullopt;
    EXPECT_FALSE(view.fullscreenCardOverlayAcceptsHits());
    EXPECT_TRUE(view.fullscreenCardOverlay());
    // The model's card id decides, and this update brings the overlay into line with it. Until
    // then the overlay stays visible but takes no clicks.
    view.updateFullscreenCardOverlay();
    EXPECT_FALSE(view.fullscreenCardOverlay());

    // Only browser cards are shown; a deleted card takes the overlay with it.
    model.fullscreenCardId = table;
    view.updateFullscreenCardOverlay();
    EXPECT_FALSE(view.fullscreenCardOverlay());
    view.enterFullscreenCardMode(page);
    ASSERT_TRUE(view.fullscreenCardOverlay());
    model.deleteCardsWithHistory({ page });
    // The view has to learn of the deletion before the overlay is updated.
    view.syncModelIfNeeded();
    view.updateFullscreenCardOverlay();
    EXPECT_FALSE(view.fullscreenCardOverlay());

    // Leaving through the view clears the board's card too.
    const Uuid other = place(browser(), { 400, 300 });
    view.enterFullscreenCardMode(other);
    // In this direction one call does both: it clears the model's id and removes the overlay
    // without an update.
    view.exitFullscreenCardMode();
    EXPECT_FALSE(model.fullscreenCardId.get());
    EXPECT_FALSE(view.fullscreenCardOverlay());
}

TEST_F(OverlaysFullscreen, ALinkOpenedInANewTabReplacesTheShownCardInTheSameView)
{
    const Uuid page = place(browser(), { 400, 300 });
    view.enterFullscreenCardMode(page);
    const uint64_t viewId = view.fullscreenCardOverlay()->viewId;
    const size_t before = model.cards().size();

    // The shown page stays on the board. The link gets a new card at the end of the list, and the
    // overlay changes to that card.
    view.openFullscreenLinkInNewCard(page, "https://example.org/next");
    ASSERT_EQ(model.cards().size(), before + 1);
    const CanvasCard& opened = *model.cards().back();
    EXPECT_EQ(opened.card.kind, CardKind::browser);
    EXPECT_EQ(opened.card.browserURL(), "https://example.org/next");
    EXPECT_EQ(model.fullscreenCardId.get(), opened.id);
    EXPECT_FALSE(model.editableCardId.get()) << "not focused on the canvas";
    ASSERT_TRUE(view.fullscreenCardOverlay());
    EXPECT_EQ(view.fullscreenCardOverlay()->cardId, opened.id);
    // The same view id means that the overlay was not taken down in between; its card was
    // exchanged.
    EXPECT_EQ(view.fullscreenCardOverlay()->viewId, viewId);
}

// MARK: Slider group controls

TEST(OverlaysSliderLayout, CountersAndChevronsFollowTheShownMemberAndTheActions)
{
    using Layout = GroupSliderControlsLayout;
    struct Case {
        int64_t index, count;
        bool actions;
        Layout::State state;
    };
    // The counter is the index plus one, limited to the count: index 4 of 3 gives "3/3", and an
    // empty group gives "0/0" and not "1/0". The two flags are the previous and next chevrons.
    // They are off at the ends, and off altogether without actions, while the counter remains.
    const Case cases[] = {
        { 0, 5, true, { "1/5", false, true } },
        { 4, 5, true, { "5/5", true, false } },
        { 2, 7, true, { "3/7", true, true } },
        { 4, 3, true, { "3/3", true, false } },
        { 0, 0, true, { "0/0", false, false } },
        { 2, 7, false, { "3/7", false, false } },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(::testing::Message() << test.index << " of " << test.count);
        EXPECT_EQ(Layout::state(test.index, test.count, test.actions, test.actions), test.state);
    }
    // A chevron that can be used is drawn stronger than one that cannot, which stays visible but
    // faint.
    EXPECT_EQ(Layout::tint(true).alpha, 0.72);
    EXPECT_EQ(Layout::tint(false).alpha, 0.28);
    // 24 in from the group's right edge, 8 down from its top.
    EXPECT_EQ(Layout::frame(Rect(100, 100, 600, 400)), Rect(572, 108, 104, 28));
}

// Adds a slider group and a way to find its control. The group must be placed by the test itself,
// so that a failure stops there.
class OverlaysSlider : public OverlaysToolbar {
protected:
    // A horizontal group of five link cards, shown as a slider.
    void placeSliderGroup()
    {
        // A folder card becomes a group through its role; the kind alone is not enough.
        CardData data = CardData::create(CardKind::folder, "Deck");
        data.setFolderNodeRole(FolderNodeRole::group);
        data.setFolderLayout(FolderLayout::horizontal);
        CanvasCard group(data, { 100, 100 });
        group.actualWidth = 600;
        group.actualHeight = 400;
        // The id is needed before the members are made, since each of them names its group on
        // creation.
        groupId = group.id;
        CanvasCardList cards = model.cards();
        cards.push_back(makeSharedCard(std::move(group)));
        for (int member = 0; member < 5; ++member) {
            // Members are 300 wide in steps of 320, which leaves 20 between them. From the third
            // one, at 764, they lie beyond the group's right edge at 700, so a slider has
            // something to bring into view.
            CanvasCard card(CardData::create(CardKind::link, "Slide " + std::to_string(member)), { 124.0 + 320 * member, 148 }, groupId);
            card.actualWidth = 300;
            card.actualHeight = 200;
            cards.push_back(makeSharedCard(std::move(card)));
        }
        model.setCards(std::move(cards));
        // The cards must be on the board before the mode can be set. A failed assertion leaves
        // just this helper, so the tests also assert that the control exists.
        ASSERT_TRUE(model.setGroupDisplayMode(groupId, GroupDisplayMode::slider));
        view.syncModelIfNeeded();
        view.onViewportChanged();
        pump.runPending();
    }
    // Found anew at each call and null when the group has no control. The pointer leads into the
    // view's own map, so do not keep it across an update.
    const GroupSliderControlsSurface* control()
    {
        const auto found = view.groupSliderControls().find(groupId);
        return found == view.groupSliderControls().end() ? nullptr : &found->second;
    }

    Uuid groupId;
};

TEST_F(OverlaysSlider, AVisibleSliderGroupCarriesItsControlAndStepsThroughItsMembers)
{
    placeSliderGroup();
    ASSERT_TRUE(control());
    EXPECT_EQ(control()->status.currentIndex, 0);
    EXPECT_EQ(control()->status.totalCount, 5);
    // The control is placed from the frame the view shows for the group, by the same layout rule
    // that is tested above on its own.
    EXPECT_EQ(control()->frame, GroupSliderControlsLayout::frame(*view.frameForCard(groupId)));
    EXPECT_EQ(control()->zPosition, view.editorSurfaceZPosition(stored(groupId)));
    EXPECT_EQ(control()->contentsScale, 2);

    using Direction = CanvasDocumentController::SliderDirection;
    EXPECT_FALSE(view.navigateSliderGroup(groupId, Direction::previous)) << "no wrap-around at the first member";
    // Four steps lead from the first of five members to the last. The control is read after each
    // one without an update in between, so stepping must refresh it itself.
    for (int64_t step = 1; step < 5; ++step) {
        EXPECT_TRUE(view.navigateSliderGroup(groupId, Direction::next));
        ASSERT_TRUE(control());
        EXPECT_EQ(control()->status.currentIndex, step) << "the pass shows the new member's number";
    }
    EXPECT_FALSE(view.navigateSliderGroup(groupId, Direction::next));
    EXPECT_EQ(GroupSliderControlsLayout::counterText(control()->status.currentIndex, control()->status.totalCount), "5/5");

    // Dragging the group takes the control along.
    const Rect dragged = view.frameForCard(groupId)->offsetBy(250, 40);
    // The dragged frame goes to the view as a draft. The control must follow that frame and not
    // the one the group had before.
    view.applyInteractionDraftFrames({ { groupId, dragged } }, { groupId });
    EXPECT_EQ(control()->frame, GroupSliderControlsLayout::frame(dragged));
}

TEST_F(OverlaysSlider, EditingOrShowingAllCardsRemovesTheControlUntilTheGroupIsASliderAgain)
{
    placeSliderGroup();
    ASSERT_TRUE(control());
    model.enterEditMode(groupId);
    // Entering and leaving edit mode changes the model; the control goes and returns with the
    // viewport pass that follows.
    view.onViewportChanged();
    EXPECT_FALSE(control()) << "an edited group shows no control";
    model.exitEditMode();
    view.onViewportChanged();
    EXPECT_TRUE(control());

    view.animateSliderTransition(groupId, GroupDisplayMode::allCards);
    EXPECT_FALSE(control());
    // The new mode is on the card as soon as the call returns. The fake clock has not moved, so
    // the change does not wait for an animation.
    EXPECT_EQ(stored(groupId).card.groupDisplayMode(), GroupDisplayMode::allCards);
    view.animateSliderTransition(groupId, GroupDisplayMode::slider);
    EXPECT_TRUE(control());

    // Not a group: nothing happens.
    const Uuid loose = place(OverlaysToolbar::table(1), { 200, 100 });
    view.animateSliderTransition(loose, GroupDisplayMode::slider);
    EXPECT_FALSE(view.groupSliderControls().contains(loose));

    // Without an id the controls of all groups are removed.
    view.clearGroupSliderControls(std::nullopt);
    EXPECT_TRUE(view.groupSliderControls().empty());
}

// MARK: Group frame

TEST(OverlaysGroupFrame, BrightnessScalesInHSBKeepingHueSaturationAndAlpha)
{
    // Channels may differ by rounding after the way through HSB, but alpha takes no part in it and
    // must be equal exactly.
    const auto near = [](const Rgba& lhs, const Rgba& rhs) {
        return std::abs(lhs.red - rhs.red) < 1e-9 && std::abs(lhs.green - rhs.green) < 1e-9 && std::abs(lhs.blue - rhs.blue) < 1e-9
            && lhs.alpha == rhs.alpha;
    };
    EXPECT_TRUE(near(adjustedBrightness({ 1, 1, 1, 1 }, 0.9), { 0.9, 0.9, 0.9, 1 }));
    // The brightness 0.8 doubled is 1.6, cut to 1. The saturation stays (0.8 − 0.2) / 0.8 = 0.75;
    // doubling and clamping each channel would give 1, 0.8 and 0.4, a saturation of 0.6.
    const auto bright = hsbColor(adjustedBrightness({ 0.8, 0.4, 0.2, 0.5 }, 2));
    ASSERT_TRUE(bright);
    EXPECT_DOUBLE_EQ(bright->brightness, 1) << "capped at 1";
    EXPECT_NEAR(bright->saturation, 0.75, 1e-9) << "saturation kept where clamping each channel would lose it";
    EXPECT_EQ(bright->alpha, 0.5);
    EXPECT_TRUE(near(adjustedBrightness({ 0.5, 0.6, 1.0, 1 }, 0.9), { 0.45, 0.54, 0.9, 1 }));
    // A negative factor ends at brightness 0, which is black, and not at negative channels.
    EXPECT_TRUE(near(adjustedBrightness({ 0.2, 0.3, 0.4, 1 }, -1), { 0, 0, 0, 1 }));
    // No sRGB form: unchanged.
    const Rgba broken { std::numeric_limits<double>::quiet_NaN(), 0.5, 0.5, 1 };
    // Tested with isnan because a value that is not a number never equals itself.
    EXPECT_TRUE(std::isnan(adjustedBrightness(broken, 0.9).red));

    // Round trips over all six hue sectors and the greys.
    for (const Rgba& color : { Rgba { 1, 0, 0, 1 }, Rgba { 0.9, 0.8, 0.1, 1 }, Rgba { 0.2, 0.9, 0.3, 1 }, Rgba { 0.1, 0.7, 0.8, 1 },
             Rgba { 0.3, 0.2, 0.9, 1 }, Rgba { 0.8, 0.1, 0.6, 1 }, Rgba { 0.5, 0.5, 0.5, 1 }, Rgba { 0, 0, 0, 0 } })
        EXPECT_TRUE(near(rgbaColor(*hsbColor(color)), color)) << color.red << " " << color.green << " " << color.blue;
}

// The flags after the colour are whether the group has a background and whether it is selected.
// Selection darkens a fill that can be seen and never creates one.
TEST(OverlaysGroupFrame, FillRulesAndTheTitleRow)
{
    const Rgba blue { 0.5, 0.6, 1.0, 1 };
    const Rgba clear { 0, 0, 0, 0 };
    EXPECT_EQ(resolvedGroupFill(blue, true, false), blue);
    EXPECT_EQ(resolvedGroupFill(blue, false, true), clear) << "no background: clear, selected or not";
    // An alpha of 0.001 counts as no colour. Without this rule the selected shade would be worked
    // out for a fill nobody can see.
    EXPECT_EQ(resolvedGroupFill(blue.withAlpha(0.001), true, true), clear);
    EXPECT_EQ(resolvedGroupFill(blue.withAlpha(0.001), true, false), clear);
    EXPECT_EQ(resolvedGroupFill(blue, true, true), groupSelectedFill(blue));
    EXPECT_NEAR(hsbColor(groupSelectedFill({ 1, 1, 1, 1 }))->brightness, 0.9, 1e-12);
    // The canvas layer paints the same fill as the frame.
    EXPECT_EQ(resolvedGroupBackgroundColor(blue, true), groupSelectedFill(blue));

    CardData group = CardData::create(CardKind::folder, "");
    group.setFolderNodeRole(FolderNodeRole::group);
    group.setGroupColor(RawCardColor("#3366FFFF"));
    const auto plain = GroupFrameLayout::make(group, { 0, -4 }, true, false, Size { 12, 20 }, { 50, 20 });
    EXPECT_EQ(plain.size, (Size { 1, 1 })) << "a bad size draws one point";
    EXPECT_EQ(plain.title, "Group");
    // The symbol's size is passed in, yet no room is kept for it, because this group has no symbol
    // to show.
    EXPECT_FALSE(plain.prefix);

    group.setIsDropbox(true);
    const auto dropbox = GroupFrameLayout::make(group, { 400, 300 }, true, false, Size { 12, 22 }, { 50, 20 });
    EXPECT_EQ(dropbox.prefixSymbol, "\u2193");
    // The row is inset by 24 at both sides, 400 − 48 = 352, and is as high as the taller of the
    // symbol and the title, 22.
    EXPECT_EQ(dropbox.row, Rect(24, 10, 352, 22));
    EXPECT_EQ(dropbox.prefix, Rect(24, 10, 12, 22));
    // 24 + 12 + 6 = 42 across; the row ends at 376, which leaves 334. The title is 20 high in a
    // row of 22, so it sits 1 lower, at 11.
    EXPECT_EQ(dropbox.titleFrame, Rect(42, 11, 334, 20)) << "after the symbol and 6 points, to the row's end, centred on the row";

    // A card that is no group draws in the grey group preset.
    const auto other = GroupFrameLayout::make(CardData::create(CardKind::link, "Link"), { 100, 100 }, true, false, std::nullopt, {});
    EXPECT_EQ(other.fill, GroupColorPreset::gray().color.resolvedNSColor());
}

} // namespace
} // namespace tolvin::desktop
