// Importing a PDF onto the board as a slider group, and the canvas's drop of files (PDFs
// imported so, anything else ingested as a local path). The pages are drawn on the shared
// PDF reader's worker; the board changes on the main loop once they are done.
#pragma once

#include "Model/Kit/Task.hpp"
#include "Model/Services/PDF/PDFDocumentRecords.hpp"

#include "Platform/Geometry.hpp"
#include "Platform/Uuid.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tolvin::desktop {

class CanvasViewModel;
class ModalRunner;

struct PDFSliderImport {
    PDFSliderImport() = delete;

    // What the canvas's own callers draw pages at.
    static constexpr int64_t canvasLongestSide = 1920;
    // Dropped files lie six to a row, this far apart.
    static constexpr int filesPerRow = 6;
    static constexpr double fileSpacing = 96;

    // Throws PDFDocumentParserError: unreadableDocument unless `url` is an existing file,
    // the reader's errors, then CanvasViewModel::placePDFSliderPages's. A board closed
    // while the pages were drawn fails as unreadable too, with nothing written.
    static Task<PDFSliderImportResult> importPDFAsSliderGroup(CanvasViewModel& model, std::filesystem::path url, Point point, bool focus,
        bool placeAtCenter, std::optional<std::string> titleOverride, int64_t renderLongestSide);

    // The point of the `index`-th dropped file.
    static Point gridPoint(Point drop, size_t index);

    // The files in order, one after another: a ".pdf" (any case) imported as a slider
    // group, anything else as a dropped local path. The failed PDFs are listed in one
    // "PDF Import Failed" alert at the end, one "<file name>: <error>" line each. With a
    // folder target, the cards made become the selection and move into that folder.
    static Task<void> handleFileDrop(std::vector<std::filesystem::path> urls, Point point, CanvasViewModel& model, ModalRunner& modals,
        std::optional<Uuid> folderTarget = std::nullopt);
};

} // namespace tolvin::desktop
