#include "BoardTestSupport.hpp"

#include "Model/Markdown/RichTextCardLayoutMeasurer.hpp"
#include "Platform/FileSystem.hpp"

#include <gmock/gmock.h>

namespace tolvin::desktop::testing {
namespace {

using BoardCoreViewport = BoardModelTest;

TEST_F(BoardCoreViewport, CurrentCentreFallsBackFromLiveToSavedToFolderToCanvasCentre)
{
    EXPECT_EQ(model.currentViewportCenter(), CanvasViewModel::canvasCenter);
    model.savePositionForFolder(std::nullopt, { 7, 8 });
    EXPECT_EQ(model.currentViewportCenter(), (Point { 7, 8 }));
    model.savedViewportCenter = Point { 5, 6 };
    EXPECT_EQ(model.currentViewportCenter(), (Point { 5, 6 }));
    model.liveViewportCenter = { 1, 2 };
    EXPECT_EQ(model.currentViewportCenter(), (Point { 1, 2 }));
    EXPECT_EQ(savesScheduled, 0);
    EXPECT_EQ(CanvasViewModel::canvasBounds(), (Rect { 0, 0, 90000, 90000 }));
}

TEST_F(BoardCoreViewport, SavingTheViewportIgnoresSmallMovesAndKeysByFolder)
{
    model.saveViewportPosition({ 10, 10 });
    EXPECT_FALSE(model.savedViewportCenter); // nothing saved yet: nothing to move from
    model.savedViewportCenter = CanvasViewModel::canvasCenter;
    model.saveViewportPosition({ 45000.3, 45000 });
    EXPECT_TRUE(model.viewportCentersByFolder.empty());
    model.saveViewportPosition({ 45010, 45000 });
    EXPECT_EQ(model.viewportCentersByFolder.at("root"), (Point { 45010, 45000 }));
    EXPECT_EQ(savesScheduled, 1);

    const Uuid folder = fixedId(10);
    EXPECT_EQ(CanvasViewModel::folderKey(folder), "00000000-0000-0000-0000-000000000010");
    model.currentFolderId = folder;
    model.saveViewportPosition({ 100, 100 });
    EXPECT_EQ(model.viewportCenterForCurrentFolder(), (Point { 100, 100 }));
}

TEST_F(BoardCoreViewport, ZoomIsClampedAndOnlyUpdatesAFolderThatHasAnEntry)
{
    model.saveZoomLevel(1.5);
    EXPECT_FALSE(model.zoomLevelForCurrentFolder());
    model.zoomLevelsByFolder["root"] = 1.0;
    model.saveZoomLevel(5);
    EXPECT_EQ(model.zoomLevelForCurrentFolder(), 2.0);
    model.saveZoomLevel(0.01);
    EXPECT_EQ(model.zoomLevelForCurrentFolder(), 0.1);
    model.saveZoomLevel(0.1005);
    EXPECT_EQ(model.zoomLevelForCurrentFolder(), 0.1);
    EXPECT_EQ(savesScheduled, 2);
}

TEST_F(BoardCoreViewport, OneShotRequestsAreConsumedOnce)
{
    model.setPendingViewportCenterOverride(Point { 3, 4 });
    EXPECT_EQ(model.consumePendingViewportCenterOverride(), (Point { 3, 4 }));
    EXPECT_FALSE(model.consumePendingViewportCenterOverride());
    model.setDisableNextViewportAnimation(true);
    EXPECT_TRUE(model.consumeDisableNextViewportAnimation());
    EXPECT_FALSE(model.consumeDisableNextViewportAnimation());
}

TEST(BoardCoreCardGeometry, SizesByKindAndGroup)
{
    // Unmeasured: both sides 1 or less.
    CanvasCard group = makeCard({ .position = { 10, 20 }, .group = true });
    group.actualWidth = 0;
    group.actualHeight = 1;
    EXPECT_EQ(CanvasViewModel::minWidth(group.card), 48);
    EXPECT_EQ(CanvasViewModel::estimatedSize(group.card), (Size { 48, 48 }));
    EXPECT_EQ(CanvasViewModel::minWidth(CardKind::folder), 450);
    EXPECT_EQ(CanvasViewModel::displaySize(group), (Size { 450, 70 }));
    EXPECT_EQ(CanvasViewModel::centerForCard(group), (Point { 190, 55 }));

    CanvasCard browser = makeCard({ .kind = CardKind::browser });
    browser.actualWidth = 0;
    browser.actualHeight = 0;
    EXPECT_EQ(CanvasViewModel::displaySize(browser), (Size { 720, 480 }));
    EXPECT_EQ(CanvasViewModel::centerForCard(browser), (Point { 180, 240 }));
    for (const double height : { 1199.0, 1201.0 }) {
        browser.actualHeight = height;
        EXPECT_EQ(CanvasViewModel::displaySize(browser).height, height);
    }
    EXPECT_EQ(browser.frame(), (Rect { 0, 0, 360, 1201 }));
    browser.actualWidth = 500;
    EXPECT_EQ(browser.frame().width(), 500);
}

TEST_F(BoardCoreViewport, InitialTextSizeComesFromTheMeasurerWithinItsBounds)
{
    CardCreationParameters parameters;
    parameters.richText = "  \n ";
    const CardData blank = CardData::create(CardKind::richText, "", parameters);
    parameters.richText = "\nSome text\n";
    const CardData text = CardData::create(CardKind::richText, "", parameters);

    // By default the text is measured as text cards lay it out.
    EXPECT_EQ(model.initialRichTextSize(text, true),
        (Size { 520, std::max(30.0, RichTextCardLayoutMeasurer::measuredContentHeight("Some text", 496) + 24) }));

    std::string measured;
    model.hooks.measureRichTextHeight = [&](const std::string& markdown, double width) {
        measured = markdown;
        EXPECT_EQ(width, 496);
        return markdown.size() * 100.0;
    };
    EXPECT_EQ(model.initialRichTextSize(blank, true), (Size { 520, 200 }));
    EXPECT_EQ(model.initialRichTextSize(text, false), (Size { 520, 200 }));
    EXPECT_EQ(model.initialRichTextSize(text, true), (Size { 520, 500 }));
    EXPECT_EQ(measured, "Some text");
    model.hooks.measureRichTextHeight = [](const std::string&, double) { return 0.2; };
    EXPECT_EQ(model.initialRichTextSize(text, true), (Size { 520, 30 }));
}

// A note of megabytes gets its height from its first lines only: the card stops at 500
// points long before, and cmark's time on links and emphasis grows faster than the text.
TEST_F(BoardCoreViewport, ANewCardsHeightIsMeasuredOnTheFirstLinesOnly)
{
    std::string lines;
    while (lines.size() < (size_t(10) << 20))
        lines += "[l](u) _x_.\n";
    CardCreationParameters parameters;
    parameters.richText = lines;
    const CardData note = CardData::create(CardKind::richText, "", parameters);
    std::string measured;
    model.hooks.measureRichTextHeight = [&](const std::string& markdown, double) {
        measured = markdown;
        return 1000.0;
    };
    EXPECT_EQ(model.initialRichTextSize(note, true), (Size { 520, 500 }));
    EXPECT_LE(measured.size(), CanvasViewModel::initialMeasureBytes);
    EXPECT_GT(measured.size(), CanvasViewModel::initialMeasureBytes - 12);
    EXPECT_TRUE(measured.ends_with("_x_.\n")) << "cut at a line end";

    const std::string accents(CanvasViewModel::initialMeasureBytes + 1, 'a');
    const std::string oneLine = std::string(CanvasViewModel::initialMeasureBytes - 1, 'a') + "\xC3\xA9" + "tail";
    EXPECT_EQ(CanvasViewModel::measuredTextPrefix(oneLine).size(), CanvasViewModel::initialMeasureBytes - 1) << "never half a character";
    EXPECT_EQ(CanvasViewModel::measuredTextPrefix(accents).size(), CanvasViewModel::initialMeasureBytes);
    EXPECT_EQ(CanvasViewModel::measuredTextPrefix("short\ntext"), "short\ntext");
}

TEST(BoardCoreCardGeometry, CorridorSegmentsIntersectAlsoAtEndsAndWhenCollinear)
{
    struct Case {
        Point p1, p2, p3, p4;
        bool intersects;
    };
    const Case cases[] = {
        { { 0, 0 }, { 10, 0 }, { 5, -5 }, { 5, 5 }, true },
        { { 0, 0 }, { 10, 0 }, { 10, 0 }, { 20, 5 }, true },
        { { 0, 0 }, { 10, 0 }, { 11, 0 }, { 20, 0 }, false },
        { { 0, 0 }, { 10, 0 }, { 5, 0 }, { 15, 0 }, true },
    };
    for (const Case& c : cases)
        EXPECT_EQ(CanvasViewModel::selectionSegmentsIntersect(c.p1, c.p2, c.p3, c.p4), c.intersects);
}

TEST(BoardCoreCardGeometry, ShadowsAndPlaceholderTitles)
{
    CanvasCard group = makeCard({ .group = true });
    group.card.setFolderAppearance(FolderAppearance::transparent);
    EXPECT_FALSE(CanvasViewModel::cardSupportsShadowForActions(group));
    group.card.setFolderAppearance(FolderAppearance::opaque);
    EXPECT_TRUE(CanvasViewModel::cardSupportsShadowForActions(group));
    CanvasCard text = makeCard({ .kind = CardKind::richText });
    text.card.setRichTextBackgroundColor(CodableColor { .opacity = 0 });
    EXPECT_FALSE(CanvasViewModel::cardSupportsShadowForActions(text));
    text.card.setRichTextBackgroundColor(CodableColor { .opacity = 0.5 });
    EXPECT_TRUE(CanvasViewModel::cardSupportsShadowForActions(text));

    EXPECT_TRUE(CanvasViewModel::isBrowserPlaceholderTitle("Loading..."));
    EXPECT_FALSE(CanvasViewModel::isBrowserPlaceholderTitle("Loading\u2026"));
    EXPECT_FALSE(CanvasViewModel::isBrowserPlaceholderTitle("saved from safari"));
}

TEST(BoardCoreCardGeometry, FileAndURLPredicates)
{
    struct Case {
        const char* url;
        bool isSVG;
    };
    const Case cases[] = { { "file:///tmp/a.SVG", true }, { "https://x.test/i.svg?size=2", true }, { "https://x.test/i.svg#top", true },
        { "https://x.test/i.svgz", true }, { "https://x.test/i.svgx", false } };
    for (const Case& c : cases)
        EXPECT_EQ(CanvasViewModel::isSVGImageURL(*Url::parse(c.url)), c.isSVG) << c.url;

    tolvin::testing::TestFolder folder;
    const auto file = folder.path() / "a.txt";
    FileSystem::writeFileAtomically(file, "x");
    EXPECT_TRUE(CanvasViewModel::isRegularFileURL(Url::fromFilePath(file)));
    EXPECT_FALSE(CanvasViewModel::isRegularFileURL(Url::fromFilePath(folder.path())));
    EXPECT_FALSE(CanvasViewModel::isRegularFileURL(Url::fromFilePath(folder.path() / "missing")));

    EXPECT_EQ(CanvasViewModel::sanitizedPDFImportTitle("/d/Report.pdf", std::string("  Title \n")), "Title");
    EXPECT_EQ(CanvasViewModel::sanitizedPDFImportTitle("/d/Report.pdf", std::string("   ")), "Report");
    EXPECT_EQ(CanvasViewModel::sanitizedPDFImportTitle("/d/  .pdf", std::nullopt), "PDF");

    const auto compact = CanvasViewModel::compactFinderReferenceCandidates(
        { CanvasViewModel::FinderRevealCandidate { "/a/b/../c", true }, std::nullopt, CanvasViewModel::FinderRevealCandidate { "/a/c", false } });
    ASSERT_EQ(compact.size(), 1u);
    EXPECT_EQ(compact[0], (CanvasViewModel::FinderRevealCandidate { "/a/c", true }));
}

} // namespace
} // namespace tolvin::desktop::testing
