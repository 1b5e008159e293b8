// The values the PDF reader hands out: a document's summary (with its JSON form), rendered
// pages, extracted images, and what importing a PDF onto the board made.
#pragma once

#include "Platform/AnyCodableValue.hpp"
#include "Platform/Enum.hpp"
#include "Platform/Uuid.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tolvin::desktop {

struct PDFPageSummary {
    int64_t pageNumber = 0;
    std::string label;
    // The media box in points, as the page is stored (not turned by its rotation).
    double width = 0;
    double height = 0;
    // Degrees, a multiple of 90 in [0, 360).
    int64_t rotation = 0;
    std::optional<std::string> textSnippet;

    bool operator==(const PDFPageSummary&) const = default;
    AnyCodableValue toJSON() const;
    static PDFPageSummary fromJSON(const AnyCodableValue& json);
};

struct PDFDocumentSummary {
    std::string resolvedPath;
    std::string fileName;
    std::optional<std::string> title;
    std::optional<std::string> author;
    std::optional<std::string> subject;
    std::vector<std::string> keywords;
    int64_t pageCount = 0;
    int64_t returnedPageCount = 0;
    int64_t omittedPageCount = 0;
    std::vector<PDFPageSummary> pages;

    bool operator==(const PDFDocumentSummary&) const = default;
    AnyCodableValue toJSON() const;
    static PDFDocumentSummary fromJSON(const AnyCodableValue& json);
};

enum class PDFRenderedPageFormat { png, jpeg };

struct PDFRenderedPageImage {
    int64_t pageNumber = 0;
    std::string label;
    // The media box in points, each side at least 1.
    double sourceWidth = 1;
    double sourceHeight = 1;
    // The bitmap as drawn: upright, so a page turned by 90° or 270° has its sides swapped.
    int64_t pixelWidth = 0;
    int64_t pixelHeight = 0;
    PDFRenderedPageFormat format = PDFRenderedPageFormat::png;
    std::string data;
    std::string suggestedBaseName;
};

struct PDFSliderImportResult {
    // The slider group, or the page card of a one-page PDF.
    Uuid groupId;
    std::string groupTitle;
    std::vector<Uuid> pageCardIds;
    int64_t pageCount = 0;
};

enum class PDFEmbeddedImageFileFormat { png, jpeg, jpeg2000 };
enum class PDFEmbeddedImageSourceFormat { raw, jpeg, jpeg2000 };
enum class PDFEmbeddedImageExtractionMode { copiedOriginal, decodedPNG };

struct PDFEmbeddedImageOccurrence {
    int64_t pageNumber = 0;
    // Resource names from the page to the image: "page_003/Fm1/Im2".
    std::string resourcePath;

    bool operator==(const PDFEmbeddedImageOccurrence&) const = default;
    AnyCodableValue toJSON() const;
    static PDFEmbeddedImageOccurrence fromJSON(const AnyCodableValue& json);
};

struct PDFEmbeddedImage {
    int64_t index = 0;
    int64_t width = 0;
    int64_t height = 0;
    int64_t bitsPerComponent = 8;
    std::optional<std::string> colorSpace;
    PDFEmbeddedImageFileFormat format = PDFEmbeddedImageFileFormat::png;
    PDFEmbeddedImageSourceFormat sourceDataFormat = PDFEmbeddedImageSourceFormat::raw;
    PDFEmbeddedImageExtractionMode extractionMode = PDFEmbeddedImageExtractionMode::decodedPNG;
    bool hasSoftMask = false;
    std::vector<std::string> filterNames;
    std::vector<PDFEmbeddedImageOccurrence> occurrences;
    std::string data;
    std::string suggestedBaseName;

    // The distinct pages of the occurrences, ascending.
    std::vector<int64_t> pageNumbers() const;
};

struct PDFEmbeddedImageExtractionResult {
    std::string resolvedPath;
    std::string fileName;
    int64_t pageCount = 0;
    int64_t occurrenceCount = 0;
    int64_t skippedCount = 0;
    bool truncated = false;
    std::vector<PDFEmbeddedImage> images;
};

} // namespace tolvin::desktop

template<>
struct tolvin::EnumTraits<tolvin::desktop::PDFRenderedPageFormat> {
    static constexpr std::string_view name = "PDFRenderedPageFormat";
    static constexpr std::array values { std::pair { tolvin::desktop::PDFRenderedPageFormat::png, std::string_view("png") },
        std::pair { tolvin::desktop::PDFRenderedPageFormat::jpeg, std::string_view("jpeg") } };
};

template<>
struct tolvin::EnumTraits<tolvin::desktop::PDFEmbeddedImageFileFormat> {
    static constexpr std::string_view name = "PDFEmbeddedImageFileFormat";
    static constexpr std::array values { std::pair { tolvin::desktop::PDFEmbeddedImageFileFormat::png, std::string_view("png") },
        std::pair { tolvin::desktop::PDFEmbeddedImageFileFormat::jpeg, std::string_view("jpeg") },
        std::pair { tolvin::desktop::PDFEmbeddedImageFileFormat::jpeg2000, std::string_view("jpeg2000") } };
};

template<>
struct tolvin::EnumTraits<tolvin::desktop::PDFEmbeddedImageSourceFormat> {
    static constexpr std::string_view name = "PDFEmbeddedImageSourceFormat";
    static constexpr std::array values { std::pair { tolvin::desktop::PDFEmbeddedImageSourceFormat::raw, std::string_view("raw") },
        std::pair { tolvin::desktop::PDFEmbeddedImageSourceFormat::jpeg, std::string_view("jpeg") },
        std::pair { tolvin::desktop::PDFEmbeddedImageSourceFormat::jpeg2000, std::string_view("jpeg2000") } };
};

template<>
struct tolvin::EnumTraits<tolvin::desktop::PDFEmbeddedImageExtractionMode> {
    static constexpr std::string_view name = "PDFEmbeddedImageExtractionMode";
    static constexpr std::array values {
        std::pair { tolvin::desktop::PDFEmbeddedImageExtractionMode::copiedOriginal, std::string_view("copied_original") },
        std::pair { tolvin::desktop::PDFEmbeddedImageExtractionMode::decodedPNG, std::string_view("decoded_png") } };
};
