// The board's exports on a display, through the canvas the application shows: the menu
// commands reach the canvas's own export flows, the save panel is answered by a scripted
// runner, and the files are read back by the libraries other programs use: a group with an
// HTML card drawn from its real page as a PNG (gdk-pixbuf) and as a slider a PDF of a page
// per member (Poppler), and two HTML cards printed by their pages into one two-page PDF.
#include "CanvasGtkSupport.hpp"

#include "Model/ViewModels/ContextMenus/CanvasMenuCommands.hpp"
#include "support/TestFolder.hpp"
#include "support/desktop/CanvasHarnessWindow.hpp"
#include "support/desktop/ScriptedModalRunner.hpp"

#include <gtest/gtest.h>

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <poppler.h>

#include <cmath>

namespace tolvin::desktop::testing {
namespace {

struct PDFPage {
    Size size;
    std::string text;
};

// The pages Poppler reads from the file; none when it cannot open it.
std::vector<PDFPage> pdfPages(const std::filesystem::path& path)
{
    GError* error = nullptr;
    gchar* uri = g_filename_to_uri(path.c_str(), nullptr, &error);
    PopplerDocument* document = uri ? poppler_document_new_from_file(uri, nullptr, &error) : nullptr;
    g_free(uri);
    g_clear_error(&error);
    std::vector<PDFPage> pages;
    if (!document)
        return pages;
    for (int index = 0; index < poppler_document_get_n_pages(document); ++index) {
        PopplerPage* page = poppler_document_get_page(document, index);
        double width = 0;
        double height = 0;
        poppler_page_get_size(page, &width, &height);
        gchar* text = poppler_page_get_text(page);
        pages.push_back({ { std::round(width), std::round(height) }, text ? text : "" });
        g_free(text);
        g_object_unref(page);
    }
    g_object_unref(document);
    return pages;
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
    static CardData htmlPage(const std::string& title, const std::string& colour)
    {
        return CardData::create(CardKind::html, title,
            { .htmlDocument = "<h1>" + title + " page</h1>",
                .htmlCSS = "body { margin: 0; background: " + colour + "; }",
                .htmlAllowRemoteAssets = false });
    }
    // A 400 × 300 group at (40, 40) holding two text cards on its left and a blue HTML
    // card (160 × 160 at (260, 120), drawn from its page) on its right.
    Uuid addGroup()
    {
        CardData data = CardData::create(CardKind::folder, "Quarter");
        data.setFolderNodeRole(FolderNodeRole::group);
        data.setFolderAppearance(FolderAppearance::opaque);
        data.shadowEnabled = true;
        const Uuid group = add(std::move(data), { 40, 40 }, { 400, 300 });
        add(CardData::create(CardKind::richText, "First", { .richText = "# First" }), { 60, 100 }, { 150, 100 }, group);
        add(CardData::create(CardKind::richText, "Second", { .richText = "# Second" }), { 60, 220 }, { 150, 100 }, group);
        add(htmlPage("Blue", "rgb(40, 90, 200)"), { 260, 120 }, { 160, 160 }, group);
        return group;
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
};

TEST_F(CanvasExportDisplay, AGroupExportsAsAPNGImageAndASliderGroupAsAPDFOfAPagePerMember)
{
    const Uuid group = addGroup();
    ASSERT_TRUE(waitForFrame(view()));
    // The window is at scale 1; the page is the group with an 18-point margin for the
    // shadows on each side.
    ASSERT_EQ(view().get_scale_factor(), 1);
    const std::filesystem::path png = folder.path() / "quarter.png";
    modals.scriptSave(SavePanelAnswer { png });
    commands().perform(CanvasMenuAction::exportGroupAsImage, group);
    ASSERT_TRUE(exported(png));
    ASSERT_EQ(modals.presentedSavePanels().size(), 1u);
    EXPECT_EQ(modals.presentedSavePanels()[0].prompt, "Export");
    EXPECT_EQ(modals.presentedSavePanels()[0].proposedName, "Quarter.png");
    EXPECT_EQ(modals.presentedSavePanels()[0].allowedContentTypes, std::vector<std::string> { "image/png" });

    GdkPixbuf* image = gdk_pixbuf_new_from_file(png.c_str(), nullptr);
    ASSERT_TRUE(image) << "gdk-pixbuf opens the file";
    EXPECT_EQ(gdk_pixbuf_get_width(image), 400 + 36);
    EXPECT_EQ(gdk_pixbuf_get_height(image), 300 + 36);
    ASSERT_TRUE(gdk_pixbuf_get_has_alpha(image));
    const auto pixel = [image](int x, int y) {
        return gdk_pixbuf_read_pixels(image) + y * gdk_pixbuf_get_rowstride(image) + x * gdk_pixbuf_get_n_channels(image);
    };
    EXPECT_EQ(pixel(0, 0)[3], 0) << "the margin's corner stays clear";
    EXPECT_EQ(pixel(18 + 200, 18 + 20)[3], 255) << "the group's frame is drawn";
    // The HTML card's middle, (340, 200) on the board, is its page's blue.
    const guint8* page = pixel(18 + 300, 18 + 160);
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
    const std::vector<PDFPage> pages = pdfPages(pdf);
    ASSERT_EQ(pages.size(), 3u) << "Poppler opens the file";
    for (const PDFPage& page : pages)
        EXPECT_EQ(page.size, (Size { sliderSize.width + 36, sliderSize.height + 36 })) << "the group and the member it shows";
    EXPECT_TRUE(modals.presented().empty());
}

TEST_F(CanvasExportDisplay, TwoHTMLCardsPrintTheirPagesIntoOnePDF)
{
    const Uuid first = add(htmlPage("Alpha", "rgb(40, 90, 200)"), { 40, 40 }, { 360, 260 });
    const Uuid second = add(htmlPage("Beta", "rgb(200, 90, 40)"), { 440, 40 }, { 300, 220 });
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
    const std::vector<PDFPage> pages = pdfPages(pdf);
    ASSERT_EQ(pages.size(), 2u) << "Poppler opens the file";
    EXPECT_EQ(pages[0].size, (Size { 300, 220 }));
    EXPECT_NE(pages[0].text.find("Beta page"), std::string::npos) << pages[0].text;
    EXPECT_EQ(pages[1].size, (Size { 360, 260 }));
    EXPECT_NE(pages[1].text.find("Alpha page"), std::string::npos) << pages[1].text;
}

} // namespace
} // namespace tolvin::desktop::testing
