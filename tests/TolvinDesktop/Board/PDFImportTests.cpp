// A PDF imported onto the board as a slider group, on a canvas model saving into a
// temporary project: the page cards and their group as one undo step, a one-page PDF, a
// page that cannot be stored, and the canvas's drop of several files with its one alert.
#include "BoardTestSupport.hpp"
#include "support/desktop/PDFFixtures.hpp"
#include "support/desktop/ScriptedModalRunner.hpp"

#include "Model/Services/PDF/PDFDocumentParser.hpp"
#include "Model/Services/PDF/PDFDocumentParserError.hpp"
#include "Model/ViewModels/PDFSliderImport.hpp"

#include "Platform/FileSystem.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tolvin::desktop::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Gives the import tests a board model whose project lives in the inherited `folder`, and a second
// folder for the source PDFs. Keeping the two apart lets resourceFiles() count exactly what an
// import stored.
class PDFImportBoard : public BoardModelTest {
protected:
    // Writes a PDF of 400 × 300 pages, each with the text "Page 1", "Page 2" and so on, under the
    // given name unchanged, so a test can choose a name as odd as "   .pdf".
    fs::path pdf(const std::string& name, size_t pages)
    {
        CairoDocument document;
        for (size_t i = 0; i < pages; ++i)
            document.pages.push_back({ 400, 300, { "Page " + std::to_string(i + 1) } });
        writeCairoPDF(outside.path() / name, document);
        return outside.path() / name;
    }

    // Runs the import coroutine to its end: it starts on the pump's scheduler, and the pump turns
    // until either callback has filled its local. The callbacks hold references to these locals,
    // so the function must not return before one of them has run.
    PDFSliderImportResult import(const fs::path& file, Point point, std::optional<std::string> title = std::nullopt)
    {
        std::optional<PDFSliderImportResult> result;
        std::exception_ptr error;
        pump.scheduler().start(PDFSliderImport::importPDFAsSliderGroup(model, file, point, false, true, std::move(title), 512),
            [&](PDFSliderImportResult value) { result = std::move(value); }, [&](std::exception_ptr thrown) { error = thrown; });
        pump.runUntil([&] { return result || error; });
        // Rethrown here so that a failed import reaches the test as an ordinary exception, which
        // EXPECT_THROW can catch.
        if (error)
            std::rethrow_exception(error);
        return *result;
    }

    // The error_code form of the iterator yields an empty range when "resources" does not exist,
    // so a project that never stored a file and one whose files were removed both give an empty
    // list.
    std::vector<fs::path> resourceFiles() const
    {
        std::vector<fs::path> files;
        std::error_code ignored;
        for (const auto& entry : fs::directory_iterator(folder.path() / "resources", ignored))
            files.push_back(entry.path());
        return files;
    }

    tolvin::testing::TestFolder outside;
};

TEST_F(PDFImportBoard, APDFBecomesASelectedSliderGroupOfPageCardsInOneUndoStep)
{
    // The stack is measured before the import and compared as a difference, so the test does not
    // depend on what the model put there while being set up.
    const size_t undoBefore = model.history().undoStack().size();
    const auto result = import(pdf("Quarterly.pdf", 3), { 1000, 600 });

    ASSERT_EQ(result.pageCardIds.size(), 3u);
    EXPECT_EQ(result.pageCount, 3);
    EXPECT_EQ(result.groupTitle, "Quarterly");
    // Each page is placed 36 right of and 24 below the one before: page 3 lies at 1000 + 2 × 36 =
    // 1072 and 600 + 2 × 24 = 648.
    const std::vector<Point> near { { 1000, 600 }, { 1036, 624 }, { 1072, 648 } };
    for (size_t i = 0; i < 3; ++i) {
        const CanvasCard* page = model.card(result.pageCardIds[i]);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->card.kind, CardKind::image);
        EXPECT_EQ(page->parentID, result.groupId);
        EXPECT_EQ(model.pendingCenterById.at(result.pageCardIds[i]), near[i]) << "page " << i + 1;
    }
    const CanvasCard* group = model.card(result.groupId);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->card.title, "Quarterly");
    EXPECT_EQ(group->card.folderNodeRole(), FolderNodeRole::group);
    EXPECT_EQ(group->card.folderLayout(), FolderLayout::horizontal);
    EXPECT_EQ(group->card.folderAppearance(), FolderAppearance::opaque);
    EXPECT_EQ(model.groupDisplayMode(result.groupId), GroupDisplayMode::slider);
    // The slider shows the cards in display order, which has to match the order of the PDF's
    // pages.
    EXPECT_THAT(model.orderedChildIDsForDisplay(result.groupId), ElementsAre(result.pageCardIds[0], result.pageCardIds[1], result.pageCardIds[2]));
    // The group alone is selected; its page cards are not.
    EXPECT_EQ(model.selectedCardIds(), std::set<Uuid> { result.groupId });
    EXPECT_EQ(resourceFiles().size(), 3u);

    // An ASSERT, because back() on the next line needs a stack that is not empty. The group and
    // its three pages must add one entry together, not one each.
    ASSERT_EQ(model.history().undoStack().size(), undoBefore + 1);
    EXPECT_EQ(model.history().undoStack().back().label, "Import PDF");
    // A single undo has to take away the group and the page card alike.
    model.undo();
    EXPECT_EQ(model.card(result.groupId), nullptr);
    EXPECT_EQ(model.card(result.pageCardIds[0]), nullptr);
}

TEST_F(PDFImportBoard, AOnePagePDFIsOneImageCardAndTitlesAreTrimmed)
{
    // Both sources of a title are blank here: the one passed in and the file's stem. The title
    // then falls back to "PDF".
    const auto result = import(pdf("   .pdf", 1), { 0, 0 }, "   ");
    EXPECT_EQ(result.pageCount, 1);
    // With a single page there is no group to make, so groupId carries the id of the image card
    // itself. Callers can select or look up groupId without asking which case they have.
    EXPECT_THAT(result.pageCardIds, ElementsAre(result.groupId));
    EXPECT_EQ(result.groupTitle, "PDF");
    EXPECT_EQ(model.card(result.groupId)->card.kind, CardKind::image);
    EXPECT_EQ(model.cards().size(), 1u);
    EXPECT_EQ(model.selectedCardIds(), std::set<Uuid> { result.groupId });
    // A title that is not blank wins over the file name and loses its outer blanks.
    EXPECT_EQ(CanvasViewModel::sanitizedPDFImportTitle("deck.pdf", "  Board  "), "Board");
}

TEST_F(PDFImportBoard, APageThatCannotBeStoredLeavesNoFileAndNoCard)
{
    const fs::path source = pdf("deck.pdf", 2);
    // Rendering and placing are separate calls, which lets the test spoil one rendered page before
    // the model stores any.
    auto pages = PDFDocumentParser::shared().renderAllPageImages(source, 256, PDFRenderedPageFormat::png);
    // A name no file system takes fails the second page after the first was stored.
    pages[1].suggestedBaseName = std::string(300, 'x');
    // Caught by hand rather than with EXPECT_THROW, since both the kind and the text of the error
    // are checked.
    try {
        model.placePDFSliderPages(source, pages, { 0, 0 }, false, true, std::nullopt);
        FAIL() << "nothing thrown";
    } catch (const PDFDocumentParserError& error) {
        EXPECT_EQ(error.kind(), PDFDocumentParserError::Kind::importResourceFailed);
        EXPECT_EQ(std::string(error.what()), "Could not save rendered PDF page image for " + std::string(300, 'x') + ".");
    }
    // Page 1 was already written when page 2 failed. Its file has to be gone again, and no card
    // may stay behind that would point to it.
    EXPECT_THAT(resourceFiles(), IsEmpty());
    EXPECT_TRUE(model.cards().empty());

    EXPECT_THROW(import(outside.path(), { 0, 0 }), PDFDocumentParserError) << "a folder is no document";
    try {
        model.placePDFSliderPages(source, {}, { 0, 0 }, false, true, std::nullopt);
    } catch (const PDFDocumentParserError& error) {
        EXPECT_EQ(error.kind(), PDFDocumentParserError::Kind::emptyDocument);
    }
}

TEST_F(PDFImportBoard, DroppedFilesLieSixToARowAndFailedPDFsShareOneAlert)
{
    const Point drop { 100, 200 };
    // The grid steps by 96 and wraps after six: index 5 lies at 100 + 5 × 96 = 580, and index 6
    // starts the second row at 200 + 96 = 296.
    const std::vector<Point> expected { { 100, 200 }, { 196, 200 }, { 292, 200 }, { 388, 200 }, { 484, 200 }, { 580, 200 }, { 100, 296 } };
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(PDFSliderImport::gridPoint(drop, i), expected[i]) << i;

    std::vector<fs::path> files;
    // Seven text files are one more than a row holds. Each becomes a card of its own, without an
    // alert.
    for (int i = 0; i < 7; ++i)
        files.push_back(outside.write("note" + std::to_string(i) + ".txt", "text"));
    ScriptedModalRunner modals;
    bool done = false;
    pump.scheduler().start(PDFSliderImport::handleFileDrop(files, drop, model, modals), [&] { done = true; });
    pump.runUntil([&] { return done; });
    EXPECT_EQ(model.cards().size(), 7u);
    EXPECT_THAT(modals.presented(), IsEmpty());

    const fs::path good = pdf("Good.PDF", 2);
    // Two different failures: a file that is no PDF despite its extension, and a well-formed
    // document to which no page was added.
    const fs::path broken = outside.write("broken.pdf", "not a pdf");
    const fs::path empty = outside.path() / "empty.pdf";
    PDFDocumentBuilder().write(empty);
    // The answer is scripted before the drop starts, because the alert appears while the pump is
    // running.
    modals.script(ModalResponse::firstButton());
    done = false;
    // The broken file comes first, so the good one is imported only if a failure does not end the
    // drop.
    pump.scheduler().start(PDFSliderImport::handleFileDrop({ broken, good, empty }, drop, model, modals), [&] { done = true; });
    pump.runUntil([&] { return done; });
    ASSERT_EQ(modals.presented().size(), 1u);
    const Alert& alert = modals.presented()[0];
    EXPECT_EQ(alert.messageText, "PDF Import Failed");
    EXPECT_EQ(alert.style, Alert::Style::warning);
    // One line for each failed file, in the order of the drop, with its name before the reason.
    // The imported file is not mentioned.
    EXPECT_EQ(alert.informativeText,
        "broken.pdf: Could not open PDF at " + broken.string() + ".\nempty.pdf: PDF at " + empty.string() + " has no pages.");
    // Counted by kind, because the board still holds the seven cards of the first drop.
    const auto groups = std::count_if(model.cards().begin(), model.cards().end(), [](const auto& card) { return card->card.kind == CardKind::folder; });
    EXPECT_EQ(groups, 1) << "the one good PDF, written in capitals, is a group";
}

} // namespace
} // namespace tolvin::desktop::testing
