// What the canvas floats over an edited card, without a display: the table and image
// toolbars' values and callbacks on a real canvas model and document controller (a
// private main loop with a fake clock), the crop-mode resizes they start, and the local
// picture size the crop expansion reads; the text card's background palette: its place
// beside the toolbar, its size rules, its life with the toolbar and a pick, and its
// hiding while the zoom changes.
#include "Model/Kit/CanvasNotifications.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"
#include "Model/ViewModels/Scrolling/CanvasScrollModel.hpp"
#include "Render/Media/PlatformMediaSizeProbe.hpp"
#include "Render/View/CanvasDocumentController.hpp"
#include "Render/View/CardToolbarContent.hpp"
#include "support/TestFolder.hpp"
#include "support/desktop/MainLoopPump.hpp"

#include <cairo.h>
#include <gtest/gtest.h>

#include <limits>

namespace tolvin::desktop {
namespace {

using testing::MainLoopPump;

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

    Uuid place(CardData data, Size size)
    {
        CanvasCard made(std::move(data), Point { 100, 100 }, std::nullopt);
        made.actualWidth = size.width;
        made.actualHeight = size.height;
        const Uuid id = made.id;
        CanvasCardList cards = model.cards();
        cards.push_back(makeSharedCard(std::move(made)));
        model.setCards(std::move(cards));
        view.syncModelIfNeeded();
        view.onViewportChanged();
        pump.runPending();
        return id;
    }
    const CanvasCard& stored(const Uuid& id) { return *model.cards()[*model.cardIndex(id)]; }
    Size size(const Uuid& id) { return { stored(id).actualWidth, stored(id).actualHeight }; }
    // The toolbar is on screen for the card, as editing it would put it there.
    uint64_t showToolbar(const Uuid& id)
    {
        view.ensureCardToolbar(stored(id));
        return view.cardToolbar()->contentGeneration;
    }

    static CardData table(int64_t rows, std::vector<std::string> colors = {})
    {
        CardCreationParameters parameters;
        parameters.tableColumns = { "A" };
        for (int64_t row = 0; row < rows; ++row)
            parameters.tableRows.push_back({ "r" + std::to_string(row) });
        parameters.tableRowColors = std::move(colors);
        return CardData::create(CardKind::table, "Table", std::move(parameters));
    }
    static CardData image(std::optional<Rect> crop, std::string url = "file:///pictures/full.png")
    {
        CardCreationParameters parameters;
        parameters.imageURL = std::move(url);
        CardData card = CardData::create(CardKind::image, "Image", std::move(parameters));
        card.setImageCropRect(crop);
        return card;
    }

    MainLoopPump pump;
    NotificationCenter center { pump.executor() };
    tolvin::testing::TestFolder folder;
    CanvasViewModel model { std::make_unique<ProjectStore>(folder.path()),
        { .clock = &pump.clock(), .mainExecutor = &pump.executor(), .notificationCenter = &center } };
    CanvasScrollModel scroll { pump.executor(), center };
    CanvasDocumentController view { { pump.clock(), pump.executor(), center } };
};

TEST_F(OverlaysToolbar, TableValuesComeFromTheCardAndTheBoardSelection)
{
    const Uuid id = place(table(3, { "#ff0000" }), { 300, 200 });
    auto values = CardToolbarContent::table(model, view, stored(id));
    ASSERT_TRUE(values);
    EXPECT_EQ(values->selection, TableSelection {}) << "no entry: no selection";
    EXPECT_EQ(values->rowCount, 3);
    EXPECT_EQ(values->columnCount, 1);
    EXPECT_EQ(values->rowColors, std::vector<std::string> { "#ff0000" });

    const TableSelection rows { TableSelection::Rows { { 0, 2 } } };
    model.tableSelectionByCardId = std::map<Uuid, TableSelection> { { id, rows } };
    EXPECT_EQ(CardToolbarContent::table(model, view, stored(id))->selection, rows);

    const Uuid picture = place(image(std::nullopt), { 200, 150 });
    EXPECT_FALSE(CardToolbarContent::table(model, view, stored(picture)));
    EXPECT_FALSE(CardToolbarContent::image(model, view, stored(id), {}));
}

TEST_F(OverlaysToolbar, DeletingRowsGoesHighestFirstClearsTheSelectionAndRebuildsTheToolbar)
{
    const Uuid id = place(table(5), { 300, 200 });
    model.tableSelectionByCardId = std::map<Uuid, TableSelection> { { id, TableSelection { TableSelection::Rows { { 1, 3 } } } } };
    const uint64_t before = showToolbar(id);
    const auto values = CardToolbarContent::table(model, view, stored(id));
    values->callbacks.onDeleteRows({ 1, 3 });
    EXPECT_EQ(stored(id).card.tableRows(), (std::vector<std::vector<std::string>> { { "r0" }, { "r2" }, { "r4" } }));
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
    const CanvasCard snapshot = stored(id);
    const auto values = CardToolbarContent::table(model, view, snapshot);
    model.setCards({});
    values->callbacks.onInsertRow(0);
    values->callbacks.onToggleRowHeaders();
    EXPECT_TRUE(model.cards().empty());
}

TEST_F(OverlaysToolbar, CropModeGrowsTheCardToThePictureAndShrinksItToTheCrop)
{
    std::vector<std::string> asked;
    std::optional<Size> picture = Size { 1600, 1200 };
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
        model.imagePencilModeActive = true;
        picture = c.picture;
        asked.clear();
        const Uuid id = place(image(c.crop), c.card);
        CardToolbarContent::image(model, view, stored(id), reader)->onToggleCropMode();
        EXPECT_TRUE(model.imageCropModeActive.get());
        EXPECT_FALSE(model.imagePencilModeActive.get());
        EXPECT_EQ(asked, std::vector<std::string> { "file:///pictures/full.png" });
        EXPECT_EQ(size(id), c.expanded);
    }

    // Ending crop mode: 0.2 × 0.1 of a 400 × 300 card is 80 × 30; raised to the 120-point
    // minimum at its aspect it is 320 × 120. Leaving reads no picture.
    model.setCards({});
    const Uuid id = place(image(Rect(0, 0, 0.2, 0.1)), { 400, 300 });
    model.imageCropModeActive = true;
    asked.clear();
    const auto content = CardToolbarContent::image(model, view, stored(id), reader);
    EXPECT_TRUE(content->isCropMode);
    content->onToggleCropMode();
    EXPECT_FALSE(model.imageCropModeActive.get());
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(size(id), Size(320, 120));
}

TEST_F(OverlaysToolbar, ImageCallbacksEditTheCardKeepTheModesExclusiveAndRebuild)
{
    const Uuid id = place(image(Rect(0, 0, 0.5, 0.5)), { 400, 300 });
    uint64_t generation = showToolbar(id);
    const auto content = CardToolbarContent::image(model, view, stored(id), {});
    const auto rebuilt = [&] {
        const uint64_t now = view.cardToolbar()->contentGeneration;
        const bool grew = now > generation;
        generation = now;
        return grew;
    };
    content->onRotateLeft();
    EXPECT_EQ(stored(id).card.imageRotation(), 270);
    EXPECT_TRUE(rebuilt());
    content->onSetAdjustment("exposure", 0.4);
    content->onSetAdjustment("gamma", 1);
    EXPECT_EQ(stored(id).card.imageAdjustments(), (ImageCardContent::Adjustments { 0, 0, 0.4, 0 }));
    EXPECT_TRUE(rebuilt());
    content->onSetPencilColor("#ff00ff");
    EXPECT_EQ(model.imagePencilColor.get(), "#ff00ff");

    model.imageCropModeActive = true;
    content->onTogglePencilMode();
    EXPECT_TRUE(model.imagePencilModeActive.get());
    EXPECT_FALSE(model.imageCropModeActive.get());
    EXPECT_EQ(size(id), Size(400, 300)) << "pencil mode resizes nothing";
    EXPECT_TRUE(rebuilt());

    content->onResetCrop();
    EXPECT_FALSE(stored(id).card.imageCropRect());
    EXPECT_FALSE(model.imagePencilModeActive.get());
    EXPECT_EQ(size(id), Size(400, 300));
}

TEST_F(OverlaysToolbar, TextAndHTMLToolbarsShareTheEditorAndTellThePageRuntime)
{
    const Uuid a = place(CardData::create(CardKind::richText, "A"), { 400, 300 });
    const Uuid b = place(CardData::create(CardKind::richText, "B"), { 400, 300 });
    const Uuid page = place(CardData::create(CardKind::html, "Page"), { 400, 300 });
    EXPECT_FALSE(CardToolbarContent::richText(model, view, stored(page)));

    auto first = CardToolbarContent::richText(model, view, stored(a));
    ASSERT_TRUE(first);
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
        if (const Uuid* id = note.userInfo.get<Uuid>(CanvasNotifications::Key::cardId))
            toggled.push_back(*id);
    });
    html.onToggleTextEdit();
    html.onReload();
    html.onStyleChange("fontSize", "18px");
    EXPECT_EQ(toggled, std::vector<Uuid> { b }) << "the id itself, not its text";
}

TEST_F(OverlaysToolbar, ThePaletteSitsAboveTheToolbarOrBelowItAndInsideTheViewport)
{
    const Uuid id = place(CardData::create(CardKind::richText, "Text"), { 400, 300 });
    showToolbar(id);
    view.setCardToolbarFittingSize({ 300, 36 }); // measured 300 × 48
    const Size palette { 168, 136 };
    struct Case {
        const char* name;
        Rect card;
        Rect expected;
    };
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
    EXPECT_EQ(view.measuredRichTextBackgroundPaletteSize(std::nullopt), Size(168, 136));
    EXPECT_EQ(view.measuredRichTextBackgroundPaletteSize(Size { 0, -4 }), Size(168, 136));
    EXPECT_EQ(view.measuredRichTextBackgroundPaletteSize(Size { nan, 100 }), Size(168, 136)) << "never lower than 136";
    EXPECT_EQ(view.measuredRichTextBackgroundPaletteSize(Size { 200, 150 }), Size(200, 150));
    scroll.setViewSize({ 150, 1000 });
    EXPECT_EQ(view.measuredRichTextBackgroundPaletteSize(Size { 200, 150 }), Size(134, 150)) << "the viewport less 16";
    EXPECT_EQ(view.richTextBackgroundPaletteFrame(Rect(100, 500, 400, 300), Size { 134, 150 }).minX(), 8);
}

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
    view.toggleRichTextBackgroundPalette(stored(b));
    view.selectRichTextBackgroundColor(stored(b), std::nullopt);
    EXPECT_FALSE(stored(b).card.richTextBackgroundColor());
    EXPECT_FALSE(view.richTextBackgroundPaletteCardId());

    // The toolbar going, or going to a card of another kind, takes the palette along.
    view.toggleRichTextBackgroundPalette(stored(b));
    view.clearCardToolbar(b);
    EXPECT_FALSE(view.richTextBackgroundPaletteCardId());
    view.toggleRichTextBackgroundPalette(stored(b));
    view.ensureCardToolbar(stored(place(table(2), { 300, 200 })));
    EXPECT_FALSE(view.richTextBackgroundPaletteCardId());
    const Uuid link = place(CardData::create(CardKind::link, "Link"), { 300, 200 });
    view.toggleRichTextBackgroundPalette(stored(b));
    ASSERT_EQ(view.richTextBackgroundPaletteCardId(), b);
    view.ensureRichTextBackgroundPalette(stored(link));
    EXPECT_FALSE(view.richTextBackgroundPaletteCardId()) << "only text cards have one";
}

TEST_F(OverlaysToolbar, ThePaletteHidesWhileTheZoomChanges)
{
    const Uuid id = place(CardData::create(CardKind::richText, "Text"), { 400, 300 });
    model.editableCardId = id;
    view.toggleRichTextBackgroundPalette(stored(id));
    ASSERT_TRUE(view.richTextBackgroundPalette());
    EXPECT_FALSE(view.richTextBackgroundPalette()->hidden);
    EXPECT_TRUE(view.richTextBackgroundPaletteAcceptsHits());
    view.onZoomChanged();
    EXPECT_TRUE(view.richTextBackgroundPalette()->hidden);
    pump.advance(std::chrono::milliseconds(500));
    ASSERT_TRUE(view.richTextBackgroundPalette());
    EXPECT_FALSE(view.richTextBackgroundPalette()->hidden) << "back once the zoom rests";
    model.editableCardId = std::nullopt;
    EXPECT_FALSE(view.richTextBackgroundPaletteAcceptsHits()) << "clicks pass through while the card is not edited";
}

TEST(OverlaysPictureSize, OnlyLocalPicturesAreRead)
{
    tolvin::testing::TestFolder folder;
    const auto path = folder.path() / "picture.png";
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 40, 30);
    ASSERT_EQ(cairo_surface_write_to_png(surface, path.c_str()), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(surface);
    EXPECT_EQ(PlatformMediaSizeProbe::readLocalImageSize(Url::fromFilePath(path)), Size(40, 30));
    EXPECT_FALSE(PlatformMediaSizeProbe::readLocalImageSize(Url::fromFilePath(folder.path() / "missing.png")));
    EXPECT_FALSE(PlatformMediaSizeProbe::readLocalImageSize(*Url::parse("http://127.0.0.1:9/picture.png")));
}

} // namespace
} // namespace tolvin::desktop
