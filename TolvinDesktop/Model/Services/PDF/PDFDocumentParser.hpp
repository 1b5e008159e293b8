// The desktop's one PDF reader: summaries, pages drawn as PNG or JPEG, and the images
// embedded in pages. Every operation opens the file afresh and keeps nothing; the one
// shared reader runs its callers' work one at a time on its own serial worker
// (`executor()`), never on the main loop. Poppler opens the document, reads text,
// labels and attributes and draws pages; qpdf gives each page's media box, crop box and
// rotation and walks its objects for images. Errors are PDFDocumentParserError.
#pragma once

#include "Model/Services/PDF/PDFDocumentRecords.hpp"

#include "Platform/Executor.hpp"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

namespace tolvin::desktop {

class PDFDocumentParser {
public:
    static constexpr int64_t minimumLongestSide = 256;
    static constexpr int64_t maximumLongestSide = 4096;
    // Only a regular file of at most this many bytes is opened (links followed); a pipe, a
    // device or a larger file is an unreadable document.
    static constexpr uintmax_t maximumDocumentBytes = uintmax_t(512) << 20;

    // Made on first use; its worker lives as long as the process.
    static PDFDocumentParser& shared();

    PDFDocumentParser();
    ~PDFDocumentParser();
    PDFDocumentParser(const PDFDocumentParser&) = delete;
    PDFDocumentParser& operator=(const PDFDocumentParser&) = delete;

    // The serial worker the operations below are meant to run on (`onExecutor`).
    Executor& executor();

    // The first `maxPages` pages (20 when absent, none below 1).
    PDFDocumentSummary inspect(const std::filesystem::path& url, std::optional<int64_t> maxPages, bool includeTextSnippets) const;
    // The page drawn upright on white, its longer side `longestSide` pixels.
    PDFRenderedPageImage renderPageImage(const std::filesystem::path& url, int64_t pageNumber, int64_t longestSide,
        PDFRenderedPageFormat format) const;
    // Every page in order; the first failing page fails the whole call.
    std::vector<PDFRenderedPageImage> renderAllPageImages(const std::filesystem::path& url, int64_t longestSide,
        PDFRenderedPageFormat format) const;
    // The distinct images of the pages (all when absent) in the order first met; at most
    // `maxImages` (which must be at least 1) when given.
    PDFEmbeddedImageExtractionResult extractEmbeddedImages(const std::filesystem::path& url,
        const std::optional<std::vector<int64_t>>& pageNumbers, std::optional<int64_t> maxImages) const;

private:
    std::unique_ptr<Executor> m_executor;
};

} // namespace tolvin::desktop
