// Image and video cards without a display: the image geometry (turns, sizes, the visible
// transform and its inverse, the cropped layout), the crop overlay's drags and keys, the
// crop commit on a real canvas model, pencil strokes, the tone filter and its cache, the
// image painter's layout, the toolbar's items, the video badge, the thumbnail store on a
// fake generator and a fake clock, GStreamer stills of generated clips, and the embed file.
#include "Model/Components/ImageCardGeometry.hpp"
#include "Model/Components/ImageCardToolbarValues.hpp"
#include "Model/Components/ImageCropOverlayModel.hpp"
#include "Model/Components/ImageDrawingOverlayModel.hpp"
#include "Model/Components/VideoCardArtworkLayout.hpp"
#include "Model/Kit/NotificationCenter.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"
#include "Model/ViewModels/ImageCardEditing.hpp"
#include "Render/Images/ImageAdjustmentFilter.hpp"
#include "Render/Media/VideoEmbedFile.hpp"
#include "Render/Media/VideoThumbnailStore.hpp"
#include "Render/Painters/ImageCardPainter.hpp"
#include "support/TestFolder.hpp"
#include "support/desktop/MainLoopPump.hpp"

#include "Platform/FileSystem.hpp"

#include <gst/gst.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace tolvin::desktop {
namespace {

using testing::MainLoopPump;

// The rotation goes in as given, in degrees, and the crop is in fractions of the picture. The
// defaults describe a picture shown as it is.
CardData imageCard(int64_t rotation = 0, bool flipH = false, bool flipV = false, std::optional<Rect> crop = {})
{
    CardData card = CardData::create(CardKind::image, "Image");
    card.setImageRotation(rotation);
    card.setImageFlipHorizontal(flipH);
    card.setImageFlipVertical(flipV);
    card.setImageCropRect(crop);
    return card;
}

void expectNear(Point actual, Point expected, double tolerance = 1e-9)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

void expectNear(const Rect& actual, const Rect& expected, double tolerance = 1e-9)
{
    EXPECT_NEAR(actual.minX(), expected.minX(), tolerance);
    EXPECT_NEAR(actual.minY(), expected.minY(), tolerance);
    EXPECT_NEAR(actual.width(), expected.width(), tolerance);
    EXPECT_NEAR(actual.height(), expected.height(), tolerance);
}

// A card binding over a local value.
struct BoundCard {
    // The crop and drawing models reach the card through the two functions below. Both capture
    // this struct's address, so it has to outlive the model and must not be moved while one
    // exists.
    CardData card;
    int writes = 0;
    // Hands out a copy, so a model changes the card by writing it back and not through what it
    // read.
    std::function<CardData()> read() { return [this] { return card; }; }
    std::function<void(const CardData&)> write()
    {
        return [this](const CardData& value) {
            card = value;
            // Counts writes, so a test can tell a gesture that stored nothing from one that stored
            // an equal value.
            ++writes;
        };
    }
};

// Goes through the geometry functions with numbers that can be checked by hand, including the
// inputs for which they fall back or give no result.
TEST(ImageVideoGeometry, TheFormulaTable)
{
    struct Rotation {
        int64_t stored;
        int normalized;
        bool swaps;
    };
    // Rotations are brought into 0 to 359, also from below zero: -90 becomes 270. Width and height
    // swap at 90 and 270; 45 is kept as it is and does not swap.
    for (const auto& c : std::vector<Rotation> { { -90, 270, true }, { 450, 90, true }, { 360, 0, false }, { 45, 45, false }, { -720, 0, false } }) {
        EXPECT_EQ(ImageCardGeometry::normalizedRotationDegrees(c.stored), c.normalized) << c.stored;
        EXPECT_EQ(ImageCardGeometry::renderSize({ 200, 100 }, c.stored), c.swaps ? Size(100, 200) : Size(200, 100)) << c.stored;
    }
    // An empty size becomes 1 × 1, so later divisions by width or height have something to divide
    // by.
    EXPECT_EQ(ImageCardGeometry::canvasSize({ 0, 0 }), Size(1, 1));

    // 200 × 100 turned 90: (0, 0) of R lands on (200, 0) and comes back.
    const CardData turned = imageCard(90);
    // The card's visible area is 200 × 100, and before the quarter turn the picture's frame is 100
    // × 200. Turning clockwise carries its top-left corner to the top right of the visible area.
    expectNear(Point(0, 0).applying(ImageCardGeometry::visibleTransform(turned, { 200, 100 })), { 200, 0 });
    // renderPoint runs the transform backwards, which is what pointer positions need.
    expectNear(ImageCardGeometry::renderPoint(turned, { 200, 0 }, { 200, 100 }), { 0, 0 });
    // Both flips are a half turn; a card that is no image is the identity.
    const auto flipped = ImageCardGeometry::visibleTransform(imageCard(0, true, true), { 200, 100 });
    const auto halfTurn = ImageCardGeometry::visibleTransform(imageCard(180), { 200, 100 });
    // Both ways take (30, 20) to (170, 80).
    expectNear(Point(30, 20).applying(flipped), Point(30, 20).applying(halfTurn));
    EXPECT_TRUE(ImageCardGeometry::visibleTransform(CardData::create(CardKind::link, "L"), { 200, 100 }).isIdentity());

    // Crop (0, 0, 0.5, 0.5) of a 1.5 picture in R = 200 × 100.
    const auto layout = ImageCardGeometry::croppedLayout({ 200, 100 }, Rect(0, 0, 0.5, 0.5), 1.5);
    ASSERT_TRUE(layout);
    EXPECT_DOUBLE_EQ(layout->full.width, 400);
    EXPECT_NEAR(layout->full.height, 266.667, 1e-3);
    EXPECT_DOUBLE_EQ(layout->visibleCrop.width, 200);
    EXPECT_NEAR(layout->visibleCrop.height, 133.333, 1e-3);
    EXPECT_EQ(layout->offset, Point(0, 0));
    // A crop side below 0.001 gives no layout, since the full picture would have to be blown up
    // about a thousandfold.
    EXPECT_FALSE(ImageCardGeometry::croppedLayout({ 200, 100 }, Rect(0, 0, 0.0009, 0.5), 1.5));
    // A ratio of zero gives no layout either; the heights are divided by it.
    EXPECT_FALSE(ImageCardGeometry::croppedLayout({ 200, 100 }, Rect(0, 0, 0.5, 0.5), 0));

    // 300 × 150 fitted in 100 × 100: bands of 25 above and below; filled: 200 × 100.
    expectNear(ImageCardGeometry::placePicture({ 100, 100 }, 2, ImageDisplayMode::aspectFit), Rect(0, 25, 100, 50));
    // Covering the square takes a width of 200, so 50 points hang over on each side and the left
    // edge is at -50.
    expectNear(ImageCardGeometry::placePicture({ 100, 100 }, 2, ImageDisplayMode::aspectFill), Rect(-50, 0, 200, 100));
}

TEST(ImageVideoGeometry, TheCropAppliesOnlyOutsideCropModeAndOnceTheRatioIsKnown)
{
    const CardData card = imageCard(0, false, false, Rect(0.25, 0.25, 0.5, 0.5));
    const auto size = Size { 100, 100 };
    // The three calls differ in the known ratio and in the final flag, which stands for crop mode.
    // While the crop is being edited the whole picture has to be visible, and without a ratio the
    // cropped part cannot be placed.
    EXPECT_TRUE(ImageCardGeometry::presentation(card, size, 1.0, ImageDisplayMode::aspectFill, false).crop);
    EXPECT_FALSE(ImageCardGeometry::presentation(card, size, std::nullopt, ImageDisplayMode::aspectFill, false).crop);
    EXPECT_FALSE(ImageCardGeometry::presentation(card, size, 1.0, ImageDisplayMode::aspectFill, true).crop);
    // A crop narrower than 0.001 is not applied.
    EXPECT_FALSE(ImageCardGeometry::presentation(imageCard(0, false, false, Rect(0, 0, 0.0005, 0.5)), size, 1.0, ImageDisplayMode::aspectFill, false).crop);
}

// The overlay works in the turned and flipped view, while the card stores the crop along the
// picture's own axes. Drawing a rectangle and reading it back passes through both conversions, so
// an error in one of them moves it.
TEST(ImageVideoCrop, ARotatedCropRoundTripStoresTheRectangleDrawn)
{
    const Size overlay { 300, 200 };
    // In overlay points, reaching from (30, 40) to (180, 160).
    const Rect drawn(30, 40, 150, 120);
    struct Case {
        const char* name;
        CardData card;
    };
    const std::vector<Case> cases {
        { "turned 90", imageCard(90) },
        { "turned 270, flipped", imageCard(270, true) },
        { "flipped vertically", imageCard(0, false, true) },
        { "plain", imageCard(0) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BoundCard bound { c.card };
        // The third argument is called on commit; this test does not commit, so it is empty.
        ImageCropOverlayModel model(bound.read(), bound.write(), {});
        model.dragChanged(drawn.origin, { drawn.maxX(), drawn.maxY() }, overlay);
        // During the drag the rectangle is the model's own; after dragEnded it is worked out again
        // from the stored fractions, which is why the later comparison allows a larger tolerance.
        expectNear(model.currentCropRect(overlay), drawn);
        model.dragEnded(overlay);
        // Asserted first, because a crop that was not stored would leave nothing to convert back.
        ASSERT_TRUE(bound.card.imageCropRect());
        // Shown again where it was drawn.
        expectNear(model.currentCropRect(overlay), drawn, 1e-6);
    }
    // Unturned and unflipped, the fractions of the overlay are stored as they stand.
    BoundCard plain { imageCard(0) };
    ImageCropOverlayModel model(plain.read(), plain.write(), {});
    model.dragChanged({ 180, 160 }, { 30, 40 }, overlay); // drawn backwards
    model.dragEnded(overlay);
    // The corners are sorted, then divided by the overlay: 30 / 300, 40 / 200, 150 / 300 and 120 /
    // 200.
    expectNear(*plain.card.imageCropRect(), Rect(0.1, 0.2, 0.5, 0.6));
    // Turned 90 the picture's own axes are swapped: the drawn width is its height.
    BoundCard turned { imageCard(90) };
    ImageCropOverlayModel turnedModel(turned.read(), turned.write(), {});
    turnedModel.dragChanged({ 0, 0 }, { 150, 200 }, overlay);
    turnedModel.dragEnded(overlay);
    // The left half of the overlay was drawn over. After a clockwise quarter turn the picture's
    // bottom edge is on the left, so this is its lower half at full width.
    expectNear(*turned.card.imageCropRect(), Rect(0, 0.5, 1, 0.5), 1e-9);
}

// The order of the tests at the start of a drag matters: a corner wins over the inside, and the
// inside over a new rectangle. The reach of a corner is 15 points, that distance included.
TEST(ImageVideoCrop, DragsChooseHandleThenMoveThenNewRectangle)
{
    const Size overlay { 400, 400 };
    BoundCard bound { imageCard(0, false, false, Rect(0.25, 0.25, 0.5, 0.5)) }; // (100, 100, 200, 200)
    ImageCropOverlayModel model(bound.read(), bound.write(), {});
    struct Case {
        Point start;
        bool handle;
        bool moves;
    };
    const std::vector<Case> cases {
        { { 115, 100 }, true, false }, // 15 from the corner, inside
        { { 85, 100 }, true, false },  // 15 from the corner, outside
        { { 116, 100 }, false, true }, // 16 away, inside: a move
        { { 84, 100 }, false, false }, // 16 away, outside: a new rectangle
    };
    for (const auto& c : cases) {
        // The start point alone decides the kind of drag; the five points of movement just get it
        // going.
        model.dragChanged(c.start, { c.start.x + 5, c.start.y + 5 }, overlay);
        EXPECT_EQ(model.activeHandle().has_value(), c.handle) << c.start.x;
        EXPECT_EQ(model.isMoving(), c.moves) << c.start.x;
        model.dragEnded(overlay);
        // The drag that just ended may have stored another rectangle, so the crop is put back for
        // the next case.
        bound.card.setImageCropRect(Rect(0.25, 0.25, 0.5, 0.5));
    }
    // A move stops at the overlay's edge and keeps the size.
    model.dragChanged({ 200, 200 }, { 500, 500 }, overlay);
    expectNear(model.currentCropRect(overlay), Rect(200, 200, 200, 200));
    model.dragEnded(overlay);
    // Dragging the top-left corner past the bottom-right stops at 10 × 10.
    model.dragChanged({ 200, 200 }, { 450, 450 }, overlay);
    expectNear(model.currentCropRect(overlay), Rect(390, 390, 10, 10));
    model.dragEnded(overlay);
    // 20 points of 400 (0.05) are not stored, 21 are.
    BoundCard fresh { imageCard(0) };
    ImageCropOverlayModel small(fresh.read(), fresh.write(), {});
    // 20 / 400 is exactly the limit of 0.05 and is dropped, while 21 / 400 = 0.0525 is stored.
    // Tiny drags are thereby taken as slips and not as crops.
    small.dragChanged({ 0, 0 }, { 20, 100 }, overlay);
    small.dragEnded(overlay);
    EXPECT_FALSE(fresh.card.imageCropRect());
    small.dragChanged({ 0, 0 }, { 21, 100 }, overlay);
    small.dragEnded(overlay);
    EXPECT_TRUE(fresh.card.imageCropRect());
}

// Both keys end crop mode through the same callback. Return keeps the crop and escape removes it
// before committing, so the commit already sees the card without one.
TEST(ImageVideoCrop, ReturnCommitsAndEscapeClearsFirst)
{
    BoundCard bound { imageCard(0, false, false, Rect(0.1, 0.1, 0.5, 0.5)) };
    int commits = 0;
    ImageCropOverlayModel model(bound.read(), bound.write(), [&] { ++commits; });
    EXPECT_TRUE(model.keyPressed(ImageCropOverlayModel::Key::returnKey));
    EXPECT_EQ(commits, 1);
    EXPECT_TRUE(bound.card.imageCropRect());
    // The false result tells the caller that the key was not used and may go elsewhere.
    EXPECT_FALSE(model.keyPressed(ImageCropOverlayModel::Key::other));
    EXPECT_TRUE(model.keyPressed(ImageCropOverlayModel::Key::escape));
    EXPECT_EQ(commits, 2);
    EXPECT_FALSE(bound.card.imageCropRect());
}

// A real canvas model holding one image card, for edits that change the card's size or the canvas
// modes.
class ImageVideoBoard : public ::testing::Test {
protected:
    // Replaces the board's cards, so each call leaves exactly one and a test can place several in
    // turn.
    Uuid place(Size size, std::optional<Rect> crop, int64_t rotation = 0)
    {
        CanvasCard made(imageCard(rotation, false, false, crop), Point { 100, 100 }, std::nullopt);
        made.actualWidth = size.width;
        made.actualHeight = size.height;
        // Read before the card is moved from in the next line.
        const Uuid id = made.id;
        model.setCards({ makeSharedCard(std::move(made)) });
        return id;
    }
    // Looks the card up anew on each call, because an edit may put a new shared card in the list.
    // The id has to be on the board; the index is dereferenced unchecked.
    Size size(const Uuid& id) const
    {
        const CanvasCard& card = *model.cards()[*model.cardIndex(id)];
        return { card.actualWidth, card.actualHeight };
    }

    MainLoopPump pump;
    NotificationCenter center { pump.executor() };
    tolvin::testing::TestFolder folder;
    // Declared last, so it is built after the objects it points to and destroyed before them.
    CanvasViewModel model { std::make_unique<ProjectStore>(folder.path()),
        { .clock = &pump.clock(), .mainExecutor = &pump.executor(), .notificationCenter = &center } };
};

// The new card size is the old one times the crop's fractions, enlarged in proportion where a side
// would fall below 120.
TEST_F(ImageVideoBoard, TheCropCommitShowsTheCroppedRegionAtItsScale)
{
    struct Case {
        const char* name;
        Size card;
        std::optional<Rect> crop;
        Size expected;
        int64_t rotation = 0;
    };
    // The tiny crop gives 40 × 30, which is scaled by 4 to 160 × 120. The narrow one gives 80 ×
    // 300, scaled by 1.5 to 120 × 450. A crop too thin to be shown leaves the size alone.
    const std::vector<Case> cases {
        { "right half", { 400, 300 }, Rect(0.5, 0, 0.5, 1), { 200, 300 } },
        { "tiny", { 400, 300 }, Rect(0, 0, 0.1, 0.1), { 160, 120 } },
        { "narrow", { 400, 300 }, Rect(0, 0, 0.2, 1), { 120, 450 } },
        { "too thin", { 400, 300 }, Rect(0, 0, 0.0005, 1), { 400, 300 } },
        { "no crop", { 400, 300 }, std::nullopt, { 400, 300 } },
        // Turned a quarter, the picture's crop height is the card's width.
        { "turned", { 400, 300 }, Rect(0, 0, 1, 0.5), { 200, 300 }, 90 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Uuid id = place(c.card, c.crop, c.rotation);
        // Switched on before each commit, so the check after it proves that the commit switches it
        // off, also where the size stays the same.
        model.imageCropModeActive = true;
        ImageCardEditing::commitCrop(model, id);
        EXPECT_FALSE(model.imageCropModeActive.get());
        EXPECT_EQ(size(id), c.expected);
    }
}

TEST_F(ImageVideoBoard, ACommitOnACardWithoutHeightChangesNothing)
{
    // The placed size as it might be stored by an older board: no height at all.
    CanvasCard made(imageCard(0, false, false, Rect(0, 0, 0.5, 0.5)), Point { 0, 0 }, std::nullopt);
    made.actualWidth = 400;
    // A height of zero gives no ratio to work with. The size has to stay as stored, but crop mode
    // must still end, or the board would be stuck in it.
    made.actualHeight = 0;
    const Uuid id = made.id;
    model.setCards({ makeSharedCard(std::move(made)) });
    model.imageCropModeActive = true;
    ImageCardEditing::commitCrop(model, id);
    EXPECT_FALSE(model.imageCropModeActive.get());
    EXPECT_EQ(size(id), Size(400, 0));
}

// The toolbar's actions on one card, in a sequence where later expectations build on earlier
// edits.
TEST_F(ImageVideoBoard, ToolbarCallbacksEditTheCardAndTheModes)
{
    const Uuid id = place({ 400, 300 }, std::nullopt);
    // Fetches the card each time, so no expectation reads a copy from before an edit.
    const auto card = [&] { return model.cards()[*model.cardIndex(id)]->card; };
    ImageCardEditing::rotateLeft(model, id);
    // Turning left from 0 gives 270 and not -90; two turns right from there pass 360 and end at
    // 90.
    EXPECT_EQ(card().imageRotation(), 270);
    ImageCardEditing::rotateRight(model, id);
    ImageCardEditing::rotateRight(model, id);
    EXPECT_EQ(card().imageRotation(), 90);
    ImageCardEditing::flipHorizontal(model, id);
    EXPECT_TRUE(card().imageFlipHorizontal());
    ImageCardEditing::setAdjustment(model, id, "exposure", -0.3);
    // An unknown adjustment name is ignored: the stored values still hold exposure alone.
    ImageCardEditing::setAdjustment(model, id, "sharpness", 1);
    EXPECT_EQ(card().imageAdjustments(), (ImageCardContent::Adjustments { 0, 0, -0.3, 0 }));
    ImageCardEditing::resetAdjustments(model, id);
    EXPECT_EQ(card().imageAdjustments(), ImageCardContent::Adjustments {});

    ImageCardEditing::togglePencilMode(model);
    EXPECT_TRUE(model.imagePencilModeActive.get());
    // Turning crop mode on turns pencil mode off and shows the whole picture (2:1 picture,
    // turned a quarter: 1:2 on the card).
    ImageCardEditing::toggleCropMode(model, id, Size { 2000, 1000 });
    EXPECT_TRUE(model.imageCropModeActive.get());
    EXPECT_FALSE(model.imagePencilModeActive.get());
    EXPECT_EQ(size(id), Size(400, 800));
    // The two modes exclude each other in both directions, so switching the pencil on ends crop
    // mode.
    ImageCardEditing::togglePencilMode(model);
    EXPECT_FALSE(model.imageCropModeActive.get());
    ImageCardEditing::setPencilColor(model, "transparent");
    // The word is stored as given, so it has to be understood where the strokes are drawn.
    EXPECT_EQ(model.imagePencilColor.get(), "transparent");
}

// Points are stored relative to the whole, unturned and uncropped picture, so a stroke stays on
// the same spot when the card is resized, turned or cropped again.
TEST(ImageVideoDrawing, StrokesAreStoredAsFractionsOfTheWholePicture)
{
    struct Case {
        const char* name;
        CardData card;
        Size overlay;
        std::vector<Point> drag;
        std::vector<Point> stored;
    };
    // With the middle half shown, the overlay's centre is 0.25 + 0.5 × 0.5 = 0.5 of the picture.
    // Points outside are pulled to the edge, so 500 of 200 becomes 1. An overlay without size
    // still gives finite fractions.
    const std::vector<Case> cases {
        { "plain", imageCard(), { 200, 100 }, { { 0, 0 }, { 100, 50 }, { 200, 100 } }, { { 0, 0 }, { 0.5, 0.5 }, { 1, 1 } } },
        { "cropped", imageCard(0, false, false, Rect(0.25, 0.25, 0.5, 0.5)), { 100, 100 }, { { 0, 0 }, { 50, 50 } },
            { { 0.25, 0.25 }, { 0.5, 0.5 } } },
        { "too thin a crop", imageCard(0, false, false, Rect(0.25, 0.25, 0.0005, 0.5)), { 100, 100 }, { { 0, 0 }, { 50, 50 } },
            { { 0, 0 }, { 0.5, 0.5 } } },
        // Along the overlay's x axis is along the picture's own y axis.
        { "turned", imageCard(90), { 300, 200 }, { { 0, 100 }, { 300, 100 } }, { { 0.5, 1 }, { 0.5, 0 } } },
        { "outside", imageCard(), { 200, 100 }, { { -40, -10 }, { 500, 50 } }, { { 0, 0 }, { 1, 0.5 } } },
        { "no size", imageCard(), { 0, 0 }, { { 0, 0 }, { 1, 1 } }, { { 0, 0 }, { 1, 1 } } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BoundCard bound { c.card };
        // A stroke that exists beforehand shows that a new one is appended and the list is not
        // replaced.
        bound.card.setImageDrawings({ ImageDrawingStroke { { { 0.1, 0.1 }, { 0.2, 0.2 } }, "#FF0000", 3 } });
        ImageDrawingOverlayModel model(bound.read(), bound.write());
        for (const Point& p : c.drag)
            model.dragChanged(p, c.overlay);
        model.dragEnded(c.overlay, "#3B82F6", 1.0);
        // The points of the finished drag are gone, so the next drag starts a new stroke.
        EXPECT_TRUE(model.currentPoints().empty());
        const auto strokes = bound.card.imageDrawings();
        ASSERT_EQ(strokes.size(), 2u);
        EXPECT_EQ(strokes[0].color, "#FF0000") << "earlier strokes stay";
        EXPECT_EQ(strokes[1].color, "#3B82F6");
        EXPECT_EQ(strokes[1].lineWidth, 3);
        // One stored point for each change of the drag; ending it adds none.
        ASSERT_EQ(strokes[1].points.size(), c.stored.size());
        for (size_t i = 0; i < c.stored.size(); ++i)
            expectNear(strokes[1].points[i], c.stored[i]);
    }
    // One change is no stroke.
    BoundCard single { imageCard() };
    ImageDrawingOverlayModel model(single.read(), single.write());
    // A single point makes no line. The drag is discarded without a write, so it leaves no empty
    // undo step, and its point is cleared all the same.
    model.dragChanged({ 10, 10 }, { 100, 100 });
    model.dragEnded({ 100, 100 }, "not a colour", 1.0);
    EXPECT_EQ(single.writes, 0);
    EXPECT_TRUE(model.currentPoints().empty());
}

TEST(ImageVideoDrawing, OnACroppedCardAStrokeLandsUnderThePointer)
{
    // A 2:1 picture cropped to its left half (1:1) in a 300 × 100 card: the cropped region
    // is scaled to cover the card and cut above and below.
    const CardData card = imageCard(0, false, false, Rect(0, 0, 0.5, 1));
    const Size size { 300, 100 };
    const Point pointer { 150, 50 };
    // The pointer is in the middle of the card, which is the middle of the left half: the fraction
    // is (0.25, 0.5).
    const Point fraction = ImageCardGeometry::strokeFraction(card, pointer, size, 2.0, false);
    const auto shown = ImageCardGeometry::presentation(card, size, 2.0, ImageDisplayMode::aspectFill, false);
    // Goes the other way, as a painter does: from the fraction into the rectangle that strokes are
    // drawn in, then through the turn and flips to the card. If storing and drawing disagreed, the
    // ink would appear beside the pointer.
    const Point inFrame { shown.strokeRect.minX() + fraction.x * shown.strokeRect.width(), shown.strokeRect.minY() + fraction.y * shown.strokeRect.height() };
    expectNear(inFrame.applying(shown.frameToVisible), pointer, 1e-9);
}

// Fills the memory directly with one 32-bit value, alpha in the top byte and colours already
// multiplied by it. Running through width × height values in one go relies on rows without
// padding.
SharedSnapshotBitmap solid(int width, int height, uint32_t argb)
{
    auto bitmap = SnapshotBitmap::create(width, height);
    // Cairo wants a flush before its memory is changed from outside and a mark_dirty afterwards;
    // without the latter it could go on using stale contents.
    bitmap->flush();
    auto* pixels = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(bitmap->surface()));
    for (int i = 0; i < width * height; ++i)
        pixels[i] = argb;
    cairo_surface_mark_dirty(bitmap->surface());
    return bitmap;
}

// Reads one pixel as a 32-bit value in the form 0xAARRGGBB, multiplied by its alpha. The flush
// makes pending drawing visible first.
uint32_t pixel(const SnapshotBitmap& bitmap, int x, int y)
{
    bitmap.flush();
    return reinterpret_cast<const uint32_t*>(bitmap.pixels() + ptrdiff_t(y) * bitmap.stride())[x];
}

// The four values of an adjustment are contrast, saturation, exposure and blur, in that order.
TEST(ImageVideoAdjustments, OneColourMatrixAndABlurThatFadesAtTheEdges)
{
    // All zeros must give the identity exactly, since that is what allows the filter to be left
    // out.
    EXPECT_TRUE(ImageColorMatrix::forAdjustments({}).isIdentity());
    EXPECT_TRUE(ImageAdjustmentFilter::isNeutral({}));
    struct Case {
        const char* name;
        ImageCardContent::Adjustments adjustments;
        uint32_t expected;
    };
    // Pure red (opaque): flat grey at contrast −1, its luminance at saturation −1, a
    // brighter red at exposure 0.5.
    const std::vector<Case> cases {
        { "contrast -1", { -1, 0, 0, 0 }, 0xff808080 },
        { "saturation -1", { 0, -1, 0, 0 }, 0xff363636 },
        { "exposure 0.5", { 0, 0, 0.5, 0 }, 0xffff4040 },
        { "exposure -1", { 0, 0, -1, 0 }, 0xff800000 },
    };
    for (const auto& c : cases) {
        auto bitmap = SnapshotBitmap::create(4, 4);
        cairo_t* cr = cairo_create(bitmap->surface());
        cairo_set_source_rgb(cr, 1, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        ImageAdjustmentFilter::filterInPlace(*bitmap, c.adjustments, 1);
        EXPECT_EQ(pixel(*bitmap, 2, 2), c.expected) << c.name;
    }
    // Blur 1 is 20 points: the middle of a white square stays white, its corner fades.
    auto white = SnapshotBitmap::create(200, 200);
    cairo_t* cr = cairo_create(white->surface());
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_destroy(cr);
    // The blur spreads into the transparent surroundings. About a quarter of what reaches a corner
    // comes from inside the square, so its alpha falls well below half, while the middle is too
    // far from an edge to change.
    ImageAdjustmentFilter::filterInPlace(*white, { 0, 0, 0, 1 }, 1);
    EXPECT_EQ(pixel(*white, 100, 100) >> 24, 255u);
    EXPECT_LT(pixel(*white, 0, 0) >> 24, 128u);
}

// Colour and blur in one call give the picture of the colour matrix applied first and the
// blur after it, on opaque and translucent pixels, for a narrow blur (run on the full
// picture) and a wide one (run on a reduced copy).
TEST(ImageVideoAdjustments, ColourAndBlurTogetherAreColourThenBlur)
{
    // Builds the picture afresh on each call, because the filter works in place. It has an opaque
    // gradient, a half transparent patch and a fully clear one.
    const auto picture = [] {
        auto bitmap = SnapshotBitmap::create(240, 180);
        cairo_t* cr = cairo_create(bitmap->surface());
        cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, 240, 180);
        cairo_pattern_add_color_stop_rgb(gradient, 0, 0.9, 0.1, 0.3);
        cairo_pattern_add_color_stop_rgb(gradient, 1, 0.1, 0.8, 0.6);
        cairo_set_source(cr, gradient);
        cairo_paint(cr);
        cairo_pattern_destroy(gradient);
        // The patches replace the gradient; with the default operator they would blend with it and
        // leave the picture opaque throughout.
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_rgba(cr, 0.2, 0.4, 1, 0.5);
        cairo_rectangle(cr, 40, 30, 100, 60);
        cairo_fill(cr);
        cairo_set_source_rgba(cr, 0, 0, 0, 0);
        cairo_rectangle(cr, 160, 100, 50, 50);
        cairo_fill(cr);
        cairo_destroy(cr);
        return bitmap;
    };
    // Copies the bytes out, so two pictures can be compared exactly, with no tolerance for
    // rounding.
    const auto pixelsOf = [](const SnapshotBitmap& bitmap) {
        bitmap.flush();
        return std::vector<unsigned char>(bitmap.pixels(), bitmap.pixels() + ptrdiff_t(bitmap.stride()) * bitmap.pixelHeight());
    };
    for (const double blur : { 0.1, 1.0 }) {
        SCOPED_TRACE(blur);
        auto together = picture();
        // One call with colour and blur, against two calls where the colour comes first. The order
        // shows where colour values are cut off at their limits: clipping after the blur gives
        // other pixels than clipping before it.
        ImageAdjustmentFilter::filterInPlace(*together, { 0.4, -0.5, 0.2, blur }, 1);
        auto apart = picture();
        ImageAdjustmentFilter::filterInPlace(*apart, { 0.4, -0.5, 0.2, 0 }, 1);
        ImageAdjustmentFilter::filterInPlace(*apart, { 0, 0, 0, blur }, 1);
        EXPECT_TRUE(pixelsOf(*together) == pixelsOf(*apart));
        // Guards against a filter that does nothing, for which the comparison above would hold as
        // well.
        EXPECT_FALSE(pixelsOf(*together) == pixelsOf(*picture()));
    }
}

// The cache calls the make function when it has no matching picture, and the counter shows how
// often that was.
TEST(ImageVideoAdjustments, TheCacheFiltersOncePerChange)
{
    ImageAdjustmentCache cache;
    const auto source = solid(10, 10, 0xffff0000);
    int made = 0;
    const auto make = [&]() -> SharedSnapshotBitmap {
        ++made;
        return solid(10, 10, 0xff000000);
    };
    const ImageCardContent::Adjustments dim { 0, 0, -0.5, 0 };
    const auto first = cache.filtered("a", source, dim, 10, 10, make);
    // Equality here means the same bitmap and not just equal pixels.
    EXPECT_EQ(cache.filtered("a", source, dim, 10, 10, make), first);
    EXPECT_EQ(made, 1);
    // This and the next two calls each change one thing: the adjustment, the size, and the source
    // bitmap under an unchanged key. Each needs a new picture, which brings the count from 1 to 4.
    cache.filtered("a", source, { 0, 0, -0.4, 0 }, 10, 10, make);
    cache.filtered("a", source, dim, 20, 10, make);
    cache.filtered("a", solid(10, 10, 0xff00ff00), dim, 10, 10, make); // the image was reloaded
    EXPECT_EQ(made, 4);
}

// Probes single pixels of a two-coloured picture drawn into a square. The colour found tells which
// half of the picture landed there, and a value of 0 means nothing was drawn.
TEST(ImageVideoPainter, ThePictureIsTurnedFlippedAndFittedAsTheGeometrySays)
{
    // Left half red, right half blue, 300 × 150.
    auto picture = SnapshotBitmap::create(300, 150);
    cairo_t* pc = cairo_create(picture->surface());
    cairo_set_source_rgb(pc, 1, 0, 0);
    cairo_rectangle(pc, 0, 0, 150, 150);
    cairo_fill(pc);
    cairo_set_source_rgb(pc, 0, 0, 1);
    cairo_rectangle(pc, 150, 0, 150, 150);
    cairo_fill(pc);
    cairo_destroy(pc);
    struct Case {
        const char* name;
        CardData card;
        ImageDisplayMode mode;
        Point probe;
        uint32_t expected;
    };
    // Fitted, the picture takes rows 25 to 74, so (50, 10) is in the band. Filled, it is 200 wide
    // and starts at -50, so x = 20 is 70 of 200 and still red. Turned, it is 50 × 100 with the red
    // half on top.
    const std::vector<Case> cases {
        { "fit leaves a band", imageCard(), ImageDisplayMode::aspectFit, { 50, 10 }, 0 },
        { "fit shows the left half", imageCard(), ImageDisplayMode::aspectFit, { 20, 50 }, 0xffff0000 },
        { "fill", imageCard(), ImageDisplayMode::aspectFill, { 20, 50 }, 0xffff0000 },
        { "flip H", imageCard(0, true), ImageDisplayMode::aspectFit, { 20, 50 }, 0xff0000ff },
        { "turned 90: left half at the top", imageCard(90), ImageDisplayMode::aspectFit, { 50, 30 }, 0xffff0000 },
        { "turned 90: right half below", imageCard(90), ImageDisplayMode::aspectFit, { 50, 70 }, 0xff0000ff },
        { "cropped to the right half", imageCard(0, false, false, Rect(0.5, 0, 0.5, 1)), ImageDisplayMode::aspectFill, { 20, 50 },
            0xff0000ff },
    };
    for (const auto& c : cases) {
        auto target = SnapshotBitmap::create(100, 100);
        cairo_t* cr = cairo_create(target->surface());
        // A copy, because the case is const and the card still needs its url.
        CardData card = c.card;
        card.setImageURL("file:///picture.png");
        ImageCardDrawing::draw(cr, card, { 100, 100 }, { .picture = picture, .state = ImageCardDrawing::PictureState::loaded, .displayMode = c.mode });
        cairo_destroy(cr);
        EXPECT_EQ(pixel(*target, int(c.probe.x), int(c.probe.y)), c.expected) << c.name;
    }

    // Snapshots of image cards draw through the same function; a slide's member is fitted.
    CanvasCard placed(imageCard(), Point { 0, 0 }, std::nullopt);
    placed.card.setImageURL("file:///picture.png");
    // Captured by reference, so changing it later changes what the same registry draws.
    bool inSlide = false;
    CardPainterRegistry painters({ .imageCardImages = [&](const std::string& url) { return url == "file:///picture.png" ? picture : nullptr; },
        .isInSlideVisualGroup = [&](const Uuid&) { return inSlide; } });
    const auto filled = painters.render(placed, { 120, 120 }, 1);
    ASSERT_TRUE(filled);
    // Filled, the picture is 240 × 120 and starts at x = -60, so column 60 is just past its
    // middle, where blue begins.
    EXPECT_EQ(pixel(*filled, 60, 10), 0xff0000ffu) << "filled: the picture reaches the top";
    inSlide = true;
    const auto fitted = painters.render(placed, { 120, 120 }, 1);
    // Fitted, the picture is 120 × 60 and covers rows 30 to 89, which leaves row 10 clear.
    EXPECT_EQ(pixel(*fitted, 60, 10), 0u) << "fitted: a band above";
}

// The first argument of items is crop mode and the second pencil mode. Each mode adds its own
// entries after its button, so positions of later items shift with it.
TEST(ImageVideoToolbar, ItemsFollowTheModesAndTheFiltersMark)
{
    const auto titles = [](const std::vector<ImageToolbarItem>& items) {
        std::vector<std::string> out;
        for (const auto& item : items)
            out.push_back(item.kind == ImageToolbarItem::Kind::divider ? "|" : std::string(item.title));
        return out;
    };
    using Titles = std::vector<std::string>;
    EXPECT_EQ(titles(ImageCardToolbarValues::items(false, false, {})),
        (Titles { "Rotate Left", "Rotate Right", "|", "Flip H", "Flip V", "|", "Crop", "|", "Draw", "|", "Filters" }));
    EXPECT_EQ(titles(ImageCardToolbarValues::items(true, true, {})),
        (Titles { "Rotate Left", "Rotate Right", "|", "Flip H", "Flip V", "|", "Crop", "Reset Crop", "|", "Draw", "Pen", "Clear", "|", "Filters" }));
    // Item 6 is Crop, counting the dividers at 2 and 5.
    EXPECT_TRUE(ImageCardToolbarValues::items(true, false, {})[6].isActive);
    // Values below 0.001 count as unset, so the remains of a slider's rounding do not mark the
    // filters as in use; 0.001 itself counts as set.
    EXPECT_TRUE(ImageCardToolbarValues::isDefault({ 0, 0, 0, 0.0005 }));
    EXPECT_FALSE(ImageCardToolbarValues::isDefault({ 0, 0, 0, 0.001 }));
    // Filters is the last item and is marked when an adjustment differs from its default.
    EXPECT_TRUE(ImageCardToolbarValues::items(false, false, { -0.5, 0, 0, 0 }).back().isActive);
    EXPECT_EQ(ImageCardToolbarValues::formattedValue(-0.25), "-0.25");
    // Two decimals also for zero, so the label keeps its form while a slider moves.
    EXPECT_EQ(ImageCardToolbarValues::formattedValue(0), "0.00");
}

// The badge's diameter is 0.22 of the smaller side but at least 22, so it stops shrinking at a
// side of 100: 120 gives 26.4 and 60 still gives 22. The triangle and its shift follow the same
// scale.
TEST(ImageVideoArtwork, TheBadgeGrowsWithTheSmallerSide)
{
    struct Case {
        double m;
        double diameter;
        Size triangle;
        double shift;
    };
    for (const auto& c : std::vector<Case> { { 60, 22, { 8, 10 }, 1 }, { 100, 22, { 8, 10 }, 1 }, { 120, 26.4, { 9.6, 12 }, 1.2 }, { 300, 66, { 24, 30 }, 3 } }) {
        // The width is 100 more than the height, so the height is the smaller side and the one
        // that has to count.
        const Size size { c.m + 100, c.m };
        const Rect badge = VideoCardArtworkLayout::badgeRect(size);
        const Rect triangle = VideoCardArtworkLayout::triangleRect(size);
        EXPECT_NEAR(badge.width(), c.diameter, 1e-9) << c.m;
        EXPECT_NEAR(badge.midX(), size.width / 2, 1e-9);
        EXPECT_NEAR(triangle.width(), c.triangle.width, 1e-9) << c.m;
        EXPECT_NEAR(triangle.height(), c.triangle.height, 1e-9) << c.m;
        // The triangle sits a little to the right of the badge's centre, by 0.01 of the side and
        // at least one point.
        EXPECT_NEAR(triangle.midX() - size.width / 2, c.shift, 1e-9) << c.m;
    }
}

// A thumbnail store whose generator, worker and clock are under the test's control, so nothing is
// decoded and no real time passes.
class ImageVideoThumbnails : public ::testing::Test {
protected:
    // The generator captures the fixture, which outlives the store made in a test. It notes each
    // url it is asked for, so the list shows what was generated and not what was requested.
    VideoThumbnailStore makeStore(VideoThumbnailStoreLimits limits = {})
    {
        return VideoThumbnailStore(pump.executor(), pump.worker(), pump.clock(),
            [this](const std::string& url, const VideoThumbnailStoreLimits&) -> SharedSnapshotBitmap {
                generated.push_back(url);
                // A url starting with "bad" stands for a clip without a usable still.
                return url.starts_with("bad") ? nullptr : solid(96, 54, 0xff000000);
            },
            limits);
    }

    MainLoopPump pump;
    std::vector<std::string> generated;
};

// Two requests arrive before the worker has run. The second joins the first instead of starting
// another generation, and both are answered with the same bitmap.
TEST_F(ImageVideoThumbnails, RequestsForOneURLShareOneGeneration)
{
    auto store = makeStore();
    std::vector<std::pair<int, SharedSnapshotBitmap>> answers;
    store.requestImage("a.mp4", [&](SharedSnapshotBitmap image) { answers.emplace_back(1, image); });
    store.requestImage("a.mp4", [&](SharedSnapshotBitmap image) { answers.emplace_back(2, image); });
    EXPECT_FALSE(store.cachedImage("a.mp4")) << "no waiting while it is made";
    // Runs the generation and then delivers the answers, so nothing has been called back before
    // this line.
    pump.runWorkersAndPending();
    EXPECT_EQ(generated.size(), 1u);
    ASSERT_EQ(answers.size(), 2u);
    // Callbacks run in the order of their requests.
    EXPECT_EQ(answers[0].first, 1);
    EXPECT_TRUE(answers[0].second);
    EXPECT_EQ(answers[0].second, answers[1].second);
    // A cached still is answered before requestImage returns.
    bool answered = false;
    store.requestImage("a.mp4", [&](SharedSnapshotBitmap image) { answered = image != nullptr; });
    EXPECT_TRUE(answered);
    // The cost is the bitmap's size in bytes: 96 pixels of 4 bytes in 54 rows, 20736.
    EXPECT_EQ(store.cachedCost(), 96 * 4 * 54);
}

// A failure is remembered with its time, so a card that keeps asking does not start a generation
// at each request.
TEST_F(ImageVideoThumbnails, AFailedURLIsRefusedForSixtySeconds)
{
    auto store = makeStore();
    int nulls = 0;
    const auto ask = [&] { store.requestImage("bad.mp4", [&](SharedSnapshotBitmap image) { nulls += image ? 0 : 1; }); };
    ask();
    pump.runWorkersAndPending();
    EXPECT_EQ(nulls, 1);
    pump.advance(std::chrono::seconds(10));
    ask();
    // Even a refusal is not answered inside requestImage, unlike a cached still.
    EXPECT_EQ(nulls, 1) << "answered later, on the main loop";
    pump.runWorkersAndPending();
    EXPECT_EQ(nulls, 2);
    // Two null answers but one generation: the second came from the remembered failure.
    EXPECT_EQ(generated.size(), 1u);
    // 10 + 51 = 61 seconds after the failure, just past the limit, so the url is tried again.
    pump.advance(std::chrono::seconds(51));
    ask();
    pump.runWorkersAndPending();
    EXPECT_EQ(generated.size(), 2u);
}

TEST_F(ImageVideoThumbnails, TheCacheKeepsSixtyFourStills)
{
    auto store = makeStore();
    // One request more than the cache holds, each for a different url.
    for (int i = 0; i < 65; ++i)
        store.requestImage("clip" + std::to_string(i), [](SharedSnapshotBitmap) { });
    pump.runWorkersAndPending();
    EXPECT_EQ(store.cachedCount(), 64u);
    // The earliest still was dropped to make room for the last one.
    EXPECT_FALSE(store.cachedImage("clip0"));
    store.requestImage("clip0", [](SharedSnapshotBitmap) { });
    pump.runWorkersAndPending();
    // 65 generations for the first round and one more, because the dropped still has to be made
    // again.
    EXPECT_EQ(generated.size(), 66u);
}

// A QuickTime clip made with GStreamer's test source (two jpeg frames).
std::filesystem::path makeClip(const std::filesystem::path& folder, const std::string& name, int width, int height)
{
    const auto clip = folder / name;
    // With num-buffers=2 the source ends by itself, which sends the end-of-stream message awaited
    // below. The quotes keep a path with spaces in one piece.
    const std::string description = "videotestsrc num-buffers=2 ! video/x-raw,width=" + std::to_string(width) + ",height=" + std::to_string(height)
        + ",framerate=10/1 ! jpegenc ! qtmux ! filesink location=\"" + clip.string() + "\"";
    GstElement* pipeline = gst_parse_launch(description.c_str(), nullptr);
    EXPECT_TRUE(pipeline);
    // ASSERT cannot be used in a function that returns a value, so a failed pipeline is left by
    // hand before it is dereferenced.
    if (!pipeline)
        return clip;
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    GstBus* bus = gst_element_get_bus(pipeline);
    // Waits until the muxer has finished. It writes the index of the file at the end of the
    // stream, so stopping the pipeline earlier would leave a clip that cannot be opened.
    GstMessage* message = gst_bus_timed_pop_filtered(bus, GST_CLOCK_TIME_NONE, GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    EXPECT_EQ(GST_MESSAGE_TYPE(message), GST_MESSAGE_EOS);
    gst_message_unref(message);
    gst_object_unref(bus);
    // An element has to be back in the NULL state before its last reference is dropped; this also
    // closes the file.
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    return clip;
}

// Gives the clip's track the display matrix of a quarter turn clockwise, as a phone held
// upright writes it (the track header's matrix: a = 0, b = 1, c = −1, d = 0 in 16.16).
void turnTrackAQuarter(const std::filesystem::path& clip)
{
    // The whole clip is patched in memory and written back; its length stays the same, so no
    // offset inside the file has to change.
    std::string bytes = FileSystem::readFile(clip);
    const size_t header = bytes.find("tkhd");
    ASSERT_NE(header, std::string::npos);
    // Version 1 stores its times and duration in 64 bits, which would move the matrix 12 bytes
    // further on.
    ASSERT_EQ(bytes[header + 4], 0) << "a version 0 track header";
    // Type, version and flags, two times, the track id, a reserved word, the duration, eight
    // reserved bytes, layer, group, volume and two reserved bytes come first.
    const size_t matrix = header + 4 + 40;
    // The order is a, b, u, c, d, v, x, y, w. 0xFFFF0000 is -1 in 16.16 two's complement, and the
    // last value is 1 in the 2.30 format used for that column.
    const uint32_t values[9] = { 0, 0x00010000, 0, 0xFFFF0000u, 0, 0, 0, 0, 0x40000000 };
    // The file is big-endian, so the highest byte of each value goes first whatever the machine's
    // own order.
    for (size_t i = 0; i < 9; ++i)
        for (size_t b = 0; b < 4; ++b)
            bytes[matrix + i * 4 + b] = char((values[i] >> (24 - 8 * b)) & 0xff);
    FileSystem::writeFileAtomically(clip, bytes);
}

// Uses real clips and the real frame grabber, so it depends on the GStreamer elements named in
// makeClip.
TEST(ImageVideoGStreamer, StillsFitNineHundredSixtyAndStandUpright)
{
    ASSERT_TRUE(gst_init_check(nullptr, nullptr, nullptr));
    tolvin::testing::TestFolder folder;
    const auto wide = makeClip(folder.path(), "wide.mov", 1920, 1080);
    // Called with a file url here and with a plain path below; both forms have to work.
    const auto still = VideoThumbnailStore::grabFrame("file://" + wide.string(), {});
    ASSERT_TRUE(still);
    // The longer side is brought down from 1920 to 960 and the other follows. The smaller clip
    // below is already within the limit and is not enlarged.
    EXPECT_EQ(still->pixelWidth(), 960);
    EXPECT_EQ(still->pixelHeight(), 540);
    // Recorded 640 × 360 with a quarter-turn tag: shown 360 × 640.
    const auto portrait = makeClip(folder.path(), "portrait.mov", 640, 360);
    turnTrackAQuarter(portrait);
    const auto upright = VideoThumbnailStore::grabFrame(portrait.string(), {});
    ASSERT_TRUE(upright);
    // Width and height have changed places, which shows that the tag was applied to the pixels.
    EXPECT_EQ(upright->pixelWidth(), 360);
    EXPECT_EQ(upright->pixelHeight(), 640);
    // Not a video: no still, no hang.
    const auto text = folder.path() / "notes.mov";
    FileSystem::writeFileAtomically(text, "not a video");
    EXPECT_FALSE(VideoThumbnailStore::grabFrame(text.string(), {}));
    EXPECT_FALSE(VideoThumbnailStore::grabFrame((folder.path() / "missing.mov").string(), {}));
}

// The object owns its file: update writes it when the HTML differs from the last one, and the
// destructor removes it.
TEST(ImageVideoEmbed, OneFileACardWrittenWhenTheHTMLChangesAndDeletedAtTheEnd)
{
    tolvin::testing::TestFolder folder;
    const auto embeds = folder.path() / "tolvin-video-embeds";
    const Uuid id = Uuid::random();
    // The name depends on the card's id alone, so the path can be worked out before the file
    // exists.
    const auto file = embeds / VideoEmbedFile::fileName(id);
    EXPECT_TRUE(VideoEmbedFile::fileName(id).ends_with(".html"));
    {
        // The folder comes from a function and does not exist yet; the first update creates it.
        VideoEmbedFile embed(id, [&] { return embeds; });
        const auto first = embed.update("<p>one</p>");
        EXPECT_TRUE(first.changed);
        EXPECT_EQ(first.file, file);
        EXPECT_EQ(FileSystem::readFile(file), "<p>one</p>");
        // The mask leaves out special bits, and what remains has to be full access for the owner
        // and none for anyone else.
        EXPECT_EQ(std::filesystem::status(embeds).permissions() & std::filesystem::perms::all, std::filesystem::perms::owner_all);
        // The same HTML reports no change, so a web view need not load the page again.
        EXPECT_FALSE(embed.update("<p>one</p>").changed);
        EXPECT_TRUE(embed.update("<p>two</p>").changed);
        EXPECT_EQ(FileSystem::readFile(file), "<p>two</p>");
    }
    // The scope above has ended and taken the file with it. The folder stays, since other cards'
    // files may be in it.
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_TRUE(std::filesystem::is_directory(embeds));

    // A folder that is a symbolic link is refused: nothing is written through it.
    const auto elsewhere = folder.path() / "elsewhere";
    std::filesystem::create_directory(elsewhere);
    const auto linked = folder.path() / "linked";
    std::filesystem::create_directory_symlink(elsewhere, linked);
    // The folder function now returns the link; the id is the same as before.
    VideoEmbedFile embed(id, [&] { return linked; });
    const auto update = embed.update("<p>x</p>");
    // An empty file tells the caller that there is nothing to load, and the folder behind the link
    // is still empty.
    EXPECT_FALSE(update.file);
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere));
}

} // namespace
} // namespace tolvin::desktop
