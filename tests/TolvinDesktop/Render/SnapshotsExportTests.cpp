// Group and HTML card exports without a display: which cards make up a group's export
// pages, the page geometry (order, padding, scale, the pixel limit), the composed page
// (flipped upright, shadows, failed cards, nested groups), the wait for the cards' images
// before a page is drawn, the PNG and PDF documents and the joining of PDFs, and the
// export flows end to end on a real canvas model with scripted dialogs, fake HTML pages, a
// loopback image server and a private main loop on a fake clock.
#include "Model/Components/GroupSliderControlsLayout.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"
#include "Render/Export/CanvasExportFlows.hpp"
#include "Render/Export/ExportDocuments.hpp"
#include "Render/Export/ExportNames.hpp"
#include "Render/Export/GroupExportFrame.hpp"
#include "Render/Export/GroupExportPage.hpp"
#include "Render/Images/SnapshotImageDependencies.hpp"
#include "Render/Painters/CardPainter.hpp"
#include "Platform/FileSystem.hpp"
#include "Render/Snapshot/SnapshotImageEncoder.hpp"
#include "Platform/Url.hpp"
#include "support/LoopbackServer.hpp"
#include "support/TestFolder.hpp"
#include "support/desktop/PDFPages.hpp"
#include "support/desktop/MainLoopPump.hpp"
#include "support/desktop/ScriptedModalRunner.hpp"

#include <cairo-pdf.h>
#include <cairo.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>
#include <poppler.h>

#include <cmath>
#include <fstream>

namespace tolvin::desktop {
namespace {

using testing::MainLoopPump;
using testing::ScriptedModalRunner;

// A PDF of pages of the given point sizes, drawn by cairo-pdf.
std::string pdfOfPages(const std::vector<Size>& sizes)
{
    // Cairo gets the address of this string as its closure, so the string has to outlive every
    // write, including the last ones made when the surface is finished.
    std::string bytes;
    // The lambda captures nothing, which lets it convert to the plain C callback cairo expects;
    // the target string comes in through `closure`. Cairo may deliver the document in several
    // pieces, so each is appended with its length.
    const auto append = [](void* closure, const unsigned char* data, unsigned int length) {
        static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
        return CAIRO_STATUS_SUCCESS;
    };
    // `sizes` must hold at least one entry, because front() on an empty vector is undefined. The
    // size given here is set again for the first page inside the loop.
    cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(append, &bytes, sizes.front().width, sizes.front().height);
    cairo_t* cr = cairo_create(surface);
    for (const auto& size : sizes) {
        // The new size applies to the page about to be drawn, so it has to be set before any
        // drawing on that page and after the previous cairo_show_page.
        cairo_pdf_surface_set_size(surface, size.width, size.height);
        cairo_rectangle(cr, 2, 2, 10, 10);
        cairo_fill(cr);
        cairo_show_page(cr);
    }
    cairo_destroy(cr);
    // Finishing writes the rest of the document through the callback. Returning `bytes` before
    // this point would hand back a cut-off PDF.
    cairo_surface_finish(surface);
    cairo_surface_destroy(surface);
    return bytes;
}

// Reads a PDF back into its page sizes in document order, so one comparison checks page count,
// order and dimensions together.
std::vector<Size> pageSizes(const std::string& pdf)
{
    std::vector<Size> sizes;
    for (const testing::PDFPageRead& page : testing::readPDFPages(pdf))
        sizes.push_back(page.size);
    return sizes;
}

// A file that cannot be opened gives an empty string and no error, so a caller sees a missing file
// as empty content.
std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), {} };
}

// Cards made without a date all share the same creation time, so their drawing order falls to `z`
// and then to the id text. Tests that care about age pass their own `createdAt`.
SharedCanvasCard placed(CardData data, Point position, Size size, std::optional<Uuid> parent = std::nullopt, int64_t z = 0,
    Date createdAt = Date(std::chrono::seconds(1000)))
{
    CanvasCard card(std::move(data), position, parent, createdAt);
    card.actualWidth = size.width;
    card.actualHeight = size.height;
    card.zIndex = z;
    return makeSharedCard(std::move(card));
}

// A group is a folder card with the group role, so the role is set on top of the folder kind. Its
// shadow is off, which leaves the members to decide whether a page gets shadow padding.
CardData groupData(std::string title = "Deck")
{
    CardData data = CardData::create(CardKind::folder, std::move(title));
    data.setFolderNodeRole(FolderNodeRole::group);
    data.setFolderLayout(FolderLayout::horizontal);
    data.shadowEnabled = false;
    return data;
}

// The shadow is off unless asked for, because one shadowed card is enough to add padding to a
// whole page and change the expected sizes.
CardData linkData(std::string title, bool shadow = false)
{
    CardData data = CardData::create(CardKind::link, std::move(title));
    data.shadowEnabled = shadow;
    return data;
}

// A bitmap of one colour, `size` points at `scale`.
SharedSnapshotBitmap solid(Size size, double scale, double red, double green, double blue)
{
    // Partial pixels are rounded up so the bitmap covers its whole point size: 10.5 points at
    // scale 1 gives 11 pixels. The paint below fills the surface in pixel units, so it needs no
    // scaling.
    auto bitmap = SnapshotBitmap::create(int(std::ceil(size.width * scale)), int(std::ceil(size.height * scale)), size);
    cairo_t* cr = cairo_create(bitmap->surface());
    cairo_set_source_rgb(cr, red, green, blue);
    cairo_paint(cr);
    cairo_destroy(cr);
    // Cairo may hold drawing back, so the surface is flushed before anyone reads its pixel memory
    // directly.
    bitmap->flush();
    return bitmap;
}

// Premultiplied ARGB of one pixel.
uint32_t pixelAt(const SnapshotBitmap& bitmap, int x, int y)
{
    bitmap.flush();
    // Rows are `stride` bytes apart, which can be more than width × 4, so the row offset uses the
    // stride. The coordinates are pixels counted from the top left and are not range checked.
    return *reinterpret_cast<const uint32_t*>(bitmap.pixels() + y * bitmap.stride() + x * 4);
}
int alphaAt(const SnapshotBitmap& bitmap, int x, int y) { return int(pixelAt(bitmap, x, y) >> 24); }

class SnapshotsExportBoard : public ::testing::Test {
protected:
    // A group of three link cards side by side.
    void placeGroup(GroupDisplayMode mode)
    {
        // The group covers x 100 to 1100 and y 100 to 400. Its cards start at x 124, 444 and 764
        // and end at x 1064 and y 348 at the furthest, so they lie inside the frame and add
        // nothing to the page's size.
        const SharedCanvasCard group = placed(groupData(), { 100, 100 }, { 1000, 300 });
        groupId = group->id;
        CanvasCardList cards { group };
        for (int member = 0; member < 3; ++member) {
            const SharedCanvasCard card = placed(linkData("Slide " + std::to_string(member), true), { 124.0 + 320 * member, 148 }, { 300, 200 }, groupId, 1);
            childIds.push_back(card->id);
            cards.push_back(card);
        }
        // The cards have to be in the model before the display mode is set, since the mode change
        // addresses the group by its id.
        model.setCards(std::move(cards));
        if (mode == GroupDisplayMode::slider) {
            // A failed ASSERT leaves this helper but not the test that called it, so the test body
            // would still go on.
            ASSERT_TRUE(model.setGroupDisplayMode(groupId, GroupDisplayMode::slider));
        }
    }
    static std::vector<Uuid> ids(const CanvasCardList& cards)
    {
        std::vector<Uuid> made;
        for (const auto& card : cards)
            made.push_back(card->id);
        return made;
    }

    // The pump comes first because the notification center and the model use its clock and
    // executor. Members are destroyed in reverse order, so the pump also outlives both.
    MainLoopPump pump;
    NotificationCenter center { pump.executor() };
    tolvin::testing::TestFolder folder;
    CanvasViewModel model { std::make_unique<ProjectStore>(folder.path()),
        { .clock = &pump.clock(), .mainExecutor = &pump.executor(), .notificationCenter = &center } };
    // Filled by placeGroup, or by the tests that build their own cards; `childIds` keeps the
    // members in the order they were placed.
    Uuid groupId;
    std::vector<Uuid> childIds;
};

using SnapshotsExportPages = SnapshotsExportBoard;

// Checks that the page split and the slider status agree: page n holds the group and child n, and
// the strip drawn on it says slide n of three.
TEST_F(SnapshotsExportPages, ASliderWithThreeChildrenGivesAPagePerChildInDisplayOrder)
{
    placeGroup(GroupDisplayMode::slider);
    const auto pages = model.exportRenderableCardPages(groupId);
    ASSERT_EQ(pages.size(), 3u);
    for (size_t index = 0; index < 3; ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(ids(pages[index]), (std::vector<Uuid> { groupId, childIds[index] }));
        // The status is worked out from the cards on the page and not from the slide showing on
        // the board. Without this override each page's strip would show the same position.
        const auto overrides = groupExportSliderStatusOverrides(pages[index], model);
        ASSERT_TRUE(overrides.contains(groupId));
        EXPECT_EQ(overrides.at(groupId), (GroupSliderStatus { childIds[index], int64_t(index), 3 }));
    }
    // The board's slide is what the image export draws.
    EXPECT_EQ(ids(model.exportRenderableCards(groupId)), (std::vector<Uuid> { groupId, childIds[0] }));
    // A page holding none of the members shows the board's active one.
    const auto groupAlone = groupExportSliderStatusOverrides({ model.cards()[0] }, model);
    EXPECT_EQ(groupAlone.at(groupId).activeChildID, model.activeChildID(groupId));
}

TEST_F(SnapshotsExportPages, AnAllCardsGroupIsOnePageAndAHiddenOrPlainCardGivesNone)
{
    placeGroup(GroupDisplayMode::allCards);
    const auto pages = model.exportRenderableCardPages(groupId);
    ASSERT_EQ(pages.size(), 1u);
    const std::vector<Uuid> shown = ids(pages[0]);
    // Compared as sets, so this checks which cards are on the page and leaves their order to the
    // layout tests.
    EXPECT_EQ(std::set<Uuid>(shown.begin(), shown.end()), (std::set<Uuid> { groupId, childIds[0], childIds[1], childIds[2] }));
    EXPECT_TRUE(model.exportRenderableCardPages(childIds[0]).empty()) << "a card that is not a group";
    EXPECT_TRUE(model.exportRenderableCardPages(Uuid::random()).empty());

    // Inside another folder the group is not shown, so nothing is exported.
    const SharedCanvasCard other = placed(CardData::create(CardKind::folder, "Elsewhere"), { 2000, 0 }, { 450, 300 });
    // setCards replaces the whole list, so the present cards are copied and the new folder is
    // added to the copy.
    CanvasCardList cards = model.cards();
    cards.push_back(other);
    model.setCards(std::move(cards));
    model.setCurrentFolder(other->id);
    EXPECT_TRUE(model.exportRenderableCardPages(groupId).empty());
}

// Titles are trimmed before use, and a title with nothing left after trimming falls back to a word
// for the card plus the first eight characters of its upper-case id. The id part keeps untitled
// cards apart.
TEST(SnapshotsExportNames, BlankTitlesFallBackToTheKindAndTheIdsFirstDigits)
{
    const SharedCanvasCard group = placed(groupData(" \n"), {}, { 10, 10 });
    const SharedCanvasCard card = placed(linkData(""), {}, { 10, 10 });
    const SharedCanvasCard titled = placed(linkData("  Notes \n"), {}, { 10, 10 });
    EXPECT_EQ(groupExportDisplayName(*group), "Group " + group->id.uppercaseString().substr(0, 8));
    EXPECT_EQ(groupExportDisplayName(*card), "Card " + card->id.uppercaseString().substr(0, 8));
    // The same untitled card gets a different prefix here, because group and HTML exports have
    // separate naming functions.
    EXPECT_EQ(htmlExportDisplayName(*card), "HTML Card " + card->id.uppercaseString().substr(0, 8));
    EXPECT_EQ(groupExportDisplayName(*titled), "Notes");
}

TEST(SnapshotsExportLayout, PagesAreTheCardsUnionPlusShadowPaddingWithPlacesMeasuredUpward)
{
    // On the board the group covers x 100 to 500 and y 100 to 400, and the card covers x 150 to
    // 250 and y 350 to 450. Their union is 400 × 350 points.
    const SharedCanvasCard group = placed(groupData(), { 100, 100 }, { 400, 300 });
    const SharedCanvasCard shadowed = placed(linkData("Shadow", true), { 150, 350 }, { 100, 100 }, group->id, 1);
    const auto noShadow = [](const CanvasCard&) { return false; };
    const auto anyShadow = [](const CanvasCard&) { return true; };

    const auto plain = GroupExportPageLayout::make({ group, shadowed }, group->id, 1, noShadow);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->padding, 0);
    // The card sticks out below the frame: the page grows to hold it.
    EXPECT_EQ(plain->pointSize, (Size { 400, 350 }));
    // Places count upward from the bottom of the union at board y 450. The card ends there, so its
    // y is 0, and its x is 150 - 100 = 50. The group ends at 400, so its y is 450 - 400 = 50.
    EXPECT_EQ(plain->cards[1].rect, Rect(50, 0, 100, 100)) << "the lowest card sits on the page's bottom edge";
    EXPECT_EQ(plain->cards[0].rect, Rect(0, 50, 400, 300));
    // Flipping takes the page height less the rectangle's y and height: 350 - 50 - 300 = 0.
    EXPECT_EQ(plain->flipped(plain->cards[0].rect), Rect(0, 0, 400, 300)) << "the frame is at the top in Cairo's rows";
    EXPECT_EQ(plain->cards[0].cornerRadius, 8);
    EXPECT_EQ(plain->cards[1].cornerRadius, 5);

    // Padding of 18 points goes on each side, so 400 × 350 becomes 436 × 386, and scale 2 doubles
    // that to 872 × 772 pixels.
    const auto padded = GroupExportPageLayout::make({ group, shadowed }, group->id, 2, anyShadow);
    ASSERT_TRUE(padded);
    EXPECT_EQ(padded->padding, 18);
    EXPECT_EQ(padded->pointSize, (Size { 436, 386 }));
    EXPECT_EQ(padded->pixelWidth, 872);
    EXPECT_EQ(padded->pixelHeight, 772);
    // The predicate says yes for both cards here, so the card's own shadow setting must agree
    // before a shadow is cast.
    EXPECT_FALSE(padded->cards[0].castsShadow) << "the group's shadow is off";
    EXPECT_TRUE(padded->cards[1].castsShadow);

    const auto lowScale = GroupExportPageLayout::make({ group }, group->id, 0.5, noShadow);
    EXPECT_EQ(lowScale->scale, 1) << "a scale below 1 is raised";
    // The group id has to match a card on the page. Without it there is no frame to draw, so no
    // layout is made, even though another card is present.
    EXPECT_FALSE(GroupExportPageLayout::make({ shadowed }, group->id, 1, noShadow)) << "no group card on the page";
    EXPECT_FALSE(GroupExportPageLayout::make({}, group->id, 1, noShadow));

    // Above the group, so that it is drawn second whatever the two ids.
    const SharedCanvasCard flat = placed(linkData("Flat"), { 100, 100 }, { 0, 0 }, group->id, 1);
    // A card of zero size is raised to 1 × 1 point, so there is still something to render for it.
    EXPECT_EQ(GroupExportPageLayout::make({ group, flat }, group->id, 1, noShadow)->cards[1].rect.size, (Size { 1, 1 }));
}

// The cards are passed in scrambled, so the expected order can only come from sorting. The layout
// order also fixes the order in which the bitmaps must be handed to the composer.
TEST(SnapshotsExportLayout, DrawingOrderIsZThenCreationThenIdText)
{
    // A z of -1 puts the group below its members, so it is drawn first and does not cover them.
    const SharedCanvasCard group = placed(groupData(), { 0, 0 }, { 400, 300 }, std::nullopt, -1);
    const Date early(std::chrono::seconds(10));
    const Date late(std::chrono::seconds(20));
    const SharedCanvasCard top = placed(linkData("Top"), { 0, 0 }, { 10, 10 }, group->id, 5, early);
    const SharedCanvasCard lateCard = placed(linkData("Late"), { 0, 0 }, { 10, 10 }, group->id, 2, late);
    const SharedCanvasCard first = placed(linkData("A"), { 0, 0 }, { 10, 10 }, group->id, 2, early);
    const SharedCanvasCard second = placed(linkData("B"), { 0, 0 }, { 10, 10 }, group->id, 2, early);
    // `first` and `second` tie on z and date, and their ids are not fixed by the test, so the
    // expected order of the pair is worked out from the id text at run time.
    const bool firstSortsFirst = first->id.uppercaseString() < second->id.uppercaseString();
    const auto layout = GroupExportPageLayout::make({ top, lateCard, second, first, group }, group->id, 1, {});
    ASSERT_TRUE(layout);
    std::vector<Uuid> order;
    for (const auto& card : layout->cards)
        order.push_back(card.card->id);
    const Uuid lower = firstSortsFirst ? first->id : second->id;
    const Uuid upper = firstSortsFirst ? second->id : first->id;
    // The group has z -1, then come the three cards at z 2 with the early pair before the late
    // one, and the card at z 5 is last, on top.
    EXPECT_EQ(order, (std::vector<Uuid> { group->id, lower, upper, lateCard->id, top->id }));
}

// At the requested scale of 2 the page would be 80,000 pixels wide. The layout lowers the scale
// for both axes, so the proportions stay as they are.
TEST(SnapshotsExportLayout, AHugeGroupIsDrawnAtALowerScaleWithinThePixelLimit)
{
    const SharedCanvasCard group = placed(groupData(), { 0, 0 }, { 40'000, 300 });
    const auto layout = GroupExportPageLayout::make({ group }, group->id, 2, {});
    ASSERT_TRUE(layout);
    EXPECT_LE(layout->pixelWidth, GroupExportPageLayout::maximumPixelSide);
    // One pixel of slack allows for rounding when the reduced scale is multiplied back into whole
    // pixels.
    EXPECT_GE(layout->pixelWidth, GroupExportPageLayout::maximumPixelSide - 1);
    // A requested scale is raised to at least 1, but the pixel limit comes after that and may push
    // the result below 1.
    EXPECT_LT(layout->scale, 1);
    EXPECT_EQ(layout->pixelHeight, int(std::ceil(300 * layout->scale)));
    EXPECT_EQ(layout->pointSize, (Size { 40'000, 300 })) << "the page keeps its point size";
}

TEST(SnapshotsExportCompose, TheBoardsTopIsThePagesTopAndShadowsFallUpAndLeft)
{
    const SharedCanvasCard group = placed(groupData(), { 0, 0 }, { 100, 200 });
    const SharedCanvasCard card = placed(linkData("Shadow", true), { 20, 20 }, { 60, 40 }, group->id, 1);
    const auto layout = GroupExportPageLayout::make({ group, card }, group->id, 1, [](const CanvasCard&) { return true; });
    ASSERT_TRUE(layout);
    // A transparent frame, so the card's shadow can be measured.
    const auto frame = SnapshotBitmap::create(100, 200, { 100, 200 });
    // Bitmaps are matched to the layout's cards by position: the frame first, then the card. A
    // different order would draw the pictures in each other's places.
    const auto result = composeGroupExportPage(*layout, group->id, { frame, solid({ 60, 40 }, 1, 1, 0, 0) });
    ASSERT_TRUE(result);
    const SnapshotBitmap& page = *result->image;
    // 18 points of padding on both sides turn 100 × 200 into 136 × 236 pixels at scale 1.
    EXPECT_EQ(page.pixelWidth(), 136);
    EXPECT_EQ(page.pixelHeight(), 236);
    EXPECT_EQ(page.pointSize(), (Size { 136, 236 }));
    // The card is 20 pt below the board's top, 18 pt of padding above that.
    EXPECT_EQ(pixelAt(page, 18 + 20 + 30, 18 + 20 + 20), 0xFFFF0000u) << "the red card, upright near the top";
    // The card's middle is at row 58 from the top, so the mirrored row is 236 - 58 = 178. A page
    // composed without the flip would have the card there.
    EXPECT_EQ(alphaAt(page, 18 + 20 + 30, 236 - 18 - 20 - 20), 0) << "nothing at the mirrored place";
    // Rounded clip: the card's corner pixel is not fully covered.
    EXPECT_LT(alphaAt(page, 38, 38), 255);
    // The shadow is offset up and to the left: stronger above the top edge than below
    // the bottom one, and left of the card than right of it.
    const int above = alphaAt(page, 68, 38 - 3);
    const int below = alphaAt(page, 68, 38 + 40 + 2);
    const int left = alphaAt(page, 38 - 3, 58);
    const int right = alphaAt(page, 38 + 60 + 2, 58);
    EXPECT_GT(above, below);
    EXPECT_GT(left, right);
    EXPECT_GT(above, 0);
    // Black at 0.08 has an alpha of 0.08 × 255 = 20.4, so 21 is the highest value rounding can
    // give.
    EXPECT_LE(above, 21) << "black at 0.08 at most";
}

// A null bitmap stands for a card that could not be rendered. A member may fail and is then listed
// by its title, but the page is worth nothing without the group's own frame.
TEST(SnapshotsExportCompose, AFailedCardIsNamedAndAFailedFrameFailsThePage)
{
    const SharedCanvasCard group = placed(groupData(), { 0, 0 }, { 100, 100 });
    const SharedCanvasCard card = placed(linkData("Broken"), { 10, 10 }, { 20, 20 }, group->id, 1);
    // Neither card has its shadow on, so there is no padding and 100 points at scale 2 become 200
    // pixels.
    const auto layout = GroupExportPageLayout::make({ group, card }, group->id, 2, {});
    const auto frame = solid({ 100, 100 }, 2, 0, 0, 1);
    const auto result = composeGroupExportPage(*layout, group->id, { frame, nullptr });
    ASSERT_TRUE(result);
    EXPECT_EQ(result->failedCardNames, std::vector<std::string> { "Broken" });
    EXPECT_EQ(result->image->pixelWidth(), 200) << "drawn at the window's scale";
    // Pixel (40, 40) is point (20, 20), the middle of the failed card, which spans points 10 to
    // 30.
    EXPECT_EQ(pixelAt(*result->image, 40, 40), 0xFF0000FFu) << "the frame shows where the card failed";
    EXPECT_FALSE(composeGroupExportPage(*layout, group->id, { nullptr, solid({ 20, 20 }, 2, 1, 0, 0) }));
}

TEST(SnapshotsExportCompose, ASliderFrameCarriesItsStripInTheTopRightCorner)
{
    const SharedCanvasCard group = placed(groupData(), { 0, 0 }, { 400, 300 });
    // Both bitmaps come from the same card at the same scale and differ in the slider status
    // alone, so a differing pixel belongs to the strip.
    const auto plain = renderGroupExportFrame(*group, 2, std::nullopt);
    const auto slider = renderGroupExportFrame(*group, 2, GroupSliderStatus { std::nullopt, 1, 3 });
    ASSERT_TRUE(plain && slider);
    EXPECT_EQ(slider->pixelWidth(), 800);
    EXPECT_EQ(slider->pixelHeight(), 600);
    // The strip spans x 272 … 376, y 8 … 36 in points; its panel is white at 90 %.
    int changed = 0;
    // Scale 2 turns the strip's points into rows 16 to 72 and columns 544 to 752. A step of 4
    // gives 14 × 52 = 728 samples, of which more than 100 must differ.
    for (int y = 16; y < 72; y += 4)
        for (int x = 544; x < 752; x += 4)
            changed += pixelAt(*plain, x, y) != pixelAt(*slider, x, y);
    EXPECT_GT(changed, 100);
    // Pixel (200, 300) is point (100, 150), well away from the strip.
    EXPECT_EQ(pixelAt(*plain, 200, 300), pixelAt(*slider, 200, 300)) << "the rest of the frame is the same";
}

TEST(SnapshotsExportDocuments, JoiningKeepsEveryPageInOrderAtItsOwnSize)
{
    const std::string two = pdfOfPages({ { 100, 200 }, { 110, 210 } });
    const std::string three = pdfOfPages({ { 300, 100 }, { 310, 110 }, { 320, 120 } });
    // The unreadable entry in the middle is skipped and the documents on both sides are still
    // joined, which gives 2 + 3 = 5 pages.
    const auto joined = combinePDFPages({ two, "not a pdf", three });
    ASSERT_TRUE(joined);
    EXPECT_EQ(pageSizes(*joined), (std::vector<Size> { { 100, 200 }, { 110, 210 }, { 300, 100 }, { 310, 110 }, { 320, 120 } }));
    // With no input, or with no readable document in it, there is no result at all, so a caller
    // cannot mistake an empty PDF for a finished export.
    EXPECT_FALSE(combinePDFPages({}));
    EXPECT_FALSE(combinePDFPages({ "not a pdf", "" }));
}

TEST(SnapshotsExportDocuments, APageIsTheBitmapsPointSizeAndPNGDataDecodes)
{
    const auto bitmap = solid({ 150, 80 }, 2, 0, 1, 0);
    const auto page = pdfPageData(*bitmap);
    ASSERT_TRUE(page);
    // The bitmap has 300 × 160 pixels, but the page takes its size in points, so the render scale
    // adds sharpness and not paper size.
    EXPECT_EQ(pageSizes(*page), (std::vector<Size> { { 150, 80 } }));
    const auto png = pngData(*bitmap);
    ASSERT_TRUE(png);
    // A PNG file starts with one non-text byte followed by the letters PNG, so the check begins at
    // the second byte.
    EXPECT_EQ(png->substr(1, 3), "PNG");
}

// An HTML card's picture arrives as straight RGBA and is drawn on the page premultiplied.
TEST(SnapshotsExportDocuments, AnHTMLPictureBecomesAPremultipliedBitmap)
{
    // Two pixels of the same colour, one opaque and one half transparent, so the effect of alpha
    // shows up alone.
    const RasterImage picture { 2, 1, { 200, 100, 50, 255, /**/ 200, 100, 50, 128 } };
    const SharedSnapshotBitmap bitmap = bitmapFromRasterImage(picture, { 1, 0.5 });
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->pixelWidth(), 2);
    EXPECT_EQ(bitmap->pointSize(), (Size { 1, 0.5 }));
    const auto* pixels = reinterpret_cast<const uint32_t*>(bitmap->pixels());
    // Full alpha leaves the channels as they are: 200, 100 and 50 are C8, 64 and 32 in
    // hexadecimal, now ordered alpha, red, green, blue.
    EXPECT_EQ(pixels[0], 0xFFC86432u);
    // 200 × 128 / 255 is about 100.4, stored as 100 or 64 in hexadecimal; 100 gives 50 (32) and 50
    // gives 25 (19).
    EXPECT_EQ(pixels[1], 0x80643219u) << "each channel × 128 / 255";
    // A 2 × 2 picture needs 16 bytes, so the length is checked against the dimensions before any
    // pixel is read.
    EXPECT_FALSE(bitmapFromRasterImage({ 2, 2, { 1, 2, 3 } }, { 2, 2 })) << "too few bytes";
    EXPECT_FALSE(bitmapFromRasterImage({}, {}));
}

class SnapshotsExportFlows : public SnapshotsExportBoard {
protected:
    SnapshotsExportFlows()
    {
        services.modals = &dialogs;
        // The export tasks run on the pump's scheduler, so they make progress when a test runs the
        // pump and the results are read after that.
        services.scheduler = &pump.scheduler();
        services.viewModel = [this] { return &model; };
        services.windowScale = [] { return 2.0; };
        // Shadow support is granted to each card here, so the card's own shadow setting decides.
        services.supportsShadow = [](const CanvasCard&) { return true; };
        // A plain red bitmap stands in for the card painters, which keeps the flow tests
        // independent of drawing. Sides are raised to 1 point because a bitmap needs at least one
        // pixel.
        services.renderCard = [](const CanvasCard& card, double scale) {
            return solid({ std::max(card.actualWidth, 1.0), std::max(card.actualHeight, 1.0) }, scale, 1, 0, 0);
        };
        services.printHTMLCard = [this](CanvasCard card, std::filesystem::path, Size size) { return print(this, std::move(card), size); };
    }
    // A static coroutine with the fixture as a parameter: parameters are copied into the
    // coroutine's frame, whereas captures of a coroutine lambda would vanish with the lambda. The
    // card's title picks the outcome: "Broken" gives no PDF and "Slow" gives a page whose second
    // field is false.
    static Task<HTMLCardPrintout> print(SnapshotsExportFlows* self, CanvasCard card, Size size)
    {
        // Recorded before the outcome is chosen, so failed cards show up among the printed sizes
        // too.
        self->printedSizes.push_back(size);
        if (card.card.title == "Broken")
            co_return HTMLCardPrintout {};
        co_return HTMLCardPrintout { pdfOfPages({ size }), card.card.title != "Slow" };
    }
    CanvasExportFlows& flows()
    {
        // The flows are built on first use and then kept, so a test or derived fixture has to
        // change `services` before its first call to flows().
        if (!made)
            made.emplace(services);
        return *made;
    }
    // These cards are not put into the model; the HTML export is handed the cards themselves.
    static CanvasCard html(std::string title, Size size)
    {
        CanvasCard card(CardData::create(CardKind::html, std::move(title)), { 0, 0 });
        card.actualWidth = size.width;
        card.actualHeight = size.height;
        return card;
    }
    std::filesystem::path destination(const char* name) { return folder.path() / name; }

    ScriptedModalRunner dialogs;
    CanvasExportServices services;
    // Declared after the dialogs and services it works with, so it is destroyed before them.
    std::optional<CanvasExportFlows> made;
    std::vector<Size> printedSizes;
};

TEST_F(SnapshotsExportFlows, AGroupExportsAsAPNGFromTheExportPanel)
{
    placeGroup(GroupDisplayMode::allCards);
    // Answers are queued before the flow runs, since the panel is answered from the script while
    // the pump is running.
    dialogs.scriptSave(SavePanelAnswer { destination("deck.png") });
    // The group is the model's first card because placeGroup lists it ahead of its members.
    flows().beginGroupExport(*model.cards()[0], GroupExportFormat::image, folder.path());
    pump.runPending();
    ASSERT_EQ(dialogs.presentedSavePanels().size(), 1u);
    const SavePanel& panel = dialogs.presentedSavePanels()[0];
    EXPECT_EQ(panel.prompt, "Export");
    // The proposed name comes from the group's title, while the file is written to the path in the
    // panel's answer.
    EXPECT_EQ(panel.proposedName, "Deck.png");
    EXPECT_EQ(panel.allowedContentTypes, std::vector<std::string> { "image/png" });
    GdkPixbuf* written = gdk_pixbuf_new_from_file(destination("deck.png").c_str(), nullptr);
    ASSERT_TRUE(written) << "gdk-pixbuf opens the file";
    // 1000 × 300 points of group at scale 2; the group casts no shadow but its cards do,
    // so the page has 18 points of padding.
    EXPECT_EQ(gdk_pixbuf_get_width(written), (1000 + 36) * 2);
    EXPECT_EQ(gdk_pixbuf_get_height(written), (300 + 36) * 2);
    EXPECT_TRUE(gdk_pixbuf_get_has_alpha(written));
    g_object_unref(written);
    EXPECT_TRUE(dialogs.presented().empty()) << "no alert after a clean export";
}

TEST_F(SnapshotsExportFlows, ASliderGroupExportsAPDFPagePerChildAndACancelledPanelWritesNothing)
{
    placeGroup(GroupDisplayMode::slider);
    // An empty answer is a cancelled panel.
    dialogs.scriptSave(std::nullopt);
    flows().beginGroupExport(*model.cards()[0], GroupExportFormat::pdf, folder.path());
    pump.runPending();
    EXPECT_EQ(dialogs.presentedSavePanels().size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(destination("deck.pdf")));

    dialogs.scriptSave(SavePanelAnswer { destination("deck.pdf") });
    flows().beginGroupExport(*model.cards()[0], GroupExportFormat::pdf, folder.path());
    pump.runPending();
    // The runner keeps the panels of both exports, so the second one has index 1.
    EXPECT_EQ(dialogs.presentedSavePanels()[1].allowedContentTypes, std::vector<std::string> { "application/pdf" });
    const auto sizes = pageSizes(readFile(destination("deck.pdf")));
    ASSERT_EQ(sizes.size(), 3u);
    // The size is read from the model as it stands after the switch to slider mode, not taken from
    // the numbers used to place the group.
    const CanvasCard& group = *model.card(groupId);
    EXPECT_EQ(sizes[0], (Size { group.actualWidth + 36, group.actualHeight + 36 })) << "each page at its point size";
}

TEST_F(SnapshotsExportFlows, SeveralGroupsJoinTheirPagesInOrder)
{
    placeGroup(GroupDisplayMode::slider);
    // The only member covers x 3020 to 3070 and y 20 to 70, inside the 200 × 100 frame, and casts
    // no shadow, so this page keeps the frame's exact size.
    const SharedCanvasCard notes = placed(groupData("Notes"), { 3000, 0 }, { 200, 100 });
    const SharedCanvasCard note = placed(linkData("Note"), { 3020, 20 }, { 50, 50 }, notes->id, 1);
    CanvasCardList cards = model.cards();
    cards.push_back(notes);
    cards.push_back(note);
    model.setCards(std::move(cards));
    const CanvasCard deck = *model.card(groupId);
    dialogs.scriptSave(SavePanelAnswer { destination("groups.pdf") });
    // The notes group is passed first although the deck comes first in the model, so the page
    // order checked below follows the argument and not the board.
    flows().beginSelectedGroupsPDFExport({ *notes, deck }, folder.path());
    pump.runPending();
    EXPECT_EQ(dialogs.presentedSavePanels().back().proposedName, "Groups.pdf");
    const auto sizes = pageSizes(readFile(destination("groups.pdf")));
    ASSERT_EQ(sizes.size(), 4u) << "the notes group, then the deck's three slides";
    EXPECT_EQ(sizes[0], (Size { 200, 100 })) << "no card of it casts a shadow";
    EXPECT_EQ(sizes[1], (Size { deck.actualWidth + 36, deck.actualHeight + 36 }));
    EXPECT_TRUE(dialogs.presented().empty());

    // A deleted group among the ids is skipped without a note.
    auto run = flows().runSelectedGroupsPDFExport({ Uuid::random(), notes->id }, folder.path(), destination("one.pdf"));
    // The run function takes the destination as an argument and needs no save panel. It returns a
    // task, which has to be handed to the scheduler to do its work.
    pump.scheduler().start(std::move(run));
    pump.runPending();
    EXPECT_EQ(pageSizes(readFile(destination("one.pdf"))).size(), 1u);
    EXPECT_TRUE(dialogs.presented().empty());
}

TEST_F(SnapshotsExportFlows, AFailedRenderOrWriteIsReportedAndWritesNothing)
{
    placeGroup(GroupDisplayMode::allCards);
    // Replaced before the first call to flows(), so the flows are built with this renderer. It
    // fails one of the three members by title.
    services.renderCard = [](const CanvasCard& card, double scale) -> SharedSnapshotBitmap {
        if (card.card.title == "Slide 1")
            return nullptr;
        return solid({ card.actualWidth, card.actualHeight }, scale, 0, 1, 0);
    };
    // One answer for each of the two alerts expected below, queued in the order in which they
    // appear.
    dialogs.script(ModalResponse::firstButton());
    dialogs.script(ModalResponse::firstButton());
    auto image = flows().runGroupExport(groupId, GroupExportFormat::image, folder.path(), destination("deck.png"));
    pump.scheduler().start(std::move(image));
    pump.runPending();
    // One failed member does not stop the export: the file is written with the cards that did
    // render, and the alert names the one that is absent.
    ASSERT_TRUE(std::filesystem::exists(destination("deck.png")));
    ASSERT_EQ(dialogs.presented().size(), 1u);
    EXPECT_EQ(dialogs.presented()[0].informativeText, "Exported the group, but 1 card(s) failed to render:\nSlide 1");

    auto missingFolder = flows().runGroupExport(groupId, GroupExportFormat::pdf, folder.path(), folder.path() / "gone" / "deck.pdf");
    pump.scheduler().start(std::move(missingFolder));
    pump.runPending();
    // "Slide 1" fails in this run as well, yet just one alert is added: the failed write is
    // reported in place of the render warning.
    ASSERT_EQ(dialogs.presented().size(), 2u);
    EXPECT_EQ(dialogs.presented()[1].messageText, "PDF Export Failed");
    // Only the fixed start of the text is compared; the details after it are left open.
    EXPECT_TRUE(dialogs.presented()[1].informativeText.starts_with("Could not save export.\n\n"));
    // The export does not create a missing destination folder.
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "gone"));
}

TEST_F(SnapshotsExportFlows, HTMLCardsPrintOnePageEachAndLateOrFailedCardsAreNamed)
{
    dialogs.scriptSave(SavePanelAnswer { destination("cards.pdf") });
    dialogs.script(ModalResponse::firstButton());
    flows().beginHTMLPDFExport({ html("Chart", { 320, 240 }), html("Slow", { 10, 10 }), html("Broken", { 50, 50 }) }, folder.path());
    pump.runPending();
    EXPECT_EQ(dialogs.presentedSavePanels().at(0).proposedName, "HTML Cards.pdf");
    // The 10 × 10 card is raised to 40 × 40 before printing, and the size list includes the card
    // that fails.
    EXPECT_EQ(printedSizes, (std::vector<Size> { { 320, 240 }, { 40, 40 }, { 50, 50 } })) << "each side at least 40 points";
    // Three cards give two pages: "Broken" delivers no PDF and is left out, while "Slow" keeps its
    // page and is merely mentioned.
    EXPECT_EQ(pageSizes(readFile(destination("cards.pdf"))), (std::vector<Size> { { 320, 240 }, { 40, 40 } }));
    ASSERT_EQ(dialogs.presented().size(), 1u);
    EXPECT_EQ(dialogs.presented()[0].messageText, "Export Completed With Warnings");
    EXPECT_EQ(dialogs.presented()[0].informativeText,
        "Exported 2 page(s), but 1 card(s) failed:\nBroken\n\nExported before the page reported ready: Slow");
}

TEST_F(SnapshotsExportFlows, WhenEveryHTMLCardFailsAnExistingFileStays)
{
    // Known content is put at the destination first, so the test can tell an untouched file from
    // one that was emptied or replaced.
    FileSystem::writeFileAtomically(destination("cards.pdf"), "old");
    dialogs.scriptSave(SavePanelAnswer { destination("cards.pdf") });
    dialogs.script(ModalResponse::firstButton());
    flows().beginHTMLPDFExport({ html("Broken", { 100, 100 }) }, folder.path());
    pump.runPending();
    // A single card lends its own title to the proposed name, where several cards get the general
    // "HTML Cards".
    EXPECT_EQ(dialogs.presentedSavePanels().at(0).proposedName, "Broken.pdf");
    EXPECT_EQ(readFile(destination("cards.pdf")), "old");
    ASSERT_EQ(dialogs.presented().size(), 1u);
    // The whole alert is compared, including its style and its single button.
    EXPECT_EQ(dialogs.presented()[0], (Alert { Alert::Style::warning, "PDF Export Failed", "Could not render the selected HTML card(s) to PDF.", { "OK" } }));
}

// A nested group is drawn as its own frame, with its own slider strip showing the slide
// the page shows, exactly as it is drawn at the top level: a frame looks the same at every
// depth, as on the canvas.
TEST_F(SnapshotsExportFlows, ANestedSliderGroupIsDrawnAsItsOwnFrameWithItsStrip)
{
    // At scale 1, points and pixels have the same numbers, so board positions can be used as pixel
    // positions below.
    services.windowScale = [] { return 1.0; };
    const SharedCanvasCard outer = placed(groupData("Outer"), { 0, 0 }, { 800, 500 });
    // The nested group covers x 40 to 440 and y 60 to 360, and its cards lie within that, so the
    // page does not grow beyond the outer frame.
    const SharedCanvasCard nested = placed(groupData("Inner"), { 40, 60 }, { 400, 300 }, outer->id, 1);
    groupId = outer->id;
    CanvasCardList cards { outer, nested };
    for (int member = 0; member < 2; ++member) {
        const SharedCanvasCard card = placed(linkData("Slide " + std::to_string(member)), { 60.0 + 140 * member, 200 }, { 100, 80 }, nested->id, 2);
        childIds.push_back(card->id);
        cards.push_back(card);
    }
    model.setCards(std::move(cards));
    ASSERT_TRUE(model.setGroupDisplayMode(nested->id, GroupDisplayMode::slider));
    ASSERT_EQ(model.groupNestingDepth(nested->id), 1);

    // The outer optional tells whether the task has ended, the inner one whether it produced a
    // page.
    std::optional<std::optional<GroupExportRenderResult>> rendered;
    pump.scheduler().start(flows().renderGroupExportPage(model.exportRenderableCards(groupId), groupId, folder.path()),
        [&](std::optional<GroupExportRenderResult> result) { rendered = std::move(result); });
    // The callback above refers to the local `rendered`, so the task has to finish here, while
    // that variable still exists.
    pump.runPending();
    ASSERT_TRUE(rendered && *rendered);
    const SnapshotBitmap& page = *(*rendered)->image;
    ASSERT_EQ(page.pixelWidth(), 800) << "no card casts a shadow, so the page is the outer group";

    const CanvasCard& inner = *model.card(nested->id);
    // The status is taken from the model, so the reference frame below shows the same slide as the
    // exported page.
    const auto status = model.groupSliderStatus(inner.id);
    ASSERT_TRUE(status);
    const SharedSnapshotBitmap withStrip = renderGroupExportFrame(inner, 1, status);
    const SharedSnapshotBitmap plain = renderGroupExportFrame(inner, 1, std::nullopt);
    // The strip is placed from the right edge: frame width less the inset less the strip's width.
    // In a frame 400 points wide it runs from x 272 to 376.
    const int left = int(inner.actualWidth - GroupSliderControlsLayout::rightInset - GroupSliderControlsLayout::size.width);
    const int top = int(GroupSliderControlsLayout::topInset);
    int differences = 0;
    for (int y = top; y < top + int(GroupSliderControlsLayout::size.height); ++y)
        for (int x = left; x < left + int(GroupSliderControlsLayout::size.width); ++x) {
            // The pixel comparison below relies on this: where the nested frame was see-through,
            // the page would show a blend with the outer frame and not the frame's own colour.
            ASSERT_EQ(alphaAt(*withStrip, x, y), 255) << "the frame covers the outer one there";
            // The outer group is at the board's origin and the page has no padding, so a board
            // position is also the page's pixel.
            ASSERT_EQ(pixelAt(page, int(inner.position.x) + x, int(inner.position.y) + y), pixelAt(*withStrip, x, y)) << x << ", " << y;
            differences += pixelAt(*withStrip, x, y) != pixelAt(*plain, x, y);
        }
    // The matching pixels alone would also pass if neither frame had a strip, so the strip must be
    // seen to change the plain frame.
    EXPECT_GT(differences, 100) << "the strip is drawn over the nested frame";
}

// The images a page's cards show are brought into the store before the page is drawn,
// each remote one waited for on the fake clock, here drawn by the real image card painter.
class SnapshotsExportImages : public SnapshotsExportFlows {
protected:
    SnapshotsExportImages()
        : server([](httplib::Server& routes) {
            routes.Get("/blue.png", [](const httplib::Request&, httplib::Response& response) {
                response.set_content(*pngData(*solid({ 8, 8 }, 1, 0, 0, 1)), "image/png");
            });
            routes.Get("/missing.png", [](const httplib::Request&, httplib::Response& response) { response.status = 404; });
        })
    {
        // The base constructor has already filled `services`; these assignments replace its fake
        // renderer and window scale before the flows are built.
        services.images = store;
        services.windowScale = [] { return 1.0; };
        services.renderCard = [this](const CanvasCard& card, double scale) {
            return painters.render(card, { std::max(card.actualWidth, 1.0), std::max(card.actualHeight, 1.0) }, scale);
        };
    }

    // A group holding one 200-point image card showing `url`; the card's middle is the
    // page's pixel (150, 150).
    CanvasCardList pageShowing(const std::string& url)
    {
        // The card covers 50 to 250 on both axes. With shadows off and scale 1 there is no
        // padding, so its middle is at pixel 150.
        const SharedCanvasCard group = placed(groupData(), { 0, 0 }, { 300, 300 });
        groupId = group->id;
        CardCreationParameters parameters;
        parameters.imageURL = url;
        CardData picture = CardData::create(CardKind::image, "Picture", parameters);
        picture.shadowEnabled = false;
        // Replaces the model's cards, so each call starts a new group and updates `groupId`; the
        // page has to be started before the next call.
        model.setCards({ group, placed(std::move(picture), { 50, 50 }, { 200, 200 }, groupId, 1) });
        return model.exportRenderableCards(groupId);
    }
    void startPage(CanvasCardList page)
    {
        // Cleared first so that the result of an earlier page in the same test is not taken for
        // this one.
        rendered.reset();
        pump.scheduler().start(flows().renderGroupExportPage(std::move(page), groupId, folder.path()),
            [this](std::optional<GroupExportRenderResult> result) { rendered = std::move(result); });
    }
    // Fake seconds until the started page is drawn, moving the clock 50 ms at a time.
    double secondsUntilDrawn()
    {
        // Runs what is ready before the clock moves, so a page that needs no wait reports 0
        // seconds.
        pump.runPending();
        double seconds = 0;
        // The limit of 10 fake seconds ends the loop if the page is never drawn. The total is a
        // sum of 0.05 steps, so callers compare it with a range.
        for (; !rendered && seconds < 10; seconds += 0.05)
            pump.advance(std::chrono::milliseconds(50));
        return seconds;
    }
    // Call this after checking that `rendered` and the page inside it exist, because both are
    // dereferenced. The value is opaque blue, the colour of the test image.
    bool showsTheImage() const { return pixelAt(*(*rendered)->image, 150, 150) == 0xFF0000FFu; }

    // Members are built in this order: the store needs the HTTP client, and the painters take a
    // share of the store.
    tolvin::testing::LoopbackServer server;
    HttpClient http { HttpClient::Options { .proxy = "" } };
    // Downloads go to the pump's worker, which runs when a test asks for it, so a test decides
    // when a download ends.
    std::shared_ptr<SnapshotImageStore> store = SnapshotImageStore::create(pump.executor(), pump.worker(), pump.clock(), http);
    CardPainterRegistry painters { CardPainterSources {
        .imageCardImages = [store = store](const std::string& url) { return store->image(normalizedSnapshotImageURL(url)); } } };
    std::optional<std::optional<GroupExportRenderResult>> rendered;
};

TEST_F(SnapshotsExportImages, APageWaitsForARemoteImageAndDrawsItOnceItArrives)
{
    // The server answers at once when asked, but the request is not made until the test runs the
    // worker.
    const std::string url = server.url("/blue.png");
    startPage(pageShowing(url));
    pump.runPending();
    // 600 ms is well short of the wait for a stalled image, which the next test finds to be at
    // least 1.15 seconds, so the page must still be waiting.
    pump.advance(std::chrono::milliseconds(600));
    EXPECT_FALSE(rendered) << "the download has not ended";
    EXPECT_EQ(store->loadState(url), SnapshotImageStore::LoadState::loading);

    // Completes the download and delivers its result, but the page looks at the store at fixed
    // intervals, so the clock has to move one interval further.
    pump.runWorkersAndPending();
    pump.advance(CanvasExportFlows::imagePrefetchWait.pollInterval);
    ASSERT_TRUE(rendered && *rendered) << "drawn at the next look after the image arrived";
    EXPECT_TRUE(showsTheImage());
    EXPECT_TRUE((*rendered)->failedCardNames.empty());
}

TEST_F(SnapshotsExportImages, AStalledImageIsGivenUpAfterItsWaitAndTheCardDrawsWithoutIt)
{
    // The image store's worker never runs here, so the download never ends.
    startPage(pageShowing("https://pictures.invalid/never.png"));
    const double waited = secondsUntilDrawn();
    // The clock moves in 50 ms steps and the page looks at intervals, so the time at which it
    // gives up is checked as a range from 1.15 to 1.3 seconds.
    EXPECT_GE(waited, 1.15);
    EXPECT_LE(waited, 1.3);
    ASSERT_TRUE(rendered && *rendered);
    EXPECT_FALSE(showsTheImage());
    EXPECT_TRUE((*rendered)->failedCardNames.empty()) << "a missing image is no failed card";
}

TEST_F(SnapshotsExportImages, FilesAndRemoteImagesInBackOffNeedNoWait)
{
    const std::filesystem::path file = folder.path() / "blue.png";
    FileSystem::writeFileAtomically(file, *pngData(*solid({ 8, 8 }, 1, 0, 0, 1)));
    const std::string refused = server.url("/missing.png");
    // Makes the download fail once beforehand, so the store is in its back-off state when the page
    // asks for the same image. The callback's result is not needed.
    store->requestImage(refused, [](bool) { });
    pump.runWorkersAndPending();
    ASSERT_EQ(store->loadState(refused), SnapshotImageStore::LoadState::failureBackoff);

    struct Case {
        const char* name;
        std::string url;
        bool shown;
    };
    for (const Case& test : { Case { "a file", Url::fromFilePath(file).string(), true },
             Case { "a missing file", Url::fromFilePath(folder.path() / "gone.png").string(), false },
             Case { "a refused download", refused, false } }) {
        SCOPED_TRACE(test.name);
        // pageShowing runs as the argument and sets `groupId` before startPage reads it.
        startPage(pageShowing(test.url));
        // Neither the worker nor the clock is moved, so a page that waited for anything would
        // still be undrawn at the next check.
        pump.runPending();
        ASSERT_TRUE(rendered && *rendered) << "drawn without the clock moving";
        EXPECT_EQ(showsTheImage(), test.shown);
    }

    // A page without its group card is not drawn and asks for no image.
    const std::string remote = server.url("/blue.png");
    CanvasCardList page = pageShowing(remote);
    // Takes the group out of the page while `groupId` still names it, so the flow finds no frame
    // to draw.
    std::erase_if(page, [&](const SharedCanvasCard& card) { return card->id == groupId; });
    startPage(std::move(page));
    pump.runPending();
    ASSERT_TRUE(rendered);
    // The task ended, which the outer optional shows, but without a page.
    EXPECT_FALSE(*rendered);
    // A state of `missing` and not `loading` shows that the flow gave up before it asked for the
    // image.
    EXPECT_EQ(store->loadState(remote), SnapshotImageStore::LoadState::missing);
}

} // namespace
} // namespace tolvin::desktop
