// One image object of a PDF (as PDFObjectReader reads it) turned into an image file: JPEG
// and JPEG 2000 streams pass through as their own bytes; samples are decoded through their
// colour space (our own decoder: 1 to 16 bits per component, Decode arrays, Indexed tables,
// CMYK converted naively) and written as PNG. Colour spaces resolve to one of the device
// families with a label naming what the PDF said. Nothing here throws: an unusable object
// gives none.
#pragma once

#include "Model/Services/PDF/PDFDocumentRecords.hpp"
#include "Model/Services/PDF/PDFImageObject.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin::desktop {

// One image object made ready: the image with its one occurrence (no index or name yet)
// and the fingerprint of its bytes.
struct PreparedEmbeddedImageCandidate {
    std::string fingerprint;
    PDFEmbeddedImage image;
};

// The samples of one raw image as laid out in its stream.
struct PDFSampleLayout {
    int64_t width = 0;
    int64_t height = 0;
    int64_t bitsPerComponent = 8;
    int64_t components = 1;

    // Bytes per row (rows start on a byte); none when the sizes overflow or exceed the
    // decoder's pixel limit.
    std::optional<int64_t> bytesPerRow() const;
};

struct PDFImageCandidates {
    PDFImageCandidates() = delete;

    // Images with more samples are refused rather than decoded.
    static constexpr int64_t maximumPixelCount = 100'000'000;

    // The image with its one occurrence on page `pageNumber`; none when its data is empty or
    // its samples do not decode.
    static std::optional<PreparedEmbeddedImageCandidate> prepare(PDFImageObject object, int64_t pageNumber);

    // The samples as a PNG of width × height; none when the data is short or the layout
    // unusable.
    static std::optional<std::string> decodedPNG(const PDFSampleLayout& layout, std::string_view samples,
        const ResolvedPDFColorSpace& colorSpace, const std::optional<std::vector<double>>& decode);

    // SHA-256 in lower-case hexadecimal.
    static std::string fingerprint(std::string_view bytes);
};

} // namespace tolvin::desktop
