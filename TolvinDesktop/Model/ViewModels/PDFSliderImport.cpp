/*
 * Puts dropped files on the board, rendering PDFs to page images away from the board and placing
 * each as one group. handleFileDrop takes the files in turn, sends PDFs through
 * importPDFAsSliderGroup and hands other files to the board's own ingestion. The board can close
 * during a wait, so both hold a weak reference taken at the start and look the board up again
 * before using it. Failed PDFs do not stop the rest; they are gathered into one alert at the end.
 */
#include "Model/ViewModels/PDFSliderImport.hpp"

#include "Model/Kit/Awaiters.hpp"
#include "Model/Kit/ModalRunner.hpp"
#include "Model/Services/PDF/PDFDocumentParser.hpp"
#include "Model/Services/PDF/PDFDocumentParserError.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"

#include "Platform/Unicode.hpp"

#include <set>
#include <system_error>

namespace tolvin::desktop {

namespace fs = std::filesystem;

namespace {

bool isExistingFile(const fs::path& path)
{
    std::error_code error;
    // The error_code overload reports failures without throwing. It follows links, so a link to a
    // folder counts as a folder.
    const auto status = fs::status(path, error);
    return !error && fs::exists(status) && !fs::is_directory(status);
}

// The standardized path of an existing file that is no folder; else unreadable.
fs::path existingFile(const fs::path& url)
{
    // Works on the text of the path alone: "a/b/../c.pdf" becomes "a/c.pdf" without a look at the
    // disk.
    fs::path standardized = url.lexically_normal();
    if (!isExistingFile(standardized))
        throw PDFDocumentParserError::unreadableDocument(standardized.string());
    return standardized;
}

// The rendered pages onto the board, unless it closed meanwhile.
PDFSliderImportResult place(const std::weak_ptr<CanvasViewModel*>& board, const fs::path& url, const std::vector<PDFRenderedPageImage>& pages,
    Point point, bool focus, bool placeAtCenter, const std::optional<std::string>& titleOverride)
{
    const auto alive = board.lock();
    // The board is gone if the weak reference has expired or the pointer it leads to is null; both
    // are tested before use.
    if (!alive || !*alive)
        throw PDFDocumentParserError::unreadableDocument(url.lexically_normal().string());
    return (*alive)->placePDFSliderPages(url, pages, point, focus, placeAtCenter, titleOverride);
}

} // namespace

Task<PDFSliderImportResult> PDFSliderImport::importPDFAsSliderGroup(CanvasViewModel& model, fs::path url, Point point, bool focus,
    bool placeAtCenter, std::optional<std::string> titleOverride, int64_t renderLongestSide)
{
    // Taken before the first suspension, after which `model` itself must not be used.
    const std::weak_ptr<CanvasViewModel*> board = model.weakReference();
    const fs::path standardized = existingFile(url);
    PDFDocumentParser* parser = &PDFDocumentParser::shared();
    // The awaiter is a local: GCC 12 mishandles temporaries that hold strings in an awaited expression.
    auto render = onExecutor(parser->executor(), [parser, standardized, renderLongestSide] {
        return parser->renderAllPageImages(standardized, renderLongestSide, PDFRenderedPageFormat::png);
    });
    auto pages = co_await render;
    // The board is given the path as it was passed in; the standardized one serves for reading the
    // file.
    PDFSliderImportResult result = place(board, url, pages, point, focus, placeAtCenter, titleOverride);
    co_return result;
}

Point PDFSliderImport::gridPoint(Point drop, size_t index)
{
    // The remainder gives the column and the quotient the row. With three files per row, index 4
    // would land in column 1 of row 1, one spacing from the drop on both axes.
    return { drop.x + static_cast<double>(index % filesPerRow) * fileSpacing, drop.y + static_cast<double>(index / filesPerRow) * fileSpacing };
}

Task<void> PDFSliderImport::handleFileDrop(std::vector<fs::path> urls, Point point, CanvasViewModel& model, ModalRunner& modals,
    std::optional<Uuid> folderTarget)
{
    const std::weak_ptr<CanvasViewModel*> board = model.weakReference();
    std::vector<std::string> failures;
    std::set<Uuid> created;
    for (size_t i = 0; i < urls.size(); ++i) {
        CanvasViewModel* current = nullptr;
        if (const auto alive = board.lock())
            current = *alive;
        // Once the board is closed the rest of the drop is abandoned, without an alert for earlier
        // failures.
        if (!current)
            co_return;
        // Uses the position in the whole drop, so a file that fails leaves its place empty.
        const Point at = gridPoint(point, i);
        // Lower-cased so that ".PDF" counts as well.
        if (unicode::lowercased(urls[i].extension().string()) != ".pdf") {
            if (const auto id = current->ingestDroppedLocalPathURL(urls[i], at, false, true))
                created.insert(*id);
            continue;
        }
        std::string failure;
        try {
            auto import = importPDFAsSliderGroup(*current, urls[i], at, false, true, std::nullopt, canvasLongestSide);
            auto imported = co_await std::move(import);
            created.insert(imported.groupId);
        } catch (const std::exception& error) {
            // Kept as text, so the loop can go on to the next file.
            failure = urls[i].filename().string() + ": " + error.what();
        }
        if (!failure.empty())
            failures.push_back(std::move(failure));
    }
    if (folderTarget && !created.empty()) {
        CanvasViewModel* current = nullptr;
        if (const auto alive = board.lock())
            current = *alive;
        if (current) {
            // moveSelectedCards acts on the selection, so the new cards have to be selected first.
            // This replaces the user's selection.
            current->setSelectedCardIds(created);
            current->moveSelectedCards(folderTarget, true);
        }
    }
    if (failures.empty())
        co_return;
    std::string message;
    // The line break goes only between entries, so two failures give two lines with no blank one
    // before them.
    for (const auto& line : failures)
        message += (message.empty() ? "" : "\n") + line;
    Alert alert { .style = Alert::Style::warning, .messageText = "PDF Import Failed", .informativeText = message, .buttons = { "OK" } };
    auto shown = modals.run(std::move(alert));
    // The task ends only once the alert is answered, so `modals` has to live until then.
    [[maybe_unused]] auto answer = co_await std::move(shown);
}

} // namespace tolvin::desktop
