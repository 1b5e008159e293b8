// Link and folder cards without a display: the link card's laid-out height against the
// analytic formula and the heights stored from it, the measured-size update of the model,
// the link and folder painters against their goldens, the images a link snapshot asks for,
// and colour swatches.
#include "Model/Components/KeyValueListReordering.hpp"
#include "Model/Components/KeyValueRowEdits.hpp"
#include "Model/Components/LinkCardLayout.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"
#include "Model/ViewModels/CardLayoutUpdates.hpp"
#include "Render/Painters/CardPainter.hpp"
#include "Render/Painters/ColorSwatch.hpp"
#include "Render/Painters/LinkCardPainter.hpp"

#include "BitmapComparison.hpp"
#include "support/TestFolder.hpp"
#include "support/desktop/MainLoopPump.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <set>

namespace tolvin::desktop {
namespace {

// Card builders shared by the link card tests. Cards are 360 points wide, which leaves 336 for
// content once 12 points come off each side, and the expected heights below are worked out from
// that width. Wrapped text feeds into the heights as well, so the font configuration has to be in
// place before anything is measured.
class CardBodiesLinkCards : public ::testing::Test {
protected:
    // Runs once before the suite's first test. The last argument lets setenv replace a value that
    // is already in the environment, so text measures the same whatever the shell had set.
    static void SetUpTestSuite() { setenv("FONTCONFIG_FILE", TOLVIN_DESKTOP_FONTS_CONF, 1); }

    // The link is set here, so a test that wants no link line has to hide it. The height of 200 is
    // a starting value that differs from the measured heights expected below, which is what makes
    // a recalculation count as a change.
    static CanvasCard linkCard(std::string title, std::optional<Uuid> parent = std::nullopt)
    {
        CanvasCard card(CardData::create(CardKind::link, std::move(title)), { 0, 0 }, parent);
        card.actualWidth = 360;
        card.actualHeight = 200;
        card.card.setLink("https://www.example.com/articles/planning");
        return card;
    }

    // A card showing only its image and link line: 12 + 336 / ratio + 12 + 26 + 12.
    static CanvasCard imageAndLinkCard(double imageHeight, int imageCount)
    {
        // With title and note hidden, the image and the link line are what is left to measure. A
        // second image makes the card 15 points taller than the sum above: 300.88 against 285.88
        // for an image 223.88 high.
        CanvasCard card = linkCard("");
        card.card.setIsTitleHidden(true);
        card.card.setIsNoteHidden(true);
        std::vector<std::string> images;
        for (int index = 0; index < imageCount; ++index)
            images.push_back("https://images.example/" + std::to_string(index) + ".png");
        card.card.setImages(images);
        auto* link = card.card.payload.as<LinkCardContent>();
        // The image fills the content width, so dividing 336 by this ratio gives imageHeight back:
        // 223.88 is stored as about 1.5008 and laid out 223.88 high again.
        link->heroImageAspectRatio = 336 / imageHeight;
        return card;
    }
};

// Measures each card in two ways, then runs the pass that stores heights after a content change.
// The measurements keep their fractions; the stored height does not.
TEST_F(CardBodiesLinkCards, StoredLinkHeightsAreWholePointsAndCollectParents)
{
    const Uuid group = Uuid::random();
    struct Case {
        int images;
        double expectedHeight;
        double stored;
    };
    // One image gives 12 + 223.88 + 12 + 26 + 12 = 285.88, stored as 286. Both heights lie above
    // 180, so the lower bound of the analytic formula plays no part here.
    for (const auto& [images, expectedHeight, stored] : { Case { 1, 285.88, 286 }, Case { 2, 300.88, 301 } }) {
        CanvasCard card = imageAndLinkCard(223.88, images);
        card.parentID = group;
        EXPECT_NEAR(LinkCardHeights::analyticallyMeasuredVisibleLinkCardHeight(card), expectedHeight, 1e-9);
        EXPECT_NEAR(*LinkCardHeights::renderedVisibleLinkCardHeight(card), expectedHeight, 1e-9);

        // A card of another kind, under a parent of its own, takes part in the same pass. It comes
        // back as the same shared card, yet its parent is still reported, so parents are collected
        // whether or not a height changed.
        CanvasCard text(CardData::create(CardKind::richText, "Text"), { 0, 0 }, Uuid::random());
        const CanvasCardList cards { makeSharedCard(card), makeSharedCard(text) };
        const auto result = LinkCardHeights::recalculatedVisibleContentMutationCards(cards, { card.id, text.id });
        // The height goes from 200 to 286 or 301, far beyond the half-point tolerance.
        EXPECT_TRUE(result.didChange);
        EXPECT_EQ(result.cards[0]->actualHeight, stored);
        EXPECT_EQ(result.cards[1], cards[1]);
        EXPECT_EQ(result.affectedParentIds, (std::set<Uuid> { group, *text.parentID }));

        // Half a point or less is no change.
        CanvasCard close = card;
        // 286.5 and 301.5 have exact binary values, so the difference is exactly 0.5 and this
        // tests the boundary itself: a change has to be larger than half a point.
        close.actualHeight = stored + 0.5;
        EXPECT_FALSE(LinkCardHeights::recalculatedVisibleContentMutationCards({ makeSharedCard(close) }, { close.id }).didChange);
    }
    // No cards and no ids is a valid call that reports no change.
    EXPECT_FALSE(LinkCardHeights::recalculatedVisibleContentMutationCards({}, {}).didChange);
}

// Compares the height from the real layout with the one from the formula over cards that differ in
// wrapping, hidden parts, images and rows. A spacing or row height altered in one of the two has
// to be altered in the other, or this fails.
TEST_F(CardBodiesLinkCards, LaidOutHeightAgreesWithTheAnalyticFormula)
{
    // The card is taken by value, so the caller's card keeps its rows and the edited copy is
    // returned.
    const auto withRows = [](CanvasCard card, std::vector<CardRowItem> rows) {
        card.card.setRowItems(std::move(rows));
        return card;
    };
    CanvasCard longNote = linkCard("A title long enough to wrap onto a second line of the card");
    // The line break in the note forces a new line on top of those made by wrapping.
    longNote.card.setNote("Agenda: review the roadmap, agree on the hiring plan and set the dates for the offsite.\nBring the numbers.");
    CanvasCard wide = longNote;
    // The same text at another width breaks into lines differently, which shows that both
    // measurements wrap at the card's own width.
    wide.actualWidth = 520;
    // With image and link hidden little more than the title remains, a case for the lower bound
    // applied in the comparison.
    CanvasCard hidden = linkCard("Only the title");
    hidden.card.setIsImageHidden(true);
    hidden.card.setIsLinkHidden(true);
    // Two images, but no ratio is set on the card and no painter supplies a picture, so both
    // measurements have to assume the same image height.
    CanvasCard empty = linkCard("");
    empty.card.setImages({ "https://images.example/a.png", "https://images.example/b.png" });

    const std::vector<CanvasCard> cards {
        linkCard("Plain"),
        longNote,
        wide,
        hidden,
        empty,
        withRows(linkCard("Rows"),
            { CardRowItem::keyValue("Price", "12 EUR"), CardRowItem::keyValue("Summary", std::string(200, 'w') + " words"),
                CardRowItem::todo(true), CardRowItem::rating(4), CardRowItem::expandableList("Steps", { "One", "Two" }, false),
                CardRowItem::expandableList("Open", { "First item", "A second item that is long enough to wrap onto another line" }, true),
                CardRowItem::expandableList("Empty", {}, true) }),
    };
    for (const auto& card : cards) {
        // The rendered height is the bare layout, while the formula does not go below 180. Raising
        // the rendered value to 180 first makes the two comparable for short cards.
        const double rendered = *LinkCardHeights::renderedVisibleLinkCardHeight(card);
        EXPECT_NEAR(std::max(rendered, 180.0), LinkCardHeights::analyticallyMeasuredVisibleLinkCardHeight(card), 1e-9) << card.card.title;
    }
    // A card that is no link has no link layout, so the result is empty. Callers have to test it
    // before dereferencing, as the loop above can skip for link cards.
    EXPECT_FALSE(LinkCardHeights::renderedVisibleLinkCardHeight(CanvasCard(CardData::create(CardKind::folder, "F"), { 0, 0 })));
}

// Follows measured sizes into the model: they replace the placeholder sizes, turn a pending centre
// into a position, and lay out the surrounding group unless told not to.
TEST_F(CardBodiesLinkCards, MeasuredSizesSkipTheHistoryPlacePendingCardsAndRelayTheGroup)
{
    // The model keeps pointers to the pump's clock and executor and to the centre, so these are
    // declared before it and destroyed after it.
    testing::MainLoopPump pump;
    NotificationCenter center { pump.executor() };
    tolvin::testing::TestFolder folder;
    CanvasViewModel model { std::make_unique<ProjectStore>(folder.path()),
        { .clock = &pump.clock(), .mainExecutor = &pump.executor(), .notificationCenter = &center } };

    CanvasCard group(CardData::create(CardKind::folder, "Group"), { 0, 0 });
    group.card.setFolderNodeRole(FolderNodeRole::group);
    group.card.setFolderLayout(FolderLayout::vertical);
    CanvasCard child = linkCard("Child", group.id);
    // A width of 1 and the unmeasured height stand for a child whose size has not arrived yet.
    child.actualWidth = 1;
    child.actualHeight = CanvasCard::unmeasuredHeight;
    CanvasCard loose(CardData::create(CardKind::image, "Loose"), { 0, 0 });
    loose.actualWidth = 0;
    loose.actualHeight = 0;
    model.setCards({ makeSharedCard(group), makeSharedCard(child), makeSharedCard(loose) });
    // Taken after setCards, so that entries added from here on come from the size updates.
    const auto undoDepth = model.history().undoStack().size();
    // A pending centre says where the middle of a card should go once its size is known; until
    // then no position can be worked out from it.
    model.pendingCenterById[child.id] = { 500, 400 };
    model.pendingCenterById[loose.id] = { 100, 100 };

    // The height comes before the width in this call. The final false lets the parent group be
    // laid out again.
    updateCardLayout(model, child.id, 301.25, 420, false);
    const CanvasCard* placed = model.card(child.id);
    EXPECT_EQ(placed->actualHeight, 301.25);
    EXPECT_EQ(placed->actualWidth, 420);
    // The centre is used up by the first measurement. Were it left in place, a later size update
    // would move the card again.
    EXPECT_FALSE(model.pendingCenterById.contains(child.id));
    // The group is laid out again around its member's new size.
    const CanvasCard* laidOutGroup = model.card(group.id);
    EXPECT_GT(laidOutGroup->actualWidth, 420);
    EXPECT_GT(laidOutGroup->actualHeight, 301.25);
    // Kept as plain numbers, because the check further down compares them with the group after
    // more updates.
    const Size groupSize { laidOutGroup->actualWidth, laidOutGroup->actualHeight };

    // Nothing measured: 180 wide and the kind's estimated height; no group to lay out.
    updateCardLayout(model, loose.id, std::nullopt, std::nullopt, false);
    // The position is the pending centre less 180 across and 120 down, so (100, 100) becomes (-80,
    // -20).
    EXPECT_EQ(model.card(loose.id)->position, (Point { 100 - 180, 100 - 120 }));
    // The new height is for a member of the group, but the final true holds the group's layout
    // back.
    updateCardLayout(model, child.id, 280, std::nullopt, true);
    // An id without a card is ignored, as can happen when a measurement arrives after its card was
    // removed.
    updateCardLayout(model, Uuid::random(), 10, 10, false);
    EXPECT_EQ((Size { model.card(group.id)->actualWidth, model.card(group.id)->actualHeight }), groupSize)
        << "a size stored with the group's layout suppressed leaves the group as it was";
    // The loop also passes when no entry was added. What it rules out is an undo step under
    // another label, which would make undo walk through measurements.
    for (size_t index = undoDepth; index < model.history().undoStack().size(); ++index)
        EXPECT_EQ(model.history().undoStack()[index].label, "Auto Layout Folder") << "sizes themselves are never undo steps";
}

// Makes a test picture of one colour crossed by white bars 12 pixels wide that start every 40
// pixels. The bars show shifts and wrong scaling that a plain fill would hide. Pixels and points
// are one to one.
SharedSnapshotBitmap stripes(int width, int height, double red, double green, double blue)
{
    auto bitmap = SnapshotBitmap::create(width, height, { double(width), double(height) });
    cairo_t* cr = cairo_create(bitmap->surface());
    cairo_set_source_rgb(cr, red, green, blue);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    for (int x = 0; x < width; x += 40) {
        cairo_rectangle(cr, x, 0, 12, height);
    }
    // The rectangles are gathered in one path, so a single fill paints the bars.
    cairo_fill(cr);
    cairo_destroy(cr);
    // Cairo may hold back drawing; the flush puts it into the pixel memory before anyone reads
    // that directly.
    bitmap->flush();
    return bitmap;
}

TEST_F(CardBodiesLinkCards, PaintersMatchTheirGoldens)
{
    const std::map<std::string, SharedSnapshotBitmap> images {
        { "https://images.example/0.png", stripes(400, 250, 0.2, 0.4, 0.7) },
        { "https://images.example/1.png", stripes(120, 200, 0.8, 0.3, 0.2) },
    };
    CardPainterRegistry painters({
        .images = [&](const std::string& url) -> SharedSnapshotBitmap {
            const auto found = images.find(url);
            return found == images.end() ? nullptr : found->second;
        },
        .folderItemCount = [](const Uuid&) -> std::optional<int64_t> { return 12; },
    });

    CanvasCard none = linkCard("Quarterly planning");
    none.card.setNote("Review the roadmap and agree on the hiring plan.");
    none.card.setRowItems({ CardRowItem::keyValue("Owner", "Dana"), CardRowItem::todo(true), CardRowItem::rating(3),
        CardRowItem::expandableList("Steps", { "Draft", "Review" }, true) });
    CanvasCard one = linkCard("");
    one.card.setImages({ "https://images.example/0.png" });
    CanvasCard three = linkCard("Three pictures, the second shown");
    three.card.setImages({ "https://images.example/0.png", "https://images.example/1.png", "https://images.example/2.png" });
    // The index counts from zero, so the second picture is shown: the upright 120 × 200 one, while
    // the first is 400 × 250.
    three.card.setCurrentImageIndex(1);
    CanvasCard folderCard(CardData::create(CardKind::folder, "Research"), { 0, 0 });

    struct Case {
        // The cases hold references, which stay valid because the cards are locals that outlive
        // the loop.
        const CanvasCard& card;
        const char* golden;
    };
    for (const auto& [card, golden] : { Case { none, "link-painter-no-image.png" }, Case { one, "link-painter-one-image.png" },
             Case { three, "link-painter-three-images.png" }, Case { folderCard, "folder-painter.png" } }) {
        // Link cards are rendered at the height their own content needs, so nothing is cut off in
        // the golden; the folder card has a fixed 70.
        const double height = card.card.kind == CardKind::link ? *LinkCardHeights::renderedVisibleLinkCardHeight(card) : 70;
        const auto bitmap = painters.render(card, { 360, height }, 1.0);
        ASSERT_TRUE(bitmap) << golden;
        testing::expectMatchesGolden(*bitmap, golden);
    }
}

// A photo far larger than its box is reduced before it is drawn; the picture must stay
// the one Cairo's box filter draws from the whole photo (same place, same stripes).
TEST_F(CardBodiesLinkCards, LargeImagesShrinkAsTheBoxFilterDrawsThem)
{
    // At scale 1.5 the 336-point box is 504 pixels wide, so about 2.4 photo pixels fall on each
    // drawn one. The odd sizes keep the reduction from being a whole number.
    const SharedSnapshotBitmap photo = stripes(1201, 801, 0.2, 0.4, 0.7);
    const LinkCardPainter painter([&](const std::string&) { return photo; });
    CanvasCard card = imageAndLinkCard(224, 1);
    // Without the link line the image is the card's content, so the comparison is mostly picture.
    card.card.setIsLinkHidden(true);
    const LinkCardLayout layout = painter.layout(card.card, 360);
    ASSERT_TRUE(layout.image);
    const double scale = 1.5;
    // Both variants paint the card first, so anything outside the image box is identical and the
    // differences measured below come from the image alone.
    const auto render = [&](bool direct) {
        auto bitmap = SnapshotBitmap::create(540, int(std::ceil(layout.height * scale)), { 360, layout.height });
        cairo_t* cr = cairo_create(bitmap->surface());
        cairo_scale(cr, scale, scale);
        painter.paint(cr, card, { 360, layout.height });
        if (direct) {
            // The photo drawn over its box from its full size.
            const Rect box = *layout.image;
            // The larger of the two ratios makes the photo cover the box in both directions; the
            // smaller would leave a gap on one axis.
            const double fill = std::max(box.width() / photo->pixelWidth(), box.height() / photo->pixelHeight());
            cairo_rectangle(cr, box.minX(), box.minY(), box.width(), box.height());
            cairo_clip(cr);
            // Moves the origin so that the middle of the scaled photo falls on the middle of the
            // box. It comes before the scaling because the offsets are in card points.
            cairo_translate(cr, box.midX() - photo->pixelWidth() * fill / 2, box.midY() - photo->pixelHeight() * fill / 2);
            cairo_scale(cr, fill, fill);
            cairo_set_source_surface(cr, photo->surface(), 0, 0);
            // The filter belongs to the current source pattern, so it has to be set after the
            // source surface, which installs a new pattern.
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
            // Replaces the picture already painted in the box instead of blending over it.
            cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
            cairo_paint(cr);
        }
        cairo_destroy(cr);
        bitmap->flush();
        return bitmap;
    };
    double mean = 0;
    // The mean limits the overall difference, while the maximum of 40 allows single pixels at
    // stripe edges to differ more. A picture shifted by a stripe's width would fail both.
    const int maximum = testing::maximumChannelDifference(*render(false), *render(true), &mean);
    EXPECT_LT(mean, 1.0);
    EXPECT_LE(maximum, 40);
}

TEST_F(CardBodiesLinkCards, LinkPainterAsksOnlyForTheFirstAndTheVisibleImage)
{
    // A multiset keeps duplicates, so the comparison below also fails if one url is asked for
    // twice during a paint.
    std::multiset<std::string> asked;
    const LinkCardPainter painter([&](const std::string& url) -> SharedSnapshotBitmap {
        asked.insert(url);
        return url == "https://images.example/0.png" ? stripes(300, 100, 0, 0, 0) : nullptr;
    });
    CanvasCard card = imageAndLinkCard(100, 4);
    // The third of four images is the visible one; 1.png and 3.png must not be requested.
    card.card.setCurrentImageIndex(2);
    auto bitmap = SnapshotBitmap::create(360, 300, { 360, 300 });
    cairo_t* cr = cairo_create(bitmap->surface());
    painter.paint(cr, card, { 360, 300 });
    // Checked before the layout call below, which can ask for images again and add to the set.
    EXPECT_EQ(asked, (std::multiset<std::string> { "https://images.example/0.png", "https://images.example/2.png" }));
    // The cached first image's own ratio (3 : 1) wins over the stored one.
    EXPECT_NEAR(painter.layout(card.card, 360).image->height(), 112, 1e-9);

    // An index past the list shows the first image.
    card.card.setCurrentImageIndex(9);
    EXPECT_EQ(LinkCardPainter::visibleImageURL(card.card), "https://images.example/0.png");
    cairo_destroy(cr);
}

// A group's snapshot is its 56-point header strip; members start 48 points down, so the
// title must be inked above that line (and from the 24-point inset), on a clear panel that
// lets the group's own background layer show.
TEST_F(CardBodiesLinkCards, GroupTitleRowStaysAboveTheFirstRowOfMembers)
{
    CardData titled = CardData::create(CardKind::folder, "Quarterly planning");
    titled.setFolderNodeRole(FolderNodeRole::group);
    titled.setFolderLayout(FolderLayout::grid);
    CardData untitled = CardData::create(CardKind::folder, "");
    // Its title is empty, yet the loop below expects ink for it too, so a group without a title
    // still draws something in its header.
    untitled.setFolderNodeRole(FolderNodeRole::group);
    const CardPainterRegistry painters;
    for (const CardData& group : { titled, untitled }) {
        // At scale 1 a pixel is a point, so the row and column numbers below can be compared with
        // the layout's points directly.
        const auto bitmap = painters.render(CanvasCard(group, { 0, 0 }), { 400, 56 }, 1.0);
        ASSERT_TRUE(bitmap);
        bitmap->flush();
        int inked = 0;
        int lowest = -1;
        // Starts at the far side, as lowest starts at -1, so that the first inked pixel replaces
        // both.
        int leftmost = bitmap->pixelWidth();
        for (int y = 0; y < bitmap->pixelHeight(); ++y) {
            for (int x = 0; x < bitmap->pixelWidth(); ++x) {
                // The fourth byte of a pixel is its alpha on a little-endian machine. The panel is
                // clear, so any alpha above zero is ink.
                if (bitmap->pixels()[y * bitmap->stride() + x * 4 + 3] == 0)
                    continue;
                ++inked;
                lowest = std::max(lowest, y);
                leftmost = std::min(leftmost, x);
            }
        }
        EXPECT_GT(inked, 50) << "the title is drawn: " << group.groupChromeTitle();
        // Rows count from zero, so the last one allowed is 47, just above the first member.
        EXPECT_LT(lowest, 48) << group.groupChromeTitle();
        // Leaves two pixels before the 24-point inset for glyph edges that reach a little to the
        // left.
        EXPECT_GE(leftmost, 22) << group.groupChromeTitle();
    }
}

TEST(CardBodiesColorSwatches, TransparentColoursShowACheckerAndOthersTheirColour)
{
    // The bytes lie in memory as blue, green, red, alpha; the result is turned round to red,
    // green, blue, alpha.
    const auto pixel = [](const SnapshotBitmap& bitmap, int x, int y) {
        const unsigned char* p = bitmap.pixels() + size_t(y) * bitmap.stride() + size_t(x) * 4;
        return std::array<int, 4> { p[2], p[1], p[0], p[3] };
    };
    RawCardColor clear;
    clear.hex = "#00000000";
    ASSERT_TRUE(clear.isTransparent());
    const auto checker = colorSwatchImage(clear, 16);
    ASSERT_TRUE(checker);
    const std::array<int, 4> gray { 170, 170, 170, 255 };
    const std::array<int, 4> white { 255, 255, 255, 255 };
    EXPECT_EQ(pixel(*checker, 4, 4), gray);
    EXPECT_EQ(pixel(*checker, 11, 4), white);
    EXPECT_EQ(pixel(*checker, 4, 11), white);
    EXPECT_EQ(pixel(*checker, 11, 11), gray);
    // The gray quarters are 8 × 8 with square outer corners.
    EXPECT_EQ(pixel(*checker, 7, 7), gray);
    EXPECT_EQ(pixel(*checker, 8, 7), white);
    EXPECT_EQ(pixel(*checker, 0, 0), gray);

    RawCardColor faint;
    // An alpha of 1 in 255 is nearly invisible but not transparent, so the swatch shows the faint
    // colour itself. A checker would give an alpha of 255 here.
    faint.hex = "#00000001";
    EXPECT_FALSE(faint.isTransparent());
    EXPECT_LE(pixel(*colorSwatchImage(faint, 16), 8, 8)[3], 1);
    RawCardColor red;
    // A doubled leading hash is accepted and the digits after it are read as usual.
    red.hex = "##FF0000";
    EXPECT_EQ(pixel(*colorSwatchImage(red, 16), 8, 8), (std::array<int, 4> { 255, 0, 0, 255 }));
    // A size that is not a number yields no image.
    EXPECT_FALSE(colorSwatchImage(red, std::nan("")));
    RawCardColor scanned;
    // Reading stops at the G, and the five digits before it form the number 0x012345: red 01,
    // green 23, blue 45, with full opacity.
    scanned.hex = "12345G";
    EXPECT_EQ(scanned.nsColor(), (Rgba { 0x01 / 255.0, 0x23 / 255.0, 0x45 / 255.0, 1 }));
}

std::vector<std::string> labels(const std::vector<CardRowItem>& rows)
{
    std::vector<std::string> result;
    for (const auto& row : rows)
        result.push_back(row.label);
    return result;
}

// The labels double as the original order, so a result such as A C D B E shows at once which row
// moved.
std::vector<CardRowItem> fiveRows()
{
    std::vector<CardRowItem> rows;
    for (const char* label : { "A", "B", "C", "D", "E" })
        rows.push_back(CardRowItem::keyValue(label, "value"));
    return rows;
}

// First the pure reordering, then the same move through a card binding to show that it makes one
// undo step.
TEST(CardBodiesRowList, MovingARowIsOneWriteWithItsDestinationClamped)
{
    using Labels = std::vector<std::string>;
    struct Case {
        int from;
        // The destination is a gap in the list before the move. Moving B from 1 to 4 puts it
        // before E, at index 3 once its old place has closed. A source index outside the list,
        // such as 7, leaves the rows as they were.
        int to;
        Labels expected;
    };
    const Case cases[] = {
        { 1, 4, { "A", "C", "D", "B", "E" } },
        { 3, 1, { "A", "D", "B", "C", "E" } },
        { 2, 2, { "A", "B", "C", "D", "E" } },
        // A list that shrank during the drag: the row lands at the end, nothing is lost.
        { 0, 9, { "B", "C", "D", "E", "A" } },
        { 7, 0, { "A", "B", "C", "D", "E" } },
    };
    for (const auto& [from, to, expected] : cases)
        EXPECT_EQ(labels(KeyValueListReordering::moved(fiveRows(), from, to)), expected) << from << " to " << to;

    testing::MainLoopPump pump;
    NotificationCenter center { pump.executor() };
    tolvin::testing::TestFolder folder;
    CanvasViewModel model { std::make_unique<ProjectStore>(folder.path()),
        { .clock = &pump.clock(), .mainExecutor = &pump.executor(), .notificationCenter = &center } };
    CanvasCard card(CardData::create(CardKind::link, "Rows"), { 0, 0 });
    card.card.setRowItems(fiveRows());
    model.setCards({ makeSharedCard(card) });
    const auto binding = model.binding(card.id);
    ASSERT_TRUE(binding);
    const auto depth = model.history().undoStack().size();
    // The edit is made on a copy and written back once. Writing the removal and the insertion
    // separately would leave two undo steps and a moment with a row missing.
    CardData moved = binding->get();
    moved.setRowItems(KeyValueListReordering::moved(moved.rowItems(), 1, 4));
    binding->set(moved);
    EXPECT_EQ(labels(model.card(card.id)->card.rowItems()), (Labels { "A", "C", "D", "B", "E" }));
    EXPECT_EQ(model.history().undoStack().size(), depth + 1);
    // One undo restores the whole order, which confirms that the move was recorded as a unit.
    model.undo();
    EXPECT_EQ(labels(model.card(card.id)->card.rowItems()), (Labels { "A", "B", "C", "D", "E" }));
}

TEST(CardBodiesRowList, DropTargetsFollowTheRowMiddles)
{
    const auto rows = fiveRows();
    // Unmeasured rows count 48 high, 6 apart: middles at 24, 78, 132, 186, and 246 for the
    // last, measured 60 high.
    const auto frames = KeyValueListReordering::rowFrames(rows, { { rows[4].id, 60 } });
    ASSERT_EQ(frames.size(), 5u);
    EXPECT_EQ(frames[4], (std::pair<double, double> { 216, 60 }));
    struct Case {
        int index;
        // The offset is added to the dragged row's own middle, and the target is the gap after the
        // middles that lie above the result. Row 1 moved by 140 stands at 78 + 140 = 218, beyond
        // 186 and short of 246, which gives 4.
        double offset;
        std::optional<int> target;
    };
    const Case cases[] = {
        { 1, 140, 4 }, // below rows 2 and 3, above row 4
        { 3, -120, 1 }, // above row 1, below row 0
        { 0, -500, std::nullopt }, // its own place
        { 4, 500, std::nullopt },
        { 1, 500, 5 }, // after the last row
        { 1, 54, std::nullopt }, // a middle exactly at the pointer is not passed
        { 5, 0, std::nullopt },
        { -1, 0, std::nullopt },
    };
    // The gap just before a row and the one just after it both leave it where it is, so either
    // gives no target. Row 1 moved by 54 reaches 132 exactly, stays in gap 2 and so goes nowhere.
    for (const auto& [index, offset, target] : cases)
        EXPECT_EQ(KeyValueListReordering::dropTargetIndex(frames, index, offset), target) << index << " by " << offset;
    // A single row has no other place to go, however far it is dragged.
    EXPECT_EQ(KeyValueListReordering::dropTargetIndex(KeyValueListReordering::rowFrames({ rows[0] }, {}), 0, 300), std::nullopt);
}

// Each helper returns a changed copy of the row, so one write to the card carries the new content
// and the cleared flag together.
TEST(CardBodiesRowList, ContentEditsClearThePlaceholderInTheSameWrite)
{
    CardRowItem row = CardRowItem::keyValue("Price", "");
    row.missingValuePlaceholder = true;
    ASSERT_TRUE(row.showsMissingValuePlaceholder());
    // Renaming the label is no content edit, so the flag stays; the label itself is stored in
    // capitals.
    EXPECT_TRUE(KeyValueRowEdits::withUppercasedLabel(row, "cost").missingValuePlaceholder);
    EXPECT_EQ(KeyValueRowEdits::withUppercasedLabel(row, "cost").label, "COST");

    // Even an empty text counts as an edit: the user has answered, so the placeholder must not
    // come back.
    const CardRowItem edited = KeyValueRowEdits::withValueText(row, "");
    EXPECT_FALSE(edited.missingValuePlaceholder);
    EXPECT_FALSE(edited.showsMissingValuePlaceholder());
    // The id is kept so that views and measured heights keyed by it still find the row.
    EXPECT_EQ(edited.id, row.id);
    EXPECT_EQ(KeyValueRowEdits::valueText(CardRowItem::todo(true)), "");

    CardRowItem list = CardRowItem::expandableList("Steps", { "One", "Two" }, false);
    list.missingValuePlaceholder = true;
    // Index 2 is past a list of two, so the row comes back untouched, with its flag still set.
    EXPECT_EQ(KeyValueRowEdits::withListItem(list, 2, "Three"), list);
    const CardRowItem listEdited = KeyValueRowEdits::withListItem(list, 1, "Deux");
    EXPECT_EQ(KeyValueRowEdits::listItem(listEdited, 1), "Deux");
    EXPECT_FALSE(listEdited.missingValuePlaceholder);
    // The items and the state currently shown are passed in, and the result holds those items with
    // the state reversed.
    EXPECT_EQ(KeyValueRowEdits::toggledExpansion(list, { "One", "Two" }, false).content,
        (CardRowContent { CardRowContent::ExpandableList { { "One", "Two" }, true } }));
    EXPECT_EQ(KeyValueRowEdits::toggledTodo(CardRowItem::todo(false), false).content, (CardRowContent { CardRowContent::Todo { true } }));

    // One entry counts as loading when, after surrounding white space is trimmed, it is the word
    // with a real ellipsis character. Three dots or a second entry make it ordinary content.
    EXPECT_TRUE(KeyValueRowEdits::isExpandableListLoading({ "  Loading\u2026\n" }));
    for (const auto& items : std::vector<std::vector<std::string>> { {}, { "Loading..." }, { "Loading\u2026", "x" } })
        EXPECT_FALSE(KeyValueRowEdits::isExpandableListLoading(items));
}

} // namespace
} // namespace tolvin::desktop
