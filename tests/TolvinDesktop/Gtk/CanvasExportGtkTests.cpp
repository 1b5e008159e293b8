// The board's exports on a display, through the canvas the application shows: the menu
// commands reach the canvas's own export flows, the save panel is answered by a scripted
// runner, and the files are read back by the libraries other programs use: a group with an
// HTML card drawn from its real page as a PNG (gdk-pixbuf) and as a slider a PDF of a page
// per member (Poppler), and two HTML cards printed by their pages into one two-page PDF.
#include "CanvasGtkSupport.hpp"

#include "Model/Services/HTMLCard/HTMLCardRuntimeRegistry.hpp"
#include "Model/ViewModels/ContextMenus/CanvasMenuCommands.hpp"
#include "support/TestFolder.hpp"
#include "support/desktop/CanvasHarnessWindow.hpp"
#include "support/desktop/PDFPages.hpp"
#include "support/desktop/ScriptedModalRunner.hpp"

#include <gtest/gtest.h>

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <cmath>
#include <fstream>

namespace tolvin::desktop::testing {
namespace {

// The pages Poppler reads from the file; none when it cannot open it.
std::vector<PDFPageRead> pdfPages(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return readPDFPages({ std::istreambuf_iterator<char>(in), {} });
}

class CanvasExportDisplay : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(harness.loaded());
        ASSERT_TRUE(runMainLoopUntil([&] { return view().scrollModel().viewport().hasVisibleArea(); }));
        view().setModalRunner(&modals);
    }
    void TearDown() override { view().setModalRunner(nullptr); }

    CanvasScrollView& view() { return harness.scrollView(); }
    CanvasViewModel& model() { return harness.model(); }
    CanvasMenuCommands& commands() { return view().contextMenu().commands(); }

    // A card added to the board in the visible area, offset by `at` from its corner.
    Uuid add(CardData data, Point at, Size size, std::optional<Uuid> parent = std::nullopt)
    {
        const Point corner = view().scrollModel().documentVisibleRect().origin;
        CanvasCard card(std::move(data), { corner.x + at.x, corner.y + at.y }, parent);
        card.actualWidth = size.width;
        card.actualHeight = size.height;
        card.zIndex = ++model().maxZIndex;
        CanvasCardList cards = model().cards();
        cards.push_back(makeSharedCard(card));
        model().setCards(std::move(cards));
        return card.id;
    }
    // A page as tall as its card, so that the card keeps its height once the page reports
    // its content's size.
    static CardData htmlPage(const std::string& title, const std::string& colour, int height)
    {
        return CardData::create(CardKind::html, title,
            { .htmlDocument = "<div><h1>" + title + " page</h1></div>",
                .htmlCSS = "body { margin: 0; background: " + colour + "; } div { height: " + std::to_string(height) + "px; } h1 { margin: 0; }",
                .htmlAllowRemoteAssets = false });
    }
    // A group holding two text cards on its left and a blue HTML card (drawn from its
    // page) on its right.
    Uuid addGroup()
    {
        CardData data = CardData::create(CardKind::folder, "Quarter");
        data.setFolderNodeRole(FolderNodeRole::group);
        data.setFolderAppearance(FolderAppearance::opaque);
        data.shadowEnabled = true;
        const Uuid group = add(std::move(data), { 40, 40 }, { 400, 300 });
        add(CardData::create(CardKind::richText, "First", { .richText = "# First" }), { 60, 100 }, { 150, 100 }, group);
        add(CardData::create(CardKind::richText, "Second", { .richText = "# Second" }), { 60, 220 }, { 150, 100 }, group);
        blueCard = add(htmlPage("Blue", "rgb(40, 90, 200)", 160), { 260, 120 }, { 160, 160 }, group);
        return group;
    }
    // Runs the loop until the cards' pages, which the canvas shows live, have loaded, so
    // that what the export draws or prints does not hang on how busy the machine is.
    bool pagesReady(const std::vector<Uuid>& ids)
    {
        return runMainLoopUntil([&] {
            return std::ranges::all_of(ids, [](const Uuid& id) { return HTMLCardRuntimeRegistry::shared().isRuntimeReady(id); });
        });
    }
    // Runs the loop until the export's file is there (written at once, atomically).
    bool exported(const std::filesystem::path& path)
    {
        return runMainLoopUntil([&] { return std::filesystem::exists(path); });
    }

    tolvin::testing::TestFolder folder;
    std::filesystem::path board = folder.path() / "board";
    CanvasHarnessWindow harness { [this] {
        copyTwelveCardBoard(board);
        return board;
    }() };
    ScriptedModalRunner modals;
    Uuid blueCard;
};

TEST_F(CanvasExportDisplay, AGroupExportsAsAPNGImageAndASliderGroupAsAPDFOfAPagePerMember)
{
    const Uuid group = addGroup();
    ASSERT_TRUE(pagesReady({ blueCard }));
    ASSERT_TRUE(waitForFrame(view()));
    // The window is at scale 1; the page is the group with an 18-point margin for the
    // shadows on each side, one pixel a point.
    ASSERT_EQ(view().get_scale_factor(), 1);
    const std::filesystem::path png = folder.path() / "quarter.png";
    modals.scriptSave(SavePanelAnswer { png });
    commands().perform(CanvasMenuAction::exportGroupAsImage, group);
    ASSERT_TRUE(exported(png));
    ASSERT_EQ(modals.presentedSavePanels().size(), 1u);
    EXPECT_EQ(modals.presentedSavePanels()[0].prompt, "Export");
    EXPECT_EQ(modals.presentedSavePanels()[0].proposedName, "Quarter.png");
    EXPECT_EQ(modals.presentedSavePanels()[0].allowedContentTypes, std::vector<std::string> { "image/png" });

    // The group fits itself around its members as their pages report their sizes; they
    // stay inside it.
    const CanvasCard& frame = *model().card(group);
    const CanvasCard& blue = *model().card(blueCard);
    ASSERT_GE(blue.position.x, frame.position.x);
    ASSERT_LE(blue.position.x + blue.actualWidth, frame.position.x + frame.actualWidth);
    ASSERT_LE(blue.position.y + blue.actualHeight, frame.position.y + frame.actualHeight);

    GdkPixbuf* image = gdk_pixbuf_new_from_file(png.c_str(), nullptr);
    ASSERT_TRUE(image) << "gdk-pixbuf opens the file";
    EXPECT_EQ(gdk_pixbuf_get_width(image), int(std::ceil(frame.actualWidth)) + 36);
    EXPECT_EQ(gdk_pixbuf_get_height(image), int(std::ceil(frame.actualHeight)) + 36);
    ASSERT_TRUE(gdk_pixbuf_get_has_alpha(image));
    const auto pixel = [image, &frame](double x, double y) {
        const int column = int(x - frame.position.x) + 18;
        const int row = int(y - frame.position.y) + 18;
        return gdk_pixbuf_read_pixels(image) + row * gdk_pixbuf_get_rowstride(image) + column * gdk_pixbuf_get_n_channels(image);
    };
    EXPECT_EQ(gdk_pixbuf_read_pixels(image)[3], 0) << "the margin's corner stays clear";
    EXPECT_EQ(pixel(frame.position.x + frame.actualWidth / 2, frame.position.y + 20)[3], 255) << "the group's frame is drawn";
    // The HTML card's middle is its page's blue.
    const guint8* page = pixel(blue.position.x + blue.actualWidth / 2, blue.position.y + blue.actualHeight / 2);
    EXPECT_EQ(page[3], 255);
    EXPECT_NEAR(page[0], 40, 8);
    EXPECT_NEAR(page[1], 90, 8);
    EXPECT_NEAR(page[2], 200, 8);
    g_object_unref(image);
    EXPECT_TRUE(modals.presented().empty()) << "no alert: every card rendered";

    // The same group shown as a slider: a page for each of its three members.
    // A slider fits itself around the member it shows, which it holds inside.
    ASSERT_TRUE(model().setGroupDisplayMode(group, GroupDisplayMode::slider));
    const Size sliderSize { model().card(group)->actualWidth, model().card(group)->actualHeight };
    const std::filesystem::path pdf = folder.path() / "quarter.pdf";
    modals.scriptSave(SavePanelAnswer { pdf });
    commands().perform(CanvasMenuAction::exportGroupAsPDF, group);
    ASSERT_TRUE(exported(pdf));
    EXPECT_EQ(modals.presentedSavePanels().back().proposedName, "Quarter.pdf");
    const std::vector<PDFPageRead> pages = pdfPages(pdf);
    ASSERT_EQ(pages.size(), 3u) << "Poppler opens the file";
    for (const PDFPageRead& page : pages)
        EXPECT_EQ(page.size, (Size { sliderSize.width + 36, sliderSize.height + 36 })) << "the group and the member it shows";
    EXPECT_TRUE(modals.presented().empty());
}

TEST_F(CanvasExportDisplay, TwoHTMLCardsPrintTheirPagesIntoOnePDF)
{
    const Uuid first = add(htmlPage("Alpha", "rgb(40, 90, 200)", 260), { 40, 40 }, { 360, 260 });
    const Uuid second = add(htmlPage("Beta", "rgb(200, 90, 40)", 220), { 440, 40 }, { 300, 220 });
    ASSERT_TRUE(pagesReady({ first, second }));
    model().setSelectedCardIds({});
    model().selectCard(second, true);
    model().selectCard(first, true);
    const std::filesystem::path pdf = folder.path() / "cards.pdf";
    modals.scriptSave(SavePanelAnswer { pdf });
    commands().perform(CanvasMenuAction::exportHTMLCardsAsPDF, first);
    ASSERT_TRUE(exported(pdf));
    ASSERT_EQ(modals.presentedSavePanels().size(), 1u);
    EXPECT_EQ(modals.presentedSavePanels()[0].proposedName, "HTML Cards.pdf");

    // In selection order, each page at its card's size.
    const std::vector<PDFPageRead> pages = pdfPages(pdf);
    ASSERT_EQ(pages.size(), 2u) << "Poppler opens the file";
    EXPECT_EQ(pages[0].size, (Size { 300, 220 }));
    EXPECT_NE(pages[0].text.find("Beta page"), std::string::npos) << pages[0].text;
    EXPECT_EQ(pages[1].size, (Size { 360, 260 }));
    EXPECT_NE(pages[1].text.find("Alpha page"), std::string::npos) << pages[1].text;
}

} // namespace
} // namespace tolvin::desktop::testing
