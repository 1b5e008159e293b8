// A rendered PDF placed on the board: its pages stored as resources and shown as image
// cards in a slider group.
#include "Model/Services/PDF/PDFDocumentParserError.hpp"
#include "Model/ViewModels/CanvasViewModel.hpp"

#include "Platform/Url.hpp"

#include <system_error>

namespace tolvin::desktop {

namespace fs = std::filesystem;

namespace {

// Stores the page images as files, then creates their cards and a slider group within one history
// transaction. The files are written first and remembered, so that a failed page or a failed group
// can delete them before throwing. If no group comes about, the transaction also takes its cards
// off the board again. On success the result carries the id of the group, or of the card itself
// when there is one page.
constexpr Point pageStep { 36, 24 };
constexpr ImageCardInitialSizing pageSizing { .initialSize = { 540, 360 }, .maxDisplayWidth = 540 };

// Errors are ignored per file, so one that cannot be deleted neither stops the rest nor replaces
// the exception the caller is about to throw.
void removeFiles(const std::vector<fs::path>& files)
{
    for (const auto& file : files) {
        std::error_code ignored;
        fs::remove(file, ignored);
    }
}

} // namespace

PDFSliderImportResult CanvasViewModel::placePDFSliderPages(const fs::path& url, const std::vector<PDFRenderedPageImage>& pages, Point point,
    bool focus, bool placeAtCenter, const std::optional<std::string>& titleOverride)
{
    const fs::path standardized = url.lexically_normal();
    if (pages.empty())
        throw PDFDocumentParserError::emptyDocument(standardized.string());
    std::vector<fs::path> files;
    for (const auto& page : pages) {
        const auto stored = importResource(page.data, page.suggestedBaseName, page.format == PDFRenderedPageFormat::jpeg ? "jpg" : "png");
        if (!stored) {
            // If the third page cannot be stored, the first two are already on disk and would be
            // left without cards.
            removeFiles(files);
            throw PDFDocumentParserError::importResourceFailed(page.suggestedBaseName);
        }
        files.push_back(stored->lexically_normal());
    }
    const std::string title = sanitizedPDFImportTitle(url, titleOverride);

    std::optional<PDFSliderImportResult> result;
    withHistoryTransaction("Import PDF", std::nullopt, HistoryMergeMode::none(), [&] {
        std::vector<Uuid> pageIds;
        for (size_t i = 0; i < files.size(); ++i) {
            // Pages are staggered, the third one by 72 and 48. They do not scroll the board
            // themselves; that happens once at the end.
            const Point near { point.x + pageStep.x * static_cast<double>(i), point.y + pageStep.y * static_cast<double>(i) };
            pageIds.push_back(addImageCard(Url::fromFilePath(files[i]), near, placeAtCenter, false, pageSizing));
        }
        if (pageIds.size() == 1) {
            setSelectedCardIds({ pageIds.front() });
            result = PDFSliderImportResult { pageIds.front(), title, pageIds, 1 };
            return;
        }
        // The pages are passed twice because the set orders them by id; the vector keeps the page
        // order.
        const auto groupId = createAutoLayoutGroup("Group", std::set<Uuid>(pageIds.begin(), pageIds.end()), FolderLayout::horizontal,
            std::nullopt, FolderAppearance::opaque, pageIds, pageIds.front());
        if (groupId && card(*groupId)) {
            updateCard(*groupId, [&](CardData& data) { data.title = title; });
            setGroupDisplayMode(*groupId, GroupDisplayMode::slider);
            setSelectedCardIds({ *groupId });
            result = PDFSliderImportResult { *groupId, title, pageIds, static_cast<int64_t>(pageIds.size()) };
            return;
        }
        const std::set<Uuid> removed(pageIds.begin(), pageIds.end());
        mutateCards(std::nullopt, [&](MutationScope& scope) {
            // Runs from the back, as a removal shifts only the cards behind it and the indexes
            // still to come stay valid.
            for (size_t i = scope.cards().size(); i-- > 0;) {
                if (removed.contains(scope.cards()[i]->id))
                    scope.remove(i);
            }
        });
        std::set<Uuid> selection = selectedCardIds();
        // Only the removed pages leave the selection; other selected cards stay selected.
        std::erase_if(selection, [&](const Uuid& id) { return removed.contains(id); });
        setSelectedCardIds(std::move(selection));
    });
    // Empty only when grouping failed. The files go after the transaction has taken away the cards
    // that used them.
    if (!result) {
        removeFiles(files);
        throw PDFDocumentParserError::renderFailed(1);
    }
    if (focus) {
        if (const CanvasCard* placed = card(result->groupId))
            postScrollToPoint(centerForCard(*placed));
    }
    return *result;
}

} // namespace tolvin::desktop
